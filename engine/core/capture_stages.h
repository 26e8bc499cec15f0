#pragma once
// The small stages of the capture path, each a function of its inputs: record decoding, GND
// flattening, the noise-reject filter, logic-analyser lanes, the automatic trigger-level
// correction and the short calibration read.

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/acquisition_panel_state.h"
#include "engine/core/capture_frame.h"

namespace vaskoria {

struct CaptureState;

// Record decoding. A record of kRecordBytes: byte 0 is discarded, bytes 1 and 2 are the last
// CH2/CH1 pair, and from byte 3 on the record runs from its first sample, odd bytes CH2 and
// even bytes CH1. Each byte falls as the voltage rises. Writes frame words 0..8191 (CH2 then
// CH1); word 8192 keeps its value.
void decodeRecord(std::span<const uint8_t, kRecordBytes> record, CaptureFrame& target);

// GND coupling: every sample of a grounded channel becomes the truncated mean of its 4096
// samples, so the flat line shows the channel's DC level.
void flattenGroundedChannels(CaptureFrame& frame, bool ch1Grounded, bool ch2Grounded);

// The noise-reject ring: three whole frames (8193 words each) of accepted captures.
using NoiseRejectRing = std::array<CaptureFrame, 3>;

// Judges `candidate` on the trigger channel's edge around the trigger point: the 25 samples
// before it (1000..1024) against the 25 after (1025..1049). An accepted frame enters the ring
// (and fills all three slots when the step changed sharply or it is the second accepted frame
// since the last panel change); a rejected one changes nothing in the ring. Returns the slot
// to show now; the shown slot cycles through the ring with every frame judged.
const CaptureFrame& noiseReject(const CaptureFrame& candidate, NoiseRejectRing& ring,
                                CaptureState& capture, int32_t& capturesSinceChange,
                                Channel triggerChannel, bool risingEdge);

// Logic-analyser lanes: the eight bits of each raw word from CapturedViewStart + 2 on become
// eight successive frame words from index 1024 (CH2 lanes 32/96, CH1 lanes 160/224). When the
// source runs out first, the rest of both halves up to index 4095 is cleared. Words below 1024
// keep their values.
void expandLogicLanes(CaptureFrame& frame, std::span<const int32_t, kSampleWords> logicWords,
                      int32_t capturedViewStart);

// What the automatic trigger correction reads of the panel.
struct TriggerCorrectionInput {
    bool triggerOn = false;
    uint8_t source = kTriggerSourceCh1;   // TriggerSource
    uint8_t slope = kTriggerSlopeRising;  // TriggerSlope
    int32_t triggerLevel = 128;  // the trigger-level slider; the target sample is 255 - level
};

// The correction of one channel and edge.
int32_t& triggerCorrection(CaptureState& capture, Channel channel, bool risingEdge);

// The automatic trigger-level correction after a continuous capture. `count` and `passes` are
// the caller's counters (zeroed when Run starts). Returns true after each pass of five
// qualifying captures: the trigger DAC must then be recomputed and written.
bool correctTriggerLevel(const CaptureFrame& frame, const TriggerCorrectionInput& in,
                         CaptureState& capture, int32_t& count, int32_t& passes);

// The short calibration read: kShortRecordBytes bytes, the first dropped, then 71 pairs stored
// without inversion, each input into the other channel's half (the first byte of pair i, the
// CH2 input, into word 4096 + i; the second, the CH1 input, into word i).
inline constexpr int kShortRecordBytes = 144;
void decodeShortRecord(std::span<const uint8_t, kShortRecordBytes> bytes, CaptureFrame& frame);
// The mean levels of a short read: CH1 input (words 7..70) in the low byte, CH2 input (words
// 4103..4166) in the high byte.
uint16_t shortReadLevels(const CaptureFrame& frame);

}  // namespace vaskoria

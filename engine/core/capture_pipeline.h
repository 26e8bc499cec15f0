#pragma once
// One real-time record through the capture path: decode, GND, then the spectrum frame, the
// noise-reject filter, averaging or the capture frame, then the history ring and the
// logic-analyser lanes.

#include <cstdint>
#include <span>

#include "engine/core/capture_frame.h"

namespace vaskoria {

class CaptureBuffers;
struct AcquisitionPanelState;
struct CaptureState;
struct ScopeState;

// What one capture's processing reads of the panel, gathered once per capture.
struct CaptureRouting {
    bool spectrumMode = false;
    bool ch1Grounded = false;  // GND coupling flattens the channel (not during calibration)
    bool ch2Grounded = false;
    // Noise reject applies: switched on, continuous acquisition, trigger on, source CH1/CH2.
    bool noiseReject = false;
    Channel triggerChannel = Channel::Ch1;
    bool risingEdge = true;
    bool averaging = false;  // a count is selected and autoset is not running
    bool logicAnalyzer = false;
    int32_t capturedViewStart = 1024;
};

// The routing of the current panel state. `calibrationRunning` keeps GND channels unflattened.
CaptureRouting captureRouting(const ScopeState& state, bool calibrationRunning = false);

// Processes one record (the bytes as read, byte 0 included) into the buffers.
void processRecord(std::span<const uint8_t, kRecordBytes> record, const CaptureRouting& routing,
                   CaptureBuffers& buffers, AcquisitionPanelState& panel, CaptureState& capture);

}  // namespace vaskoria

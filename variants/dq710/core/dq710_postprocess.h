#pragma once
// The stages the DQ710 applies to a capture it has just read, in place on the CH1 half of the
// frame (the M4460 kit applies none): the spectrum delay, GND levelling, the smoothing of the
// fastest range and the median filter of the middle ranges on the "1V" and "3V" ranges.

#include <cstdint>

#include "engine/core/capture_frame.h"
#include "variants/dq710/core/dq710_words.h"

namespace vaskoria {

// Volts/div codes of the two ranges the filters serve.
inline constexpr uint8_t kDq710Code3V = 13;
inline constexpr uint8_t kDq710Code1V = 5;

struct Dq710PostInputs {
    Dq710Model model = Dq710Model::Dq710;
    bool spectrumMode = false;
    bool slowRead = false;  // the slow port mode: no spectrum delay
    bool gndOn = false;
    int32_t timeValue = 10000;  // sample period in 1.25 ns
    uint8_t voltsDivCode = kDq710Code1V;
    bool noiseGenerator = false;  // a generator panel exists and plays noise
};

// The trace 8 samples later, the first 8 taking `fill` (the last moved sample lands in word
// 8192).
void dq710SpectrumDelay(CaptureFrame& frame, int32_t fill);
// Every CH1 sample 0..4094 set to the integer mean of samples 3..4002.
void dq710GndLevel(CaptureFrame& frame);
// Weights 1-14-1 (>> 4) or 1-6-1 (>> 3) over samples 0..4089, one sample earlier.
void dq710Smooth(CaptureFrame& frame, int centreWeight, int shift);
// y[i] = (median(x[i..i+2]) + x[i+1]) >> 1 for samples 0..4089.
void dq710Median(CaptureFrame& frame);

// The stages in order as the inputs select them; `fill` is the read's sum >> 12.
void postProcessDq710(CaptureFrame& frame, int32_t fill, const Dq710PostInputs& in);

}  // namespace vaskoria

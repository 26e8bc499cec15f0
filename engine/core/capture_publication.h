#pragma once
// Publication of the capture on screen in "ShareDSOData" (SaveShareData), rewritten before every
// capture is drawn: for CH2 and then CH1 the sample rate, the full scale and the ground, then
// the samples; the new-data word last. The block always carries time-domain samples, also
// while the spectrum analyser shows a spectrum in the capture frame.

#include <cstdint>
#include <span>

#include "platform/core/shared_block.h"

namespace vaskoria {

struct ModelProfile;

// Full scale in mV (8 divisions) of a TVoltsDivCode; 0 for a code outside the model's table.
int32_t sharedCaptureFullScale(const ModelProfile& profile, uint8_t voltsDivCode);

// Sample rate in Hz of a TimeBaseCode, 1 GHz in equivalent-time mode; 0 for a code outside the
// model's table.
int32_t sharedCaptureSampleRate(const ModelProfile& profile, uint8_t timeBaseCode,
                                bool equivalentTimeMode);

// What one publication reads of the model state.
struct SharedCaptureSource {
    uint8_t ch1VoltsDivCode = 0;
    uint8_t ch2VoltsDivCode = 0;
    uint8_t timeBaseCode = 0;
    bool equivalentTimeMode = false;
    bool spectrumMode = false;
    int32_t ch1GroundLevel = 0;  // ground rows 0..255 from the top
    int32_t ch2GroundLevel = 0;
    // The capture frame and the spectrum's time-domain samples, each CH2 (4096) then CH1 (4096).
    std::span<const int32_t> frame;
    std::span<const int32_t> spectrumSamples;
};

// Writes words 0..8198 of "ShareDSOData". Frames shorter than 8192 words are refused
// (std::invalid_argument): the block never gets a partial capture.
void SaveShareData(SharedBlock& block, const ModelProfile& profile,
                   const SharedCaptureSource& source);

}  // namespace vaskoria

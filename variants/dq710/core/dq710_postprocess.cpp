/*
 * Reworks a freshly read CH1 trace in place, one optional stage after another, each working on
 * what the stage before it left. postProcessDq710 picks the stages from the mode, range and sample
 * period. The filters need no second buffer because they run forward and look only at later
 * samples.
 */
#include "variants/dq710/core/dq710_postprocess.h"

#include <algorithm>

namespace vaskoria {

namespace {

constexpr int kDelay = 8;
constexpr int kDelayedSamples = 4089;  // samples 0..4088 move
constexpr int kGndFirst = 3;
constexpr int kGndCount = 4000;
constexpr int kGndLevelled = 4095;  // samples 0..4094
constexpr int kFiltered = 4090;     // i = 0..4089
constexpr int32_t kFastest = 25;
constexpr int32_t kMedianAbove = 40;
constexpr int32_t kMedianBelow = 2000;

int32_t& ch1(CaptureFrame& frame, int i) {
    return frame[static_cast<std::size_t>(kCh1Offset + i)];
}

}  // namespace

void dq710SpectrumDelay(CaptureFrame& frame, int32_t fill) {
    // Runs from the end down: going up, sample 0 would overwrite sample 8 before that one had been
    // moved.
    for (int i = kDelayedSamples - 1; i >= 0; --i) ch1(frame, i + kDelay) = ch1(frame, i);
    for (int i = 0; i < kDelay; ++i) ch1(frame, i) = fill;
}

void dq710GndLevel(CaptureFrame& frame) {
    int64_t sum = 0;
    for (int i = kGndFirst; i < kGndFirst + kGndCount; ++i) sum += ch1(frame, i);
    const auto mean = static_cast<int32_t>(sum / kGndCount);
    for (int i = 0; i < kGndLevelled; ++i) ch1(frame, i) = mean;
}

void dq710Smooth(CaptureFrame& frame, int centreWeight, int shift) {
    // Forward in place: x[i+1] and x[i+2] are still unfiltered when y[i] is written.
    for (int i = 0; i < kFiltered; ++i) {
        // The weights add up to 1 << shift (1+14+1 = 16, 1+6+1 = 8), so a flat trace keeps its
        // level. With 14 and 4, samples 100, 120, 100 give 1880 >> 4 = 117.
        const int32_t v = ch1(frame, i) + centreWeight * ch1(frame, i + 1) + ch1(frame, i + 2);
        ch1(frame, i) = (v >> shift) & 0xFF;
    }
}

void dq710Median(CaptureFrame& frame) {
    for (int i = 0; i < kFiltered; ++i) {
        const auto a = static_cast<uint8_t>(ch1(frame, i));
        const auto b = static_cast<uint8_t>(ch1(frame, i + 1));
        const auto c = static_cast<uint8_t>(ch1(frame, i + 2));
        // Averaging the median with the middle sample halves a lone spike instead of removing it:
        // 100, 200, 104 have median 104, and (104 + 200) >> 1 is 152.
        const int median = std::max(std::min(a, b), std::min(std::max(a, b), c));
        ch1(frame, i) = (median + b) >> 1;
    }
}

void postProcessDq710(CaptureFrame& frame, int32_t fill, const Dq710PostInputs& in) {
    if (in.model != Dq710Model::Dq710) return;
    if (in.spectrumMode && !in.slowRead) dq710SpectrumDelay(frame, fill);
    // Comes after the delay, so in spectrum mode the mean also takes in fill values, at samples 3
    // to 7.
    if (in.gndOn) dq710GndLevel(frame);
    const bool range1V = in.voltsDivCode == kDq710Code1V;
    const bool range3V = in.voltsDivCode == kDq710Code3V;
    if (in.timeValue == kFastest) {
        if (range1V) dq710Smooth(frame, 14, 4);
        if (range3V) dq710Smooth(frame, 6, 3);
    }
    // Both limits are exclusive, so periods of 40 and 2000 stay unfiltered, and a period of 25 is
    // smoothed but never also median filtered.
    if (!in.spectrumMode && (range1V || range3V) && in.timeValue > kMedianAbove &&
        in.timeValue < kMedianBelow && !in.noiseGenerator) {
        dq710Median(frame);
    }
}

}  // namespace vaskoria

#pragma once
// The spectrum analyser's FFT engine: 4096 samples of one channel, optionally averaged in time
// ("Vector Average"), freed of their mean and windowed, go through a 4096-point radix-2
// transform; the magnitudes of the first 2048 bins become logarithmic levels (64 units per
// decade) and display values 0..255 that replace the channel's samples in the capture frame,
// each bin in two neighbouring entries, so the ordinary trace drawing shows the spectrum.
// Peak hold and an RMS average of the last eight spectra work across captures; a second pass
// maps the linear frequency axis onto a logarithmic one. The same transform gives the
// frequency measurement a sub-bin estimate of the strongest component.
//
// The engine owns its buffers for the program's life; nothing is allocated per capture.
// Channels are numbered as the panel numbers them: 1 is CH1, any other value CH2. Frames have
// the capture-frame layout: CH2 in words 0..4095, CH1 in 4096..8191, one spare word.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/screen_profile.h"
#include "engine/core/spectrum_state.h"

namespace vaskoria {

inline constexpr int kFftPoints = 4096;
inline constexpr int kFftBins = 2048;
inline constexpr int kFftStages = 12;
inline constexpr int kFftRmsSlots = 8;
inline constexpr int kSpectrumFrameWords = 8193;  // capture-frame layout
inline constexpr int kSpectrumSampleWords = 8192;

// Level scale: level 210 is the bottom of the screen, 465 the top; 64 units are 20 dB and
// 3.1875 units one dB.
inline constexpr int kLevelScreenBottom = 210;
inline constexpr double kLevelUnitsPerDb = 3.1875;

// Logarithmic axis: a map of 7335 positions over the 2048 bins, of which the 2560 display
// samples from position 2215 on (bin 10 upwards) are shown, two positions per sample.
inline constexpr int kLogMapSize = 7335;
inline constexpr int kLogMapFirst = 2215;
inline constexpr int kLogDisplaySamples = 2560;

using FftChannelSpan = std::span<const int32_t, kFftPoints>;
using FftFrameSpan = std::span<int32_t, kSpectrumFrameWords>;
using FftConstFrameSpan = std::span<const int32_t, kSpectrumFrameWords>;

struct FftWindowInfo {
    FftWindowKind kind;
    std::string_view caption;  // item of the "FFT &Window" menu
    std::string_view handler;
    double gain;           // FftWindowGain: the reciprocal of the window's mean, rounded
    double densityCorrDb;  // FftDensityCorrDb
};

inline constexpr std::array<FftWindowInfo, 6> kFftWindows{{
    {FftWindowKind::Rectangle, "&Rectangle", "Rectangle1Click", 1.0, 0.0},
    {FftWindowKind::Bartlett, "B&artlett", "Bartlett1Click", 2.0, 1.0},
    {FftWindowKind::Hamming, "Ha&mming", "Hamming1Click", 1.852, 1.0},
    {FftWindowKind::Hanning, "&Hanning", "Hanning1Click", 2.0, 1.3},
    {FftWindowKind::Blackman, "&Blackman", "Blackman1Click", 2.381, 1.75},
    {FftWindowKind::FlatTop, "&Flat Top", "FlatTop1Click", 3.5579097849279115, 3.65},
}};

constexpr const FftWindowInfo& fftWindowInfo(FftWindowKind kind) {
    return kFftWindows[static_cast<size_t>(kind)];
}

// Level of a magnitude: round(64 x (log10(m + 0.0001) + 2)), halves to even; 0 gives -128.
int spectrumLevel(double magnitude);

// Display value of a level: level - 210 clipped to 0..255.
constexpr int32_t spectrumDisplayValue(int level) {
    const int d = level - kLevelScreenBottom;
    return d < 0 ? 0 : (d > 255 ? 255 : d);
}

// The coefficient w[i] of a window, i = 0..4095.
double fftWindowCoefficient(FftWindowKind kind, int i);

// Frequency-marker position (a display-sample index) from the linear axis to the logarithmic
// one and back. A marker below bin 10 (bin 0 included) lands at 0; 0 stays 0.
int32_t linKursLog(int32_t markerBin);
int32_t logKursLin(int32_t markerBin);

// The strongest component in the levels of bins 0..2047 (negative levels taken as 0): the
// lowest bin of 1..2046 with the highest level, moved toward its higher neighbour by at most
// half a bin; nothing when no bin rises above level 0.
std::optional<double> subBinPeak(std::span<const int> levels);

class FftEngine {
  public:
    // Builds the twiddle table and the window tables (once, at start).
    FftEngine();
    FftEngine(const FftEngine&) = delete;
    FftEngine& operator=(const FftEngine&) = delete;

    // Scale of the logarithmic axis: 14670 / log10(2048).
    double logAxisScale() const { return logAxisScale_; }

    // The level of a magnitude from the engine's bucket table; always spectrumLevel(m).
    int levelOf(double magnitude) const;

    // Selects a window: its table and the constants in the state.
    void selectWindow(SpectrumState& spectrum, FftWindowKind kind) const;
    std::span<const float, kFftPoints> windowTable(FftWindowKind kind) const;

    // The bin a display sample shows on the logarithmic axis (sample 0..2559).
    int logAxisBin(int displaySample) const { return logBins_[static_cast<size_t>(displaySample)]; }

    // `window`: prepares the transform's input (vector average, mean removal, window and
    // gain) from the channel's 4096 spectrum samples. With window scales (the one-channel
    // screens) a window takes its own scale, the input is rounded to 16-bit values and nothing
    // is averaged before it; a window without a scale is prepared as without them.
    void prepareInput(SpectrumState& spectrum, DisplayState& display, FftChannelSpan samples);
    void useWindowScales(std::span<const ScreenWindowScale> scales) { windowScales_ = scales; }

    // `FFT`: the full transform of the channel's spectrum samples into its display values (in
    // the capture frame), its levels and the RMS ring.
    void transform(SpectrumState& spectrum, DisplayState& display, int channel,
                   FftConstFrameSpan spectrumSamples, FftFrameSpan captureFrame);

    // `average_fft`: the channel's display values and levels become the RMS average of the
    // last eight magnitudes of each bin.
    void averageRms(int channel, FftFrameSpan captureFrame);

    // `maximize_fft`: peak hold over both channels; every level follows its held display value.
    void maximize(FftFrameSpan captureFrame);

    // The one-channel screens' `average_fft`: each display value becomes a quarter of the new
    // one and three quarters of the kept one (the peak hold's copy); the levels follow.
    void averageExponential(FftFrameSpan captureFrame);

    // `refresh_fft`: the peak hold takes the frame's display values, or restarts at zero.
    void refreshPeakHold(const SpectrumState& spectrum, FftConstFrameSpan captureFrame);

    // `LinToLog` / `LogToLin`: the channel's display values and levels onto the logarithmic
    // axis (display samples 0..2559; the rest keep what they held) and back from the copies
    // the last mapping saved.
    void linToLog(int channel, FftFrameSpan captureFrame);
    void logToLin(int channel, FftFrameSpan captureFrame);

    // `Window_freq` + `FFT_freq`: fractional bin index of the strongest component of 4096
    // samples (no window, mean removed), or nothing when no bin rises above level 0.
    std::optional<double> frequencyEstimate(FftChannelSpan samples);

    // The levels of both channels in the capture-frame layout (`Ch2Spectrum`, `Ch1Spectrum`):
    // entries 2k and 2k + 1 hold the level of bin k.
    std::span<const int32_t, kSpectrumFrameWords> levels() const {
        return std::span<const int32_t, kSpectrumFrameWords>(levels_);
    }
    std::span<int32_t, kSpectrumFrameWords> levels() {
        return std::span<int32_t, kSpectrumFrameWords>(levels_);
    }

    // Read access for the owner's checks and the benchmarks.
    std::span<const float> twiddleTable() const { return twiddle_; }  // (cos, sin) per slot
    std::span<const double> preparedInput() const { return input_; }  // FftIm's input role
    // Slot-major: slot s holds bins 0..2047 at s x 2048.
    std::span<const float> rmsRing() const { return rmsRing_; }
    std::span<const uint16_t> peakHold() const { return peakHold_; }
    std::span<const float> vectorBuffer() const { return vecBuffer_; }

  private:
    void transformInput();
    void writeLevels(int channel, FftFrameSpan captureFrame);
    void buildLevelTable();
    void computeLevels();

    double logAxisScale_ = 0.0;
    std::vector<float> twiddle_;    // FftTwiddle: 4096 slots of (cos, sin)
    std::vector<double> stageCos_;  // the factors each stage looks up, stage by stage
    std::vector<double> stageSin_;
    std::vector<uint16_t> reverse_;  // 11-bit bit reversal
    std::vector<float> windows_;     // the six window tables, 4096 each
    // The prepared input (single-precision values) and the work area of the transform. The
    // real input runs as a complex transform of half the length, whose last stage separates
    // the halves; every intermediate result stays in double, where the products are formed.
    std::vector<double> input_;
    std::vector<double> re_;
    std::vector<double> im_;
    std::vector<float> vecBuffer_;    // FftVecBuffer
    std::vector<float> rmsRing_;      // FftRmsRing
    std::vector<uint16_t> peakHold_;  // FftPeakHold
    std::span<const ScreenWindowScale> windowScales_{};
    std::vector<uint16_t> savedLinDisplay_;  // SavedLinDisplay
    std::vector<int16_t> savedLinLevels_;    // SavedLinLevels
    std::vector<double> magnitudes_;         // of the bins, before they become levels
    std::vector<int32_t> levels_;            // Ch2Spectrum, Ch1Spectrum
    std::vector<uint16_t> logBins_;          // bin shown at each logarithmic display sample
    // The level of m + 0.0001 by the top bits of its double: each bucket holds its lowest
    // level and the value from which the next level starts (a bucket spans less than one).
    std::vector<int32_t> levelLow_;
    std::vector<double> levelStep_;
    std::vector<int32_t> binLevels_;  // the levels of the last pass, bin by bin
};

}  // namespace vaskoria

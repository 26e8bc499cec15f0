#pragma once
// Waveform measurements of the capture on screen: the 21 parameters of each channel shown in
// "Waveform Parameters", the RMS and dBm read-outs under the graticule (with the values the
// circuit analyser reads), the phase between the channels and the span label of the spectrum
// screen. Plain computations over explicit inputs; the windows only show the texts.
//
// Numbers are fixed-point with "." whatever the locale. A value that cannot be measured is
// "???", a level reached at sample value 0 or 255 carries " ??", a missing RMS is "...".

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/capture_frame.h"
#include "engine/core/model_profile.h"

namespace vaskoria {

struct ScopeState;

// Rows of the parameters grid (row 14 is the "Timing:" heading).
namespace wave_row {
inline constexpr int kMean = 1, kMax = 2, kMin = 3, kPeakToPeak = 4, kHigh = 5, kLow = 6,
                     kAmplitude = 7, kAcRms = 8, kAcDbv = 9, kAcDbm = 10, kAcDcRms = 11,
                     kAcDcDbv = 12, kAcDcDbm = 13, kTiming = 14, kDuty = 15, kPositiveWidth = 16,
                     kNegativeWidth = 17, kRise = 18, kFall = 19, kPeriod = 20, kFrequency = 21,
                     kPhase = 22;
inline constexpr int kRows = 23;
}  // namespace wave_row

using WaveColumn = std::array<std::string, wave_row::kRows>;

inline constexpr std::string_view kCannotMeasure = "???";
inline constexpr std::string_view kClipMark = " ??";
inline constexpr std::string_view kNoRms = "...";

// `muunna`: the text of a parameter value. Non-voltage parameters pass scale 100 and get
// 0..3 decimals by magnitude; voltage parameters pass K (volts/div times probe) and get the
// decimals of the range's resolution.
std::string muunna(double scale, double value);

// Volts per division in the read-out unit and the unit ("V" or "mV") of a range code; a code
// outside the table reads as 1 V.
struct ReadoutScale {
    double voltsPerDiv = 1.0;
    std::string_view unit = "V";
};
ReadoutScale readoutScale(const ModelProfile& model, uint8_t voltsDivCode);
// Volts/div in mV (2000 .. 5).
double millivoltsPerDiv(const ModelProfile& model, uint8_t voltsDivCode);

// Sample rate of a time-base code in the unit that times and frequencies use.
enum class RateUnit : uint8_t { Hz, kHz, MHz };
struct SampleRate {
    double rate = 0;  // 0: unknown code
    RateUnit unit = RateUnit::Hz;
};
SampleRate sampleRateFor(uint8_t timeBaseCode, bool equivalentTime);
std::string_view rateUnitText(RateUnit unit);  // "Hz", "kHz", "MHz"
// A time of n samples: the number and its unit (" ms" or " us").
struct TimeValue {
    double value = 0;
    std::string_view unit;
};
TimeValue samplesToTime(double samples, const SampleRate& rate);

// `high_low`: top and base level of 4096 samples of one channel, from the smoothed histogram.
struct TopBase {
    int high = 0;
    int low = 0;
};
TopBase highLow(const int32_t* samples, int max, int min);

// Pulse statistics (`p_width`, `n_width`) over one channel starting at frame index `start`.
// count -1: pulses were found but no usable width; span, sum and count are 0 when no whole
// period lies in the record.
struct PulseStats {
    int span = 0;
    int64_t sum = 0;
    int count = 0;
};
PulseStats pulseWidth(const CaptureFrame& frame, int start, int threshold, bool positive,
                      std::vector<int32_t>& histogram);

// `risetime` / `falltime`: transition time in samples, or -1.
int transitionTime(const CaptureFrame& frame, int start, int lo, int hi, bool rising,
                   int32_t timeDiv10ns, std::vector<int32_t>& histogram);

// `calculate_phase`: CH1 against CH2 in degrees, negative when CH1 lags. `measured` is false
// when no period was found (degrees is then 0).
struct PhaseResult {
    double degrees = 0;
    bool measured = false;
};

// Per-channel inputs of the parameters.
struct ChannelInputs {
    uint8_t voltsDivCode = 27;
    double probeFactor = 1.0;
    int32_t groundRow = 128;  // 0..255 from the graticule top
    int32_t riseFallThreshold = 0;
    int32_t widthThreshold = 5;
    int32_t frozenShift = 0;
    bool selected = true;  // the column's check box
};

struct MeasureInputs {
    const ModelProfile* model = nullptr;       // the core's model: its volts/div ranges
    const CaptureFrame* frame = nullptr;       // the capture frame, or the spectrum input
    const CaptureFrame* phaseFrame = nullptr;  // always the capture frame
    ChannelInputs ch1;
    ChannelInputs ch2;
    uint8_t timeBaseCode = 82;
    int32_t timeDiv10ns = 100000;
    bool equivalentTime = false;
    bool demo = false;
    // Which parameter rows are selected (index = row).
    std::array<bool, wave_row::kRows> rows{};
    // `FFT_freq`: fractional bin of the channel's strongest line (1 = CH1, 2 = CH2).
    std::function<std::optional<double>(int)> spectralPeak;
};

// Everything the model state says about a measurement, with the selection and the spectral
// estimate supplied by the caller.
MeasureInputs measureInputsFrom(const ScopeState& state, const ModelProfile& model,
                                const CaptureFrame& frame, const CaptureFrame& phaseFrame);

// Values of one channel in samples and sample counts (before formatting), for tests and the
// texts alike.
struct ChannelNumbers {
    int mean = 0, max = 0, min = 0, high = 0, low = 0;
    double acRms = 0, acDcRms = 0;        // in counts
    double positive = -1, negative = -1;  // P and Q in samples, -1 when unusable
    int rise = -1, fall = -1;             // samples
    PulseStats pos, neg;
};

// Told every 1000 lags of the phase search, which blocks the message queue for its length: a
// parallel-port generator sends its keep-alive pulse meanwhile. An observer port; no listener
// is valid.
class PhaseSearchPort {
  public:
    virtual ~PhaseSearchPort() = default;
    virtual void phaseSearchPass() = 0;
};

class WaveformMeasurer {
  public:
    WaveformMeasurer();

    void addPhaseSearchListener(PhaseSearchPort& listener) { phaseListeners_.push_back(&listener); }
    void removePhaseSearchListener(PhaseSearchPort& listener) {
        std::erase(phaseListeners_, &listener);
    }

    // `measure` and `measure2`: column 1 (CH1) and column 2 (CH2) of the grid, rows 0..22.
    std::array<WaveColumn, 2> measure(const MeasureInputs& in);
    // The numbers of one channel (1 or 2).
    ChannelNumbers channelNumbers(const MeasureInputs& in, int channel);
    PhaseResult calculatePhase(const CaptureFrame& frame);

  private:
    WaveColumn measureChannel(const MeasureInputs& in, int channel);

    std::vector<int32_t> histogram_;     // DurationHistogram
    std::vector<int32_t> interpolated_;  // PhaseInterpBuffer
    std::vector<int64_t> correlation_;   // the phase correlation by lag
    std::vector<PhaseSearchPort*> phaseListeners_;
};

// `rms_out`: the RMS read-out and the values the circuit analyser reads.
struct RmsInputs {
    const ModelProfile* model = nullptr;  // the core's model: its volts/div ranges
    uint8_t ch1VoltsDivCode = 27;
    uint8_t ch2VoltsDivCode = 27;
    double ch1ProbeFactor = 1.0;
    double ch2ProbeFactor = 1.0;
    bool ch1On = true;
    bool mathSumOrDiff = false;  // NoMath clear and MathSum or MathDiff set
    bool mathSum = false;
};
struct RmsReadout {
    double rmsValue = 0;     // RmsValue: AC RMS in the read-out unit
    double meanValue = 0;    // MeanValue
    int32_t traceLevel = 0;  // RmsTraceLevel
    double rmsCounts = 0;    // RmsCounts
    bool clipped = false;
    std::string rmsText;                                          // "Vrms: " + number + unit
    std::string dbmText;                                          // number + "dBm"
    double ch1MvPerDiv = 0, ch2MvPerDiv = 0, mathScaleRatio = 1;  // math modes only
};
RmsReadout rmsReadout(const CaptureFrame& frame, const RmsInputs& in);

// `f_alue`: the span label of the spectrum screen for a time/div, or "" for another value.
std::string_view spanLabel(int32_t timeDiv10ns);

}  // namespace vaskoria

// Waveform parameters, RMS read-out and phase on synthetic frames. Every expected value comes
// from the definition of the synthetic signal (its levels, period, duty, ramps and shift), not
// from the measuring code.

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <functional>
#include <locale>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/core/waveform_measurements.h"

namespace vaskoria {
namespace {

namespace r = wave_row;
constexpr double kPiRad = std::numbers::pi;

// Fills one channel (1 or 2) of the frame from a function of the sample index.
void fill(CaptureFrame& frame, int channel, const std::function<int(int)>& signal) {
    const int base = channel == 1 ? kCh1Offset : kCh2Offset;
    for (int i = 0; i < kChannelSamples; ++i)
        frame[static_cast<size_t>(base + i)] = std::clamp(signal(i), 0, 255);
}

int sine(int i, double offset, double amplitude, double period, double degrees = 0) {
    return static_cast<int>(std::lround(
        offset + amplitude * std::sin(2 * kPiRad * i / period + degrees * kPiRad / 180)));
}

int square(int i, int low, int high, double period, double duty) {
    return std::fmod(i + 0.25, period) < duty * period ? high : low;
}

// Low, a linear rise of `rise` samples, high for `top` samples, a linear fall of `fall`
// samples, low for the rest of `period`.
int trapezoid(int i, int low, int high, int rise, int top, int fall, int period) {
    const int p = i % period;
    if (p < rise) return low + (high - low) * p / rise;
    if (p < rise + top) return high;
    if (p < rise + top + fall) return high - (high - low) * (p - rise - top) / fall;
    return low;
}

double number(const std::string& text) {
    return std::stod(text);
}

class WaveformMeasurementsTest : public ::testing::Test {
  protected:
    WaveformMeasurementsTest() {
        frame.fill(128);
        in.frame = &frame;
        in.phaseFrame = &frame;
        in.rows.fill(true);
        in.rows[r::kTiming] = false;
        in.model = &dqu7700Profile();
        in.rows[r::kPhase] = false;  // the costly correlation runs only where it is checked
        in.timeBaseCode = 82;        // 1 ms/div, 125 kHz
        in.timeDiv10ns = 100000;
    }
    std::array<WaveColumn, 2> measure() { return measurer.measure(in); }

    CaptureFrame frame{};
    MeasureInputs in;
    WaveformMeasurer measurer;
};

TEST_F(WaveformMeasurementsTest, SquareWaveOfKnownDutyGivesLevelsWidthsPeriodAndFrequency) {
    // 1 V/div, ground row 128 (0 V at sample 127); 64 .. 192 with a period of 100 samples,
    // 30 % high.
    fill(frame, 1, [](int i) { return square(i, 64, 192, 100, 0.3); });
    const auto col = measure()[0];
    double mean = 0;
    for (int i = 0; i < kChannelSamples; ++i) mean += square(i, 64, 192, 100, 0.3);
    mean = std::trunc(mean / kChannelSamples);

    EXPECT_NEAR(number(col[r::kMean]), (mean - 127) / 32, 0.005);
    EXPECT_EQ(col[r::kMax], "2.03 V");  // (192 - 127) / 32
    EXPECT_EQ(col[r::kMin], "-1.97 V");
    EXPECT_EQ(col[r::kPeakToPeak], "4.00 V");
    EXPECT_EQ(col[r::kHigh], "2.03 V");
    EXPECT_EQ(col[r::kLow], "-1.97 V");
    EXPECT_EQ(col[r::kAmplitude], "4.00 V");
    // AC RMS of a square: (high - low) x sqrt(d (1 - d)).
    EXPECT_NEAR(number(col[r::kAcRms]), 4.0 * std::sqrt(0.3 * 0.7), 0.02);
    EXPECT_NEAR(number(col[r::kAcDbv]), 20 * std::log10(4.0 * std::sqrt(0.21)), 0.1);
    EXPECT_NEAR(number(col[r::kAcDbm]), 20 * std::log10(4.0 * std::sqrt(0.21) / 0.77459), 0.1);
    EXPECT_TRUE(col[r::kAcDbv].ends_with(" dBV"));

    EXPECT_EQ(col[r::kDuty], "30.0 %");
    EXPECT_EQ(col[r::kPositiveWidth], "0.240 ms");  // 30 samples at 125 kHz
    EXPECT_EQ(col[r::kNegativeWidth], "0.560 ms");
    EXPECT_EQ(col[r::kPeriod], "0.800 ms");
    EXPECT_EQ(col[r::kFrequency], "1.25 kHz");
    // Instant edges: no sample between the thresholds.
    EXPECT_EQ(col[r::kRise], "0.000 ms");
}

TEST_F(WaveformMeasurementsTest, SineGivesItsPeakToPeakRmsAndFrequency) {
    // 0.5 V/div; amplitude 100 counts around sample 127, period 200 samples.
    in.ch2.voltsDivCode = 11;
    fill(frame, 2, [](int i) { return sine(i, 127, 100, 200); });
    const auto col = measure()[1];
    const double k = 0.5 / 32;  // volts per count
    EXPECT_NEAR(number(col[r::kPeakToPeak]), 200 * k, 0.02);
    EXPECT_NEAR(number(col[r::kMax]), 100 * k, 0.02);
    EXPECT_NEAR(number(col[r::kMean]), 0, 0.02);
    EXPECT_NEAR(number(col[r::kAcRms]), 100 / std::sqrt(2.0) * k, 0.02);
    EXPECT_NEAR(number(col[r::kAcDcRms]), 100 / std::sqrt(2.0) * k, 0.02);
    EXPECT_NEAR(number(col[r::kHigh]), 100 * k, 0.1);
    EXPECT_NEAR(number(col[r::kLow]), -100 * k, 0.1);
    EXPECT_NEAR(number(col[r::kFrequency]), 125.0 / 200, 0.01);
    EXPECT_TRUE(col[r::kFrequency].ends_with(" kHz"));
    EXPECT_NEAR(number(col[r::kPeriod]), 200 / 125.0, 0.02);
    EXPECT_NEAR(number(col[r::kDuty]), 50, 1.5);
}

TEST_F(WaveformMeasurementsTest, RampEdgesGiveRiseAndFallTimesAtBothThresholdChoices) {
    // 40 .. 200: a 40-sample rise (4 counts a sample), 60 high, a 20-sample fall (8 counts a
    // sample), 80 low. 10 %/90 % is 56 .. 184, 20 %/80 % is 72 .. 168.
    fill(frame, 1, [](int i) { return trapezoid(i, 40, 200, 40, 60, 20, 200); });
    const struct {
        int index;
        double riseSamples;
        double fallSamples;
    } cases[] = {{0, (184 - 56) / 4.0, (184 - 56) / 8.0}, {1, (168 - 72) / 4.0, (168 - 72) / 8.0}};
    for (const auto& c : cases) {
        in.ch1.riseFallThreshold = c.index;
        const auto col = measure()[0];
        SCOPED_TRACE(c.index);
        // One sample is the resolution: 8 us at 125 kHz.
        EXPECT_NEAR(number(col[r::kRise]), c.riseSamples / 125, 0.0081) << col[r::kRise];
        EXPECT_NEAR(number(col[r::kFall]), c.fallSamples / 125, 0.0081) << col[r::kFall];
        EXPECT_EQ(col[r::kPeriod], "1.60 ms");
    }
    // The 50 % width threshold crosses the middles of both ramps: 20 + 60 + 10 samples high.
    in.ch1.riseFallThreshold = 0;
    EXPECT_NEAR(number(measure()[0][r::kPositiveWidth]), 90 / 125.0, 0.0161);
}

TEST_F(WaveformMeasurementsTest, WidthThresholdMovesThePulseWidths) {
    fill(frame, 1, [](int i) { return trapezoid(i, 40, 200, 40, 60, 20, 200); });
    // 20 % (index 2): T = 40 + 160 x 2 / 10 = 72: above it from sample 8 of the rise to sample
    // 16 of the fall.
    in.ch1.widthThreshold = 2;
    const double high20 = (40 - 8) + 60 + 16;
    EXPECT_NEAR(number(measure()[0][r::kPositiveWidth]), high20 / 125, 0.0161);
    // 90 % (index 9): T = 200 - 16 = 184; above it from sample 36 of the rise to 2 of the fall.
    in.ch1.widthThreshold = 9;
    const double high90 = (40 - 36) + 60 + 2;
    EXPECT_NEAR(number(measure()[0][r::kPositiveWidth]), high90 / 125, 0.0161);
}

TEST_F(WaveformMeasurementsTest, HundredKilohertzAtTwentyMicrosecondsPerDivision) {
    in.timeBaseCode = 85;  // 6250 kHz
    in.timeDiv10ns = 2000;
    fill(frame, 1, [](int i) { return square(i, 64, 192, 62.5, 0.5); });
    auto col = measure()[0];
    EXPECT_EQ(col[r::kPeriod], "0.010 ms");
    EXPECT_EQ(col[r::kFrequency], "100 kHz");
    // 1 kHz: the period is longer than the record.
    fill(frame, 1, [](int i) { return square(i, 64, 192, 6250, 0.5); });
    col = measure()[0];
    EXPECT_EQ(col[r::kPeriod], "???");
    EXPECT_EQ(col[r::kFrequency], "???");
}

TEST_F(WaveformMeasurementsTest, FlatTraceShowsLevelsButNoTiming) {
    fill(frame, 1, [](int i) { return 150 + (i % 3 == 0 ? 1 : 0); });
    const auto col = measure()[0];
    EXPECT_EQ(col[r::kMax], "0.75 V");  // (151 - 127) / 32
    for (int row : {r::kDuty, r::kPositiveWidth, r::kNegativeWidth, r::kRise, r::kFall, r::kPeriod,
                    r::kFrequency})
        EXPECT_EQ(col[static_cast<size_t>(row)], "???") << row;
    // On the fastest ranges the spectral estimate gives the frequency.
    in.timeBaseCode = 0;  // 50 MHz
    in.timeDiv10ns = 250;
    in.spectralPeak = [](int channel) {
        return channel == 1 ? std::optional(409.6) : std::nullopt;
    };
    EXPECT_EQ(measure()[0][r::kFrequency], "5.00 MHz");  // 50 x 409.6 / 4096
}

TEST_F(WaveformMeasurementsTest, ClippedTraceCarriesTheMarkOnItsLevels) {
    fill(frame, 1, [](int i) { return square(i, 0, 255, 100, 0.5); });
    const auto col = measure()[0];
    for (int row : {r::kMean, r::kMax, r::kMin, r::kPeakToPeak, r::kHigh, r::kLow, r::kAmplitude,
                    r::kAcRms, r::kAcDbv, r::kAcDcRms})
        EXPECT_TRUE(col[static_cast<size_t>(row)].ends_with(" ??")) << row;
    EXPECT_FALSE(col[r::kPeriod].ends_with(" ??"));
    EXPECT_FALSE(col[r::kFrequency].ends_with(" ??"));

    // Only the top at 255: Max and High are marked, Min and Low are not.
    fill(frame, 1, [](int i) { return square(i, 64, 255, 100, 0.5); });
    const auto top = measure()[0];
    EXPECT_TRUE(top[r::kMax].ends_with(" ??"));
    EXPECT_TRUE(top[r::kHigh].ends_with(" ??"));
    EXPECT_FALSE(top[r::kMin].ends_with(" ??"));
    EXPECT_FALSE(top[r::kLow].ends_with(" ??"));
}

TEST_F(WaveformMeasurementsTest, SelectionFrozenShiftAndEquivalentTime) {
    fill(frame, 1, [](int i) { return square(i, 64, 192, 100, 0.3); });
    fill(frame, 2, [](int i) { return square(i, 64, 192, 100, 0.3); });
    in.rows[r::kMax] = false;
    in.ch2.selected = false;
    in.ch1.frozenShift = 5;
    auto cols = measure();
    EXPECT_EQ(cols[0][r::kMax], "");
    EXPECT_EQ(cols[0][r::kMean], "");  // depends on the ground
    EXPECT_EQ(cols[0][r::kAcDcRms], "");
    EXPECT_EQ(cols[0][r::kPeakToPeak], "4.00 V");
    for (int row = 1; row < r::kRows; ++row) EXPECT_EQ(cols[1][static_cast<size_t>(row)], "");

    // Demo signals in equivalent time: widths are 20 times the sample counts, at 1000 MHz.
    in.ch1.frozenShift = 0;
    in.equivalentTime = true;
    in.demo = true;
    in.timeDiv10ns = 1;
    cols = measure();
    EXPECT_EQ(cols[0][r::kPositiveWidth], "0.600 us");  // 30 x 20 / 1000 MHz
    EXPECT_EQ(cols[0][r::kFrequency], "0.500 MHz");     // 1000 / (100 x 20)
}

TEST_F(WaveformMeasurementsTest, MillivoltRangesWithAProbeUseTheMagnitudeRule) {
    // 10 mV/div with a x10 probe: K = 100 mV a division.
    in.ch1.voltsDivCode = 22;
    in.ch1.probeFactor = 10;
    const struct {
        int sample;
        const char* max;
    } cases[] = {{127 + 40, "125 mV"}, {127 + 4, "12.5 mV"}, {127 + 2, "6.25 mV"}};
    for (const auto& c : cases) {
        fill(frame, 1, [&c](int i) { return i == 100 ? c.sample : 127; });
        EXPECT_EQ(measure()[0][r::kMax], c.max);
    }
}

// Phase: CH1 = sin(wt + shift), CH2 = sin(wt); positive when CH1 leads, negative when it lags.
TEST_F(WaveformMeasurementsTest, PhaseOfShiftedSinesInBothDirections) {
    for (double shift : {0.0, 30.0, -30.0, 90.0, -90.0, 150.0, -135.0}) {
        fill(frame, 1, [shift](int i) { return sine(i, 128, 90, 200, shift); });
        fill(frame, 2, [](int i) { return sine(i, 120, 60, 200); });
        const PhaseResult phase = measurer.calculatePhase(frame);
        EXPECT_TRUE(phase.measured) << shift;
        EXPECT_NEAR(phase.degrees, shift, 2.0) << shift;
    }
    // The window shows CH1's phase in column 1 and its negative in column 2.
    in.rows[r::kPhase] = true;
    fill(frame, 1, [](int i) { return sine(i, 128, 90, 200, 30); });
    const auto cols = measure();
    EXPECT_NEAR(number(cols[0][r::kPhase]), 30, 2.0);
    EXPECT_NEAR(number(cols[1][r::kPhase]), -30, 2.0);
    EXPECT_TRUE(cols[0][r::kPhase].ends_with(" deg"));
}

TEST_F(WaveformMeasurementsTest, UnmeasurablePhaseIsFlaggedAndShownAsUnknown) {
    // Flat channels: no correlation peak, no period.
    in.rows[r::kPhase] = true;
    const PhaseResult flat = measurer.calculatePhase(frame);
    EXPECT_FALSE(flat.measured);
    EXPECT_EQ(flat.degrees, 0.0);
    const auto cols = measure();
    EXPECT_EQ(cols[0][r::kPhase], "???");
    EXPECT_EQ(cols[1][r::kPhase], "???");
    // A second call on the same measurer starts from clean slots.
    fill(frame, 1, [](int i) { return sine(i, 128, 90, 200, -60); });
    fill(frame, 2, [](int i) { return sine(i, 128, 90, 200); });
    EXPECT_NEAR(measurer.calculatePhase(frame).degrees, -60, 2.0);
    frame.fill(128);
    EXPECT_FALSE(measurer.calculatePhase(frame).measured);
    // Neither channel selected: the row stays empty.
    in.ch1.selected = in.ch2.selected = false;
    EXPECT_EQ(measure()[0][r::kPhase], "");
}

// A period of 1200 samples: one correlation peak within reach (at 12000 tenths) and two
// valleys. The peaks give no period (the second slot is empty); the valleys still do.
TEST_F(WaveformMeasurementsTest, PhaseWithOnePeakInReachEndsAndUsesTheValleys) {
    fill(frame, 1, [](int i) { return sine(i, 128, 90, 1200); });
    fill(frame, 2, [](int i) { return sine(i, 128, 90, 1200); });
    const PhaseResult phase = measurer.calculatePhase(frame);
    EXPECT_TRUE(phase.measured);
    EXPECT_NEAR(phase.degrees, 0, 2.0);
}

// The search blocks the message queue; its listeners hear of it every 1000 lags: 20 times over
// the whole reach of a flat capture, fewer when the correlation ends it early.
TEST_F(WaveformMeasurementsTest, PhaseSearchTellsItsListenersEveryThousandLags) {
    struct Counter final : PhaseSearchPort {
        int passes = 0;
        void phaseSearchPass() override { ++passes; }
    } counter;
    measurer.addPhaseSearchListener(counter);
    measurer.calculatePhase(frame);
    EXPECT_EQ(counter.passes, 20);
    counter.passes = 0;
    fill(frame, 1, [](int i) { return sine(i, 128, 90, 200); });
    fill(frame, 2, [](int i) { return sine(i, 128, 90, 200); });
    measurer.calculatePhase(frame);
    EXPECT_GE(counter.passes, 1);
    EXPECT_LT(counter.passes, 20);
    measurer.removePhaseSearchListener(counter);
    counter.passes = 0;
    measurer.calculatePhase(frame);
    EXPECT_EQ(counter.passes, 0);
}

TEST(PulseWidth, NoCrossingLeavesSpanSumAndCountAtZero) {
    CaptureFrame frame{};
    frame.fill(100);
    std::vector<int32_t> histogram(4097, 77);
    const PulseStats stats = pulseWidth(frame, kCh1Offset, 128, true, histogram);
    EXPECT_EQ(stats.span, 0);
    EXPECT_EQ(stats.sum, 0);
    EXPECT_EQ(stats.count, 0);
}

TEST(Muunna, DecimalsFollowScaleOrMagnitude) {
    const struct {
        double scale, value;
        const char* text;
    } cases[] = {
        {100, 123.456, "123"},    {100, 12.345, "12.3"},   {100, 1.2345, "1.23"},
        {100, 0.12345, "0.123"},  {100, -12.345, "-12.3"}, {2.0, 1.23456, "1.23"},
        {0.2, 0.123456, "0.123"}, {50.0, 12.345, "12.3"},  {20.0, 1.0, "1.0"},
        {500.0, 1.2345, "1.23"},  {1.0, -0.0001, "0.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(muunna(c.scale, c.value), c.text) << c.value;
}

// A locale with a decimal comma changes neither the parameters nor the read-outs.
TEST(Muunna, ReadOutsUseAPointWhateverTheLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new Comma));
    const QLocale savedQt;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CaptureFrame frame{};
    fill(frame, 1, [](int i) { return sine(i, 127, 100, 200); });
    const RmsReadout rms = rmsReadout(frame, {.model = &dqu7700Profile()});
    const std::string value = muunna(100, 1.25);
    std::locale::global(saved);
    QLocale::setDefault(savedQt);
    EXPECT_EQ(value, "1.25");
    EXPECT_EQ(rms.rmsText.find(','), std::string::npos) << rms.rmsText;
    EXPECT_NE(rms.rmsText.find('.'), std::string::npos) << rms.rmsText;
}

// The read-outs scale by the ranges of the model the core was given, and refuse to guess one.
TEST(RmsReadout, ScalesByTheCoresModel) {
    CaptureFrame frame{};
    fill(frame, 1, [](int i) { return sine(i, 140, 64, 128); });
    std::vector<VoltsDivRange> ranges(dqu7700Profile().voltsDivRanges.begin(),
                                      dqu7700Profile().voltsDivRanges.end());
    for (auto& r : ranges)
        if (r.code == 14) r.readoutScale = 40;  // a model whose 20 mV button reads 40 mV
    ModelProfile other = dqu7700Profile();
    other.voltsDivRanges = ranges;

    RmsInputs in;
    in.ch1VoltsDivCode = 14;
    EXPECT_THROW(rmsReadout(frame, in), std::logic_error);
    in.model = &dqu7700Profile();
    const double dqu = rmsReadout(frame, in).rmsValue;
    in.model = &other;
    EXPECT_NEAR(rmsReadout(frame, in).rmsValue, 2 * dqu, 1e-9);
}

TEST(RmsReadout, SineGivesRmsMeanAndDbm) {
    CaptureFrame frame{};
    fill(frame, 1, [](int i) { return sine(i, 140, 64, 128); });
    fill(frame, 2, [](int i) { return sine(i, 100, 32, 128); });
    RmsInputs in;
    in.model = &dqu7700Profile();
    in.ch1VoltsDivCode = 14;  // 20 mV
    const RmsReadout ch1 = rmsReadout(frame, in);
    const double rms = 64 / std::sqrt(2.0) * 20 / 32;  // mV
    EXPECT_NEAR(ch1.rmsValue, rms, 0.1);
    EXPECT_NEAR(ch1.rmsCounts, 64 / std::sqrt(2.0), 0.2);
    EXPECT_EQ(ch1.traceLevel, 140);
    EXPECT_NEAR(ch1.meanValue, 140 * 20.0 / 32, 0.7);
    EXPECT_TRUE(ch1.rmsText.starts_with("Vrms: 28.")) << ch1.rmsText;
    EXPECT_TRUE(ch1.rmsText.ends_with("mV"));
    const double dbm = 20 * std::log10(ch1.rmsValue / 774.59);
    EXPECT_NEAR(std::stod(ch1.dbmText), dbm, 0.051);
    EXPECT_TRUE(ch1.dbmText.ends_with("dBm"));

    // CH1 off: CH2 is measured.
    in.ch1On = false;
    EXPECT_NEAR(rmsReadout(frame, in).rmsCounts, 32 / std::sqrt(2.0), 0.2);
}

TEST(RmsReadout, FlatAndClippedSignalsHaveNoDbm) {
    CaptureFrame frame{};
    frame.fill(128);
    RmsReadout out = rmsReadout(frame, {.model = &dqu7700Profile()});
    EXPECT_EQ(out.rmsText, "Vrms: 0.00V");
    EXPECT_EQ(out.dbmText, "...dBm");
    fill(frame, 1, [](int i) { return i == 2000 ? 255 : 128; });
    out = rmsReadout(frame, {.model = &dqu7700Profile()});
    EXPECT_TRUE(out.clipped);
    EXPECT_EQ(out.rmsText, "Vrms: ...V");
    EXPECT_EQ(out.dbmText, "...dBm");
    // A clip outside samples 10..4009 does not count.
    fill(frame, 1, [](int i) { return i == 5 ? 0 : 128; });
    EXPECT_FALSE(rmsReadout(frame, {.model = &dqu7700Profile()}).clipped);
}

TEST(RmsReadout, SumModeScalesTheSmallerRangeIntoTheLarger) {
    CaptureFrame frame{};
    fill(frame, 1, [](int) { return 100; });
    fill(frame, 2, [](int i) { return i % 2 ? 140 : 60; });  // +-40 counts at 0.5 V/div
    RmsInputs in;
    in.model = &dqu7700Profile();
    in.ch1VoltsDivCode = 27;  // 1 V: the larger range
    in.ch2VoltsDivCode = 11;
    in.mathSumOrDiff = true;
    in.mathSum = true;
    const RmsReadout out = rmsReadout(frame, in);
    EXPECT_EQ(out.mathScaleRatio, 0.5);
    EXPECT_EQ(out.ch1MvPerDiv, 1000);
    EXPECT_NEAR(out.rmsCounts, 20, 1e-9);  // CH2 halved into CH1's scale
    EXPECT_NEAR(out.rmsValue, 20.0 / 32, 1e-9);
}

TEST(SpanLabel, FollowsTheTimeBase) {
    EXPECT_EQ(spanLabel(100000), "60kHz");
    EXPECT_EQ(spanLabel(5000000), "1.2kHz");
    EXPECT_EQ(spanLabel(500), "12.5MHz");
    EXPECT_EQ(spanLabel(250), "25MHz");
    EXPECT_EQ(spanLabel(1), "");
}

}  // namespace
}  // namespace vaskoria

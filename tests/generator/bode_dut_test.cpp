// The sweep against a device under test in simulated time: the generator's sine (or its DC
// levels) goes to CH2 and through the test's own circuit to CH1; each capture is 4096 8-bit
// samples per channel at the rate of the time base the sweep chose and at the volts/div of
// the CH1 range it chose, and the scope's own RMS and phase measurements read them. The
// expected magnitude and phase come from the circuit's transfer function, not from the code.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <set>

#include "display/core/waveform_measurements.h"
#include "engine/core/capture_frame.h"
#include "engine/core/model_profile.h"
#include "generator/core/bode_format.h"
#include "tests/generator/bode_rig.h"

namespace vaskoria::bode {
namespace {

using testing::Rig;
constexpr double kPi = 3.14159265358979323846;

double secondsPerDiv(TimeDiv t) {
    static constexpr double values[] = {1,     0.5,   0.2,  0.1,  0.05, 0.02,  0.01,
                                        5e-3,  2e-3,  1e-3, 5e-4, 2e-4, 1e-4,  50e-6,
                                        20e-6, 10e-6, 5e-6, 2e-6, 1e-6, 0.5e-6};
    return values[int(t)];
}

struct Circuit {
    // First-order low-pass (cutoff fc) or high-pass, gain `gain`.
    double fc = 1000;
    bool highPass = false;
    double gain = 1.0;
    std::complex<double> h(double f) const {
        const std::complex<double> jx(0, f / fc);
        return gain * (highPass ? jx / (1.0 + jx) : 1.0 / (1.0 + jx));
    }
};

// The generator as the sweep leaves it: frequency in Hz (kHz ranges converted) or a DC level.
struct Bench : Rig {
    Circuit dut;
    // The circuit's input loads the generator: CH2 and the circuit see its output times this.
    double loading = 1.0;
    uint8_t ch2Code = 11;  // 0.5 V/div
    double generatorHz() const {
        const bool khz = lastRange == GenRange::R100k || lastRange == GenRange::R2M;
        return khz ? generator.frequency * 1000 : generator.frequency;
    }
    GenRange lastRange = GenRange::R1k;
    std::mt19937 random{7};
    CaptureFrame frame{};
    WaveformMeasurer measurer;

    static int counts(double volts, uint8_t code) {
        const double vpd = dqu7700Profile().range(code)->voltsPerDiv;
        return std::clamp(128 + int(std::nearbyint(volts / vpd * 32)), 0, 255);
    }

    void capture() {
        const double rate = std::min(125.0 / secondsPerDiv(scope.current), 100e6);
        const double peak = generator.amplitude / 2 * loading;
        const bool dc = generator.waveform == 9;
        const double level = dcLevel;
        const double f = generatorHz();
        const std::complex<double> h = dut.h(dc ? 0.0 : f);
        const double start = std::uniform_real_distribution<double>(0, 2 * kPi)(random);
        for (int i = 0; i < kChannelSamples; ++i) {
            double in, out;
            if (dc) {
                in = level * peak;
                out = std::real(h) * in;
            } else {
                const double w = 2 * kPi * f * i / rate + start;
                in = peak * std::sin(w);
                out = peak * std::abs(h) * std::sin(w + std::arg(h));
            }
            frame[size_t(kCh2Offset + i)] = counts(in, ch2Code);
            frame[size_t(kCh1Offset + i)] = counts(out, scope.code);
        }
    }
    double dcLevel = 0;

    Bench() {
        scope.reading = [this](bool ch1) {
            RmsInputs in;
            in.model = &dqu7700Profile();
            in.ch1VoltsDivCode = scope.code;
            in.ch2VoltsDivCode = ch2Code;
            in.ch1On = ch1;
            const auto r = rmsReadout(frame, in);
            return BodeScopePort::Reading{r.rmsValue, r.meanValue, r.traceLevel};
        };
        scope.phaseReading = [this] { return measurer.calculatePhase(frame).degrees; };
    }

    // Runs with a capture made at every single acquisition.
    void sweepAll() {
        int singles = 0;
        run(400000, [&](int) {
            if (scope.singles != singles) {
                singles = scope.singles;
                trackGenerator();
                capture();
            }
        });
    }
    void trackGenerator() {
        for (; seenLog < generator.log.size(); ++seenLog) {
            const auto& e = generator.log[seenLog];
            if (e == "range 100k") lastRange = GenRange::R100k;
            if (e == "range 2M") lastRange = GenRange::R2M;
            if (e == "range 10k" || e == "range 1k" || e == "range 100" || e == "range 10")
                lastRange = GenRange::R1k;
            if (e == "+dc shape") dcLevel = -1;  // the "+DC" shape is the negative full level
            if (e == "-dc shape") dcLevel = 1;
        }
    }
    std::size_t seenLog = 0;
};

struct Worst {
    double magnitude = 0, phase = 0;
};

// Checks every result line against the circuit: magnitude within 3 %, phase within 3 degrees.
Worst checkTable(const Bench& b, double scaleToUnit, bool normalised, bool phase) {
    Worst worst;
    for (std::size_t i = 1; i < b.table.size(); ++i) {
        const auto& line = b.table[i];
        const auto p = parsePoint(line);
        EXPECT_TRUE(p) << line;
        if (!p) continue;
        const double rms = *parseNumber(line.substr(
            line.find('\t') + 1, line.find('\t', line.find('\t') + 1) - line.find('\t') - 1));
        const auto h = b.dut.h(p->frequency);
        const double peak = b.generator.amplitude / 2;
        const double expected = (p->frequency == 0 ? std::abs(std::real(h)) : std::abs(h)) * peak /
                                std::sqrt(2.0) * scaleToUnit;
        (void)normalised;
        const double err = std::fabs(rms / expected - 1);
        worst.magnitude = std::max(worst.magnitude, err);
        EXPECT_LT(err, 0.03) << line << " expected " << expected;
        if (phase && p->frequency > 0) {
            const double e = std::arg(h) * 180 / kPi;
            const double d = std::fabs(p->phase - e);
            worst.phase = std::max(worst.phase, d);
            EXPECT_LT(d, 3.0) << line << " expected " << e;
        }
    }
    return worst;
}

TEST(BodeSweepAgainstACircuit, LogStepsWithPhase) {
    Bench b;
    b.dut = {3000, false, 1.0};
    b.scope.code = 11;  // 0.5V: full scale 1 Vrms
    b.settings.BodePhasePlot = true;
    b.sweepAll();
    ASSERT_EQ(b.table.size(), 29u);
    const auto worst = checkTable(b, 1.0, false, true);
    // Each plotted magnitude point against the circuit (volts scale, full scale 1 V).
    std::vector<int> ys;
    for (const auto& l : b.view.lines)
        if (!l.phase) ys.push_back(l.y1);
    ASSERT_EQ(ys.size(), 27u);
    for (std::size_t i = 0; i < ys.size(); ++i) {
        const double f = parsePoint(b.table[i + 2])->frequency;
        const double v = std::abs(b.dut.h(f)) / std::sqrt(2.0);
        const double expectedY = 15 + 270 - 270 * v;
        EXPECT_LE(std::fabs(ys[i] - expectedY), 270 * v * 0.03 + 1) << f;
    }
    RecordProperty("worst_magnitude", std::to_string(worst.magnitude));
    RecordProperty("worst_phase", std::to_string(worst.phase));
    std::printf("log/phase: worst magnitude %.2f %%, worst phase %.2f deg\n", worst.magnitude * 100,
                worst.phase);
}

// The circuit loads the generator to 80 % of its nominal output: the magnitudes are the
// circuit's own only because each is divided by what CH2 reads.
TEST(BodeSweepAgainstACircuit, LinearStepsNormalised) {
    Bench b;
    b.loading = 0.8;
    b.dut = {5000, true, 0.5};  // high-pass with half gain
    b.scope.code = 29;          // 0.2V
    b.ch2Code = 27;
    b.settings.BodeLogScale = false;
    b.settings.BodeLogSteps = false;
    b.settings.BodeNormalize = true;
    b.settings.BodePhasePlot = true;
    b.settings.BodeEndFreq = 100000;  // 1 kHz .. 10 kHz
    b.settings.BodeRatio = 10;
    b.sweepAll();
    ASSERT_EQ(b.table.size(), 11u);
    const auto worst = checkTable(b, 1.0, true, true);
    std::printf("linear/normalised: worst magnitude %.2f %%, worst phase %.2f deg\n",
                worst.magnitude * 100, worst.phase);
}

TEST(BodeSweepAgainstACircuit, AutomaticScaleAcrossRanges) {
    Bench b;
    b.dut = {100, false, 1.0};  // 0.7 Vrms down to 7 mVrms
    b.scope.code = 27;
    b.settings.BodeAutoScale = true;
    b.settings.BodeVScale = 10;
    b.sweepAll();
    ASSERT_EQ(b.table.size(), 29u);
    std::set<std::string> ranges;
    for (const auto& e : b.scope.log)
        if (e.rfind("ch1 ", 0) == 0) ranges.insert(e);
    EXPECT_GE(ranges.size(), 4u);
    EXPECT_EQ(b.scope.code, 27);  // restored
    const auto worst = checkTable(b, 1.0, false, false);
    std::printf("automatic scale: worst magnitude %.2f %%\n", worst.magnitude * 100);
}

TEST(BodeSweepAgainstACircuit, LinearSweepFromDc) {
    Bench b;
    b.dut = {2000, false, 1.0};
    b.scope.code = 11;
    b.settings.BodeLogScale = false;
    b.settings.BodeLogSteps = false;
    b.settings.BodeStartFromDC = true;
    b.settings.BodeEndFreq = 10000;  // 0 .. 1 kHz in 100 Hz steps
    b.settings.BodeRatio = 10;
    b.sweepAll();
    ASSERT_EQ(b.table.size(), 12u);
    EXPECT_EQ(b.table[1].substr(0, 4), "  0\t");
    const auto worst = checkTable(b, 1.0, false, false);
    std::printf("from DC: worst magnitude %.2f %%\n", worst.magnitude * 100);
}

// DC points normalised too: the DC levels on CH1 are divided by those on CH2.
TEST(BodeSweepAgainstACircuit, LinearSweepFromDcNormalised) {
    Bench b;
    b.loading = 0.8;
    b.dut = {2000, false, 0.6};
    b.scope.code = 11;
    b.ch2Code = 27;
    b.settings.BodeLogScale = false;
    b.settings.BodeLogSteps = false;
    b.settings.BodeStartFromDC = true;
    b.settings.BodeNormalize = true;
    b.settings.BodeEndFreq = 10000;
    b.settings.BodeRatio = 10;
    b.sweepAll();
    ASSERT_EQ(b.table.size(), 12u);
    EXPECT_EQ(b.table[1].substr(0, 4), "  0\t");
    checkTable(b, 1.0, true, false);
}

}  // namespace
}  // namespace vaskoria::bode

/*
 * Turns the panel's settings into the byte samples of the generator's memory. The shown frequency
 * is scaled to a common clock, a search finds N samples holding K whole periods, and the table is
 * filled by stepping through the shape buffer at the matching rate. Amplitude, gain and offset are
 * applied on the way, and their results stay in the state for the control words. The sweep routine
 * prepares the shape that a later table computation reads, while the editor's table has buffers of
 * its own.
 */
#include "variants/lptgen/core/lpt_synthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "generator/core/synthesis.h"
#include "platform/core/numeric.h"

namespace vaskoria {

namespace {

constexpr double kUnitPeriod = 3.125e-5;  // 1 / 32000
constexpr int32_t kLargestN = 32766;
constexpr int32_t kMostPeriods = 1000;
constexpr double kShapePerCount = 258.0;
constexpr int kKeepAliveEvery = 1000;

// The factor scales each range to a clock of 32000. In range 5 a shown 500 gives 500 * 0.01 = 5,
// so a period takes 32000 / 5 = 6400 samples, and 3.2e6 / 6400 is 500 again.
constexpr LptRangeClock kRanges[] = {
    {1, 0.1, 5, 320.0},  {2, 10.0, 4, 3.2e3}, {3, 1.0, 3, 32e3}, {4, 0.1, 2, 320e3},
    {5, 0.01, 1, 3.2e6}, {6, 0.001, 6, 32e6}, {7, 1.0, 7, 32e6}, {8, 1.0, 0, 32e6},
};

int32_t nearest(double x) {
    return static_cast<int32_t>(roundHalfEven(x));
}

int32_t clampByte(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 255));
}

bool is(int32_t code, GenWaveformCode w) {
    return code == static_cast<int32_t>(w);
}

// 0.25, 0.5, -0.5, -0.25, 0.0 and again.
double advanceDither(double d) {
    // The five values add up to zero, so the dither leaves the mean level where it is.
    d += 0.25;
    return d > 0.5 ? -0.5 : d;
}

int shapeIndex(double p) {
    // Raw waveforms step on without wrapping, so positions past the end of the shape repeat its
    // last entry.
    return std::clamp(nearest(p), 0, kShapeEntries - 1);
}

}  // namespace

const LptRangeClock& lptRangeClock(int32_t rangeCode) {
    // An unknown code falls back to the row of range 5, unlike lptRange, which returns null.
    if (rangeCode < 1 || rangeCode > 8) return kRanges[4];
    return kRanges[rangeCode - 1];
}

double lptNormalisedFrequency(int32_t rangeCode, double shown) {
    return shown * lptRangeClock(rangeCode).factor;
}

// Tries 1 to 1000 periods and keeps the count whose rounded length comes closest to f. For f = 3
// one period is 10666.67 samples and can't be exact, but three periods fill 32000, giving N =
// 32000 and K = 3. When nothing fits, or f is not positive and finite, n keeps the caller's value
// and k is 1.
void lptSearchPeriod(double f, int32_t& n, int32_t& k) {
    k = 1;
    if (!(f > 0.0) || !std::isfinite(f)) return;
    const double s = 1.0 / (f * kUnitPeriod);
    double best = 1.0;
    for (int32_t periods = 1; periods <= kMostPeriods; ++periods) {
        const double samples = periods * s;
        if (samples > kLargestN) continue;
        const int32_t rounded = nearest(samples);
        if (rounded < 1) continue;
        const double error = std::fabs(periods / (rounded * kUnitPeriod) - f);
        // The strict comparison keeps the shorter table when two candidates are equally close.
        if (error < best) {
            n = rounded;
            k = periods;
            best = error;
        }
    }
}

void lptComputeTable(GeneratorState& state, LptGeneratorState& lpt,
                     const std::function<void()>& keepAlive) {
    const int32_t w = state.GenWaveform;
    // The shape is recalculated only when the duty differs from that of the last square computed.
    if (is(w, GenWaveformCode::Square) && state.GenDutyPercent != state.GenPrevDuty) {
        state.GenDutyPerMille = state.GenDutyPercent * 10.0;
        skew_count(state);
    }
    if (is(w, GenWaveformCode::Square)) state.GenPrevDuty = state.GenDutyPercent;

    const bool rawSteps = is(w, GenWaveformCode::Noise) || is(w, GenWaveformCode::Sweep) ||
                          is(w, GenWaveformCode::SampleSequence);
    // Raw waveforms skip the search and keep the N already in the state.
    lpt.GenPeriodCount = 1;
    if (!rawSteps) {
        const double f = lptNormalisedFrequency(state.GenRangeCode, state.GenFrequency[0]);
        lptSearchPeriod(f, lpt.GenSampleCount, lpt.GenPeriodCount);
    }

    AmplitudeRange range = amplitudeRangeFor(state.GenAmplitudeVpp);
    state.GenAmplitudeRange = range.range;
    double r = range.r;

    const double samplesPerPeriod = double(lpt.GenSampleCount) / lpt.GenPeriodCount;
    const double step = rawSteps ? 1.0 : kShapePeriod / samplesPerPeriod;
    // In the short-period square below, a sample at this limit gives 10 * 406.4 / 32 * r = 127 *
    // r, the full amplitude at any period length.
    const double squareClamp = 406.4 / samplesPerPeriod;
    // The triangle is a running sum of limited steps; at the limit, half a period of them climbs
    // 256 * r counts.
    const double triangleClamp = 512.0 / samplesPerPeriod;

    // With r = 1.0 and a gain of 0.98, a large automatic-offset signal is held to 0.95 and
    // flagged; otherwise the gain applies in full.
    if (state.GenAutoOffset && state.GenAmplitudeVpp > 5.0 && r * lpt.GenGainFactor > 0.95) {
        r = 0.95 * r;
        state.GenAmplitudeLimited = 1;
    } else {
        r = r * lpt.GenGainFactor;
        state.GenAmplitudeLimited = 0;
    }

    auto& table = state.buffers.GenOutputTable;
    const auto& shape = state.buffers.GenShape;
    double triangle = 128.0 - 127.0 * r;
    double p = 0.0;
    double d = 0.0;
    for (int i = 0; i < kTableEntries; ++i) {
        // The loop blocks the panel's clock, so the pulse is sent from here after each 1000
        // entries.
        if ((i + 1) % kKeepAliveEvery == 0 && keepAlive) keepAlive();
        d = advanceDither(d);
        const double a = shape[shapeIndex(p)] / kShapePerCount;
        if (samplesPerPeriod < 1600.0) d = 0.0;
        // A waveform without a case below keeps the sample already in the table.
        int64_t entry = table[i];
        switch (static_cast<GenWaveformCode>(w)) {
            case GenWaveformCode::Sine:
            case GenWaveformCode::SinXOverX:
                entry = nearest(a * r + 127.0 + d + 0.5);
                break;
            case GenWaveformCode::Library:
                if (!state.GenFilterOn) d = 0.0;
                entry = nearest(127.0 - a * r + d + 0.5);
                break;
            case GenWaveformCode::Square: {
                const double limited = std::clamp(a, -squareClamp, squareClamp);
                // Below 320 samples per period the edges follow the shape's slope; longer periods
                // switch straight between two levels, 254 and 0 at r = 1.
                if (samplesPerPeriod < 320.0)
                    entry = nearest(10.0 * limited * samplesPerPeriod / 32.0 * r + 127.0);
                else
                    entry = a > 0.0 ? nearest(127.0 * r + 127.0) : 127 - nearest(127.0 * r);
                break;
            }
            case GenWaveformCode::Triangle: {
                state.GenFilterOn = samplesPerPeriod >= 1600.0 ? 1 : 0;
                const double e = std::clamp(a, -triangleClamp, triangleClamp);
                triangle += r * e;
                entry = nearest(triangle + d);
                if (entry > 255) {
                    entry = 255;
                    // Taking the step back keeps the sum from running on above full scale, so the
                    // falling side starts without delay.
                    triangle -= r * e;
                }
                if (nearest(triangle + d) < 0) entry = 0;
                break;
            }
            case GenWaveformCode::Noise:
            case GenWaveformCode::Sweep:
            case GenWaveformCode::SampleSequence:
            case GenWaveformCode::Dc:
                entry = nearest(a * r + 127.0);
                break;
            default:
                break;
        }
        table[i] = clampByte(entry);
        if (rawSteps || is(w, GenWaveformCode::Dc)) {
            p += 1.0;
        } else {
            p += step;
            // Subtracting the period, not resetting to zero, carries the fraction over and keeps
            // the phase exact across periods. A slightly negative rest still rounds to entry 0.
            if (nearest(p) >= kShapePeriod) p -= kShapePeriod;
        }
    }

    if (state.GenPeakOffset) {
        // Halves the signal and puts its top near 127. With r = 1, 254 becomes 127 and 0 stays 0;
        // with r = 0.5 the lift is 95, so 190 becomes 127 and 63 becomes 64.
        const int32_t lift = 127 - nearest((1.0 - r) * 63.0);
        for (auto& x : table) x = clampByte((x + 255) / 2 - lift);
    }
    if (state.GenAutoOffset) {
        // The clamp keeps the divisor between 64 and 1, never zero. For r = 0.95 in range 1 the
        // code is 0.95 * 131 / 64 + 127, rounded to 129.
        const int32_t shift = 128 >> std::clamp<int>(state.GenAmplitudeRange, 1, 7);
        state.GenOffsetCode =
            static_cast<uint8_t>(std::clamp(nearest(r * 131.0 / shift + 127.0), 0, 255));
    }
}

void lpt_sweep_count(GeneratorState& state, const LptGeneratorState& lpt) {
    auto& shape = state.buffers.GenShape;
    const double a = state.GenSweepStart / lpt.GenSweepMin;
    const double b = state.GenSweepStop / lpt.GenSweepMin;
    state.GenShapeIsSine = 0;
    // A zero minimum can lead here; the shape is then silent, since a NaN must not reach the
    // integer conversion.
    if (!std::isfinite(a) || !std::isfinite(b)) {
        std::fill(shape.begin(), shape.end(), int16_t{0});
        return;
    }
    double g = a;
    // The phase is i * g, so the momentary rate is a + 2 * i * increment. Dividing by 64000
    // therefore brings it to b at entry 32000: from a = 1 to b = 5 it is 3 at entry 16000.
    const double increment = (b - a) / 64000.0;
    for (int i = 0; i <= kShapePeriod; ++i) {
        shape[i] = static_cast<int16_t>(
            nearest(std::sin(2.0 * std::numbers::pi * i * g / kShapePeriod) * kShapeFullScale));
        g += increment;
    }
}

void lpt_laske_1(GeneratorState& state, const std::function<void()>& keepAlive) {
    auto& table = state.buffers.GenEditorTable;
    const auto& shape = state.buffers.GenEditorShape;
    double p = 0.0;
    for (int i = 0; i < kTableEntries; ++i) {
        if ((i + 1) % kKeepAliveEvery == 0 && keepAlive) keepAlive();
        // Inverted like the library waveform, but at full amplitude and without gain or dither.
        table[i] = clampByte(nearest(127.0 - shape[shapeIndex(p)] / kShapePerCount + 0.5));
        p += 1.0;
        if (nearest(p) >= kShapePeriod) p -= kShapePeriod;
    }
}

}  // namespace vaskoria

/*
 * Builds the generator's waveform in two stages. The *_count functions fill GenShape with signed
 * samples, and laske has computeTable scale them to bytes 0..255 in GenOutputTable, then applies
 * the offsets and packs the settings block. laske itself makes only the square's and the sweep's
 * shapes, so for other waveforms GenShape must be filled beforehand. asetus refreshes the settings
 * block without touching the tables, and laske_1 does the table stage for the editor's own
 * buffers.
 */
#include "generator/core/synthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/numeric.h"

namespace vaskoria {

namespace {

constexpr double kMinimumVpp = 0.1;
// 8192 table entries span one shape period of 32000, so the 32768 entries hold four periods.
constexpr double kIndexStep = double(kShapePeriod) / kDeviceTableEntries;  // 3.90625
constexpr double kTriangleClamp = 512.0 / kDeviceTableEntries;             // 0.0625
// Full scale 32766 / 258 is exactly 127, the largest swing around the middle value 127.
constexpr double kShapePerCount = 258.0;
// 10239 is 8192 + 2047, so the rotation shifts the phase by about a quarter period.
constexpr int kSquareRotation = 10239;

int32_t nearest(double x) {
    return static_cast<int32_t>(roundHalfEven(x));
}

int16_t clampShape(int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, -kShapeFullScale, kShapeFullScale));
}

int32_t clampByte(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 255));
}

bool is(int32_t code, GenWaveformCode w) {
    return code == static_cast<int32_t>(w);
}

// The dither cycle 0.5, -0.5, 0.0, one step per output entry.
class Dither {
  public:
    // Varying the rounding keeps fractions alive on average: in the sine case an a * r of 0.2
    // comes out as 128, 127, 128.
    double next() {
        const double d = kCycle[phase_];
        phase_ = (phase_ + 1) % 3;
        return d;
    }

  private:
    static constexpr double kCycle[3] = {0.5, -0.5, 0.0};
    int phase_ = 0;
};

// The waveform is passed here rather than read from the state, because a swept waveform differs
// from GenWaveform. r is the part of the amplitude range's full scale in use.
struct Pass {
    int32_t waveform;
    bool firstPass;
    double r;
};

void computeTable(GeneratorState& state, const Pass& pass) {
    auto& table = state.buffers.GenOutputTable;
    const auto& shape = state.buffers.GenShape;
    const int32_t w = pass.waveform;
    const bool rawSteps = is(w, GenWaveformCode::Noise) || is(w, GenWaveformCode::Sweep) ||
                          is(w, GenWaveformCode::Dc);
    // Noise, sweep and DC read the shape one sample per entry on the first pass, without wrapping,
    // so they use its whole length.
    const bool stepByOne = rawSteps && pass.firstPass;
    const double step = stepByOne ? 1.0 : kIndexStep;
    const double r = pass.r;
    const double f = state.GenFrequency[0];
    double triangle = 128.0 - 127.0 * r;
    Dither dither;
    double index = 0.0;
    for (int n = 0; n < kTableEntries; ++n) {
        const double d = dither.next();
        const int at = std::clamp(nearest(index), 0, kShapeEntries - 1);
        const double a = shape[at] / kShapePerCount;
        // A code without a case below, such as SampleSequence, keeps the entry already in the
        // table.
        int64_t entry = table[n];
        switch (static_cast<GenWaveformCode>(w)) {
            case GenWaveformCode::Sine:
            case GenWaveformCode::SinXOverX:
                entry = nearest(a * r + 127.0 + d + 0.5);
                break;
            case GenWaveformCode::Library:
                entry = nearest(127.0 - a * r + (state.GenFilterOn ? d : 0.0) + 0.5);
                break;
            case GenWaveformCode::Square:
                // In range 8 the edges become slopes whose width grows with the frequency. At f
                // 2000 the edge is 10, so an a of 5 gives v 63.5. The test for f above 0 guards
                // the division.
                if (state.GenRangeCode == 8 && f > 0.0) {
                    const double edge = f / 200.0;
                    const double v = a > edge ? 127.0 : a < -edge ? -127.0 : a * 127.0 * 200.0 / f;
                    entry = nearest(v * r + 127.0);
                } else {
                    entry = a > 0.0 ? nearest(127.0 * r + 127.0) : 127 - nearest(127.0 * r);
                }
                break;
            case GenWaveformCode::Triangle: {
                state.GenFilterOn = 1;
                // The triangle is the running sum of the clamped shape, so in effect just the
                // shape's sign counts. With r 0.5 it starts at 64.5, and a positive half period of
                // 4096 entries adds 4096 * 0.5 * 0.0625 = 128.
                const double e = std::clamp(a, -kTriangleClamp, kTriangleClamp);
                triangle += r * e;
                entry = nearest(triangle + d);
                // A clipped entry gives its step back, so the accumulator stays in range.
                if (entry > 255) {
                    entry = 255;
                    triangle -= r * e;
                } else if (entry < 0) {
                    entry = 0;
                    triangle -= r * e;
                }
                break;
            }
            case GenWaveformCode::Noise:
            case GenWaveformCode::Sweep:
            case GenWaveformCode::Dc:
                entry = pass.firstPass ? nearest(a * r + 127.0) : nearest(a * r + 127.0 + 0.5);
                break;
            default:
                break;
        }
        table[n] = clampByte(entry);
        index += step;
        if (!stepByOne && nearest(index) >= kShapePeriod) index -= kShapePeriod;
    }
}

}  // namespace

// Picks the last row whose lower bound lies below vpp, so a value on a bound stays in the smaller
// range: 5.0 gives range 6 with r 1.0, 3.0 gives range 6 with r 0.6.
AmplitudeRange amplitudeRangeFor(double vpp) {
    struct Row {
        double above, fullScale;
    };
    static constexpr Row kRows[] = {{0.078125, 0.15625}, {0.15625, 0.3125}, {0.3125, 0.625},
                                    {0.625, 1.25},       {1.25, 2.5},       {2.5, 5.0},
                                    {5.0, 10.0}};
    if (!(vpp >= kMinimumVpp)) vpp = kMinimumVpp;  // also NaN
    vpp = std::min(vpp, 10.0);
    AmplitudeRange result{1, vpp / kRows[0].fullScale};
    for (uint8_t i = 0; i < 7; ++i) {
        if (vpp > kRows[i].above) result = {static_cast<uint8_t>(i + 1), vpp / kRows[i].fullScale};
    }
    return result;
}

// Like each shape function here, it must set GenShapeIsSine to match what it leaves in GenShape.
void sine_count(GeneratorState& state) {
    auto& shape = state.buffers.GenShape;
    for (int i = 0; i <= kShapePeriod; ++i)
        shape[i] = clampShape(
            nearest(std::sin(2.0 * std::numbers::pi * i / kShapePeriod) * kShapeFullScale));
    state.GenShapeIsSine = 1;
}

// Makes a ramp up and down whose height above zero sets the duty cycle; computeTable's square
// looks at its sign. At 250 per mille it starts at -16383, crosses zero at samples 4000 and 28000
// and is positive for three quarters of the period. The closing inversion in laske turns that into
// one quarter high.
void skew_count(GeneratorState& state) {
    auto& shape = state.buffers.GenShape;
    double x = (0.5 - state.GenDutyPerMille / 1000.0) * 2.0 * kShapeFullScale - kShapeFullScale;
    for (int i = 0; i <= kShapePeriod; ++i) {
        if (i < kShapePeriod / 2)
            x += 4.09575;
        else
            x -= 4.09575;
        shape[i] = clampShape(nearest(x));
    }
    state.GenShapeIsSine = 0;
}

void sinxx_count(GeneratorState& state) {
    auto& shape = state.buffers.GenShape;
    for (int i = 0; i <= kShapePeriod; ++i) {
        // The second half is shifted by one, so x goes from -1 straight to 1 and the division
        // never meets zero. The peak is about -32155; laske's inversion turns it upright.
        const double x = i < kShapePeriod / 2 ? i - 16000.0 : i - 15999.0;
        shape[i] = clampShape(-nearest(std::sin(x * 21.0 * std::numbers::pi / 32000.0) * 476.0 *
                                       kShapeFullScale / x));
    }
    state.GenShapeIsSine = 0;
}

// Uses the polar method: a random point inside the unit circle yields two normal deviates. They
// are widened by 1.22, cut at 3 either way and scaled so that 3 becomes 32765. All 32768 entries
// are filled because the noise pass reads beyond the period.
void noise_count(GeneratorState& state, std::mt19937& random) {
    auto& shape = state.buffers.GenShape;
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (int k = 0; k < kShapeEntries / 2; ++k) {
        double u = 0, v = 0, s = 0;
        do {
            u = uniform(random);
            v = uniform(random);
            s = u * u + v * v;
        } while (s >= 1.0);
        // A point exactly at the centre would take the logarithm of zero; it yields two zero
        // samples instead.
        if (s != 0.0) s = std::sqrt(-2.0 * std::log(s) / s);
        const double a = std::clamp(u * s * 1.22, -3.0, 3.0);
        const double b = std::clamp(v * s * 1.22, -3.0, 3.0);
        shape[2 * k] = clampShape(nearest(a * 32765.0 / 3.0));
        shape[2 * k + 1] = clampShape(nearest(b * 32765.0 / 3.0));
    }
    state.GenShapeIsSine = 0;
}

void sweep_count(GeneratorState& state) {
    auto& shape = state.buffers.GenShape;
    const double start = state.GenSweepStart;
    const double stop = state.GenSweepStop;
    const double m = std::min(start, stop) / 2.0;
    if (!(m > 0.0)) {  // limits not read yet: a flat preview
        std::fill(shape.begin(), shape.end(), int16_t{0});
        state.GenShapeIsSine = 0;
        return;
    }
    double e = start / m;
    // The divisor is twice 32767 because the phase is i times a growing e, which makes the
    // momentary frequency rise twice as fast as e. From 100 to 1000, m is 50 and e runs from 2 to
    // 11, while the frequency goes from 2 to 20 cycles per table.
    const double grow = (stop / m - start / m) / 65534.0;
    for (int i = 0; i < kShapeEntries; ++i) {
        shape[i] = clampShape(
            -nearest(std::sin(i * 2.0 * std::numbers::pi * e / 32767.0) * kShapeFullScale));
        e += grow;
    }
    state.GenShapeIsSine = 0;
}

// Dc is one waveform code for both polarities; the sign comes from whichever of this and dcn_count
// last filled GenShape.
void dcp_count(GeneratorState& state) {
    std::fill_n(state.buffers.GenShape.begin(), kShapePeriod + 1, int16_t{kShapeFullScale});
    state.GenShapeIsSine = 0;
}

void dcn_count(GeneratorState& state) {
    std::fill_n(state.buffers.GenShape.begin(), kShapePeriod + 1, int16_t{-kShapeFullScale});
    state.GenShapeIsSine = 0;
}

// The trim counts only with the filter off. Clamping stops a code of 254 with trim 3 from wrapping
// round to 1.
uint8_t offsetByte(const GeneratorState& state) {
    if (state.GenFilterOn) return state.GenOffsetCode;
    return static_cast<uint8_t>(clampByte(int64_t{state.GenOffsetTrim} + state.GenOffsetCode));
}

// Reads codes that laske and asetus must set first. With filter code 1, amplitude range 6 and
// attenuator code 1, byte 1 is 8 + 6 + 64 = 78; with gain trim 3, output mode 2 and no sync, byte
// 2 is 3 + 32 = 35.
void buildSettingsBlock(GeneratorState& state) {
    auto& block = state.buffers.GenSettingsBlock;
    const bool sineOrTriangle = is(state.GenWaveform, GenWaveformCode::Sine) ||
                                is(state.GenWaveform, GenWaveformCode::Triangle);
    const int sync = (state.GenSyncMsb && !sineOrTriangle) ? 1 : 0;
    const int filter = state.GenFilterOn ? (state.GenFilterCode & 7) : 0;
    block[0] = offsetByte(state);
    block[1] = static_cast<uint8_t>(filter * 8 + (state.GenAmplitudeRange & 7) +
                                    (state.GenAttenuatorCode & 3) * 64);
    block[2] = static_cast<uint8_t>(sync * 8 + (state.GenGainTrim & 7) +
                                    (state.link.GenOutputMode & 3) * 16);
    block[3] = 0;
}

void laske(GeneratorState& state, const SynthesisHooks& hooks) {
    const int32_t remembered = state.GenWaveform;
    int32_t w = remembered;
    bool filterOffAfter = false;
    bool sweepSecondPass = false;
    if (is(w, GenWaveformCode::Sweep)) {
        if (state.GenSweepSelectedWaveform) {
            w = state.GenSweptWaveform;
            filterOffAfter = true;
        } else {
            sweep_count(state);
            sweepSecondPass = true;
        }
    }
    if (is(w, GenWaveformCode::Square)) {
        // With an unchanged duty the ramp is not rebuilt, so GenShape must still hold it.
        if (state.GenDutyPerMille != state.GenPrevDuty) skew_count(state);
        state.GenPrevDuty = state.GenDutyPerMille;
    }
    state.GenPrevAmplitudeRange = state.GenAmplitudeRange;
    AmplitudeRange range = amplitudeRangeFor(state.GenAmplitudeVpp);
    state.GenAmplitudeRange = range.range;
    // Leaves room for the automatic offset: 10 Vpp has r 1, reduced to 0.95, and the offset code
    // below becomes 251 instead of passing 255.
    if (state.GenAutoOffset && state.GenAmplitudeVpp > 5.0 && range.r > 0.95) {
        range.r *= 0.95;
        state.GenAmplitudeLimited = 1;
    } else {
        state.GenAmplitudeLimited = 0;
    }

    computeTable(state, {w, true, range.r});
    auto& table = state.buffers.GenOutputTable;
    if (is(w, GenWaveformCode::Sine))
        for (auto& x : table) x = 255 - x;
    if (state.GenPeakOffset) {
        // Halves the swing and moves it down. With r 1 the lift is 127, so entries 0 and 255
        // become 0 and 128.
        const int32_t lift = 127 - nearest((1.0 - range.r) * 63.0);
        for (auto& x : table) x = clampByte(int64_t{(x + 255) / 2} - lift);
    }
    if (state.GenAutoOffset) {
        const double full = double(128 >> state.GenAmplitudeRange);
        state.GenOffsetCode =
            static_cast<uint8_t>(std::min(255, nearest(range.r * 131.0 / full + 127.0)));
    }
    if (hooks.drawPreview) hooks.drawPreview();
    if (hooks.letEventsRun) hooks.letEventsRun();
    // The preview has been drawn from the sweep shape; the table is now recomputed from a plain
    // sine, using the local w and r, which the hooks cannot change.
    if (sweepSecondPass) {
        sine_count(state);
        computeTable(state, {w, false, range.r});
    }

    // Must follow computeTable, whose triangle case switches the filter on, and precede
    // buildSettingsBlock, which reads the flag.
    if (filterOffAfter) state.GenFilterOn = 0;
    state.link.GenOutputMode = state.GenOutputOff ? 1 : 2;
    state.GenAttenuatorCode = state.GenAttenuated ? 2 : 1;
    buildSettingsBlock(state);
    state.GenBusy = 1;
    // Inverts the whole table. The sine was already inverted before the preview, so without peak
    // offset this restores it.
    for (auto& x : table) x = 255 - x;
    if (is(w, GenWaveformCode::Square) || is(w, GenWaveformCode::Triangle))
        std::rotate(table.begin(), table.end() - kSquareRotation, table.end());
    // Nothing above assigns GenWaveform directly, so this undoes a change made while a hook ran.
    state.GenWaveform = remembered;
}

// With the output off it clears GenBusy and returns false; otherwise GenBusy stays as it is. The
// amplitude range is not recomputed, so the one from the last laske goes into the block.
bool asetus(GeneratorState& state) {
    state.link.GenOutputMode = state.GenOutputOff ? 1 : 2;
    state.GenAttenuatorCode = state.GenAttenuated ? 2 : 1;
    buildSettingsBlock(state);
    if (state.GenOutputOff) {
        state.GenBusy = 0;
        return false;
    }
    return true;
}

void laske_1(GeneratorState& state) {
    auto& table = state.buffers.GenEditorTable;
    const auto& shape = state.buffers.GenEditorShape;
    double index = 0.0;
    for (int n = 0; n < kTableEntries; ++n) {
        const int at = std::clamp(nearest(index), 0, kShapeEntries - 1);
        // Subtracting the shape inverts it here, so no closing inversion follows as in laske.
        table[n] = clampByte(nearest(127.0 - shape[at] / kShapePerCount + 0.5));
        index += 1.0;
        // Entries from 32000 on repeat the first 768 samples, which fills the table past the end
        // of the period.
        if (nearest(index) > kShapePeriod - 1) index -= kShapePeriod;
    }
}

}  // namespace vaskoria

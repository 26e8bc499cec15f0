/*
 * Checks how the generator turns a waveform shape into the table for the device. A shape builder
 * such as sine_count or skew_count fills GenShape, laske scales it by the amplitude into the 32768
 * entries of GenOutputTable and fills the settings block, and the device gets the first 8192
 * entries. Each fixture test starts from a fresh state, but repeated laske calls within one test
 * build on what the earlier call left. Sine, square and triangle are compared entry by entry with
 * a separate calculation; the other tests look at ranges, flags, edge widths and settings bytes.
 */
#include "generator/core/synthesis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vaskoria {
namespace {

struct SynthesisFixture : ::testing::Test {
    // The state works on this object (asetus changes link.GenOutputMode through it), so it must be
    // declared before the state and outlive it.
    GeneratorLinkState link;
    GeneratorState state{link};
    SynthesisFixture() {
        sine_count(state);
        state.GenOutputOff = 0;
    }
    // The 8192 entries the device receives.
    std::vector<int32_t> sent() const {
        const auto& t = state.buffers.GenOutputTable;
        return {t.begin(), t.begin() + kDeviceTableEntries};
    }
    int highCount() const {
        const auto s = sent();
        return static_cast<int>(
            std::count_if(s.begin(), s.end(), [](int32_t v) { return v > 127; }));
    }
};

// The whole table of `laske`, computed here step by step from the synthesis rules: the
// amplitude scale r, the dither cycle 0.5, -0.5, 0.0 from entry 0, the index step 32000 / 8192,
// the waveform's entry, the sine's inversion, Peak Offset, the final inversion and the rotation
// of square and triangle by 10239 entries.
std::vector<int32_t> referenceTable(const std::vector<int16_t>& shape, int32_t waveform, double r,
                                    bool peakOffset) {
    // In the default rounding mode halves go to the even neighbour, so 127.5 gives 128 and 254.5
    // gives 254. Rounding halves upwards would break the exact comparison.
    auto nearest = [](double x) { return static_cast<int32_t>(std::nearbyint(x)); };
    constexpr double kDither[3] = {0.5, -0.5, 0.0};
    const double c = 512.0 / 8192.0;
    // The triangle is a running sum, and this is its lowest level: 1 at r = 1, 26.4 at r = 0.8.
    double t = 128.0 - 127.0 * r;
    double index = 0.0;
    std::vector<int32_t> x(32768);
    for (int n = 0; n < 32768; ++n) {
        const double d = kDither[n % 3];
        // The divisor brings the shape to table units: 32766 / 258 = 127.
        const double a = shape[static_cast<std::size_t>(nearest(index))] / 258.0;
        if (waveform == 1) {
            // At r = 1, a = 127 with dither 0.5 gives 255, and a = -127 with dither -0.5 gives 0,
            // so the sine fits the table without clamping.
            x[n] = nearest(a * r + 127.0 + d + 0.5);
        } else if (waveform == 2) {
            // Only the sign of the shape counts, and zero belongs to the low side. At r = 0.8 the
            // levels are nearest(228.6) = 229 and 127 - 102 = 25. Dither is not used here.
            x[n] = a > 0 ? nearest(127.0 * r + 127.0) : 127 - nearest(127.0 * r);
        } else {
            // The step is limited to 0.0625, so almost everywhere just the sign of the shape sets
            // the slope. Half a period of 4096 entries then climbs 256 levels at r = 1.
            const double e = std::clamp(a, -c, c);
            t += r * e;
            x[n] = nearest(t + d);
            if (x[n] > 255) {
                x[n] = 255;
                // The step is taken back at the top so that the sum does not climb on while the
                // entry is held at 255. At the bottom only the entry is held, and the sum keeps
                // its value.
                t -= r * e;
            } else if (x[n] < 0) {
                x[n] = 0;
            }
        }
        // The step is 3.90625, which is exact in binary, so the index returns to exactly 0 after
        // 8192 entries and the four periods do not drift apart.
        index += 32000.0 / 8192.0;
        if (nearest(index) >= 32000) index -= 32000.0;
    }
    if (waveform == 1)
        for (auto& v : x) v = 255 - v;
    // This halves the swing and shifts it. For a square at r = 0.88 the levels 239 and 15 become
    // 247 - 119 = 128 and 135 - 119 = 16, where 119 is 127 - nearest(7.56).
    if (peakOffset)
        for (auto& v : x)
            v = std::clamp(((v + 255) / 2) - (127 - nearest((1.0 - r) * 63.0)), 0, 255);
    for (auto& v : x) v = 255 - v;
    if (waveform == 1) return x;
    // 10239 is 8192 + 2047, so a square, which repeats every 8192 entries, appears shifted by
    // 2047.
    std::vector<int32_t> rotated(32768);
    for (int n = 0; n < 32768; ++n) rotated[(n + 10239) % 32768] = x[n];
    return rotated;
}

TEST_F(SynthesisFixture, TablesAreExactlyTheRulesEntries) {
    struct Case {
        const char* name;
        int32_t waveform;
        double vpp;
        bool peakOffset;
    };
    const Case cases[] = {
        {"sine 5 Vpp", 1, 5.0, false},
        {"sine 3 Vpp", 1, 3.0, false},
        {"sine 3 Vpp, Peak Offset", 1, 3.0, true},
        {"square 50 %", 2, 4.0, false},
        {"square, Peak Offset", 2, 2.2, true},
        {"triangle 2 Vpp", 3, 2.0, false},
        {"triangle 10 Vpp", 3, 10.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.GenWaveform = c.waveform;
        state.GenAmplitudeVpp = c.vpp;
        state.GenPeakOffset = c.peakOffset ? 1 : 0;
        state.GenRangeCode = 5;
        if (c.waveform == 2) {
            state.GenDutyPerMille = 500.0;
            skew_count(state);
        } else {
            sine_count(state);
        }
        // The copy is taken before laske, so the reference works from the shape as it was handed
        // over, even if laske rebuilds the buffer.
        const std::vector<int16_t> shape = state.buffers.GenShape;
        laske(state);
        // The scale comes from the tested code itself, so a wrong r would not show here;
        // TableOfRangesAndScales checks it against fixed numbers.
        const double r = amplitudeRangeFor(c.vpp).r;
        const auto expected = referenceTable(shape, c.waveform, r, c.peakOffset);
        // Every mismatch is counted, but only the first three are printed.
        int differing = 0;
        for (int n = 0; n < 32768; ++n)
            if (state.buffers.GenOutputTable[n] != expected[n] && ++differing <= 3)
                ADD_FAILURE() << "entry " << n << ": " << state.buffers.GenOutputTable[n]
                              << ", the rules give " << expected[n];
        EXPECT_EQ(differing, 0);
    }
    // Entries that show the rules at a glance: the 5 Vpp sine's first entries with the dither
    // (shape 0, 4, 8 of 32000: 127 + 0.5 + d + 0.5, inverted twice).
    state.GenWaveform = 1;
    state.GenAmplitudeVpp = 5.0;
    state.GenPeakOffset = 0;
    sine_count(state);
    laske(state);
    EXPECT_EQ(state.buffers.GenOutputTable[0], 128);  // nearest(128.0) = 128
}

TEST(AmplitudeRange, TableOfRangesAndScales) {
    struct Case {
        double vpp;
        int range;
        double r;
    };
    // The listed ranges have full scales that halve downwards: 10 for range 7, 5 for 6, 2.5 for 5,
    // and 0.3125 and 0.15625 for 2 and 1. The upper end belongs to its range, so 5.0 gives range 6
    // with r = 1, while 5.01 moves to range 7 with r = 5.01 / 10.
    const Case cases[] = {
        {5.0, 6, 1.0},  {5.01, 7, 0.501},  {10.0, 7, 1.0},
        {2.0, 5, 0.8},  {0.15625, 1, 1.0}, {0.15626, 2, 0.15626 / 0.3125},
        {0.1, 1, 0.64}, {0.05, 1, 0.64},  // below the panel's smallest amplitude: taken as 0.1 Vpp
        {0.0, 1, 0.64}, {2.5, 5, 1.0},     {2.51, 6, 0.502},
    };
    for (const Case& c : cases) {
        const AmplitudeRange got = amplitudeRangeFor(c.vpp);
        EXPECT_EQ(got.range, c.range) << c.vpp;
        EXPECT_NEAR(got.r, c.r, 1e-12) << c.vpp;
    }
}

// The amplitude is not set here, so the test also relies on the default state giving range 6.
TEST_F(SynthesisFixture, FiveVoltSineSpansTheTableOnePeriodPerDeviceTable) {
    state.GenWaveform = 1;
    laske(state);
    EXPECT_EQ(state.GenAmplitudeRange, 6);
    EXPECT_EQ(state.GenBusy, 1);
    const auto s = sent();
    EXPECT_LE(*std::min_element(s.begin(), s.end()), 1);
    EXPECT_GE(*std::max_element(s.begin(), s.end()), 254);
    // One period: the second device table repeats the first within the dither and rounding.
    const auto& t = state.buffers.GenOutputTable;
    // 8192 is not a multiple of 3, so the dither cycle stands at another point in the second
    // device table and equal shape values can round differently.
    for (int n = 0; n < kDeviceTableEntries; ++n) EXPECT_NEAR(t[n], t[n + kDeviceTableEntries], 2);
    // After both inversions a positive shape value ends high: the first quarter period is high.
    EXPECT_GT(t[kDeviceTableEntries / 4], 250);
    const auto& block = state.buffers.GenSettingsBlock;
    EXPECT_EQ(block, (std::array<uint8_t, 4>{0x7F, 0x4E, 0x23, 0x00}));
}

TEST_F(SynthesisFixture, AutoOffsetLimitsTheAmplitudeOnlyAboveNinetyFivePercent) {
    state.GenWaveform = 1;
    state.GenAutoOffset = 1;
    state.GenAmplitudeVpp = 10.0;
    laske(state);
    EXPECT_EQ(state.GenAmplitudeLimited, 1);
    // 128 shr 7 is 1, so the sum is 124.45 + 127 = 251.45.
    EXPECT_EQ(state.GenOffsetCode, 251);  // nearest(0.95 x 131 / (128 shr 7) + 127)
    // 9 Vpp is 0.9 of the full scale of range 7, below the limit, and this second run must clear
    // the flag set by the first.
    state.GenAmplitudeVpp = 9.0;
    laske(state);
    EXPECT_EQ(state.GenAmplitudeLimited, 0);
}

TEST_F(SynthesisFixture, SquareDutyIsTheShareOfHighEntries) {
    state.GenWaveform = 2;
    state.GenFilterOn = 0;
    // Duty is per mille: 250 should give 2048 high entries and 100 about 819. The tolerance of 3
    // covers edges that fall between entries.
    for (double duty : {500.0, 250.0, 750.0, 100.0}) {
        state.GenDutyPerMille = duty;
        laske(state);
        EXPECT_NEAR(highCount(), duty / 1000.0 * kDeviceTableEntries, 3) << duty;
    }
}

TEST_F(SynthesisFixture, SquareIsRotatedByTheDeviceOffset) {
    state.GenWaveform = 2;
    state.GenFilterOn = 0;
    laske(state);
    const auto rotated = state.buffers.GenOutputTable;
    // The unrotated table: high where the square shape is negative.
    for (int n = 0; n < kTableEntries; n += 97) {
        const int shapeIndex = static_cast<int>(std::nearbyint(n * 3.90625)) % kShapePeriod;
        // Zero counts as high, because the synthesis rule treats only values above zero as
        // positive and the final inversion turns that side low.
        const bool high = state.buffers.GenShape[shapeIndex] <= 0;
        EXPECT_EQ(rotated[(n + 10239) % kTableEntries] > 127, high) << n;
    }
}

TEST_F(SynthesisFixture, DutyChangeRebuildsTheSquareShapeEachTime) {
    state.GenWaveform = 2;
    laske(state);
    const int at500 = highCount();
    state.GenDutyPerMille = 300.0;
    laske(state);
    EXPECT_NE(highCount(), at500);
    // The duty remembered for comparison must have followed the change to 300; if it still held
    // 500, this return would look like no change and the old shape would stay.
    state.GenDutyPerMille = 500.0;  // back to the previous value
    laske(state);
    EXPECT_EQ(highCount(), at500);
    EXPECT_EQ(state.GenPrevDuty, 500.0);
}

TEST_F(SynthesisFixture, SquareInTheTopRangeRampsItsEdgesWiderAsTheFrequencyRises) {
    state.GenWaveform = 2;
    state.GenRangeCode = 8;
    // The flat levels lie outside 10 to 245, so only entries on the edges are counted. Each call
    // sets the frequency and runs laske again.
    auto rampEntries = [&](double kilohertz) {
        state.GenFrequency[0] = kilohertz;
        laske(state);
        const auto s = sent();
        return std::count_if(s.begin(), s.end(), [](int32_t v) { return v > 10 && v < 245; });
    };
    // Two edges over the shape values |A| <= f / 200: 2 x 2 x 10 x 258 / 4.09575 / 3.90625
    // entries at 2000 kHz.
    const auto top = rampEntries(2000.0);
    EXPECT_NEAR(top, 645, 60);
    // At 100 kHz the same estimate gives 645 / 20, about 32 entries, well below the tenth of about
    // 64.
    EXPECT_LT(rampEntries(100.0), top / 10);
}

TEST_F(SynthesisFixture, TriangleStaysInRangeAndDoesNotRunAway) {
    state.GenWaveform = 3;
    for (double vpp : {10.0, 5.0, 0.1, 3.3}) {
        state.GenAmplitudeVpp = vpp;
        laske(state);
        const auto& t = state.buffers.GenOutputTable;
        EXPECT_TRUE(std::all_of(t.begin(), t.end(), [](int32_t v) { return v >= 0 && v <= 255; }));
        // Every period reaches the same extremes.
        const auto first = std::minmax_element(t.begin(), t.begin() + kDeviceTableEntries);
        // The triangle is summed up entry by entry, so a small error per period would add up and
        // show most clearly between the first and the last period.
        const auto last = std::minmax_element(t.end() - kDeviceTableEntries, t.end());
        EXPECT_NEAR(*first.first, *last.first, 1) << vpp;
        EXPECT_NEAR(*first.second, *last.second, 1) << vpp;
        EXPECT_EQ(state.GenFilterOn, 1);
    }
}

TEST_F(SynthesisFixture, OffsetTrimAppliesWheneverTheFilterIsOff) {
    // With the filter off, 1 - 3 = -2 would leave the byte's range and is held at 0. With the
    // filter on, the trim is ignored and the code 1 goes through unchanged.
    state.GenOffsetTrim = -3;
    state.GenOffsetCode = 1;
    state.GenWaveform = 7;  // library waveform with the filter off
    state.GenFilterOn = 0;
    laske(state);
    EXPECT_EQ(state.buffers.GenSettingsBlock[0], 0);  // held at 0
    state.GenFilterOn = 1;
    laske(state);
    EXPECT_EQ(state.buffers.GenSettingsBlock[0], 1);
}

TEST_F(SynthesisFixture, SweepSendsASinePeriodAndPreviewsTheChirp) {
    state.GenWaveform = 6;
    state.GenSweepStart = 1000;
    state.GenSweepStop = 10000;
    state.GenSweepTime = 1;
    int previews = 0;
    std::vector<int32_t> preview;
    // The first callback runs while the table still holds the chirp. It must copy the table there,
    // because laske then overwrites it with the sine period for the device; the other two
    // callbacks may be left empty.
    laske(state, {[&] {
                      ++previews;
                      preview = state.buffers.GenOutputTable;
                  },
                  nullptr, nullptr});
    EXPECT_EQ(previews, 1);
    EXPECT_NE(preview, state.buffers.GenOutputTable);
    EXPECT_EQ(state.GenShapeIsSine, 1);
    EXPECT_EQ(state.GenWaveform, 6);
    const auto s = sent();
    EXPECT_LE(*std::min_element(s.begin(), s.end()), 1);
    EXPECT_GE(*std::max_element(s.begin(), s.end()), 254);
}

TEST_F(SynthesisFixture, SweepOfTheSelectedWaveformSwitchesTheFilterOff) {
    state.GenWaveform = 6;
    state.GenSweptWaveform = 1;
    state.GenSweepSelectedWaveform = true;
    laske(state);
    EXPECT_EQ(state.GenFilterOn, 0);
    // The sweep works from the waveform in GenSweptWaveform, but the selection itself must still
    // read 6 afterwards.
    EXPECT_EQ(state.GenWaveform, 6);
}

TEST_F(SynthesisFixture, AsetusSendsNothingWhileTheOutputIsOff) {
    state.GenBusy = 1;
    state.GenOutputOff = 1;
    EXPECT_FALSE(asetus(state));
    EXPECT_EQ(state.GenBusy, 0);
    EXPECT_EQ(link.GenOutputMode, 1);
    state.GenOutputOff = 0;
    state.GenSyncMsb = 1;
    state.GenWaveform = 2;
    EXPECT_TRUE(asetus(state));
    // The sync setting adds 0x08 to the third byte: 0x2B for the square here, and 0x23 for the
    // sine below although GenSyncMsb is still 1.
    EXPECT_EQ(state.buffers.GenSettingsBlock[2], 0x08 + 3 + 0x20);
    state.GenWaveform = 1;  // no sync bit for sine
    asetus(state);
    EXPECT_EQ(state.buffers.GenSettingsBlock[2], 3 + 0x20);
}

TEST_F(SynthesisFixture, NoiseAndDcStayInRange) {
    // The fixed seed makes the noise the same in each run, so a failure can be repeated.
    std::mt19937 random(7);
    noise_count(state, random);
    state.GenWaveform = 5;
    laske(state);
    auto s = sent();
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](int32_t v) { return v >= 0 && v <= 255; }));
    dcn_count(state);  // "+DC": the highest output code
    state.GenWaveform = 9;
    laske(state);
    s = sent();
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](int32_t v) { return v == 254 || v == 255; }));
}

TEST(ShapeBuilders, SinXOverXPeakAndSquareZeroCrossings) {
    GeneratorLinkState link;
    GeneratorState state{link};
    sinxx_count(state);
    const auto peak = std::min_element(state.buffers.GenShape.begin(),
                                       state.buffers.GenShape.begin() + kShapePeriod + 1);
    EXPECT_NEAR(*peak, -32157, 40);
    // The square shape is a ramp, not two levels: from -32762 to 32766 over 15999 steps is about
    // 4.09575 per entry, the slope used in the edge estimate for the top range. Its zero crossings
    // decide where the square switches.
    skew_count(state);
    EXPECT_EQ(state.buffers.GenShape[0], -32762);
    EXPECT_EQ(state.buffers.GenShape[15999], 32766);
    EXPECT_EQ(state.GenShapeIsSine, 0);
}

TEST(EditorTable, FollowsTheEditorShape) {
    GeneratorLinkState link;
    GeneratorState state{link};
    state.buffers.GenEditorShape[0] = 32766;
    state.buffers.GenEditorShape[1] = -32766;
    // The expected entries fit 127.5 - A / 258, rounded with halves to even: 32766 gives 0.5 and
    // so 0, and a shape value of 0 gives 127.5 and so 128. The scale is inverted, with high shape
    // values at low entries.
    laske_1(state);
    EXPECT_EQ(state.buffers.GenEditorTable[0], 0);
    EXPECT_EQ(state.buffers.GenEditorTable[1], 254);  // 254.5, halves to even
    EXPECT_EQ(state.buffers.GenEditorTable[2], 128);
    EXPECT_EQ(state.buffers.GenEditorTable[32000], 0);  // wraps after one period
}

}  // namespace
}  // namespace vaskoria

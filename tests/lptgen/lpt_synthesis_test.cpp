#include "variants/lptgen/core/lpt_synthesis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "generator/core/synthesis.h"
#include "tests/lptgen/lpt_rig.h"

namespace vaskoria {
namespace {

using testing::LptRig;

TEST(LptPeriodSearch, FindsTheSamplesAndPeriodsClosestToTheFrequency) {
    struct Case {
        int32_t range;
        double shown;
        int32_t n, k;
    };
    const Case cases[] = {
        {8, 1000.0, 32, 1},                           // 1 MHz: 32 MHz / 32
        {5, 1000.0, 3200, 1},                         // 1 kHz at 3.2 MHz
        {8, 999.0, 32000, 999},                       // exact only with 999 periods
        {8, 100.0, 320, 1},     {1, 10.0, 32000, 1},  // 10 mHz at 320 Hz
        {3, 7.0, 32000, 7},                           // 7 Hz at 32 kHz
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.shown) + " in range " + std::to_string(c.range));
        int32_t n = -1, k = -1;
        lptSearchPeriod(lptNormalisedFrequency(c.range, c.shown), n, k);
        EXPECT_EQ(n, c.n);
        EXPECT_EQ(k, c.k);
        // K periods in N samples at the range's clock give the frequency asked for.
        const double hz = lptRangeClock(c.range).clockHz * k / n;
        const double asked = c.shown * (c.range >= 7 ? 1000.0 : c.range == 1 ? 0.001 : 1.0);
        EXPECT_NEAR(hz, asked, asked * 1e-3);
    }
    // Nothing comes within reach: N stays, K is 1.
    for (double f : {0.0, -3.0, 1e9, std::nan("")}) {
        int32_t n = 1234, k = 9;
        lptSearchPeriod(f, n, k);
        EXPECT_EQ(n, 1234);
        EXPECT_EQ(k, 1);
    }
}

// The dither runs 0.25, 0.5, -0.5, -0.25, 0 under 127.5 and is off below 1600 samples a period;
// the pass calls the keep-alive 32 times.
TEST(LptTablePass, DithersLongPeriodsAndKeepsTheGeneratorAlive) {
    struct Case {
        int32_t range;
        double shown;
        std::vector<int32_t> start;
    };
    const Case cases[] = {
        {5, 1000.0, {128, 128, 127, 127, 128, 128, 128, 127, 127, 128}},  // 3200 a period
        {8, 100.0, {128, 128, 128, 128, 128, 128, 128, 128, 128, 128}},   // 320 a period
    };
    for (const Case& c : cases) {
        LptRig rig;
        rig.select(GenWaveformCode::Sine, c.range, c.shown, 5.0);  // a flat shape
        int pulses = 0;
        lptComputeTable(rig.state, rig.lpt, [&] { ++pulses; });
        const auto& table = rig.state.buffers.GenOutputTable;
        EXPECT_EQ(std::vector<int32_t>(table.begin(), table.begin() + 10), c.start);
        EXPECT_EQ(pulses, 32);
    }
}

TEST(LptTablePass, ShapesFollowTheirSamplesPerPeriod) {
    LptRig rig;
    // Square: a two-level table from 320 samples a period on, limited edges below.
    rig.select(GenWaveformCode::Square, 8, 100.0, 10.0);  // 320 a period
    lptComputeTable(rig.state, rig.lpt, {});
    const auto& table = rig.state.buffers.GenOutputTable;
    std::set<int32_t> levels(table.begin(), table.begin() + 320);
    EXPECT_EQ(levels.size(), 2u);
    rig.select(GenWaveformCode::Square, 8, 1000.0, 10.0);  // 32 a period
    lptComputeTable(rig.state, rig.lpt, {});
    levels = std::set<int32_t>(table.begin(), table.begin() + 32);
    EXPECT_GT(levels.size(), 2u);
    // Triangle: the filter follows the 1600-sample boundary.
    rig.select(GenWaveformCode::Triangle, 5, 1000.0, 5.0);
    lptComputeTable(rig.state, rig.lpt, {});
    EXPECT_EQ(rig.state.GenFilterOn, 1);
    rig.select(GenWaveformCode::Triangle, 7, 50.0, 5.0);  // 640 a period
    lptComputeTable(rig.state, rig.lpt, {});
    EXPECT_EQ(rig.state.GenFilterOn, 0);
}

TEST(LptTablePass, GainAutoOffsetAndPeakOffset) {
    LptRig rig;
    sine_count(rig.state);
    rig.select(GenWaveformCode::Sine, 5, 1000.0, 10.0);
    rig.state.GenAutoOffset = 1;
    lptComputeTable(rig.state, rig.lpt, {});
    // r x gain = 0.95 is not above 0.95: scaled by the gain, not flagged.
    EXPECT_EQ(rig.state.GenAmplitudeLimited, 0);
    EXPECT_EQ(rig.state.GenOffsetCode, 127 + 124);  // nearest(0.95 x 131 / 1 + 127)
    rig.lpt.GenGainFactor = 1.0;
    lptComputeTable(rig.state, rig.lpt, {});
    EXPECT_EQ(rig.state.GenAmplitudeLimited, 1);
    const auto& table = rig.state.buffers.GenOutputTable;
    EXPECT_LE(*std::max_element(table.begin(), table.end()), 255);

    LptRig peak;
    sine_count(peak.state);
    peak.select(GenWaveformCode::Sine, 5, 1000.0, 5.0);
    peak.state.GenPeakOffset = 1;
    lptComputeTable(peak.state, peak.lpt, {});
    // r = 0.95: entries x become (x + 255) div 2 - 124, so the negative peak sits near 3.
    const auto& t = peak.state.buffers.GenOutputTable;
    EXPECT_NEAR(*std::min_element(t.begin(), t.begin() + 3200), (8 + 255) / 2 - 124, 1);
}

TEST(LptSweepShape, ChirpsFromTheStartToTheStopFrequency) {
    LptRig rig;
    rig.state.GenSweepStart = 1000.0;
    rig.state.GenSweepStop = 2000.0;
    rig.lpt.GenSweepMin = 100.0;
    lpt_sweep_count(rig.state, rig.lpt);
    const auto& shape = rig.state.buffers.GenShape;
    auto crossings = [&](int from, int to) {
        int n = 0;
        for (int i = from + 1; i < to; ++i) n += (shape[i - 1] < 0) != (shape[i] < 0);
        return n;
    };
    // The phase i x g runs to 15 cycles over the 32000 entries, at an instantaneous rate
    // rising from 10 to 20 cycles a period: about 2 zero crossings in the first tenth, 4 in the
    // last, 30 in all.
    EXPECT_NEAR(crossings(0, 3200), 2, 1);
    EXPECT_NEAR(crossings(28800, 32000), 4, 1);
    EXPECT_NEAR(crossings(0, 32000), 30, 1);
}

}  // namespace
}  // namespace vaskoria

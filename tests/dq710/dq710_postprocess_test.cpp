// The DQ710's capture post-processing: which stages run for which model, range, time base and
// mode, and what each does to a small fixture.

#include <gtest/gtest.h>

#include "variants/dq710/core/dq710_postprocess.h"

namespace vaskoria {
namespace {

// Returns a reference, so the tests both set and read channel 1 through it. The index counts from
// kCh1Offset and is not checked against kChannelSamples.
int32_t& ch1(CaptureFrame& f, int i) {
    return f[static_cast<std::size_t>(kCh1Offset + i)];
}

// A step from 100 to 160 at sample 100, a spike of 200 at sample 50, a dip at 4091.
CaptureFrame fixture() {
    // The zeroed start matters to the comparisons of whole frames: words outside channel 1 have to
    // be equal in two fixtures.
    CaptureFrame f{};
    for (int i = 0; i < kChannelSamples; ++i) ch1(f, i) = i < 100 ? 100 : 160;
    ch1(f, 50) = 200;
    ch1(f, 4091) = 0;   // the last sample the filters read
    ch1(f, 4095) = 33;  // the fill value's place
    return f;
}

// Each row filters a fresh fixture, so no result builds on an earlier one. At time value 25 the
// range picks the centre weight, 14 for 1V and 6 for 3V; the 50, 100 and 1000 rows of these ranges
// take the median instead. The M4460 rows repeat settings that filter on the DQ710 and expect the
// frame untouched.
TEST(Dq710PostProcess, FiltersRunOnTheirRangesAndTimeBases) {
    enum class Expect { None, Smooth14, Smooth6, Median };
    struct Case {
        Dq710Model model;
        uint8_t voltsDivCode;
        int32_t timeValue;
        bool spectrum;
        bool noise;
        Expect expect;
    };
    const Case cases[] = {
        {Dq710Model::Dq710, kDq710Code1V, 25, false, false, Expect::Smooth14},
        {Dq710Model::Dq710, kDq710Code3V, 25, false, false, Expect::Smooth6},
        {Dq710Model::Dq710, 9, 25, false, false, Expect::None},  // 0.3V
        {Dq710Model::Dq710, kDq710Code3V, 50, false, false, Expect::Median},
        {Dq710Model::Dq710, kDq710Code3V, 100, false, false, Expect::Median},
        {Dq710Model::Dq710, kDq710Code1V, 1000, false, false, Expect::Median},
        {Dq710Model::Dq710, kDq710Code3V, 10000, false, false, Expect::None},
        {Dq710Model::Dq710, 14, 1000, false, false, Expect::None},           // 0.1V
        {Dq710Model::Dq710, kDq710Code3V, 1000, false, true, Expect::None},  // generator noise
        {Dq710Model::M4460, kDq710Code1V, 25, false, false, Expect::None},
        {Dq710Model::M4460, kDq710Code3V, 50, false, false, Expect::None},
    };
    for (const Case& c : cases) {
        CaptureFrame f = fixture();
        Dq710PostInputs in;
        in.model = c.model;
        in.voltsDivCode = c.voltsDivCode;
        in.timeValue = c.timeValue;
        in.spectrumMode = c.spectrum;
        in.noiseGenerator = c.noise;
        in.slowRead = true;  // no spectrum delay in the way
        // The fill value 33 is what the fixture already holds at sample 4095, so writing it there
        // still leaves the frame equal to an untouched one.
        postProcessDq710(f, 33, in);
        const std::string what =
            std::to_string(c.voltsDivCode) + " at " + std::to_string(c.timeValue);
        switch (c.expect) {
            case Expect::None:
                EXPECT_EQ(f, fixture()) << what;
                break;
            case Expect::Smooth14:  // (x[i] + 14 x[i+1] + x[i+2]) >> 4: one sample earlier
                // The weights add up to 16, hence the shift by 4. The spike from sample 50 peaks
                // at 49 with 3000 >> 4 = 187 and leaks into 48 as 1700 >> 4 = 106.
                EXPECT_EQ(ch1(f, 48), (100 + 14 * 100 + 200) >> 4) << what;
                EXPECT_EQ(ch1(f, 49), (100 + 14 * 200 + 100) >> 4) << what;
                EXPECT_EQ(ch1(f, 98), (100 + 14 * 100 + 160) >> 4) << what;
                EXPECT_EQ(ch1(f, 99), (100 + 14 * 160 + 160) >> 4) << what;
                // Output 4089 reads as far as input 4091, the dip, and gives 2400 >> 4 = 150.
                // Output 4090 would need input 4092, so it keeps its 160.
                EXPECT_EQ(ch1(f, 4089), (160 + 14 * 160 + 0) >> 4) << what;
                EXPECT_EQ(ch1(f, 4090), 160) << "beyond the filter";
                break;
            case Expect::Smooth6:
                // Here the weights add up to 8 and the neighbours count for more: the spike drops
                // to 1400 >> 3 = 175.
                EXPECT_EQ(ch1(f, 49), (100 + 6 * 200 + 100) >> 3) << what;
                EXPECT_EQ(ch1(f, 99), (100 + 6 * 160 + 160) >> 3) << what;
                break;
            case Expect::Median:  // (median + x[i+1]) >> 1: the spike halves, one earlier
                EXPECT_EQ(ch1(f, 48), 100) << what;
                EXPECT_EQ(ch1(f, 49), (100 + 200) >> 1) << what;
                EXPECT_EQ(ch1(f, 50), 100) << what;
                EXPECT_EQ(ch1(f, 98), 100) << what;
                // The median of 100, 160, 160 and the middle sample are both 160, so the step
                // stays sharp where the smoothing gives 156 or 152.
                EXPECT_EQ(ch1(f, 99), 160) << what;
                EXPECT_EQ(ch1(f, 4089), 160) << what;
                EXPECT_EQ(ch1(f, 4090), 160) << "beyond the filter";
                break;
        }
    }
}

TEST(Dq710PostProcess, SmoothingKeepsTheLowByte) {
    CaptureFrame f{};
    for (int i = 0; i < kChannelSamples; ++i) ch1(f, i) = 255;
    // A flat channel comes out unchanged: 16 * 255 = 4080 and 4080 >> 4 = 255. This needs the
    // centre weight plus 2 to equal 1 << shift, as in the pairs 14, 4 and 6, 3.
    dq710Smooth(f, 14, 4);
    EXPECT_EQ(ch1(f, 0), 255);
    ch1(f, 1) = 255;
    ch1(f, 2) = 255;
    ch1(f, 0) = 0;
    ch1(f, 1) = 0;
    dq710Smooth(f, 6, 3);  // (0 + 0 + 255) >> 3
    EXPECT_EQ(ch1(f, 0), 31);
}

TEST(Dq710PostProcess, GndLevelsAllButTheLastSample) {
    CaptureFrame f{};
    for (int i = 0; i < kChannelSamples; ++i) ch1(f, i) = i % 7;
    ch1(f, 4095) = 99;
    Dq710PostInputs in;
    in.gndOn = true;
    in.voltsDivCode = 9;
    postProcessDq710(f, 99, in);
    int64_t sum = 0;
    // The level is the integer mean of the 4000 samples 3 to 4002. They add up to 12003, so
    // samples 0 to 4094 become 3.
    for (int i = 3; i < 4003; ++i) sum += i % 7;
    for (int i = 0; i < 4095; ++i) ASSERT_EQ(ch1(f, i), sum / 4000) << i;
    EXPECT_EQ(ch1(f, 4095), 99);

    // The kit has no GND: nothing changes.
    CaptureFrame kit{};
    for (int i = 0; i < kChannelSamples; ++i) ch1(kit, i) = i % 7;
    const CaptureFrame before = kit;
    // The other inputs stay as they were, gndOn included, so the model alone decides.
    in.model = Dq710Model::M4460;
    postProcessDq710(kit, 99, in);
    EXPECT_EQ(kit, before);
}

TEST(Dq710PostProcess, SpectrumDelayOnlyAtNormalSpeed) {
    for (bool slow : {false, true}) {
        CaptureFrame f{};
        for (int i = 0; i < kChannelSamples; ++i) ch1(f, i) = i & 0xFF;
        Dq710PostInputs in;
        in.spectrumMode = true;
        in.slowRead = slow;
        in.voltsDivCode = kDq710Code1V;
        in.timeValue = 1000;  // the median stays off in spectrum mode
        postProcessDq710(f, 42, in);
        if (slow) {
            EXPECT_EQ(ch1(f, 0), 0);
            EXPECT_EQ(ch1(f, 9), 9);
            continue;
        }
        for (int i = 0; i < 8; ++i) EXPECT_EQ(ch1(f, i), 42);
        EXPECT_EQ(ch1(f, 8), 0);
        EXPECT_EQ(ch1(f, 300), (300 - 8) & 0xFF);
        // Sample 4088 moves eight places to 4096, one past the channel's last sample, and carries
        // 4088 & 0xFF = 248 there.
        EXPECT_EQ(f[8192], 4088 & 0xFF) << "the last moved sample lands in word 8192";
    }
}

}  // namespace
}  // namespace vaskoria

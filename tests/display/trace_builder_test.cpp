#include "display/core/trace_builder.h"

#include <gtest/gtest.h>

#include <vector>

#include <numeric>

namespace vaskoria {
namespace {

constexpr TraceOrigin kOrigin{};
constexpr int kTop = 20;           // Y0
constexpr int kBottom = 20 + 255;  // the y of value 0

CaptureFrame constantFrame(int ch1, int ch2) {
    CaptureFrame f{};
    std::fill(f.begin() + kCh2Base, f.begin() + kCh2Base + kChannelSamples, ch2);
    std::fill(f.begin() + kCh1Base, f.begin() + kCh1Base + kChannelSamples, ch1);
    f[8192] = 0;
    return f;
}

TEST(SineKernel, NinetyFiveSymmetricTapsSummingTo1007) {
    EXPECT_EQ(SineKernel.size(), 95u);
    EXPECT_EQ(std::accumulate(SineKernel.begin(), SineKernel.end(), 0), 1007);
    for (size_t i = 0; i < 95; ++i) EXPECT_EQ(SineKernel[i], SineKernel[94 - i]) << i;
    EXPECT_EQ(SineKernel[47], 241);
}

// A clipped input filters onto the rail, and the rail rule puts it on the frame line, for
// every interpolated drawing.
TEST(InterpolatedTrace, ClippedInputEndsOnTheFrameLines) {
    TraceBuilder b;
    struct Case {
        int value;
        int railY;
        int finishedY;
    };
    for (Case c : {Case{255, kTop, kTop - 1}, Case{0, kBottom, kBottom + 2}}) {
        const CaptureFrame frame = constantFrame(c.value, c.value);
        for (int a : {1, 2}) {
            TracePoints p;
            b.sineInterpolated(frame, kCh1Base, a, 1024, a == 2 ? 1 : 2, p);
            ASSERT_EQ(p.count, 651);
            for (const TracePoint& pt : p.valid()) ASSERT_EQ(pt.y, c.railY);
            b.finish(p, {});
            for (const TracePoint& pt : p.valid()) ASSERT_EQ(pt.y, c.finishedY);
        }
    }
}

TEST(InterpolatedTrace, StepRingsAndIsClampedInsideTheScale) {
    CaptureFrame frame = constantFrame(0, 0);
    std::fill(frame.begin() + kCh1Base + 1100, frame.begin() + kCh1Base + kChannelSamples, 255);
    TraceBuilder b;
    TracePoints p;
    b.sineInterpolated(frame, kCh1Base, 2, 1024, 1, p);
    bool inside = false;
    for (const TracePoint& pt : p.valid()) {
        ASSERT_GE(pt.y, kTop);
        ASSERT_LE(pt.y, kBottom);
        if (pt.y != kTop && pt.y != kBottom) inside = true;
    }
    EXPECT_TRUE(inside);
    // Ringing before the edge: a value above 0 appears before the step reaches half way.
    int firstLift = -1;
    for (int i = 0; i < p.count; ++i)
        if (p.points[static_cast<size_t>(i)].y < kBottom) {
            firstLift = i;
            break;
        }
    EXPECT_GT(firstLift, 0);
    EXPECT_LT(firstLift, (1100 - 1024) * 5);
}

// The shortest counts at the end of the record: 85 points at 5 px/sample, 200 at 10 px.
TEST(InterpolatedTrace, PointCountsAtTheEndOfTheRecord) {
    const CaptureFrame frame = constantFrame(100, 100);
    TraceBuilder b;
    TracePoints p;
    b.sineInterpolated(frame, kCh1Base, 2, 4066, 1, p);
    EXPECT_EQ(p.count, 85);
    b.sineInterpolated(frame, kCh1Base, 1, 4066, 2, p);
    EXPECT_EQ(p.count, 200);
    b.sineInterpolated(frame, kCh1Base, 2, 1024, 1, p);
    EXPECT_EQ(p.count, 651);
    b.smoothed(frame, kCh1Base, 1, 4000, p);
    EXPECT_EQ(p.count, 192);  // 2.5 px per sample: round(2 x 96 / 1)
    b.linearInterpolated(frame, kCh1Base, 2, 4066, 1, false, p);
    EXPECT_EQ(p.count, 30 * 10 / 2 - 10 - 50);
}

// Near the end of the record the windows run past the channel's last sample. They must see
// the channel's own last sample, never the other channel or the word after the samples.
TEST(InterpolatedTrace, ReadsStayInsideTheChannel) {
    CaptureFrame quiet = constantFrame(0, 100);
    CaptureFrame noisy = constantFrame(255, 100);
    noisy[8192] = 255;
    quiet[8192] = 0;
    TraceBuilder b;
    for (int a : {1, 2}) {
        TracePoints p1, p2;
        b.sineInterpolated(quiet, kCh2Base, a, 4066, 3 - a, p1);
        b.sineInterpolated(noisy, kCh2Base, a, 4066, 3 - a, p2);
        ASSERT_EQ(p1.count, p2.count);
        for (int i = 0; i <= 650; ++i)
            ASSERT_EQ(p1.points[static_cast<size_t>(i)], p2.points[static_cast<size_t>(i)]) << i;
        b.smoothed(quiet, kCh2Base, 1, 4066, p1);
        b.smoothed(noisy, kCh2Base, 1, 4066, p2);
        for (int i = 0; i <= 650; ++i)
            ASSERT_EQ(p1.points[static_cast<size_t>(i)], p2.points[static_cast<size_t>(i)]) << i;
    }
    // The math loops interpolate towards the next sample; at the last sample that is the
    // channel's own last sample, not frame word 8192 or the other channel's first.
    CaptureFrame low = constantFrame(0, 100);
    CaptureFrame high = constantFrame(255, 100);
    low[8192] = 255;
    high[8192] = 0;
    const HorizontalView view{4000, 1, 0.5};  // the last point lies half way after sample 4095
    TracePoints p1, p2;
    b.math(low, MathTraceKind::Sum, mathScaleFor(27, 27), view, true, false, false, p1);
    b.math(high, MathTraceKind::Sum, mathScaleFor(27, 27), view, true, false, false, p2);
    ASSERT_EQ(p1.count, 192);
    ASSERT_EQ(p2.count, 192);
    // Sum with equal scales: CH1 + CH2 - 127 limited to the scale.
    EXPECT_EQ(p1.points[191].y, kOrigin.yOf(0));
    EXPECT_EQ(p2.points[191].y, kOrigin.yOf(228));
}

TEST(PlainTrace, HalfAndFullSteps) {
    const CaptureFrame frame = constantFrame(128, 128);
    TraceBuilder b;
    TracePoints p;
    // 1 ms/div: zoom 2, 5 samples a step: half steps, one point a pixel, 2.5 samples apart.
    b.plain(frame, kCh1Base, {1024, 2, 5.0}, true, p);
    EXPECT_EQ(p.count, 651);
    EXPECT_EQ(p.points[1].x - p.points[0].x, 1);
    // 0.5 us/div: zoom 2, one sample a step: full steps with Dot Join, half steps without.
    b.plain(frame, kCh1Base, {1024, 2, 1.0}, true, p);
    EXPECT_EQ(p.count, 326);
    EXPECT_EQ(p.points[1].x - p.points[0].x, 2);
    b.plain(frame, kCh1Base, {1024, 2, 1.0}, false, p);
    EXPECT_EQ(p.count, 651);
}

TEST(PlainTrace, InterpolatesBetweenSamplesHalvesToEven) {
    CaptureFrame frame = constantFrame(0, 0);
    for (int i = 0; i < kChannelSamples; ++i)
        frame[static_cast<size_t>(kCh1Base + i)] = i % 2 ? 3 : 0;
    TraceBuilder b;
    TracePoints p;
    // Half steps of 0.5 samples: 0, (0 + 3) / 2 = 1.5 -> 2, 3, 1.5 -> 2, 0 ...
    b.plain(frame, kCh1Base, {1024, 2, 1.0}, false, p);
    EXPECT_EQ(p.points[0].y, kOrigin.yOf(0));
    EXPECT_EQ(p.points[1].y, kOrigin.yOf(2));
    EXPECT_EQ(p.points[2].y, kOrigin.yOf(3));
    EXPECT_EQ(p.points[3].y, kOrigin.yOf(2));
}

// CH1 at 1 V/div, CH2 at 0.5 V/div: the sum is drawn on CH1's scale with CH2's deviation from
// 127 halved and rounded half to even.
TEST(MathTrace, ScaledTermRoundsHalfToEven) {
    struct Case {
        int ch1, ch2, sum, diff;
    };
    const Case cases[] = {
        {127, 128, 127, 127},                        // 0.5 -> 0
        {127, 130, 129, 125},                        // 1.5 -> 2
        {127, 132, 129, 125},                        // 2.5 -> 2
        {150, 127, 150, 150}, {255, 255, 255, 191},  // the sum 128 + 64 + 127 limited to 255
        {0, 0, 0, 64},                               // -63.5 rounds to -64
    };
    TraceBuilder b;
    const MathScale scale = mathScaleFor(27, 11);
    EXPECT_DOUBLE_EQ(scale.ratio, 0.5);
    for (const Case& c : cases) {
        const CaptureFrame frame = constantFrame(c.ch1, c.ch2);
        TracePoints p;
        b.math(frame, MathTraceKind::Sum, scale, {1024, 2, 5.0}, true, false, false, p);
        EXPECT_EQ(p.points[0].y, kOrigin.yOf(c.sum)) << c.ch1 << "," << c.ch2;
        b.math(frame, MathTraceKind::Difference, scale, {1024, 2, 5.0}, true, false, false, p);
        EXPECT_EQ(p.points[0].y, kOrigin.yOf(c.diff)) << c.ch1 << "," << c.ch2;
    }
    // The other way round CH2 keeps its scale: ratio x c1 - c2.
    const CaptureFrame frame = constantFrame(132, 127);
    TracePoints p;
    b.math(frame, MathTraceKind::Difference, mathScaleFor(11, 27), {1024, 2, 5.0}, true, false,
           false, p);
    EXPECT_EQ(p.points[0].y, kOrigin.yOf(129));
}

TEST(MathTrace, XyRailGoesOntoTheTopFrameLine) {
    const CaptureFrame frame = constantFrame(255, 0);
    TraceBuilder b;
    TracePoints p;
    b.math(frame, MathTraceKind::XY, {}, {1024, 2, 5.0}, true, false, false, p);
    ASSERT_GT(p.count, 0);
    EXPECT_EQ(p.points[0], (TracePoint{11 + 198, kTop}));
    b.finish(p, {});
    EXPECT_EQ(p.points[0], (TracePoint{11 + 198, kTop - 1}));
    // "-X" and "-Y" mirror the axes.
    b.math(frame, MathTraceKind::XY, {}, {1024, 2, 5.0}, true, true, true, p);
    EXPECT_EQ(p.points[0], (TracePoint{11 + 198 + 255, kTop + 255}));
}

TEST(TraceFinish, FrozenShiftInversionAndRails) {
    TraceBuilder b;
    TracePoints p;
    p.count = 3;
    p.points[0] = {11, 100};
    p.points[1] = {12, kTop + 3};
    p.points[2] = {13, kBottom - 1};
    b.finish(p, {true, 2, false});  // moved up by 4, limited to the graticule
    EXPECT_EQ(p.points[0].y, 96);
    EXPECT_EQ(p.points[1].y, kTop - 1);
    EXPECT_EQ(p.points[2].y, kBottom - 5);
    b.finish(p, {false, 0, true});  // mirrored about the middle
    EXPECT_EQ(p.points[0].y, 2 * kTop + 255 - 96);
    EXPECT_EQ(p.points[1].y, 2 * kTop + 255 - (kTop - 1));
}

TEST(LogicTrace, TrailingIdleRunAndThePointBeforeItAreDropped) {
    struct Case {
        LogicTailTrim trim;
        std::vector<int> ys;
        int kept;
    };
    const Case cases[] = {
        {LogicTailTrim::Always, {100, 100, 120, kBottom, kBottom, kBottom}, 2},
        {LogicTailTrim::OnlyFromBottom, {100, 100, 120, kBottom, kBottom, kBottom}, 2},
        // The last point off the rail: always one point goes, or none.
        {LogicTailTrim::Always, {100, kBottom, 120}, 2},
        {LogicTailTrim::OnlyFromBottom, {100, kBottom, 120}, 3},
        {LogicTailTrim::Always, {kBottom, kBottom}, 0},
        {LogicTailTrim::Always, {}, 0},
    };
    for (const Case& c : cases) {
        TraceBuilder b;
        b.setLogicTailTrim(c.trim);
        TracePoints p;
        p.count = static_cast<int>(c.ys.size());
        for (std::size_t i = 0; i < c.ys.size(); ++i)
            p.points[i] = {11 + static_cast<int>(i), c.ys[i]};
        b.trimLogicTail(p);
        EXPECT_EQ(p.count, c.kept) << int(c.trim) << " of " << c.ys.size();
    }
}

TEST(SpectrumTrace, LargestOfEachGroupAsTwoPixelStep) {
    CaptureFrame frame = constantFrame(0, 0);
    frame[static_cast<size_t>(kCh1Base + 5)] = 200;
    TraceBuilder b;
    TracePoints p;
    b.spectrum(frame, kCh1Base, 2560, 0, 8, p);
    EXPECT_EQ(p.count, 2 * 319);  // the groups end before sample 2560
    EXPECT_EQ(p.points[0], (TracePoint{11, kOrigin.yOf(200)}));
    EXPECT_EQ(p.points[1], (TracePoint{12, kOrigin.yOf(200)}));
    EXPECT_EQ(p.points[2], (TracePoint{13, kOrigin.yOf(0)}));
}

// Zoomed in, the record holds more columns than fit: the trace stops at 325 columns, the last
// one ending on the graticule's right edge (X0+649), never on the frame at X0+650.
TEST(SpectrumTrace, AtMost325ColumnsInsideTheGraticule) {
    const CaptureFrame frame = constantFrame(100, 0);
    TraceBuilder b;
    TracePoints p;
    for (int zoom : {2, 3}) {
        b.spectrum(frame, kCh1Base, 4096, 0, zoom, p);
        ASSERT_EQ(p.count, 2 * 325) << zoom;
        EXPECT_EQ(p.points[static_cast<size_t>(p.count - 1)].x, kOrigin.x0 + 649) << zoom;
    }
}

}  // namespace
}  // namespace vaskoria

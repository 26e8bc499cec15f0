// The DQ710 builds' one-channel screen: geometry and graticule, kernels, the three trace
// builders (with the sine drawing at the end of the record), the read-outs and the spectrum
// preparation.

#include "display/core/small_screen_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vaskoria {
namespace {

using namespace small_screen;

CaptureFrame frameOf(int (*value)(int sample)) {
    CaptureFrame frame{};
    for (int i = 0; i < kSamples; ++i) frame[std::size_t(kCh1Offset + i)] = value(i);
    // What no capture fills reads as a level the trace must never show.
    for (int i = kSamples; i < kChannelSamples; ++i) frame[std::size_t(kCh1Offset + i)] = 7;
    return frame;
}

TEST(SmallScreen, GeometryGraticuleAndKernels) {
    const Geometry g = geometry();
    EXPECT_EQ(g.x0, 19);
    EXPECT_EQ(g.y0, 20);
    EXPECT_EQ(g.textLineY, 279);
    EXPECT_EQ(g.bottom, 277);
    EXPECT_EQ(g.right, 499);
    const Grid grid = small_screen::grid(g);
    EXPECT_EQ(grid.horizontalLines.front(), 20);
    EXPECT_EQ(grid.horizontalLines.back(), 276);
    EXPECT_EQ(grid.horizontalLines.size(), 9u);
    EXPECT_EQ(grid.verticalLines.back(), 499);
    EXPECT_EQ(grid.verticalLines.size(), 11u);
    EXPECT_EQ(std::vector<int>(grid.centreLineTicks.begin(), grid.centreLineTicks.begin() + 5),
              (std::vector<int>{28, 38, 47, 57, 76}));
    EXPECT_EQ(grid.centreLineTicks.size(), 40u);
    EXPECT_EQ(std::vector<int>(grid.centreColumnTicks.begin(), grid.centreColumnTicks.begin() + 12),
              (std::vector<int>{20, 26, 33, 39, 46, 52, 59, 65, 72, 78, 84, 90}));
    EXPECT_EQ(grid.centreColumnTicks.back(), 276);
    EXPECT_EQ(std::accumulate(kSmoothKernel.begin(), kSmoothKernel.end(), 0), 1100);
    EXPECT_EQ(std::accumulate(kSincKernel.begin(), kSincKernel.end(), 0), 995);
    EXPECT_EQ(kSmoothSum, 1100);
    EXPECT_EQ(kSincSum, 995);
    EXPECT_EQ(kSincKernel[73], 227);
    for (std::size_t i = 0; i < kSincKernel.size(); ++i)
        ASSERT_EQ(kSincKernel[i], kSincKernel[kSincKernel.size() - 1 - i]) << i;
}

// Each sample has a value of its own: a point shows which sample it stands for.
int distinct(int i) {
    return 20 + (i * 37) % 200;
}

TEST(SmallScreenTraces, SmoothedDrawingShowsFifteenPixelsPerSampleAtTheFastestRange) {
    const CaptureFrame frame = frameOf(distinct);
    const Geometry g = geometry();
    TraceBuilder builder(g);
    const int start = 1000;
    // Step 1 (0.1us): a full screen is 32 samples, sample s exact at column 15 s - 3.
    auto points = builder.smoothed(frame, start, 1);
    ASSERT_EQ(points.size(), 481u);
    for (int s = 1; s <= 32; ++s)
        ASSERT_EQ(points[std::size_t(15 * s - 3)].y, g.yOf(distinct(start + s))) << s;
    // Step 4 (0.4us): 128 samples across, sample s exact where 15 s - 3 is a multiple of 4.
    points = builder.smoothed(frame, start, 4);
    for (int s = 1; s <= 125; s += 4)
        ASSERT_EQ(points[std::size_t((15 * s - 3) / 4)].y, g.yOf(distinct(start + s))) << s;
    // Near the end of the record fewer points are drawn.
    points = builder.smoothed(frame, kLastSample - 20, 1);
    EXPECT_EQ(points.size(), std::size_t((20 - 2) * 10));
}

TEST(SmallScreenTraces, SineDrawingFollowsTheSignalAndAClippedSampleLeavesTheScreen) {
    const Geometry g = geometry();
    TraceBuilder builder(g);
    CaptureFrame frame = frameOf([](int) { return 128; });
    auto points = builder.sineInterpolated(frame, 500, 1);
    ASSERT_EQ(points.size(), 481u);
    for (const TracePoint& p : points) ASSERT_NEAR(p.y, g.yOf(128), 1);

    for (int i = 510; i < 514; ++i) frame[std::size_t(kCh1Offset + i)] = 255;
    points = builder.sineInterpolated(frame, 500, 1);
    const auto top = std::count_if(points.begin(), points.end(),
                                   [&](const TracePoint& p) { return p.y == g.y0 - 1; });
    EXPECT_GT(top, 0);  // on the top border line
    for (const TracePoint& p : points) ASSERT_GE(p.y, g.y0 - 1);
}

TEST(SmallScreenTraces, SineDrawingAtTheEndOfTheRecordReadsOnlyTheRecord) {
    // Under the address sanitizer a read past the work lines or the frame fails here; the
    // words after the record (7) must not show.
    const Geometry g = geometry();
    TraceBuilder builder(g);
    const CaptureFrame frame = frameOf([](int i) { return i < kLastSample ? 100 : 180; });
    for (int step : {1, 2, 4}) {
        for (int start : {kLastSample - 40, kLastSample - 1, kLastSample, 5000, -3}) {
            const auto points = builder.sineInterpolated(frame, start, step);
            for (const TracePoint& p : points) {
                ASSERT_GE(p.y, g.yOf(181)) << step << " " << start;
                ASSERT_LE(p.y, g.yOf(99)) << step << " " << start;
            }
        }
    }
    // The words after the record are never read: the last sample stands in for them.
    CaptureFrame padded = frame;
    for (int i = kSamples; i < kFrameWords - kCh1Offset; ++i)
        padded[std::size_t(kCh1Offset + i)] = 180;
    TraceBuilder other(g);
    for (int start : {kLastSample - 160, kLastSample - 60, kLastSample - 30}) {
        const auto a = builder.sineInterpolated(frame, start, 1);
        const auto b = other.sineInterpolated(padded, start, 1);
        ASSERT_FALSE(a.empty());
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << start;
    }
    EXPECT_TRUE(builder.sineInterpolated(frame, kLastSample - 1, 1).empty());
}

TEST(SmallScreenTraces, PlainDrawingAndTheSpectrumSteps) {
    const Geometry g = geometry();
    TraceBuilder builder(g);
    const CaptureFrame frame = frameOf(distinct);
    View view;
    view.viewStartSample = 100;
    view.pixelsPerSample = 2;
    view.sampleStep = 1.5;
    auto points = builder.plain(frame, view, false);
    ASSERT_EQ(points.size(), 241u);  // x 19, 21, .. 499
    EXPECT_EQ(points[0], (TracePoint{19, g.yOf(distinct(100))}));
    EXPECT_EQ(points[1], (TracePoint{21, g.yOf(distinct(102))}));  // 101.5 to the nearest
    EXPECT_EQ(points[2], (TracePoint{23, g.yOf(distinct(103))}));

    CaptureFrame spectrum{};
    spectrum[std::size_t(kCh1Offset + 4)] = 300;  // limited to 255: onto the top border
    spectrum[std::size_t(kCh1Offset + 6)] = 90;
    view = {};
    view.fftZoomStep = 2;
    view.drawSampleCount = 12;
    points = builder.plain(spectrum, view, true);
    ASSERT_EQ(points.size(), 12u);                     // bins 0, 2, .. 10: the next would pass 12
    EXPECT_EQ(points[2], (TracePoint{21, g.y0 - 1}));  // bin 2 takes the first of bin 4
    EXPECT_EQ(points[4], (TracePoint{23, g.y0 - 1}));
    EXPECT_EQ(points[6], (TracePoint{25, g.yOf(90)}));
    EXPECT_EQ(points[0].y, g.y0 + 257);  // a zero on the bottom border
}

TEST(SmallScreenReadouts, TimeAndVoltMarkers) {
    const Geometry g = geometry();
    struct Case {
        const char* caption;
        int x1, x2;
        const char* dt;
        const char* frequency;
    };
    for (const Case& c : {Case{"10ms", 19, 67, "dt: 10.00ms", "1/dt: 100.00Hz"},
                          Case{"1ms", 0, 67, "dt: 1.00ms", "1/dt: 1.00kHz"},  // left of screen
                          Case{"10ms", 19, 499, "dt: 100.00ms", "1/dt: 10.00Hz"},
                          Case{"0.4us", 19, 139, "dt: 1.00us", "1/dt: 1.00MHz"},
                          Case{"20us", 19, 499, "dt: 200.00us", "1/dt: 5.00kHz"},
                          Case{"1ms", 100, 100, "dt: 0.00ms", " ... "}}) {
        const TimeReadout r = timeReadout(c.caption, c.x1, c.x2, g);
        EXPECT_EQ(r.dt, c.dt) << c.caption << " " << c.x2;
        EXPECT_EQ(r.frequency, c.frequency) << c.caption << " " << c.x2;
    }
    EXPECT_EQ(voltReadout(5, 20, 84, g), "dV: 2.00V");
    EXPECT_EQ(voltReadout(14, 0, 36, g), "dV: 50.00mV");  // above the screen: at its top
    EXPECT_EQ(voltReadout(5, 3, 10, g), std::nullopt);
    EXPECT_EQ(levelReadout(13, 52, 84, g), "dV: 10.00dB");
    EXPECT_EQ(levelReadout(13, 5, 84, g), "V: -4.44dBV");  // 15.563 - 20
    EXPECT_EQ(levelReadout(13, 5, 6, g), std::nullopt);
}

TEST(SmallScreenReadouts, RmsMeanAndClipping) {
    CaptureFrame frame = frameOf([](int i) { return i % 2 ? 149 : 107; });
    RmsReadout r = rmsReadout(frame, 5);  // 1V: 21 counts of 32
    EXPECT_EQ(r.RmsTraceLevel, 128);
    EXPECT_DOUBLE_EQ(r.MeanValue, 4.0);
    EXPECT_DOUBLE_EQ(r.RmsValue, 21.0 / 32);
    EXPECT_EQ(r.vrms, "Vrms: 0.66V");
    EXPECT_EQ(r.dbm, "-1.4dBm");
    r = rmsReadout(frame, 10);  // 10mV
    EXPECT_EQ(r.vrms, "Vrms: 6.56mV");
    EXPECT_EQ(r.dbm, "-41.4dBm");

    frame = frameOf([](int) { return 90; });
    r = rmsReadout(frame, 5);
    EXPECT_EQ(r.RmsValue, 0);
    EXPECT_EQ(r.dbm, "...dBm");
    // A clipped sample inside the checked stretch, and one outside it.
    frame[std::size_t(kCh1Offset + 4009)] = 255;
    EXPECT_EQ(rmsReadout(frame, 5).vrms, "Vrms: ...");
    frame[std::size_t(kCh1Offset + 4009)] = 90;
    frame[std::size_t(kCh1Offset + 5)] = 0;
    EXPECT_NE(rmsReadout(frame, 5).vrms, "Vrms: ...");
}

TEST(SmallScreenSpectrum, SpanWindowAndAveraging) {
    EXPECT_EQ(spanText(10000), "40kHz");
    EXPECT_EQ(spanText(1000), "0.4MHz");
    EXPECT_EQ(spanText(25), "16MHz");
    EXPECT_EQ(spanText(400), "");
    EXPECT_DOUBLE_EQ(frequencySpan(50).value, 8.0);
    EXPECT_EQ(frequencySpan(50).unit, "MHz");
    EXPECT_DOUBLE_EQ(frequencySpan(200).value, 4000.0);
    EXPECT_DOUBLE_EQ(frequencySpan(1000).value, 400.0);

    std::array<int32_t, kChannelSamples> samples{};
    for (int i = 0; i < kChannelSamples; ++i) samples[std::size_t(i)] = i % 2 ? 140 : 120;
    const auto rectangle = window(samples, FftWindowKind::Rectangle);
    ASSERT_TRUE(rectangle);
    EXPECT_EQ((*rectangle)[100], -10);  // (120 - 130) x 1.016
    EXPECT_EQ((*rectangle)[101], 10);
    // The first and last 64 samples rise from and fall to 0 by 1/64.
    EXPECT_EQ((*rectangle)[0], 0);
    EXPECT_EQ((*rectangle)[32], -5);        // x 32/64
    EXPECT_EQ((*rectangle)[4095 - 48], 8);  // x 48/64
    EXPECT_EQ((*rectangle)[4095], 0);
    const auto hamming = window(samples, FftWindowKind::Hamming);
    ASSERT_TRUE(hamming);
    EXPECT_EQ((*hamming)[2049],
              std::lround(10 * 1.85 * fftWindowCoefficient(FftWindowKind::Hamming, 2049)));
    EXPECT_FALSE(window(samples, FftWindowKind::FlatTop));

    static_assert(averaged(200, 100) == 125);
    std::array<int32_t, 3> fresh{200, 0, 255}, kept{100, 255, 255};
    averageSpectrum(fresh, kept);
    EXPECT_EQ(fresh, (std::array<int32_t, 3>{125, 191, 255}));
}

// The spectrum table: one row per bin of the zoom step with the bin's frequency in the unit
// of the header and its peak under the range's screen-top level (255 is the top).
TEST(SmallScreenSpectrum, DataTableRowsFrequenciesAndLevels) {
    std::vector<int32_t> levels(kChannelSamples, 0);
    levels[200] = 255;  // the last value of the bin at 198 and the first of the bin at 200
    const auto table = spectrumTable(levels, 10000, 2, 0, kChannelSamples, 6.0);
    ASSERT_EQ(table.size(), 241u);  // the header and 240 rows
    EXPECT_EQ(table[0], "N\tf/[kHz]\tV/[dBV]");
    EXPECT_EQ(table[1], "0\t0.000\t-74.0");
    // 40 kHz span over 4096 bins: bin 198 at 1.934 kHz; the peak 255 is the "1V" top, 6 dBV.
    EXPECT_EQ(table[100], "99\t1.934\t6.0");
    EXPECT_EQ(table[101], "100\t1.953\t6.0");
    EXPECT_EQ(table[102], "101\t1.973\t-74.0");
    EXPECT_EQ(table.back(), "239\t4.668\t-74.0");
    EXPECT_EQ(spectrumTable(levels, 100, 1, 0, kChannelSamples, 0.0)[0], "N\tf/[MHz]\tV/[dBV]");
    // The table ends with the values shown.
    EXPECT_EQ(spectrumTable(levels, 10000, 4, 3990, 4096, 0.0).size(), 1u + 26u);
}

}  // namespace
}  // namespace vaskoria

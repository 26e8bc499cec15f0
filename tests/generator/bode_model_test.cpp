// The circuit analyser's texts, plot rules, dialog rules and markers.

#include <gtest/gtest.h>

#include <cmath>

#include "generator/core/bode_dialogs.h"
#include "generator/core/bode_format.h"
#include "generator/core/bode_markers.h"
#include "generator/core/bode_plot_model.h"

namespace vaskoria::bode {
namespace {

TEST(BodeLines, FixedPointTexts) {
    struct Case {
        std::string got, want;
    };
    // frequencyText picks its decimals from the unrounded value: 9.999 is below 10, so it gets two
    // and reads 10.00, while 10 itself gets one. rmsText gives four decimals at 0.001 and three at
    // 0.0011. With an rms of 0, dbvText returns -80 instead of the -1 it is handed. A missing
    // phase drops the last column together with its tab.
    const Case cases[] = {
        {frequencyText(9.999), "10.00"},  // 2 decimals below 10, rounded
        {frequencyText(5), "5.00"},
        {frequencyText(10), "10.0"},
        {frequencyText(99.94), "99.9"},
        {frequencyText(100), "100"},
        {frequencyText(12345.6), "12346"},
        {rmsText(0.5), "0.500"},
        {rmsText(0.001), "0.0010"},
        {rmsText(0.0011), "0.001"},
        {rmsText(0), "0.0000"},
        {dbvText(0.5, -6.0206), "-6.021"},
        {dbvText(0, -1), "-80"},
        {phaseText(-45.04), "-45.0"},
        {phaseText(1), "1.0"},
        {headerLine(true), "  Hz\t mVrms\tdBV\tdeg"},
        {headerLine(false), "  Hz\t Vrms\tdBV\tdeg"},
        {pointLine("  0", 2, 6, 0.0), "  0\t2.000\t6.000\t0.0"},
        {pointLine("100", 0.25, -12.04, std::nullopt), "100\t0.250\t-12.040"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(BodeLines, ReadingBack) {
    const auto p = parsePoint("1000\t0.250\t-12,5\t-45.0");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->frequency, 1000);
    EXPECT_EQ(p->dbv, -12.5);
    EXPECT_EQ(p->phase, -45);
    // Phase is optional and defaults to 0; the three columns before it are required, as the
    // refusals below show.
    EXPECT_EQ(parsePoint("  0\t2.000\t6.000")->phase, 0);
    EXPECT_FALSE(parsePoint("no tab here"));
    EXPECT_FALSE(parsePoint("  Hz\t Vrms\tdBV\tdeg"));
    EXPECT_FALSE(parsePoint("100\t1"));
    EXPECT_FALSE(parsePoint("100\t1\tx"));
    // Overflow to infinity and nan are refused, so a parsed value is finite.
    EXPECT_FALSE(parseNumber("1e999"));
    EXPECT_FALSE(parseNumber("nan"));
    EXPECT_EQ(parseNumber("  2,5"), 2.5);
}

TEST(BodeRange, RatioCarriedBetweenRanges) {
    BodeSettings s;
    RangeChoice c;
    selectStart(s, c, StartButton::S10);
    EXPECT_EQ(s.BodeRatio, 1000);
    // The ratio is stop over start. It is 1000 before the change, 5000 on the 5 MHz range and 1000
    // again after going back.
    selectRange(s, c, RangeButton::R5MHz);
    EXPECT_EQ(s.BodeRatio, 5000);  // start 1 kHz
    // BodeEndFreq counts tenths of a hertz: 50000000 / 5000 / 10 = 1000 Hz.
    EXPECT_EQ(s.BodeEndFreq / s.BodeRatio / 10, 1000);
    selectRange(s, c, RangeButton::R10kHz);
    EXPECT_EQ(s.BodeRatio, 1000);

    toggleAudioRange(s, c);
    selectStart(s, c, StartButton::S11);  // "1kHz" under "30kHz"
    EXPECT_EQ(s.BodeRatio, 30);
    EXPECT_EQ(s.BodeEndFreq, 300000);
    EXPECT_EQ(*startCaptions(c.range, true)[2], "1kHz");
    toggleAudioRange(s, c);
    EXPECT_EQ(s.BodeEndFreq, 1000000);
    // Leaving the audio range keeps the 1 kHz start: 1000000 / 100 / 10 = 1000 Hz.
    EXPECT_EQ(s.BodeRatio, 100);

    // "10Hz" hides the first two start buttons and moves the check off them.
    selectStart(s, c, StartButton::S10);
    selectRange(s, c, RangeButton::R10Hz);
    EXPECT_EQ(c.start, StartButton::S11);
    EXPECT_EQ(s.BodeRatio, 100);
    EXPECT_FALSE(startCaptions(RangeButton::R10Hz, false)[1]);
}

TEST(BodePlot, GraticuleAndAxisTexts) {
    BodeSettings s;
    // A margin of 15 on each side leaves a plot of 500 by 270 pixels, the numbers the positions
    // below build on.
    const auto g = PlotGeometry::of(530, 300);
    EXPECT_EQ(g.M, 15);
    const auto grid = graticule(s, g);
    ASSERT_EQ(grid.rows.size(), 11u);
    EXPECT_EQ(grid.columns.size(), 8u + 9 + 9);  // 2..9, 10..90, 100..900
    EXPECT_EQ(grid.columns[8], 15 + 167);        // b = 10 at a third of 500
    s.BodeLogScale = false;
    EXPECT_EQ(graticule(s, g).columns.back(), 15 + 500);

    RangeChoice c;
    s.BodePhasePlot = true;
    // Ten divisions make up the height, so 36deg/div spans the 360 degrees of +/-180 and 0.20 V
    // per division gives the 2.00 V top.
    auto texts = axisTexts(s, g, c, currentRange(27, 1, 0));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "Phase: +/-180deg  36deg/div");
    EXPECT_EQ(texts[1].text, "Stop: 10kHz");
    EXPECT_EQ(texts[2].text, "Start: 10Hz");
    EXPECT_EQ(texts[3].text, "0.20Vrms/div      Top: 2.00Vrms        ");
    s.BodeVScale = 5;
    s.BodeStartFromDC = true;
    texts = axisTexts(s, g, c, currentRange(30, 10, 20));  // 50mV with a x10 probe
    EXPECT_EQ(texts[2].text, "Start: 0Hz");
    EXPECT_EQ(texts[3].text, "5dB/div      Top:   0dBV      ");
}

TEST(BodePlot, TracesFromTheTable) {
    BodeSettings s;
    const auto g = PlotGeometry::of(530, 300);
    const std::vector<std::string> table{"  Hz\t Vrms\tdBV\tdeg",
                                         "10.0\t0.500\t0.000\t0.0",
                                         "100\t0.500\t-20.000\t90.0",
                                         "  Hz\t Vrms\tdBV\tdeg",
                                         "10.0\t0.500\t-6.021",
                                         "10000\t0.500\t-6.021",
                                         "1e9\t1\t1",  // beyond the plot: skipped
                                         "  Hz\t mVrms\tdBV\tdeg",
                                         "10.0\t1\t1",
                                         "  Hz\t mVrms\tdBV\tdeg",
                                         "10.0\t1\t1",
                                         "  Hz\t mVrms\tdBV\tdeg",
                                         "10.0\t1\t1",
                                         "  Hz\t mVrms\tdBV\tdeg",
                                         "10.0\t1\t1"};
    // Without multiple traces only the first sweep.
    auto plan = planTraces(table, s, g, currentRange(11, 1, 0));  // full scale 1 V
    ASSERT_EQ(plan.size(), 1u);
    ASSERT_EQ(plan[0].points.size(), 2u);
    EXPECT_EQ(plan[0].points[0].x, 15);
    EXPECT_EQ(plan[0].points[0].y, 15 + 0);  // 0 dBV = 1 V, the top
    EXPECT_EQ(plan[0].points[1].x, 15 + 167);
    // The height comes from the dBV column, not the rms one: -20 dBV is 0.1 V, a tenth of the 1 V
    // full scale, so 27 of 270 pixels above the bottom.
    EXPECT_EQ(plan[0].points[1].y, 15 + 270 - 27);
    EXPECT_EQ(plan[0].points[1].phaseY, 15 + 68);  // 135 - 67.5, halves to even
    EXPECT_EQ(s.BodeTraceIndex, 1);
    // A redraw after a range change rescales: the same 0 dBV on the 2V range is half height.
    plan = planTraces(table, s, g, currentRange(1, 1, 0));
    // 1 V sits a quarter of the way up on this range: 270 / 4 = 67.5, rounded to 68.
    EXPECT_EQ(plan[0].points[0].y, 15 + 270 - 68);

    s.BodeMultiTraces = true;
    plan = planTraces(table, s, g, currentRange(11, 1, 0));
    ASSERT_EQ(plan.size(), 6u);
    EXPECT_EQ(plan[1].points.size(), 2u);
    EXPECT_EQ(plan[1].colour, 0xFF0000u);
    EXPECT_EQ(plan[4].colour, 0xFF00FFu);
    EXPECT_EQ(plan[5].colour, 0u);  // the sixth trace
    EXPECT_EQ(s.BodeTraceIndex, 6);

    auto shorter = table;
    // Removes from the last header to the end, here a header and one point. With no header the
    // whole table goes.
    clearLast(shorter);
    EXPECT_EQ(shorter.size(), table.size() - 2);
    std::vector<std::string> noHeader{"1\t2\t3"};
    clearLast(noHeader);
    EXPECT_TRUE(noHeader.empty());
}

TEST(BodeDialogs, FrequencyStep) {
    struct Case {
        int row;
        const char* text;
        double want;
    };
    // Row -1 stands for typed text; the other rows use the listed percentage. The step is kept as
    // a fraction, so 7 and 7% both give 0.07. Text that is no number, overflows or is not above
    // zero leaves the earlier 0.2.
    const Case cases[] = {
        {1, "50%", 0.5},    {7, "0.1%", 0.001}, {8, "0.01%", 0.0001}, {-1, "7", 0.07},
        {-1, "7%", 0.07},   {-1, "2,5", 0.025}, {-1, "0,5%", 0.005},  {-1, " 3", 0.03},
        {-1, "abc", 0.2},   {-1, "5x", 0.2},    {-1, "0", 0.2},       {-1, "-5%", 0.2},
        {-1, "1e999", 0.2}, {-1, "", 0.2},
    };
    for (const auto& c : cases) {
        BodeSettings s;
        s.BodeFreqStep = 0.2;
        frequencyStepChanged(s, c.row, c.text);
        EXPECT_DOUBLE_EQ(s.BodeFreqStep, c.want) << c.text;
    }
    EXPECT_EQ(frequencyStepRow(0.0001), 8);
    EXPECT_EQ(frequencyStepRow(0.05), 4);
    EXPECT_FALSE(frequencyStepRow(0.07));
}

TEST(BodeDialogs, WaitTimeAndColours) {
    BodeSettings s;
    // Starts false, so the true below must have been set by waitTimeChanged: a wait of 0 has
    // nothing to wait for.
    s.BodeWaitDone = false;
    waitTimeChanged(s, 7);
    EXPECT_EQ(s.BodeWaitTime, 100);
    EXPECT_EQ(waitTimeRow(100), 7);
    EXPECT_FALSE(waitTimeRow(3));
    waitTimeChanged(s, 0);
    EXPECT_EQ(s.BodeWaitTime, 0);
    EXPECT_TRUE(s.BodeWaitDone);

    MarkerPens pens;
    // Cancel leaves the picked colour in the settings but does not pass it to the pen; the pen
    // follows when the same call is made with the third argument true.
    s.BodeColVMarker = 0x00FF00;  // picked, then Cancel
    coloursChosen(s, pens, false, false);
    EXPECT_EQ(s.BodeColVMarker, 0x00FF00u);
    EXPECT_EQ(pens.vMarker, 0xFF0000u);
    coloursChosen(s, pens, true, false);
    EXPECT_EQ(pens.vMarker, markerPen(0xFFFFFF, 0x00FF00));
    EXPECT_EQ(markerPen(0xFFFFFF, 0x00FF00), 0x00FF00u);
    s.BodeTraceColors[2] = 0x123456;
    s.BodeColGrid = 1;
    coloursChosen(s, pens, false, true);
    EXPECT_EQ(s.BodeColGrid, 0xC0C0C0u);
    EXPECT_EQ(s.BodeColVMarker, 0xFF0000u);
    EXPECT_EQ(s.BodeTraceColors[2], 0x123456u);  // trace colours stay
}

TEST(BodeMarkers, PressTakesTheNearestMarkerTiesToFrequency) {
    const auto g = PlotGeometry::of(530, 300);
    auto m = MarkerState::initial(g);
    markerModeClick(m, MarkerMode::FdV, g);
    ASSERT_TRUE(m.on);
    // 272 is 13 pixels inside the bottom edge at 285, as marker 1 at 28 is 13 inside the top edge
    // at 15.
    EXPECT_EQ(m.y2, 300 + 15 - 30 - 13);
    struct Case {
        int x, y;
        MarkerKind want;
    };
    // fx = 28, y1 = 28, y2 = 272.
    const Case cases[] = {
        {38, 30, MarkerKind::Level1},      // 2 from marker 1, 10 from the frequency marker
        {30, 200, MarkerKind::Frequency},  // 2 from the frequency marker
        {100, 260, MarkerKind::Level2},
        {33, 23, MarkerKind::Frequency},  // 5 and 5: tie to the frequency marker
        {200, 150, MarkerKind::Level2},   // 122 and 122 from the two levels, marker 2 not nearer
    };
    for (const auto& c : cases) {
        // A press records the marker it takes, so each case starts from an untouched copy.
        auto copy = m;
        // The y = 150 row is listed as Level2 but is 122 from both levels, and a tie between them
        // goes to marker 1.
        const auto want = c.want == MarkerKind::Level2 && c.y == 150 ? MarkerKind::Level1 : c.want;
        EXPECT_EQ(markerPress(copy, c.x, c.y, false), want) << c.x << "," << c.y;
    }
    auto busy = m;
    // (30, 30) is 2 pixels from both the frequency marker and marker 1, so it would be a hit if
    // presses were not blocked.
    EXPECT_EQ(markerPress(busy, 30, 30, true), MarkerKind::None);
    busy.foreign = true;
    EXPECT_EQ(markerPress(busy, 30, 30, false), MarkerKind::None);
}

TEST(BodeMarkers, DragLimitsAndReadouts) {
    const auto g = PlotGeometry::of(530, 300);
    BodeSettings s;
    auto m = MarkerState::initial(g);
    markerModeClick(m, MarkerMode::FV, g);
    // With one level marker in use, the second is parked well outside the plot.
    EXPECT_EQ(m.y2, -300);

    // Frequency marker dragged past either edge stops there: the end and the start frequency.
    ASSERT_EQ(markerPress(m, m.fx, 200, false), MarkerKind::Frequency);
    markerMove(m, 2000, 0, g);
    EXPECT_EQ(m.fx, 15 + 500);
    EXPECT_EQ(frequencyReadout(m, s, g), "f: 10.0kHz   ");
    EXPECT_EQ(frequencyReadout(m, s, g, true), "f: 10.0kHz      ");
    markerMove(m, -50, 0, g);
    // Release returns true after a frequency drag and false after a level drag, as checked further
    // down.
    EXPECT_TRUE(markerRelease(m));
    EXPECT_EQ(m.fx, 15);
    EXPECT_EQ(frequencyReadout(m, s, g), "f: 10.0Hz    ");

    const auto volts = currentRange(27, 1, 0);  // full scale 2 V
    ASSERT_EQ(markerPress(m, 400, m.y1, false), MarkerKind::Level1);
    markerMove(m, 400, -100, g);
    EXPECT_FALSE(markerRelease(m));
    EXPECT_EQ(m.y1, 15);
    EXPECT_EQ(levelReadout(m, s, g, volts), "V: 2.00Vrms     ");
    markerPress(m, 400, m.y1, false);
    markerMove(m, 400, 900, g);
    markerRelease(m);
    EXPECT_EQ(m.y1, 285);
    EXPECT_EQ(levelReadout(m, s, g, volts), "V: 0.00Vrms     ");

    s.BodeVScale = 10;
    // Ten divisions of 10 dB lie below a top of 6 dBV (2 V), so the bottom reads 6 - 100 = -94.
    EXPECT_EQ(levelReadout(m, s, g, volts), "V: -94.0dBV   ");
    m.phase = true;
    EXPECT_EQ(levelReadout(m, s, g, volts), "ph: -180.0deg   ");
    // Choosing the other mode keeps y1 where the drag left it and puts marker 2 back at 272; 13 /
    // 27 * 10 = 4.8 dB.
    markerModeClick(m, MarkerMode::FdV, g);
    EXPECT_EQ(levelReadout(m, s, g, volts),
              "dV: 4.8dB   ");  // 285 and 272: 13 pixels of 27 per 10 dB
    markerModeClick(m, MarkerMode::FdV, g);
    EXPECT_FALSE(m.on);
}

}  // namespace
}  // namespace vaskoria::bode

// The recorder screen drawn headless: stored traces with scroll, scale and shift, the not-xor
// pairs that take traces, digits and markers off again, marker dragging and the read-outs.

#include <gtest/gtest.h>

#include <QApplication>
#include <array>
#include <vector>

#include "recorder/render/recorder_screen.h"
#include "tests/support/gui_app.h"

namespace vaskoria::recorder {
namespace {

class RecorderScreenTest : public ::testing::Test {
  protected:
    RecorderScreenTest() {
        testing::ensureGuiApp();
        screen = std::make_unique<RecorderScreen>();
        ch1.fill(255);
        ch2.fill(255);
        for (int i = 0; i < 2000; ++i) {
            ch1[i] = static_cast<uint8_t>(100 + (i % 50));
            ch2[i] = static_cast<uint8_t>(200 - (i % 30));
        }
        auto& m = screen->model();
        m.channel(1).entries = ch1;
        m.channel(2).entries = ch2;
        screen->redrawAll();
    }

    std::array<uint8_t, 2003> ch1{};
    std::array<uint8_t, 2003> ch2{};
    std::unique_ptr<RecorderScreen> screen;
};

TEST(RecorderStoredTrace, FollowsScrollScaleAndShift) {
    const RecorderGeometry g = RecorderGeometry::of(scopeRecorderScreen());
    EXPECT_EQ(g.left, 16);
    EXPECT_EQ(g.top, 20);
    EXPECT_EQ(g.bottom, g.top + 257);
    std::vector<uint8_t> entries(2003, 128);
    entries[0] = 0;
    entries[1000] = 250;

    struct Case {
        int traceEnd;
        double xScale;
        int scroll;
        int shift;
        bool stopped;
        size_t points;
        int lastX;
        int firstY;
    };
    const Case cases[] = {
        // A 2000-sample record across the whole grid.
        {2000, 6.25, 0, 0, true, 320, 16 + 638, 20},
        // Scrolled by 1000: the record ends at the middle of the screen.
        {2000, 6.25, 1000, 0, true, 160, 16 + 318, 20 + 250},
        // Stretched at 0.5 s/div: the first 1000 samples fill the grid (and the x limit).
        {2000, 3.125, 0, 0, true, 321, 16 + 640, 20},
        // A record of 499 samples.
        {499, 6.25, 0, 0, true, 80, 16 + 158, 20},
        // Moved up by 10 slider steps: 20 pixels, the top row holding what is pushed past it.
        {2000, 6.25, 1000, 10, true, 160, 16 + 318, 20 + 230},
        {2000, 6.25, 0, 10, true, 320, 16 + 638, 20},
        // Moved down past the bottom: held on the bottom row.
        {2000, 6.25, 1000, -10, true, 160, 16 + 318, 20 + 255},
        // While recording the shift does not apply.
        {2000, 6.25, 1000, 10, false, 160, 16 + 318, 20 + 250},
    };
    for (const auto& c : cases) {
        const auto points =
            storedTrace(entries, c.traceEnd, c.xScale, c.scroll, c.shift, c.stopped, g);
        ASSERT_EQ(points.size(), c.points) << c.traceEnd << " " << c.xScale << " " << c.scroll;
        EXPECT_EQ(points.front().x, g.left);
        EXPECT_EQ(points.back().x, c.lastX);
        EXPECT_EQ(points.front().y, c.firstY) << c.shift;
    }
    // Points in the middle move by exactly twice the shift.
    const auto still = storedTrace(entries, 2000, 6.25, 0, 0, true, g);
    const auto moved = storedTrace(entries, 2000, 6.25, 0, 10, true, g);
    EXPECT_EQ(still[5].y - moved[5].y, 20);
}

TEST(RecorderReadouts, TimeAndVoltageTexts) {
    // dV && dt: the distance of the two markers.
    EXPECT_EQ(timeReadout("1s", 16 + 16, 16 + 624, 16, 500, 500, 0, 2000, false).toStdString(),
              "dt: 19.00s");
    EXPECT_EQ(timeReadout("20ms", 16, 16 + 64, 16, 500, 500, 0, 2000, false).toStdString(),
              "dt: 40.00ms");
    // dV && t: the first marker is hidden, the time of the second counts from the start of the
    // file, page and scroll position included.
    EXPECT_EQ(timeReadout("1s", -600, 16 + 320, 16, 500, 500, 0, 2000, true).toStdString(),
              "t: 10.00s");
    EXPECT_EQ(timeReadout("1s", -600, 16 + 320, 16, 500, 500, 1000, 4000, true).toStdString(),
              "t: 40.00s");
    // At 0.5 s/div a division is 50 samples, and the page offset counts 100 samples per 1 s.
    EXPECT_EQ(timeReadout("0.5s", -600, 16 + 64, 16, 500, 500, 100, 2000, true).toStdString(),
              "t: 2.00s");
    // A record taken at 2 s/div shown at 1 s/div still counts its own sample time.
    EXPECT_EQ(timeReadout("2s", -600, 16, 16, 1000, 1000, 100, 2000, true).toStdString(),
              "t: 2.00s");

    EXPECT_EQ(voltReadout(1.0, "V", 20 + 64, 20 + 128, 20, 128).toStdString(),
              "dV: 2.00V  (2.00) (0.00)");
    EXPECT_EQ(voltReadout(10.0, "mV", 20, 20 + 256, 20, 128).toStdString(),
              "dV: 80.00mV  (40.00) (-40.00)");
}

TEST_F(RecorderScreenTest, TracesDigitsAndMarkersComeOffAsTheyWentOn) {
    screen->y_viivat();  // the digits off: the image is the bare grid with texts
    screen->poisto();
    const QImage bare = screen->image().copy();

    screen->piirrot();
    screen->y_viivat();
    screen->setMarkerMode(MarkerMode::VoltsAndTimeDifference);
    EXPECT_NE(screen->image(), bare);
    // What was drawn comes off whatever changed in between.
    screen->model().scrollOffset = 700;
    screen->model().channel(1).ground = 40;
    screen->poisto();
    screen->y_viivat();
    screen->kursorit();
    // The read-out texts stay; everything in the grid is back to the grid.
    const auto& g = screen->geometry();
    for (int y = g.top - 1; y <= g.top + 257; ++y)
        for (int x = 0; x < screen->profile().imageWidth; ++x)
            ASSERT_EQ(screen->image().pixel(x, y), bare.pixel(x, y)) << x << "," << y;
}

TEST_F(RecorderScreenTest, MarkerDraggingTakesTheFirstOfEqualsAndStaysOnTheGrid) {
    screen->setMarkerMode(MarkerMode::VoltsAndTimeDifference);
    const auto& g = screen->geometry();
    const QImage before = screen->image().copy();
    screen->setMarkers(g.left + 100, g.left + 140, g.top + 16, g.top + 240);
    // Halfway between the two time markers, far from the voltage markers.
    screen->dso_down(g.left + 120, g.top + 128);
    EXPECT_EQ(screen->dragKind(), 1);
    screen->mouseMove(-50, 0);
    EXPECT_EQ(screen->timeMarkerX(0), g.left);
    screen->mouseMove(5000, 0);
    EXPECT_EQ(screen->timeMarkerX(0), g.left + 640);
    screen->dso_up();
    EXPECT_EQ(screen->timeMarkerText().toStdString(), "dt: 15.63s");

    // Halfway between the voltage markers, far from the time markers.
    screen->dso_down(g.left + 400, g.top + 128);
    EXPECT_EQ(screen->dragKind(), 3);
    screen->mouseMove(0, 2000);
    EXPECT_EQ(screen->voltMarkerY(0), g.top + 256);
    screen->mouseMove(0, -2000);
    EXPECT_EQ(screen->voltMarkerY(0), g.top);
    screen->dso_up();
    EXPECT_FALSE(screen->dragging());

    // Put back where they were, the image is as before the drag.
    screen->setMarkers(g.left + 16, g.left + 624, g.top + 16, g.top + 240);
    EXPECT_EQ(screen->image(), before);
}

TEST_F(RecorderScreenTest, LiveSegmentsStayOnTheOverlayUntilTheNextScreen) {
    const auto& g = screen->geometry();
    screen->paintbox_1();
    EXPECT_EQ(screen->shownImage(), screen->image());
    screen->liveSegment(1, g.left + 1, g.top + 100, g.left + 40, g.top + 100);
    const uint32_t ink = toPixel(screen->colours().channel[0]);
    EXPECT_EQ(screen->shownImage().pixel(g.left + 20, g.top + 100), ink);
    // The image itself holds no live trace.
    EXPECT_NE(screen->image().pixel(g.left + 20, g.top + 100), ink);
    screen->paintbox_1();  // the next screen
    EXPECT_NE(screen->shownImage().pixel(g.left + 20, g.top + 100), ink);
    screen->paintbox_0();
    EXPECT_FALSE(screen->overlayActive());
}

TEST_F(RecorderScreenTest, AnnotationOpaqueOrTransparent) {
    auto& note = screen->note();
    note.lines = {QStringLiteral("Motor start"), QString()};
    note.x = 100;
    note.y = 100;
    note.shown = true;
    // A trace under the note: opaque text covers it, transparent text lets it show.
    screen->redrawAll();
    const auto count = [&](uint32_t pixel) {
        int n = 0;
        for (int y = 100; y < 113; ++y)
            for (int x = 100; x < 180; ++x) n += screen->image().pixel(x, y) == pixel;
        return n;
    };
    const uint32_t ink = toPixel(screen->colours().timeMarker);
    const uint32_t bg = toPixel(screen->colours().background);
    const int inkOpaque = count(ink);
    const int bgOpaque = count(bg);
    EXPECT_GT(inkOpaque, 20);
    note.transparent = true;
    screen->redrawAll();
    EXPECT_EQ(count(ink), inkOpaque);
    EXPECT_LE(count(bg), bgOpaque);
    EXPECT_NE(count(bg), bgOpaque);  // the grid line through the cell shows
}

}  // namespace
}  // namespace vaskoria::recorder

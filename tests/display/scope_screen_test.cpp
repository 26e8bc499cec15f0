#include "display/render/scope_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "display/core/colour_sets.h"
#include "display/core/ground_level.h"
#include "engine/core/capture_buffers.h"
#include "tests/support/gui_app.h"

namespace vaskoria {
namespace {

constexpr int X0 = 11;
constexpr int Y0 = 20;

// A screen on fresh default state, drawn once as start-up does, with a sine on each channel.
class ScreenFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureGuiApp();
        derivePens(state.colors, state.menu.BrightGridDso);
        screen = std::make_unique<ScopeScreen>(state, buffers, dqu7700Profile());
        fillSines();
        state.display.ScreenDirty = 1;
        screen->putsataanko();
    }

    void fillSines() {
        CaptureFrame& f = buffers.frame();
        for (int i = 0; i < kChannelSamples; ++i) {
            f[static_cast<size_t>(kCh1Offset + i)] =
                128 + static_cast<int>(std::lround(90 * std::sin(i * 0.05)));
            f[static_cast<size_t>(kCh2Offset + i)] =
                128 + static_cast<int>(std::lround(60 * std::cos(i * 0.13)));
        }
    }

    uint32_t px(int x, int y) const { return screen->canvas().pixel(x, y); }
    QImage snapshot() const { return screen->image().copy(); }

    ScopeState state;
    CaptureBuffers buffers;
    std::unique_ptr<ScopeScreen> screen;
};

TEST_F(ScreenFixture, GraticuleCornersFrameAndTextRow) {
    const ScreenGeometry& g = state.display.geometry;
    EXPECT_EQ(g.ScreenX0, 11);
    EXPECT_EQ(g.ScreenY0, 20);
    EXPECT_EQ(g.TextLineY, 279);
    const uint32_t grid = state.colors.GridColor;
    const uint32_t frame = state.colors.BrightGridPen;
    const uint32_t bg = state.colors.ColorBackground;
    EXPECT_EQ(px(11, 20), grid);
    EXPECT_EQ(px(661, 276), grid);
    EXPECT_EQ(px(661, 20), grid);
    EXPECT_EQ(px(11, 276), grid);
    for (int y = 19; y <= 277; y += 2) {
        EXPECT_EQ(px(10, y), frame) << y;
        EXPECT_EQ(px(662, y), frame) << y;
    }
    for (int x = 10; x <= 662; x += 3) {
        EXPECT_EQ(px(x, 19), frame) << x;
        EXPECT_EQ(px(x, 277), frame) << x;
    }
    // Nothing beyond the frame but background (away from the texts and the ground markers).
    EXPECT_EQ(px(663, 100), bg);
    EXPECT_EQ(px(300, 18), bg);
    EXPECT_EQ(px(300, 278), bg);
    EXPECT_EQ(px(5, 5), bg);
    // No vertical centre line: a pixel between the centre ticks stays background.
    EXPECT_EQ(px(X0 + 325, Y0 + 50), bg);
}

// The XY grid: a square of 8 x 8 divisions in the middle, with its own frame inside the outer
// one, ticks on its two centre axes and nothing of the normal grid.
TEST_F(ScreenFixture, XyGraticule) {
    state.display.NoMath = 0;
    state.display.MathXY = 1;
    state.display.ScreenDirty = 1;
    screen->putsataanko();
    const uint32_t grid = state.colors.GridColor;
    const uint32_t frame = state.colors.BrightGridPen;
    const uint32_t bg = state.colors.ColorBackground;
    const int left = X0 + 197;
    for (int i = 0; i <= 8; ++i) {  // horizontal lines X0+197..X0+453
        const int y = Y0 + 32 * i;
        EXPECT_EQ(px(left, y), grid) << i;
        EXPECT_EQ(px(X0 + 453, y), grid) << i;
        if (i > 0 && i < 8) {
            EXPECT_EQ(px(X0 + 100, y), bg) << i;
        }
    }
    for (int x : {left, left + 32, left + 7 * 32, X0 + 454})  // vertical lines Y0..Y0+256
        for (int y : {Y0, Y0 + 10, Y0 + 256}) EXPECT_EQ(px(x, y), grid) << x << "," << y;
    EXPECT_EQ(px(left + 8 * 32, Y0 + 10), bg);  // no line at X0+453, the ninth is at X0+454
    // Axis ticks: offsets 6 and 13 are ticks, 3 is not.
    EXPECT_EQ(px(left + 6, Y0 + 126), grid);
    EXPECT_EQ(px(left + 6, Y0 + 130), grid);
    EXPECT_EQ(px(left + 6, Y0 + 125), bg);
    EXPECT_EQ(px(left + 6, Y0 + 131), bg);
    EXPECT_EQ(px(left + 3, Y0 + 126), bg);
    EXPECT_EQ(px(X0 + 323, Y0 + 13), grid);
    EXPECT_EQ(px(X0 + 327, Y0 + 13), grid);
    EXPECT_EQ(px(X0 + 322, Y0 + 13), bg);
    EXPECT_EQ(px(X0 + 328, Y0 + 13), bg);
    EXPECT_EQ(px(X0 + 324, Y0 + 3), bg);
    // Inner frame one pixel outside the square; the outer frame stays.
    for (int y = Y0 - 1; y <= Y0 + 257; y += 4) {
        EXPECT_EQ(px(X0 + 196, y), frame) << y;
        EXPECT_EQ(px(X0 + 455, y), frame) << y;
        EXPECT_EQ(px(X0 + 651, y), frame) << y;
    }
    for (int x = X0 + 196; x <= X0 + 455; x += 5) {
        EXPECT_EQ(px(x, Y0 - 1), frame) << x;
        EXPECT_EQ(px(x, Y0 + 257), frame) << x;
    }
    // None of the normal grid: no division lines outside the square, no centre-line ticks.
    EXPECT_EQ(px(X0 + 50, Y0 + 10), bg);
    EXPECT_EQ(px(X0 + 600, Y0 + 32), bg);
    EXPECT_EQ(px(X0 + 10, Y0 + 127), bg);
    EXPECT_EQ(px(X0 + 648, Y0 + 6), bg);
}

// Zoomed in, the spectrum holds more columns than the graticule: the trace stops inside it
// and leaves the graticule's right line and the frame as they were.
TEST_F(ScreenFixture, SpectrumTraceStopsInsideTheFrame) {
    std::fill(buffers.frame().begin() + kCh1Offset, buffers.frame().begin() + kCh1Offset + 4096,
              100);
    state.display.SpectrumMode = 1;
    state.display.FftZoomStep = 2;
    state.panel.ViewStartSample = 0;
    state.display.Ch2On = 0;
    state.display.ScreenDirty = 1;
    screen->putsataanko();
    screen->piirrot();
    const int y = Y0 + 255 - 100;
    EXPECT_EQ(px(X0 + 648, y), state.colors.ColorCh1);
    for (int row = Y0; row <= Y0 + 256; ++row)
        EXPECT_EQ(px(X0 + 650, row), state.colors.GridColor) << row;
    for (int row = Y0 - 1; row <= Y0 + 257; ++row)
        EXPECT_EQ(px(X0 + 651, row), state.colors.BrightGridPen) << row;
}

TEST_F(ScreenFixture, TickSet) {
    const uint32_t grid = state.colors.GridColor;
    std::set<int> ticks;
    for (int g = 0; g < 4; ++g)
        for (int p = 0; p < 5; ++p)
            for (int q : {0, 6}) ticks.insert(64 * g + 13 * p + q);
    ASSERT_EQ(ticks.size(), 40u);
    EXPECT_TRUE(ticks.count(250));
    // Left and right edge ticks three pixels long, exactly at the offsets of the set.
    for (int t = 1; t < 256; ++t) {
        if (t % 32 == 0) continue;  // grid lines
        const bool tick = ticks.count(t) > 0;
        EXPECT_EQ(px(X0 + 3, Y0 + t) == grid, tick) << t;
        EXPECT_EQ(px(X0 + 647, Y0 + t) == grid, tick) << t;
        if (tick) {
            EXPECT_EQ(px(X0 + 1, Y0 + t), grid);
            EXPECT_NE(px(X0 + 4, Y0 + t), grid);
            EXPECT_EQ(px(X0 + 649, Y0 + t), grid);
        }
    }
    // Centre-line ticks every 10 pixels, rows Y0+126..Y0+130.
    EXPECT_EQ(px(X0 + 10, Y0 + 126), grid);
    EXPECT_EQ(px(X0 + 10, Y0 + 130), grid);
    EXPECT_NE(px(X0 + 10, Y0 + 125), grid);
    EXPECT_NE(px(X0 + 10, Y0 + 131), grid);
    EXPECT_NE(px(X0 + 15, Y0 + 127), grid);
}

// The marker of the trigger point: two columns, rows Y0+251..Y0+256, or nothing when the
// trigger point lies at the left edge or more than 650 px right of it, or in spectrum mode.
TEST_F(ScreenFixture, TriggerPositionMarkerCases) {
    struct Case {
        int viewStart;
        int zoom;
        double step;
        int expectedOffset;  // 0 = no marker
    };
    const Case cases[] = {
        {1024, 2, 5.0, 0},  // trigger point at the left edge
        {1014, 2, 5.0, 4},  // two steps of 5 samples
        {900, 2, 5.0, 50},  // 124 samples: 25 steps of 2 px
        {1, 10, 1.0, 0},    // more than 650 px to the right
        {1000, 10, 1.0, 240},
    };
    const uint32_t bg = state.colors.ColorBackground;
    for (const Case& c : cases) {
        state.panel.ViewStartSample = c.viewStart;
        state.panel.ZoomStep = c.zoom;
        state.panel.SampleStepPx = c.step;
        state.display.Ch1On = state.display.Ch2On = 0;  // keep the traces out of the way
        state.display.ScreenDirty = 1;
        screen->putsataanko();  // draws the marker with the graticule
        for (int d = 1; d <= 650; ++d) {
            const bool marked =
                px(X0 + d, Y0 + 253) != bg && px(X0 + d, Y0 + 253) != state.colors.GridColor;
            if (d == c.expectedOffset || d == c.expectedOffset - 1) {
                EXPECT_TRUE(marked && c.expectedOffset != 0) << c.viewStart << " d=" << d;
            } else if (d % 50 != 0) {
                EXPECT_FALSE(marked) << c.viewStart << " d=" << d;
            }
        }
        if (c.expectedOffset) {
            const int x = X0 + c.expectedOffset;
            EXPECT_NE(px(x, Y0 + 256), px(x, Y0 + 249));  // ends at Y0+251, start covered
            const uint32_t look = c.expectedOffset % 50 ? bg : state.colors.GridColor;
            EXPECT_EQ(px(x, Y0 + 250), look);
            EXPECT_EQ(px(x + 1, Y0 + 253), bg);
        }
    }
    state.display.SpectrumMode = 1;
    state.panel.ViewStartSample = 900;
    state.display.ScreenDirty = 1;
    screen->putsataanko();
    for (int d = 1; d <= 650; ++d)
        if (d % 50 != 0) {
            ASSERT_EQ(px(X0 + d, Y0 + 253), bg) << d;
        }
}

// Erasing is drawing the same thing again: each pair leaves the image bit for bit as it was.
TEST_F(ScreenFixture, DrawTwiceLeavesTheImageUnchanged) {
    const QImage empty = snapshot();
    screen->piirrot();
    const QImage drawn = snapshot();
    EXPECT_NE(drawn, empty);
    screen->poisto();
    EXPECT_EQ(snapshot(), empty);
    screen->piirrot();
    EXPECT_EQ(snapshot(), drawn);

    struct Setting {
        const char* name;
        std::function<void(ScopeState&)> apply;
    };
    const Setting settings[] = {
        {"dots", [](ScopeState& s) { s.display.DotJoin = 0; }},
        {"half steps", [](ScopeState& s) { s.panel.SampleStepPx = 1.0; }},
        {"sine 0.2us",
         [](ScopeState& s) {
             s.panel.InterpolationMode = 1;
             s.panel.ZoomStep = 5;
             s.panel.SampleStepPx = 1;
         }},
        {"sine 0.1us",
         [](ScopeState& s) {
             s.panel.InterpolationMode = 2;
             s.panel.ZoomStep = 10;
             s.panel.SampleStepPx = 1;
         }},
        {"linear",
         [](ScopeState& s) {
             s.panel.InterpolationMode = 1;
             s.panel.DigitalDisplay = 1;
         }},
        {"smoothed", [](ScopeState& s) { s.panel.InterpolationMode = 3; }},
        {"end of record",
         [](ScopeState& s) {
             s.panel.InterpolationMode = 1;
             s.panel.DigitalDisplay = 0;
             s.panel.ViewStartSample = 4066;
         }},
        {"sum",
         [](ScopeState& s) {
             s.display.NoMath = 0;
             s.display.MathSum = 1;
             s.panel.ViewStartSample = 1024;
         }},
        {"xy",
         [](ScopeState& s) {
             s.display.MathSum = 0;
             s.display.MathXY = 1;
         }},
        {"invert",
         [](ScopeState& s) {
             s.display.MathXY = 0;
             s.display.InvertCh2 = 1;
         }},
        {"frozen shift", [](ScopeState& s) { s.panel.Ch1FrozenShift = 7; }},
        {"spectrum, zoomed to the right edge",
         [](ScopeState& s) {
             s.display.SpectrumMode = 1;
             s.display.FftZoomStep = 2;
             s.panel.ViewStartSample = 0;
         }},
    };
    for (const Setting& setting : settings) {
        screen->poisto();
        setting.apply(state);
        chooseTracePens(state.colors, state.display);
        state.display.ScreenDirty = 1;
        screen->putsataanko();
        const QImage before = snapshot();
        screen->piirrot();
        EXPECT_NE(snapshot(), before) << setting.name;
        screen->poisto();
        EXPECT_EQ(snapshot(), before) << setting.name;
    }
    state.display.SpectrumMode = 0;

    // Markers and texts.
    const QImage before = snapshot();
    screen->t_viiva(TriggerPen::Ch1);
    EXPECT_NE(snapshot(), before);
    screen->t_viiva(TriggerPen::Ch1);
    EXPECT_EQ(snapshot(), before);
    screen->y_viivat();
    EXPECT_NE(snapshot(), before);
    screen->y_viivat();
    EXPECT_EQ(snapshot(), before);
    screen->TulostaTeksti(QStringLiteral("12.5MS/s"), X0 + 300, 3, state.colors.ColorCh1);
    EXPECT_NE(snapshot(), before);
    screen->TulostaTeksti(QStringLiteral("12.5MS/s"), X0 + 300, 3, state.colors.ColorBackground);
    EXPECT_EQ(snapshot(), before);
}

// Default colours: a trace pixel on the background shows the channel's own colour; on a grid
// pixel the mixed colour not(pen xor grid).
TEST_F(ScreenFixture, XorColoursOnBackgroundAndGrid) {
    const ScreenColors& c = state.colors;
    EXPECT_EQ(c.Ch1XorPen, ~(0xDC0000u ^ 0xF5FFFFu) & 0xFFFFFFu);
    // A flat line at sample 100 on CH1 and 200 on CH2.
    std::fill(buffers.frame().begin() + kCh1Offset, buffers.frame().begin() + kCh1Offset + 4096,
              100);
    std::fill(buffers.frame().begin() + kCh2Offset, buffers.frame().begin() + kCh2Offset + 4096,
              200);
    screen->piirrot();
    const int y1 = Y0 + 255 - 100;
    const int y2 = Y0 + 255 - 200;
    EXPECT_EQ(px(X0 + 25, y1), c.ColorCh1);
    EXPECT_EQ(px(X0 + 25, y2), c.ColorCh2);
    EXPECT_EQ(px(X0 + 50, y1), ~(c.Ch1XorPen ^ c.GridColor) & 0xFFFFFFu);
    EXPECT_EQ(px(X0 + 50, y2), ~(c.Ch2XorPen ^ c.GridColor) & 0xFFFFFFu);

    // The black set: XOR pens are the colours' complements.
    setColours(state.colors, kBlackScreenSet);
    deriveScreenPens(state.colors, state.display, false);
    EXPECT_EQ(state.colors.Ch1XorPen, ~0x00FFFFu & 0xFFFFFFu);
    state.display.ScreenDirty = 1;
    screen->putsataanko();
    screen->piirrot();
    EXPECT_EQ(px(X0 + 25, y1), 0x00FFFFu);
    EXPECT_EQ(px(X0 + 25, y2), 0x00FF00u);
    EXPECT_EQ(px(300, 10), 0x000000u);
}

TEST_F(ScreenFixture, GroundLevelFromThePositionCalibration) {
    state.channels.Ch1OffsetBase = 120;
    state.display.ScreenDirty = 1;
    screen->putsataanko();
    EXPECT_EQ(state.channels.Ch1GroundLevel, 129);
    EXPECT_EQ(state.channels.Ch1PositionLevel, 129);
    // The "1" marker: the pixel at (X0-8, Y0+level) belongs to its stem.
    EXPECT_EQ(px(X0 - 8, Y0 + 129), state.colors.ColorCh1);

    // Inverted with a math mode active: mirrored.
    screen->y1_viiva();
    state.display.NoMath = 0;
    state.display.InvertCh1 = 1;
    screen->y1_viiva();
    EXPECT_EQ(state.channels.Ch1GroundLevel, 255 - 129);

    // Demo mode: twice the slider plus 128, the stored level unmirrored.
    state.flags.DemoMode = 1;
    state.display.NoMath = 1;
    state.display.InvertCh1 = 0;
    state.channels.Ch2PositionSlider = 10;
    screen->y2_viiva();
    EXPECT_EQ(state.channels.Ch2GroundLevel, 148);
}

TEST_F(ScreenFixture, BadCalibrationIsReportedOnceAndFallsBack) {
    int warnings = 0;
    screen->setWarningHandler([&](const QString& text) {
        EXPECT_EQ(text, QStringLiteral("Communication error. Calibration failed."));
        ++warnings;
    });
    state.calibration.Ch2_ad0 = state.calibration.Ch2_ad1;  // CH2 unusable
    state.channels.Ch2OffsetBase = 124;
    for (int i = 0; i < 3; ++i) {
        screen->y_viivat();
        screen->y_viivat();
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(state.channels.Ch2GroundLevel, *groundLevelFor(kFallbackPositionCalibration, 124));
}

TEST_F(ScreenFixture, BrightGridTwiceReturnsToTheFirstLook) {
    screen->piirrot();
    const QImage first = snapshot();
    screen->BrightGrid1Click();
    EXPECT_NE(snapshot(), first);
    EXPECT_EQ(px(X0 + 50, Y0 + 10), state.colors.BrightGridPen);
    screen->BrightGrid1Click();
    EXPECT_EQ(snapshot(), first);
}

TEST_F(ScreenFixture, MathModesDrawOnlyChannelOne) {
    state.display.NoMath = 0;
    state.display.MathSum = 1;
    chooseTracePens(state.colors, state.display);
    state.display.ScreenDirty = 1;
    screen->putsataanko();
    screen->piirrot();
    EXPECT_EQ(state.display.Ch1TraceDrawn, 1);
    EXPECT_EQ(state.display.Ch2TraceDrawn, 0);
    EXPECT_EQ(state.panel.InterpolationMode, 0);
    // No trigger-level marker in the sum mode.
    const QImage before = snapshot();
    screen->t_viiva(TriggerPen::Ch1);
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
}  // namespace vaskoria

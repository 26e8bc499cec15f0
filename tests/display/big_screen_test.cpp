// The big screen as the main screen's twin, headless: for the same frame it draws the same
// graticule and traces at its own geometry (950 x 512, 64 pixels a division), takes the
// main screen's drawing steps while shown, writes forwarded texts at translated places and
// keeps markers of its own.

#include "display/render/big_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/core/colour_sets.h"
#include "display/core/persistence_core.h"
#include "display/render/scope_screen.h"
#include "engine/core/capture_buffers.h"
#include "tests/support/gui_app.h"

namespace vaskoria {
namespace {

// Expected positions below are given relative to these corners, so a trace's sideways shift
// between the screens is 16 - 11 = 5 pixels.
constexpr int MX0 = 11;  // main screen's graticule corner
constexpr int MY0 = 20;
constexpr int BX0 = 16;  // big screen's
constexpr int BY0 = 21;

// Both screens work on the same state, buffers and controls. The tests drive only the main screen,
// and the big one follows as its twin. The members' order counts: state and buffers come first
// because the screens are built on them.
class BigScreenFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureGuiApp();
        // The pens are derived from the colours, so this has to come before anything is drawn.
        derivePens(state.colors, state.menu.BrightGridDso);
        main = std::make_unique<ScopeScreen>(state, buffers, dqu7700Profile());
        big = std::make_unique<BigScreen>(state, buffers, main->controls(), dqu7700Profile());
        // The flag is read at each call, so a test can hide the big screen after the set-up.
        big->setVisibility([this] { return shown; });
        main->setTwin(big.get());
        CaptureFrame& f = buffers.frame();
        // CH1 swings over 38 to 218 and CH2 over 68 to 188. Both stay clear of 0 and 255, whose
        // points go onto the frame lines.
        for (int i = 0; i < kChannelSamples; ++i) {
            f[static_cast<size_t>(kCh1Offset + i)] =
                128 + static_cast<int>(std::lround(90 * std::sin(i * 0.05)));
            f[static_cast<size_t>(kCh2Offset + i)] =
                128 + static_cast<int>(std::lround(60 * std::cos(i * 0.13)));
        }
    }
    // `big` is declared last and therefore destroyed first; without this the main screen would be
    // left pointing at a dead twin.
    void TearDown() override { main->setTwin(nullptr); }

    // The dirty flag makes putsataanko draw the graticule afresh, and piirrot then lays the traces
    // over it. Tests that need the empty graticule call the two steps themselves.
    void redraw() {
        state.display.ScreenDirty = 1;
        main->putsataanko();
        main->piirrot();
    }
    // The canvas gives a pixel in the same form as state.colors, so the two can be compared
    // directly.
    uint32_t bigPx(int x, int y) const { return big->canvas().pixel(x, y); }

    ScopeState state;
    CaptureBuffers buffers;
    std::unique_ptr<ScopeScreen> main;
    std::unique_ptr<BigScreen> big;
    bool shown = true;
};

// Every main-screen point lies on the big screen 5 pixels right, at twice the distance from
// the top edge; the rails go onto the frame lines.
void expectSameTrace(const TracePoints& mainPoints, const TracePoints& bigPoints) {
    // With no points the loop would pass without checking anything.
    ASSERT_GT(mainPoints.count, 0);
    // The wider screen may have more points; those beyond the main screen's count are not compared
    // here.
    ASSERT_GE(bigPoints.count, mainPoints.count);
    for (int i = 0; i < mainPoints.count; ++i) {
        const TracePoint m = mainPoints.points[static_cast<size_t>(i)];
        const TracePoint b = bigPoints.points[static_cast<size_t>(i)];
        EXPECT_EQ(b.x - BX0, m.x - MX0) << "point " << i;
        // Ordinary rows double: main row 84 is 64 below the corner and lands at 21 + 128 = 149.
        // The rails break that rule, as doubling 257 would give 514 and doubling -1 would give -2,
        // both off the frame lines at 512 and -1.
        if (m.y == MY0 + 257)
            EXPECT_EQ(b.y, BY0 + 512) << "point " << i;
        else if (m.y == MY0 - 1)
            EXPECT_EQ(b.y, BY0 - 1) << "point " << i;
        else
            EXPECT_EQ(b.y - BY0, 2 * (m.y - MY0)) << "point " << i;
    }
}

// `name` becomes the suffix of the test's name, so it must be unique and made of letters, digits
// or underscores.
struct DrawingCase {
    const char* name;
    int interpolationMode;
    bool dotJoin;
    bool sum;
};

class BigScreenDrawing : public BigScreenFixture,
                         public ::testing::WithParamInterface<DrawingCase> {};

TEST_P(BigScreenDrawing, TracesMatchTheMainScreenAtItsGeometry) {
    const DrawingCase& c = GetParam();
    state.panel.InterpolationMode = c.interpolationMode;
    state.display.DotJoin = c.dotJoin ? 1 : 0;
    if (c.sum) {
        state.display.NoMath = 0;
        state.display.MathSum = 1;
    }
    redraw();
    expectSameTrace(main->tracePoints(), big->tracePoints());
    // The wider graticule is filled further to the right.
    const TracePoints& b = big->tracePoints();
    // The last point has to lie right of x = 666 and no further than 966.
    EXPECT_GT(b.points[static_cast<size_t>(b.count - 1)].x, BX0 + 650) << c.name;
    EXPECT_LE(b.points[static_cast<size_t>(b.count - 1)].x, BX0 + 950) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BigScreenDrawing,
    ::testing::Values(DrawingCase{"plain", 0, false, false}, DrawingCase{"dotJoin", 0, true, false},
                      DrawingCase{"sine", 1, false, false}, DrawingCase{"linear", 2, false, false},
                      DrawingCase{"smoothed", 3, false, false}, DrawingCase{"sum", 0, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BigScreenFixture, SpectrumMatchesTheMainScreen) {
    state.display.SpectrumMode = 1;
    // The zoom step, start and sample count are set here so that both screens map the same stretch
    // of 4096 samples.
    state.display.FftZoomStep = 2;
    state.panel.ViewStartSample = 0;
    state.panel.DrawSampleCount = 4096;
    redraw();
    expectSameTrace(main->tracePoints(), big->tracePoints());
    const TracePoints& b = big->tracePoints();
    EXPECT_EQ(b.points[static_cast<size_t>(b.count - 1)].x, BX0 + 949);  // never onto the frame
}

TEST_F(BigScreenFixture, SampleValuesAtTheDoubledScale) {
    struct Case {
        int sample;
        int y;
    };
    // The middle value fits 2 * (255 - 128) = 254. The same rule would put 0 at row 510 and 255 at
    // row 0, but these end values go onto the frame lines instead.
    for (const Case c : {Case{0, BY0 + 512}, Case{255, BY0 - 1}, Case{128, BY0 + 254}}) {
        // Only CH2 is overwritten while CH1 keeps its sine, so the check below also needs
        // tracePoints() to hold the CH2 trace.
        for (int i = 0; i < kChannelSamples; ++i)
            buffers.frame()[static_cast<size_t>(kCh2Offset + i)] = c.sample;
        redraw();
        const TracePoints& b = big->tracePoints();
        // Rules out a trace that stops early. The assertion in the loop ends the test at the first
        // wrong point instead of reporting hundreds.
        ASSERT_GT(b.count, 900);
        for (int i = 0; i < b.count; ++i)
            ASSERT_EQ(b.points[static_cast<size_t>(i)].y, c.y) << "sample " << c.sample;
    }
}

TEST_F(BigScreenFixture, GraticuleAtSixtyFourPixelsADivision) {
    state.display.ScreenDirty = 1;
    // piirrot is left out, so no trace can cover a grid or frame pixel.
    main->putsataanko();
    const uint32_t grid = state.colors.GridColor;
    const uint32_t frame = state.colors.BrightGridPen;
    const uint32_t bg = state.colors.ColorBackground;
    for (int i = 0; i <= 18; ++i)
        for (int j = 1; j <= 7; ++j) EXPECT_EQ(bigPx(BX0 + 50 * i, BY0 + 64 * j), grid) << i << j;
    // Frame around 950 x 512 pixels.
    for (int x = BX0 - 1; x <= BX0 + 951; x += 7) {
        // Steps of 7 from x = 15 end exactly on 967, so both corners of each horizontal frame line
        // are among the pixels checked.
        EXPECT_EQ(bigPx(x, BY0 - 1), frame) << x;
        EXPECT_EQ(bigPx(x, BY0 + 512), frame) << x;
    }
    for (int y = BY0; y < BY0 + 512; y += 7) {
        EXPECT_EQ(bigPx(BX0 - 1, y), frame) << y;
        EXPECT_EQ(bigPx(BX0 + 951, y), frame) << y;
    }
    // Between the lines and beyond the frame: background.
    EXPECT_EQ(bigPx(BX0 + 25, BY0 + 32), bg);
    // x = 976 is 9 pixels right of the frame's right-hand line at 967.
    EXPECT_EQ(bigPx(BX0 + 960, BY0 + 300), bg);
}

TEST_F(BigScreenFixture, ErasingTheTracesRestoresTheGraticule) {
    state.display.ScreenDirty = 1;
    main->putsataanko();
    const QImage empty = big->image().copy();
    main->piirrot();
    // Without visible traces the comparison after erasing would prove nothing.
    ASSERT_NE(big->image(), empty);
    EXPECT_TRUE(big->traceDrawn(1) && big->traceDrawn(2));
    // Drawing with a not-xor pen a second time undoes the first, so the same points and pens must
    // bring back every pixel, grid crossings included.
    main->poisto();
    EXPECT_EQ(big->image(), empty);
}

TEST_F(BigScreenFixture, IntensityGradingKeepsTheTracesOnTheBigScreen) {
    state.display.PersistenceMode = static_cast<uint8_t>(PersistenceKind::IntensityGrading);
    // The click handler acts on the button's state, so the button is put down before the handler
    // is called.
    main->controls().setDown(ScopeScreen::kPersistButton, true);
    main->SpeedButton23Click();  // pressed: palettes, cleared screens, legend
    // Taken after the click, because the click itself clears the screens and adds the legend.
    const QImage empty = big->image().copy();
    main->piirrot();
    main->poisto();  // the graded image takes the erased traces
    const QImage graded = big->image().copy();
    EXPECT_NE(graded, empty);
    // The trace's pixels carry the channel's grade colours, not the not-xor pen.
    const TracePoints& b = big->tracePoints();
    int coloured = 0;
    for (int i = 0; i < b.count; ++i) {
        const TracePoint p = b.points[static_cast<size_t>(i)];
        // Points on the rails lie on the frame lines, whose colour would be counted as a trace.
        if (p.y < BY0 || p.y >= BY0 + 512) continue;
        const uint32_t c = bigPx(p.x, p.y);
        coloured += c != state.colors.ColorBackground && c != state.colors.GridColor;
    }
    // Had the traces been erased as usual, their pixels would be back to background or grid and
    // the count near 0.
    EXPECT_GT(coloured, b.count / 2);
}

TEST_F(BigScreenFixture, AHiddenBigScreenTakesNoSteps) {
    shown = false;
    state.display.ScreenDirty = 1;
    main->putsataanko();
    // Copied after putsataanko, so the test covers only the traces and the text that follow. The
    // text at (603, 3) is one that a visible big screen would take.
    const QImage before = big->image().copy();
    main->piirrot();
    main->TulostaTeksti(QStringLiteral("10ms"), MX0 + 592, 3, state.colors.ColorTimeMarker);
    EXPECT_EQ(big->image(), before);
}

TEST(BigScreenTexts, ForwardedPositions) {
    struct Case {
        int x, y, bx, by;
    };
    // The shift depends on the place. On the top row 100 and 400 move by the corner offset of 5
    // and 600 by 305; on the bottom row 350 moves by 155 and 496 by 305. Row 3 stays, and row 279
    // becomes the row passed in, 535.
    for (const Case c : {Case{600, 3, 905, 3}, Case{350, 279, 505, 535}, Case{100, 3, 105, 3},
                         Case{400, 3, 405, 3}, Case{496, 279, 801, 535}}) {
        const NotePoint p = bigScreenTextPoint(c.x, c.y, MX0, BX0, 535);
        EXPECT_EQ(p.x, c.bx) << c.x;
        EXPECT_EQ(p.y, c.by) << c.x;
    }
}

TEST_F(BigScreenFixture, MarkerReadoutsAreNotForwarded) {
    redraw();
    const uint32_t colour = state.colors.ColorTimeMarker;
    QImage before = big->image().copy();
    // The big screen has marker read-outs of its own, which the main screen's would contradict.
    for (const char* text : {"f: 1.00kHz", "dt: 2.00ms", "dV: 1.00V", "V: -3.0dBV"}) {
        main->TulostaTeksti(QString::fromLatin1(text), MX0 + 125, 279, colour);
        EXPECT_EQ(big->image(), before) << text;
    }
    // The counter-check: an ordinary text still arrives, so the equal images above do not come
    // from forwarding being off altogether.
    main->TulostaTeksti(QStringLiteral("1V"), MX0 + 10, 3, colour);
    EXPECT_NE(big->image(), before);
}

TEST(BigScreenNote, RightClickPositionNeverWraps) {
    struct Case {
        int x, y, noteX, noteY;
    };
    // The results fit x - 5 and y / 2 - 5, each held at 0: (105, 211) gives (100, 100), while (2,
    // 3) would give -3 and -4.
    for (const Case c : {Case{105, 211, 100, 100}, Case{5, 10, 0, 0}, Case{2, 3, 0, 0},
                         Case{0, 0, 0, 0}, Case{4, 300, 0, 145}}) {
        const NotePoint p = bigScreenNotePoint(c.x, c.y);
        EXPECT_EQ(p.x, c.noteX) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.noteY) << c.x << "," << c.y;
    }
}

TEST_F(BigScreenFixture, MarkersAreTheBigScreensOwn) {
    state.display.DsoMarkersOn = 1;
    redraw();
    // A copy, to compare with after the drags; `m` below is a reference and shows each move at
    // once.
    const ScreenGeometry mainMarkers = state.display.geometry;
    BigScreenMarkers& m = big->markers();
    EXPECT_EQ(m.TimeMarker1X, BX0 + 16);
    EXPECT_EQ(m.TimeMarker2X, BX0 + 934);

    // Drag the first voltage marker to one division below the top, the second to three.
    big->mouseDown(BigScreen::Button::Left, BX0 + 400, m.VoltMarker1Y);
    // x = 416 is far from the time markers at 32 and 950, so the press can only take hold of a
    // voltage marker.
    ASSERT_EQ(big->dragLine(), DragLine::Horizontal1);
    big->mouseMove(BX0 + 400, BY0 + 64);
    big->mouseUp(BigScreen::Button::Left);
    big->mouseDown(BigScreen::Button::Left, BX0 + 400, m.VoltMarker2Y);
    big->mouseMove(BX0 + 400, BY0 + 192);
    big->mouseUp(BigScreen::Button::Left);
    EXPECT_EQ(m.VoltMarker1Y, BY0 + 64);
    EXPECT_EQ(m.VoltMarker2Y, BY0 + 192);

    // A time marker follows x, kept inside the graticule.
    big->mouseDown(BigScreen::Button::Left, m.TimeMarker2X, BY0 + 300);
    // Row 321 is well below the voltage markers, now at 85 and 213, so the press takes the
    // vertical line.
    ASSERT_EQ(big->dragLine(), DragLine::Vertical2);
    // Far outside the screen on purpose: the marker has to stop at 966, the last column inside the
    // frame.
    big->mouseMove(2000, BY0 + 300);
    big->mouseUp(BigScreen::Button::Left);
    EXPECT_EQ(m.TimeMarker2X, BX0 + 950);

    // The main screen's markers did not move.
    EXPECT_EQ(state.display.geometry.VoltMarker1Y, mainMarkers.VoltMarker1Y);
    EXPECT_EQ(state.display.geometry.TimeMarker2X, mainMarkers.TimeMarker2X);

    // 64 pixels a division: the same read-out as the main screen's markers one and three
    // divisions down.
    VoltReadoutInputs in;
    in.model = &dqu7700Profile();
    in.voltsDivCode = state.panel.Ch1VoltsDivCode;
    in.probeFactor = state.channels.Ch1ProbeFactor;
    in.groundRow = state.channels.Ch1GroundLevel;
    // Big-screen rows 85 and 213 lie 64 and 192 below the corner; halved, that is 32 and 96 on the
    // main screen.
    in.marker1Y = MY0 + 32;
    in.marker2Y = MY0 + 96;
    in.screenY0 = MY0;
    EXPECT_EQ(m.VoltMarkerText, voltMarkerReadout(in));
    // Widths are not scaled between the screens, so the offsets 16 and 950 are used unchanged with
    // the main screen's corner.
    EXPECT_EQ(m.TimeMarker1Text,
              timeMarkerReadout(state.display.TimeDivText, MX0 + 16, MX0 + 950, MX0, false).dt);
}

TEST_F(BigScreenFixture, AnnotationLinesAtTheirOwnPlace) {
    redraw();
    const uint32_t colour = 0x00FF00;  // no other item of the screen has this colour
    main->noteText(QStringLiteral("A"), 100, 50, 0, colour, true);
    main->noteText(QStringLiteral("B"), 100, 50, 2, colour, true);
    // Which pixels a letter sets depends on the font, so one pixel of the colour anywhere in the 8
    // x 13 cell is enough.
    const auto inkAt = [&](int x, int y) {
        for (int dy = 0; dy < 13; ++dy)
            for (int dx = 0; dx < 8; ++dx)
                if (bigPx(x + dx, y + dy) == colour) return true;
        return false;
    };
    EXPECT_TRUE(inkAt(105, 90));       // 2y - 10, set in by 5
    EXPECT_TRUE(inkAt(105, 90 + 26));  // two lines further, 13 pixels a line
    EXPECT_FALSE(inkAt(105, 535));     // not on the read-out row
}

}  // namespace
}  // namespace vaskoria

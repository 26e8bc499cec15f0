// Markers: which line a press takes, the read-out texts, and on a real screen the not-xor
// drawing, the drag with its clamping, and the RMS and span read-outs.

#include "display/render/screen_markers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "display/core/colour_sets.h"
#include "display/core/marker_readouts.h"
#include "display/render/scope_screen.h"
#include "engine/core/capture_buffers.h"
#include "tests/support/gui_app.h"

namespace vaskoria {
namespace {

constexpr int X0 = 11;
constexpr int Y0 = 20;

TEST(MarkerChoice, NearestLineWithTiesToTheVerticalAndToMarkerOne) {
    const struct {
        int x, y;
        DragLine expected;
    } cases[] = {
        {50, 150, DragLine::Vertical1},  // halfway between 40 and 60
        {58, 150, DragLine::Vertical2},
        {45, 205, DragLine::Vertical1},    // 5 from marker 1 and 5 from voltage marker 2
        {47, 199, DragLine::Horizontal2},  // nearer the voltage marker
        {100, 101, DragLine::Horizontal1},
        {300, 150, DragLine::Horizontal1},  // halfway between the voltage markers
    };
    for (const auto& c : cases)
        EXPECT_EQ(nearestMarker(c.x, c.y, 40, 60, true, 100, 200), c.expected) << c.x << "," << c.y;
    // The spectrum has one vertical line.
    EXPECT_EQ(nearestMarker(300, 50, 100, 0, false, 40, 200), DragLine::Horizontal1);
    EXPECT_EQ(nearestMarker(105, 150, 100, 0, false, 40, 200), DragLine::Vertical1);
}

TEST(MarkerReadouts, TimeDifferenceAndReciprocal) {
    const struct {
        const char* timeDiv;
        int pixels;
        bool equivalent;
        const char* dt;
        const char* inverse;
    } cases[] = {
        {"1ms", 0, false, "dt: 0.00ms", "1/dt:  ... Hz"},
        {"1ms", 1, false, "dt: 0.02ms", "1/dt:  ... kHz"},
        {"1ms", 100, false, "dt: 2.00ms", "1/dt: 500.00Hz"},
        {"10us", 50, false, "dt: 10.00us", "1/dt: 100.00kHz"},
        {"0.1us", 25, true, "dt: 50.0ns", "1/dt: 20.00MHz"},
        {"0.2us", 100, true, "dt: 0.400us", "1/dt: 2.50MHz"},
        {"1000ms", 650, false, "dt: 13000.00ms", "1/dt: 0.08Hz"},
    };
    for (const auto& c : cases) {
        const TimeReadout r =
            timeMarkerReadout(c.timeDiv, X0 + 16, X0 + 16 + c.pixels, X0, c.equivalent);
        EXPECT_EQ(r.dt, c.dt) << c.timeDiv << " " << c.pixels;
        EXPECT_EQ(r.inverse, c.inverse) << c.timeDiv << " " << c.pixels;
    }
    // A marker left of the graticule counts from its edge.
    EXPECT_EQ(timeMarkerReadout("1ms", -40, X0 + 50, X0, false).dt, "dt: 1.00ms");
}

TEST(MarkerReadouts, VoltageDifferenceAndMarkerLevels) {
    VoltReadoutInputs in;
    in.model = &dqu7700Profile();
    in.screenY0 = Y0;
    in.groundRow = 128;
    in.marker1Y = Y0 + 64;   // two divisions above ground
    in.marker2Y = Y0 + 160;  // one division below
    EXPECT_EQ(voltMarkerReadout(in), "dV: 3.00V  (2.00) (-1.00)");
    // 50 mV with a x10 probe: still millivolts, ten times the values.
    in.voltsDivCode = 30;
    in.probeFactor = 10;
    EXPECT_EQ(voltMarkerReadout(in), "dV: 1500.00mV  (1000.00) (-500.00)");
    in.math = true;
    EXPECT_EQ(voltMarkerReadout(in), "dV: 1500.00mV");
}

TEST(MarkerReadouts, FrequencyAndLevel) {
    // 1 ms/div: the span ends at 62.5 kHz; the middle bin is half of it.
    EXPECT_EQ(frequencyMarkerReadout(100000, 2048, false), "f: 31.25kHz");
    EXPECT_EQ(frequencyMarkerReadout(100000, 40, false), "f: 610.35Hz");
    EXPECT_EQ(frequencyMarkerReadout(250, 4096, false), "f: 25.00MHz");
    EXPECT_EQ(frequencyMarkerReadout(100000, 5000, false), "f: 0.00Hz");
    // Logarithmic axis: bin b shows 2 x round(2048 ^ ((2b + 2215) / 7335)).
    const double g = std::pow(2048.0, (2 * 1000 + 2215) / 7335.0);
    const std::string log = frequencyMarkerReadout(100000, 1000, true);
    EXPECT_NEAR(std::stod(log.substr(3)), 2 * std::round(g) * 62.5 / 4096, 0.005) << log;
    EXPECT_TRUE(log.ends_with("kHz"));

    LevelReadoutInputs in;
    in.model = &dqu7700Profile();
    in.screenY0 = Y0;
    in.voltsDivCode = 11;  // 0 dBV at the top
    in.marker1Y = Y0 + 64;
    in.marker2Y = -300;
    EXPECT_EQ(levelMarkerReadout(in), "V: -20.00dBV");
    in.probeDb = 20;
    EXPECT_EQ(levelMarkerReadout(in), "V: 0.00dBV");
    // Spectral density at 1 ms/div: bandwidth 125000 / 4096 Hz.
    in.density = true;
    in.densityCorrectionDb = 1.0;
    const double density = -20 * std::log10(std::sqrt(125000.0 / 4096)) - 1.0;
    EXPECT_NEAR(std::stod(levelMarkerReadout(in).substr(3)), density, 0.005);
    EXPECT_TRUE(levelMarkerReadout(in).ends_with("dBV/sqrt(Hz)"));
    in.marker2Y = Y0 + 128;
    EXPECT_EQ(levelMarkerReadout(in), "dV: 20.00dB");
}

TEST(MarkerReadouts, FrequencyMarkerColumnAndBinAreInverse) {
    for (int x : {X0, X0 + 2, X0 + 100, X0 + 650}) {
        const uint16_t bin = fftMarkerBinAt(x, X0, 0, 16);
        EXPECT_EQ(fftMarkerColumn(bin, X0, 0, 16), x) << x;
    }
    // A bin beyond the view lies off the graticule.
    EXPECT_EQ(fftMarkerColumn(4000, X0, 0, 4), 0);
}

// A screen on default state, drawn once, sines on both channels.
class MarkerScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureGuiApp();
        derivePens(state.colors, state.menu.BrightGridDso);
        screen = std::make_unique<ScopeScreen>(state, buffers, dqu7700Profile());
        CaptureFrame& f = buffers.frame();
        for (int i = 0; i < kChannelSamples; ++i) {
            f[static_cast<size_t>(kCh1Offset + i)] =
                128 + static_cast<int>(std::lround(64 * std::sin(2 * M_PI * i / 128)));
            f[static_cast<size_t>(kCh2Offset + i)] = 128;
        }
        state.display.ScreenDirty = 1;
        screen->putsataanko();
    }
    ScreenMarkers& markers() { return screen->markers(); }
    uint32_t px(int x, int y) const { return screen->canvas().pixel(x, y); }
    // The voltage read-out at 1 V/div for markers `row1`, `row2` below the graticule top.
    std::string voltText(const char* dv, int row1, int row2) const {
        const int g = state.channels.Ch1GroundLevel;
        char text[80];
        std::snprintf(text, sizeof text, "dV: %sV  (%.2f) (%.2f)", dv, (g - row1) / 32.0,
                      (g - row2) / 32.0);
        return text;
    }
    void drag(int fromX, int fromY, int toX, int toY) {
        markers().Image1MouseDown(ScreenMarkers::Button::Left, fromX, fromY);
        markers().Image1MouseMove(toX, toY);
        markers().Image1MouseUp(ScreenMarkers::Button::Left);
    }

    ScopeState state;
    CaptureBuffers buffers;
    std::unique_ptr<ScopeScreen> screen;
};

TEST_F(MarkerScreenTest, MarkersOnDrawDottedLinesAndOffRestoresThePicture) {
    const QImage before = screen->image().copy();
    markers().Markers1Click();
    const ScreenGeometry& g = state.display.geometry;
    EXPECT_NE(px(g.TimeMarker1X, Y0 + 1), state.colors.ColorBackground);
    // A gap of the dotted line keeps the picture.
    EXPECT_EQ(px(g.TimeMarker1X, Y0 + 4), fromPixel(before.pixel(g.TimeMarker1X, Y0 + 4)));
    EXPECT_NE(px(X0 + 301, g.VoltMarker2Y), fromPixel(before.pixel(X0 + 301, g.VoltMarker2Y)));
    EXPECT_EQ(state.screen.TimeMarker1Text, "dt: 12.36ms");  // 618 px at 1 ms/div
    EXPECT_EQ(state.display.VoltMarkerText, voltText("7.00", 16, 240));
    markers().Markers1Click();
    EXPECT_EQ(state.display.DsoMarkersOn, 0);
    EXPECT_TRUE(screen->image() == before);
}

TEST_F(MarkerScreenTest, DraggedTimeAndVoltageMarkersStopAtTheGraticuleEdges) {
    markers().Markers1Click();
    const QImage shown = screen->image().copy();
    ScreenGeometry& g = state.display.geometry;

    // Time marker 1 to 100 pixels right of the graticule edge: dt = (634 - 100) / 50 ms.
    markers().Image1MouseDown(ScreenMarkers::Button::Left, g.TimeMarker1X + 3, 150);
    EXPECT_TRUE(markers().dragging());
    EXPECT_EQ(markers().dragLine(), DragLine::Vertical1);
    markers().Image1MouseMove(X0 + 100, 150);
    // While dragged the line is solid: the dotted gap is filled.
    EXPECT_NE(px(X0 + 100, Y0 + 4), state.colors.ColorBackground);
    markers().Image1MouseUp(ScreenMarkers::Button::Left);
    EXPECT_FALSE(markers().dragging());
    EXPECT_EQ(g.TimeMarker1X, X0 + 100);
    EXPECT_EQ(state.screen.TimeMarker1Text, "dt: 10.68ms");

    drag(g.TimeMarker2X, 150, 2000, 150);
    EXPECT_EQ(g.TimeMarker2X, X0 + 650);
    drag(X0 + 100, 150, -50, 150);
    EXPECT_EQ(g.TimeMarker1X, X0);
    EXPECT_EQ(state.screen.TimeMarker2Text, "1/dt: 76.92Hz");
    drag(X0 + 300, g.VoltMarker1Y, X0 + 300, -10);
    EXPECT_EQ(g.VoltMarker1Y, Y0);
    drag(X0 + 300, g.VoltMarker2Y, X0 + 300, 1000);
    EXPECT_EQ(g.VoltMarker2Y, Y0 + 256);
    EXPECT_EQ(state.display.VoltMarkerText, voltText("8.00", 0, 256));

    // Moved back where they were, the lines leave the picture as before the drags.
    drag(X0, 150, X0 + 16, 150);
    drag(X0 + 650, 150, X0 + 634, 150);
    drag(X0 + 300, Y0, X0 + 300, Y0 + 16);
    drag(X0 + 300, Y0 + 256, X0 + 300, Y0 + 240);
    markers().Markers1Click();
    markers().Markers1Click();
    // Texts differ only where the read-outs are; the graticule area is the same.
    EXPECT_TRUE(screen->image().copy(0, 0, 672, 277) == shown.copy(0, 0, 672, 277));
}

TEST_F(MarkerScreenTest, PressWithoutMarkersDoesNothing) {
    const QImage before = screen->image().copy();
    markers().Image1MouseDown(ScreenMarkers::Button::Left, X0 + 16, 100);
    EXPECT_FALSE(markers().dragging());
    markers().Image1MouseDown(ScreenMarkers::Button::Right, X0 + 16, 100);
    EXPECT_TRUE(screen->image() == before);
}

TEST_F(MarkerScreenTest, RmsReadoutShowsOnlyWhenSwitchedOnAndFeedsTheServiceValues) {
    screen->rms_out();
    EXPECT_EQ(state.display.RmsValue, 0.0);
    markers().RMSCalculation1Click();
    markers().dBmValue1Click();
    screen->rms_out();
    // Amplitude 64 counts at 1 V/div: 2 V peak.
    EXPECT_NEAR(state.display.RmsValue, 2 / std::sqrt(2.0), 0.01);
    EXPECT_EQ(state.display.RmsTraceLevel, 128);
    EXPECT_EQ(state.display.RmsReadoutText, "Vrms: 1.41V");
    EXPECT_EQ(state.display.DbmReadoutText, "5.2dBm");
    bool written = false;
    for (int x = X0 + 510; x < X0 + 560; ++x)
        for (int y = state.display.geometry.TextLineY; y < state.display.geometry.TextLineY + 14;
             ++y)
            written |= px(x, y) == state.colors.ColorCh1;
    EXPECT_TRUE(written);
}

TEST_F(MarkerScreenTest, SpanLabelAndSpectrumMarkers) {
    screen->f_alue();  // scope mode: nothing
    EXPECT_EQ(state.screen.SpanText, "");
    state.display.SpectrumMode = 1;
    state.panel.ViewStartSample = 0;
    state.display.ScreenDirty = 1;
    screen->putsataanko();
    screen->f_alue();
    EXPECT_EQ(state.screen.SpanText, "60kHz");
    bool drawn = false;
    for (int x = X0 + 592; x < X0 + 640; ++x)
        for (int y = 3; y < 16; ++y) drawn |= px(x, y) == state.colors.ColorTimeMarker;
    EXPECT_TRUE(drawn);

    markers().MarkersFFT1Click();
    EXPECT_EQ(state.display.FftMarkersFv, 1);
    EXPECT_EQ(state.display.geometry.FftMarker2Y, -300);
    EXPECT_EQ(state.screen.FftLevelMarkerText, "V: 1.00dBV");  // 16 px below the 6 dBV top
    drag(X0 + 300, Y0 + 16, X0 + 300, Y0 + 64);
    EXPECT_EQ(state.screen.FftLevelMarkerText, "V: -14.00dBV");
    const int x = state.display.geometry.FftMarkerX;
    drag(x, 150, X0 + 325, 150);
    EXPECT_EQ(state.display.geometry.FftMarkerX, X0 + 325);
    EXPECT_EQ(state.display.FftMarkerLineOn, 1);
    EXPECT_TRUE(state.screen.FftFrequencyMarkerText.starts_with("f: "));
    markers().MarkersFFTdBf1Click();
    EXPECT_EQ(markers().fftMarkerItem(), FftMarkerItem::Difference);
    EXPECT_EQ(state.display.geometry.FftMarker2Y, Y0 + 240);
    EXPECT_EQ(state.screen.FftLevelMarkerText, "dV: 55.00dB");  // 176 px
    markers().MarkersFFTdBf1Click();
    EXPECT_EQ(state.display.FftMarkersFv, 0);
}

}  // namespace
}  // namespace vaskoria

#include <gtest/gtest.h>

#include <cmath>

#include "display/core/colour_sets.h"
#include "display/core/persistence_core.h"
#include "display/render/persistence_image.h"
#include "display/render/scope_screen.h"
#include "engine/core/capture_buffers.h"
#include "tests/support/gui_app.h"

namespace vaskoria {
namespace {

TEST(PersistenceOptions, ReadersLimitAndRoundHalfToEven) {
    struct Acq {
        const char* text;
        uint32_t value;
    };
    for (Acq c : {Acq{"5", 5}, Acq{"1.5", 2}, Acq{"2,5", 2}, Acq{"0.6", 0}, Acq{"-3", 0},
                  Acq{"abc", 0}, Acq{"", 0}, Acq{"4000000001", 4000000000u}})
        EXPECT_EQ(readAcquisitions(c.text), c.value) << c.text;

    struct Color {
        const char* text;
        int32_t other;
        int32_t value;
    };
    // Low color against High color 32.
    for (Color c :
         {Color{"2,5", 32, 2}, Color{"32", 32, 31}, Color{"40", 32, 31}, Color{"0", 32, 1},
          Color{"x", 32, 1}, Color{"31.6", 32, 31}})  // rounds onto High: stays one below
        EXPECT_EQ(readLowColor(c.text, c.other), c.value) << c.text;
    // High color against Low color.
    for (Color c : {Color{"1", 1, 2}, Color{"32", 1, 32}, Color{"5", 5, 6}, Color{"0", 0, 2},
                    Color{"5.4", 5, 6}})  // rounds onto Low: stays one above
        EXPECT_EQ(readHighColor(c.text, c.other), c.value) << c.text;
}

TEST(PersistenceOptions, StoredDepthAndDurationOnlyTakeOfferedValues) {
    struct Case {
        int64_t stored;
        int32_t depth;
        int32_t duration;
    };
    for (Case c :
         {Case{7, 7, 31}, Case{15, 15, 31}, Case{31, 31, 31}, Case{0, 15, 0}, Case{8, 15, 31},
          Case{63, 15, 63}, Case{255, 15, 255}, Case{1000, 15, 31}, Case{-1, 15, 31}}) {
        EXPECT_EQ(validDepthMask(c.stored), c.depth) << c.stored;
        EXPECT_EQ(validDuration(c.stored), c.duration) << c.stored;
    }
}

TEST(PersistenceRamps, GradingRampsAndPalettes) {
    const auto ch1 = gradingRamp(0xDC0000, 1);  // blue first
    EXPECT_EQ(ch1.front(), 0xDD0000u);
    EXPECT_EQ(ch1.size(), 35u + 255u + 255u);
    EXPECT_EQ(ch1[35], 0xFF0001u);  // then red
    EXPECT_EQ(ch1.back(), 0xFFFFFFu);
    const auto ch2 = gradingRamp(0x0000DC, 2);  // red first, then green
    EXPECT_EQ(ch2[35], 0x0001FFu);

    GradePalette palette{};
    fillPalette(palette, ch1, 31, 0x123456);
    EXPECT_EQ(palette[0], ch1[0]);
    EXPECT_EQ(palette[31], 0xFFFFFFu);
    EXPECT_EQ(palette[32], 0x123456u);

    // A white trace colour: one-entry ramp, the palette stays background.
    EXPECT_EQ(gradingRamp(0xFFFFFF, 1).size(), 1u);
    fillPalette(palette, gradingRamp(0xFFFFFF, 1), 31, 0x123456);
    EXPECT_EQ(palette[0], 0x123456u);
    EXPECT_EQ(palette[31], 0x123456u);

    // Variable persistence fades towards black on a dark background, white on a bright one.
    EXPECT_EQ(variableRamp(0x00FFFF, 0x000000).back(), 0u);
    EXPECT_EQ(variableRamp(0x00FFFF, 0x000000).front(), 0x00FEFEu);
    EXPECT_EQ(variableRamp(0xDC0000, 0xF5FFFF).front(), 0xDD0101u);
}

// A straight trace of `n` points on row y.
std::vector<TracePoint> row(int y, int n, int x = 40) {
    std::vector<TracePoint> pts;
    for (int i = 0; i < n; ++i) pts.push_back({x + i, y});
    return pts;
}

class ImageFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureGuiApp();
        look.background = 0xF5FFFF;
        look.gridColor = 0xC0C0C0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) canvas.setPixel(x, y, look.background);
    }
    RasterCanvas canvas{672, 299};
    PersistenceImage image;
    ScreenLook look;
};

// Low 1, High 32: the first two traces through a pixel show colour 0, the third colour 1, the
// 32nd colour 30, and from the 33rd on colour 31, white.
TEST_F(ImageFixture, GradingColoursByHitCount) {
    image.buildPalettes(PersistenceKind::IntensityGrading, 0xDC0000, 0x0000DC, look.background, 1,
                        32, 15);
    const GradePalette& p = image.palette(1);
    const auto trace = row(101, 30);
    PersistenceImage::Grading g{1, 32, 0, true};
    const int x = 50, y = 101;
    for (int k = 1; k <= 40; ++k) {
        image.addGraded(1, trace, g, look, canvas);
        const uint32_t expected = k <= 2 ? p[0] : (k <= 32 ? p[static_cast<size_t>(k - 2)] : p[31]);
        ASSERT_EQ(canvas.pixel(x, y), expected) << k;
    }
    EXPECT_EQ(p[31], 0xFFFFFFu);
    EXPECT_EQ(image.hits(1, x, y), 40);  // "Infinite": counts only grow
    // The first five and last five points are not walked.
    EXPECT_EQ(image.hits(1, 44, y), 0);
    EXPECT_EQ(image.hits(1, 45, y), 40);
    EXPECT_EQ(image.hits(1, 64, y), 40);
    EXPECT_EQ(image.hits(1, 65, y), 0);
}

TEST_F(ImageFixture, ShortTracesAddNothing) {
    image.buildPalettes(PersistenceKind::IntensityGrading, 0xDC0000, 0x0000DC, look.background, 1,
                        32, 15);
    image.addGraded(1, row(100, 10), {1, 32, 31, true}, look, canvas);
    for (int x = 30; x < 60; ++x) EXPECT_EQ(image.hits(1, x, 100), 0);
    EXPECT_EQ(canvas.pixel(45, 100), look.background);
}

// Each ring entry keeps its own point count: a trace expires exactly, whatever the point
// count of the trace that pushes it out.
TEST_F(ImageFixture, ExpiryRemovesExactlyWhatWasAdded) {
    image.buildPalettes(PersistenceKind::IntensityGrading, 0xDC0000, 0x0000DC, look.background, 1,
                        32, 15);
    PersistenceImage::Grading g{1, 32, 31, true};
    image.addGraded(1, row(101, 200), g, look, canvas);  // long trace
    for (int k = 0; k < 31; ++k) image.addGraded(1, row(205, 20), g, look, canvas);
    EXPECT_EQ(image.hits(1, 200, 101), 1);
    image.addGraded(1, row(205, 20), g, look, canvas);  // the 33rd: the long trace expires
    for (int x = 40; x < 240; ++x) {
        ASSERT_EQ(image.hits(1, x, 101), 0) << x;
        ASSERT_EQ(canvas.pixel(x, 101), look.colourAt(x, 101)) << x;
    }
    EXPECT_EQ(image.hits(1, 50, 205), 32);
}

TEST_F(ImageFixture, HighColourBeyondThePaletteStaysInside) {
    image.buildPalettes(PersistenceKind::IntensityGrading, 0x000000, 0x000000, look.background, 1,
                        5000, 15);
    EXPECT_EQ(image.gradeSteps(), kGradePaletteSize - 1);
    PersistenceImage::Grading g{1, 5000, 0, true};
    for (int k = 0; k < 800; ++k) image.addGraded(1, row(120, 12), g, look, canvas);
    EXPECT_EQ(canvas.pixel(46, 120), image.palette(1)[767]);
    image.drawLegend(canvas, 11, 20, 279);
}

TEST_F(ImageFixture, VariablePersistenceFadesByAge) {
    image.buildPalettes(PersistenceKind::Variable, 0xDC0000, 0x0000DC, look.background, 1, 32, 7);
    EXPECT_EQ(image.palette(1)[7], 0xFFFFFFu);  // the oldest trace in the stop colour
    for (int k = 0; k < 9; ++k) image.addVariable(1, row(30 + 10 * k, 20), 7, true, look, canvas);
    // Eight traces in the ring; the ninth call drew traces 0..7, the newest (row 100) in
    // palette[0] and the oldest (row 30) in palette[7].
    EXPECT_EQ(canvas.pixel(51, 100), image.palette(1)[0]);
    EXPECT_EQ(canvas.pixel(51, 90), image.palette(1)[1]);
    EXPECT_EQ(canvas.pixel(51, 30), image.palette(1)[7]);
    EXPECT_EQ(canvas.pixel(51, 110), look.background);  // stored, drawn at the next erasure
}

// The "Persist" button with the screen.
class PersistScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureGuiApp();
        derivePens(state.colors, false);
        screen = std::make_unique<ScopeScreen>(state, buffers, dqu7700Profile());
        for (int i = 0; i < kChannelSamples; ++i) {
            buffers.frame()[static_cast<size_t>(kCh1Offset + i)] =
                128 + static_cast<int>(std::lround(90 * std::sin(i * 0.05)));
            buffers.frame()[static_cast<size_t>(kCh2Offset + i)] = 60;
        }
        state.display.ScreenDirty = 1;
        screen->putsataanko();
    }
    void press(bool down) {
        screen->controls().setDown(ScopeScreen::kPersistButton, down);
        screen->SpeedButton23Click();
    }
    void shiftSignal() {
        for (int i = 0; i < kChannelSamples; ++i)
            buffers.frame()[static_cast<size_t>(kCh1Offset + i)] =
                128 + static_cast<int>(std::lround(90 * std::sin(i * 0.05 + 1.0)));
    }
    ScopeState state;
    CaptureBuffers buffers;
    std::unique_ptr<ScopeScreen> screen;
};

TEST_F(PersistScreen, InfinitePersistenceKeepsEveryTrace) {
    press(true);
    screen->piirrot();
    const QImage first = screen->image().copy();
    screen->poisto();  // the erasing redraw is a copy too: the trace stays
    EXPECT_EQ(screen->image(), first);
    shiftSignal();
    screen->piirrot();
    EXPECT_NE(screen->image(), first);
    // Released: the screen is cleared and plain drawing returns.
    state.screen.PersistenceAcquisitions = 5;
    press(false);
    EXPECT_EQ(state.screen.PersistenceCountdown, 5u);
    const QImage drawn = screen->image().copy();
    screen->poisto();
    screen->piirrot();
    EXPECT_EQ(screen->image(), drawn);
}

TEST_F(PersistScreen, GradedTracesEnterTheImageWhenErased) {
    screen->PersistencewithIntensityGrading1Click();
    press(true);
    EXPECT_EQ(state.display.PersistenceReset, 0);
    // The legend above the graticule.
    EXPECT_EQ(screen->canvas().pixel(11, 14), screen->persistence().palette(1)[0]);
    const QImage before = screen->image().copy();
    screen->piirrot();  // drawn as nothing: graded traces are not XOR lines
    EXPECT_EQ(screen->image(), before);
    screen->poisto();  // erasing hands the trace to the graded image
    EXPECT_NE(screen->image(), before);
    EXPECT_GT(screen->persistence().ringIndex(1), 0);
    // Choosing a mode while "Persist" is down releases it.
    screen->VariablePersistence1Click();
    EXPECT_FALSE(screen->persistOn());
    EXPECT_EQ(state.display.PersistenceMode, 3);
    EXPECT_TRUE(state.menu.VariablePersistence);
    EXPECT_FALSE(state.menu.PersistenceWithIntensityGrading);
}

}  // namespace
}  // namespace vaskoria

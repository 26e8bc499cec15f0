#include "display/render/raster_canvas.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/core/screen_colors.h"
#include "tests/support/gui_app.h"

namespace vaskoria {
namespace {

constexpr Color kBg = 0xF5FFFF;

class CanvasFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureGuiApp();
        canvas.floodFillBorder(0, 0, kBg, kBg);
    }
    int count(Color colour) const {
        int n = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) n += canvas.pixel(x, y) == colour;
        return n;
    }
    RasterCanvas canvas{120, 80};
};

TEST_F(CanvasFixture, LinesLeaveOutTheirEndPixel) {
    canvas.setPenColor(0x0000FF);
    canvas.line(10, 10, 20, 10);
    EXPECT_EQ(canvas.pixel(10, 10), 0x0000FFu);
    EXPECT_EQ(canvas.pixel(19, 10), 0x0000FFu);
    EXPECT_EQ(canvas.pixel(20, 10), kBg);
    canvas.line(30, 40, 30, 30);  // upwards: 40 down to 31
    EXPECT_EQ(canvas.pixel(30, 31), 0x0000FFu);
    EXPECT_EQ(canvas.pixel(30, 30), kBg);
    canvas.line(50, 50, 50, 50);  // a zero-length line draws nothing
    EXPECT_EQ(canvas.pixel(50, 50), kBg);
    EXPECT_EQ(count(0x0000FF), 10 + 10);
}

// In not-xor mode a polyline covers each shared vertex once, and any drawing done twice
// restores every pixel.
TEST_F(CanvasFixture, NotXorDrawingTwiceRestoresEveryPixel) {
    canvas.setPenMode(PenMode::NotXor);
    canvas.setPenColor(xorPen(0xDC0000, kBg));
    const std::array<TracePoint, 4> corner{{{5, 5}, {15, 5}, {15, 15}, {40, 17}}};
    canvas.polyline(corner);
    EXPECT_EQ(canvas.pixel(15, 5), 0xDC0000u);  // the vertex, drawn once
    EXPECT_EQ(canvas.pixel(5, 5), 0xDC0000u);
    EXPECT_EQ(canvas.pixel(40, 17), kBg);  // the last point is left out

    const QImage before = canvas.image().copy();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(-10, 130), y(-10, 90);
    std::vector<TracePoint> points;
    for (int i = 0; i < 200; ++i) points.push_back({x(random), y(random)});
    const auto draw = [&] {
        canvas.setPenWidth(1);
        canvas.polyline(points);
        canvas.setPenWidth(2);  // the trigger-point marker's pen
        canvas.line(60, 70, 60, 64);
        canvas.line(10, 12, 50, 30);
    };
    draw();
    EXPECT_NE(canvas.image(), before);
    draw();
    EXPECT_EQ(canvas.image(), before);
}

TEST_F(CanvasFixture, BorderFillStopsAtTheBorderColour) {
    canvas.setPenColor(0x000000);
    const std::array<TracePoint, 5> box{{{20, 20}, {60, 20}, {60, 50}, {20, 50}, {20, 20}}};
    canvas.polyline(box);
    canvas.setPixel(40, 35, 0x00FF00);  // an island of another colour inside is filled too
    canvas.floodFillBorder(40, 30, 0x000000, 0x0000FF);
    EXPECT_EQ(canvas.pixel(40, 35), 0x0000FFu);
    EXPECT_EQ(canvas.pixel(21, 21), 0x0000FFu);
    EXPECT_EQ(canvas.pixel(20, 30), 0x000000u);
    EXPECT_EQ(canvas.pixel(10, 10), kBg);
    EXPECT_EQ(count(0x0000FF), 39 * 29);
    // Starting on the border colour fills nothing.
    canvas.floodFillBorder(20, 20, 0x000000, 0xFF0000);
    EXPECT_EQ(count(0xFF0000), 0);
}

TEST_F(CanvasFixture, TextWrittenAgainInTheBackgroundLeavesNothing) {
    const QImage before = canvas.image().copy();
    canvas.drawText(QStringLiteral("0.5ms 12.5MS/s"), 4, 3, 0x400080, kBg);
    EXPECT_GT(count(0x400080), 20);
    // No antialiasing: only the text colour and the background.
    EXPECT_EQ(count(0x400080) + count(kBg), 120 * 80);
    canvas.drawText(QStringLiteral("0.5ms 12.5MS/s"), 4, 3, kBg, kBg);
    EXPECT_EQ(canvas.image(), before);
}

// Transparent text leaves the picture between its letters; opaque text covers its cell.
TEST_F(CanvasFixture, TransparentTextKeepsWhatIsUnderItsCell) {
    constexpr Color kGrid = 0x808080;
    const auto gridLeft = [this] {
        int n = 0;
        for (int x = 0; x < canvas.width(); ++x) n += canvas.pixel(x, 8) == kGrid;
        return n;
    };
    for (int x = 0; x < canvas.width(); ++x) canvas.setPixel(x, 8, kGrid);
    canvas.drawText(QStringLiteral("Hello"), 4, 3, 0x400080, std::nullopt);
    const int underTransparent = gridLeft();
    EXPECT_GT(count(0x400080), 10);
    EXPECT_GT(underTransparent, canvas.width() - 25);  // only the letters' own pixels hide it
    EXPECT_EQ(count(0x400080) + count(kBg) + count(kGrid), 120 * 80);

    canvas.drawText(QStringLiteral("Hello"), 4, 3, 0x400080, kBg);
    EXPECT_LT(gridLeft(), underTransparent - 10);  // the cell's background covers the line
}

// A shallow copy of the image (a widget or a saved picture) keeps what it showed.
TEST_F(CanvasFixture, CopiesOfTheImageAreNotDrawnOn) {
    canvas.setPixel(1, 1, 0x000000);
    const QImage shown = canvas.image();
    canvas.setPixel(2, 2, 0x000000);
    canvas.line(0, 10, 50, 10);
    EXPECT_EQ(shown.pixel(2, 2) & 0xFFFFFFu, 0xFFFFF5u);
    EXPECT_EQ(shown.pixel(1, 1) & 0xFFFFFFu, 0u);
    EXPECT_EQ(canvas.pixel(2, 2), 0u);
}

}  // namespace
}  // namespace vaskoria

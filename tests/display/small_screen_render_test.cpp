// The DQ710 builds' graticule and trace on the raster canvas.

#include "display/render/small_screen_render.h"

#include <gtest/gtest.h>

#include "tests/support/gui_app.h"

namespace vaskoria {
namespace {

using namespace small_screen;

// Background, dark pen and bright pen all differ, so one pixel read tells which of them was drawn
// last.
ScreenColors colours() {
    ScreenColors c;
    c.ColorBackground = 0x102030;
    c.DarkGridPen = 0x404040;
    c.BrightGridPen = 0x909090;
    return c;
}

TEST(SmallScreenRender, GraticuleTicksAndBorderOnScreenAndForPrint) {
    testing::ensureGuiApp();
    const Geometry g = geometry();
    const ScreenColors c = colours();
    RasterCanvas canvas(kImageWidth, kImageHeight);
    drawGrid(canvas, g, c, {});
    EXPECT_EQ(canvas.pixel(5, 5), c.ColorBackground);
    // Vertical lines are 48 pixels apart and horizontal ones 32, so y0 + 10 meets no horizontal
    // line.
    EXPECT_EQ(canvas.pixel(g.x0 + 48, g.y0 + 10), c.DarkGridPen);    // a vertical line
    EXPECT_EQ(canvas.pixel(g.x0 + 10, g.y0 + 64), c.DarkGridPen);    // a horizontal line
    EXPECT_EQ(canvas.pixel(g.x0 + 480, g.y0 + 256), c.DarkGridPen);  // the last crossing
    // The first tick is at x0 + 9; it covers y0 + 127, next to the centre line at y0 + 128, but
    // does not reach y0 + 125.
    EXPECT_EQ(canvas.pixel(g.x0 + 9, g.y0 + 127), c.DarkGridPen);    // centre-line tick
    EXPECT_EQ(canvas.pixel(g.x0 + 9, g.y0 + 125), c.ColorBackground);
    EXPECT_EQ(canvas.pixel(g.x0 + 242, g.y0 + 6), c.DarkGridPen);  // centre-column tick
    EXPECT_EQ(canvas.pixel(g.x0 + 242, g.y0 + 8), c.ColorBackground);
    EXPECT_EQ(canvas.pixel(g.x0 + 5, g.y0 + 10), c.ColorBackground);
    // The border runs one pixel outside the graticule and is bright even when the inner lines are
    // dark.
    for (const auto& [x, y] : {std::pair{g.x0 - 1, g.y0 + 100}, std::pair{g.x0 + 481, g.y0 + 100},
                               std::pair{g.x0 + 200, g.y0 - 1}, std::pair{g.x0 + 200, g.y0 + 257}})
        EXPECT_EQ(canvas.pixel(x, y), c.BrightGridPen) << x << "," << y;

    drawGrid(canvas, g, c, {.brightGrid = true});
    EXPECT_EQ(canvas.pixel(g.x0 + 48, g.y0 + 10), c.BrightGridPen);
    // For print the border takes the same pen as the inner lines.
    drawGrid(canvas, g, c, {.printColors = true});
    EXPECT_EQ(canvas.pixel(5, 5), kPrintBackground);
    EXPECT_EQ(canvas.pixel(g.x0 + 48, g.y0 + 10), kPrintGridPen);
    EXPECT_EQ(canvas.pixel(g.x0 - 1, g.y0 + 100), kPrintGridPen);
}

TEST(SmallScreenRender, AClippedTraceLiesOnTheBorderWhichIsDrawnAgain) {
    testing::ensureGuiApp();
    const Geometry g = geometry();
    const ScreenColors c = colours();
    RasterCanvas canvas(kImageWidth, kImageHeight);
    drawGrid(canvas, g, c, {});
    std::vector<TracePoint> points{
        {g.x0, g.yOf(128)}, {g.x0 + 10, g.yOf(0)}, {g.x0 + 40, g.yOf(0)}, {g.x0 + 60, g.yOf(128)}};
    // Moves the points in place, so it has to come before drawTrace; the stretch at count 0 then
    // lies on the bottom border row, y0 + 257.
    onBorders(points, g);
    canvas.setPenColor(0x0000FF);
    canvas.setPenMode(PenMode::NotXor);
    drawTrace(canvas, points, g, c, false);
    // Column 25 is inside the flat stretch from 10 to 40, where the trace covered the border.
    EXPECT_EQ(canvas.pixel(g.x0 + 25, g.y0 + 257), c.BrightGridPen);  // the border again
    // Halfway down the slope from 128 to 0. Not-xor mixes the pen with what is beneath, so only a
    // change from the background is checked.
    EXPECT_NE(canvas.pixel(g.x0 + 5, g.yOf(64)), c.ColorBackground);  // the slope is drawn
    // drawTrace must hand back the caller's pen colour and mode, although it redraws the border in
    // another colour.
    EXPECT_EQ(canvas.penColor(), 0x0000FFu);
    EXPECT_EQ(canvas.penMode(), PenMode::NotXor);
}

}  // namespace
}  // namespace vaskoria

/*
 * Draws in two stages: drawGrid fills the canvas and lays lines, ticks and border, then drawTrace
 * puts a trace over them and repairs the top and bottom border rows. Both take their positions
 * from the Geometry passed in, so one picture needs the same values in both calls.
 */
#include "display/render/small_screen_render.h"

namespace vaskoria::small_screen {

namespace {

// The first matching style wins: with printGrid and printColors both set the lines are grey,
// though the ground is still white.
Color gridPen(const ScreenColors& colors, const GridStyle& style) {
    if (style.printGrid) return kGreyGridPen;
    if (style.printColors) return kPrintGridPen;
    return style.brightGrid ? colors.BrightGridPen : colors.DarkGridPen;
}

}  // namespace

void drawGrid(RasterCanvas& canvas, const Geometry& g, const ScreenColors& colors,
              const GridStyle& style) {
    const Color ground = style.printColors ? kPrintBackground : colors.ColorBackground;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) canvas.setPixel(x, y, ground);

    const Grid lines = grid(g);
    canvas.setPenMode(PenMode::Copy);
    canvas.setPenColor(gridPen(colors, style));
    for (int y : lines.horizontalLines) canvas.line(g.x0, y, g.x0 + kColumns, y);
    for (int x : lines.verticalLines) canvas.line(x, g.y0, x, g.y0 + 257);
    for (int x : lines.centreLineTicks) canvas.line(x, g.y0 + 126, x, g.y0 + 131);
    for (int y : lines.centreColumnTicks) canvas.line(g.x0 + 238, y, g.x0 + 243, y);

    // On the display the border is bright even around a dark grid; in a printed picture it takes
    // the grid's own pen.
    const bool printing = style.printColors || style.printGrid;
    canvas.setPenColor(printing ? gridPen(colors, style) : colors.BrightGridPen);
    const int left = g.x0 - 1, top = g.y0 - 1, right = g.x0 + kColumns, bottom = g.y0 + 257;
    canvas.moveTo(left, top);
    canvas.lineTo(left, bottom);
    canvas.lineTo(right, bottom);
    canvas.lineTo(right, top);
    canvas.lineTo(left, top);
}

void drawTrace(RasterCanvas& canvas, std::span<const TracePoint> points, const Geometry& g,
               const ScreenColors& colors, bool printColors) {
    canvas.polyline(points);
    // Saved for the end of the method, because the border needs its own colour and plain copy mode
    // whatever the trace was drawn with.
    const Color pen = canvas.penColor();
    const PenMode mode = canvas.penMode();
    canvas.setPenMode(PenMode::Copy);
    canvas.setPenColor(printColors ? kPrintGridPen : colors.BrightGridPen);
    canvas.line(g.x0, g.y0 - 1, g.x0 + kGraticuleWidth, g.y0 - 1);
    canvas.line(g.x0, g.y0 + 257, g.x0 + kGraticuleWidth, g.y0 + 257);
    canvas.setPenColor(pen);
    canvas.setPenMode(mode);
}

}  // namespace vaskoria::small_screen

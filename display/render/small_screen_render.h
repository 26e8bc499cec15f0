#pragma once
// Drawing of the DQ710 builds' one-channel screen on the shared raster canvas: the graticule
// with its centre-line ticks and border (`DoGrid`'s grid), and a trace as one polyline whose
// clipped parts lie on the border, the border drawn again over it (`Kayran_Piirto`).

#include <span>

#include "display/core/small_screen_display.h"
#include "display/render/raster_canvas.h"
#include "engine/core/screen_colors.h"

namespace vaskoria::small_screen {

struct GridStyle {
    bool brightGrid = false;   // "Bright &Grid" checked
    bool printColors = false;  // drawing for the printer: white ground, silver grid
    bool printGrid = false;    // the grey grid of a black-and-white picture
};

inline constexpr Color kPrintBackground = 0xFFFFFF;
inline constexpr Color kPrintGridPen = 0xC0C0C0;  // silver
inline constexpr Color kGreyGridPen = 0x808080;

// The ground, the 9 + 11 grid lines, the ticks on the two centre lines and the border.
void drawGrid(RasterCanvas& canvas, const Geometry& g, const ScreenColors& colors,
              const GridStyle& style);

// The trace in `pen` and `mode`; the top and bottom border lines are drawn again in copy mode
// and the pen is left as it was.
void drawTrace(RasterCanvas& canvas, std::span<const TracePoint> points, const Geometry& g,
               const ScreenColors& colors, bool printColors);

}  // namespace vaskoria::small_screen

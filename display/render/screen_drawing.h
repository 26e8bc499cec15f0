#pragma once
// The drawing both oscilloscope screens share, the main screen and the big screen: the
// graticule, the trigger and ground marks, and one trace from the capture frame to the canvas.
// Each screen passes its own corner and sizes; the pixels are the same drawing at the two
// scales.

#include <array>
#include <cstdint>

#include "display/core/trace_builder.h"
#include "display/render/persistence_image.h"
#include "display/render/raster_canvas.h"
#include "engine/core/front_panel.h"
#include "engine/core/screen_colors.h"

namespace vaskoria {

class PanelControls;
struct AcquisitionPanelState;
struct ScopeState;

// The graticule of one screen from its corner (x0, y0).
struct GraticuleLayout {
    int width = 650;        // graticule pixels across; the right frame line is one further
    int divY = 32;          // pixels a vertical division
    int columnLines = 13;   // vertical division lines after the first, 50 pixels apart
    int lineEnd = 257;      // where the vertical lines end, from y0
    int frameBottom = 257;  // the bottom frame line, from y0
    int centreTicks = 64;   // centre-line ticks after the first, 10 pixels apart
    int centreTop = 126;    // rows of the centre-line ticks, from y0
    int centreBottom = 131;
    std::array<int, 40> rowTicks{};  // the edge ticks down the graticule, five a division
};

// The five ticks a division on 32-pixel divisions, 6 and 7 pixels apart alternately; also the
// ticks across the XY plot on both screens.
std::array<int, 40> mainScreenTicks();

// Grid lines and ticks in the grid colour, then the frame (and the XY plot's) in the bright
// grid colour. The XY plot keeps the main screen's width and takes the screen's height.
void drawGraticule(RasterCanvas& canvas, const ScopeState& state, int x0, int y0,
                   const GraticuleLayout& layout);

// The colour of a trigger pen: the trace pens of the channels, the math pen for "Ext".
uint32_t triggerPenColour(const ScreenColors& colors, TriggerPen pen);

// The trigger point, record sample 1024, as a short thick line up from `bottom`: the drawing
// steps walk from the view start until the sample position reaches it.
void drawTriggerPoint(RasterCanvas& canvas, const AcquisitionPanelState& panel, int x0, int width,
                      int bottom, uint32_t pen);

// The trigger level's two short rows at the left edge, `scale` pixels a level; an inverted
// trigger channel counts the level up from `invertedTop`. Nothing while a math trace alone is
// shown.
void drawTriggerLevel(RasterCanvas& canvas, const ScopeState& state, int x0, int y0, int scale,
                      int invertedTop);

// The ground mark "1" or "2" left of the graticule at row `y`.
void drawGroundMarker(RasterCanvas& canvas, int channel, int x0, int y, uint32_t pen);

// The point list of one channel's trace as the panel asks for it, with the final corrections.
// `ch1Drawn`: a math trace keeps the scale it was drawn with until it is erased.
void buildTrace(TraceBuilder& builder, const CaptureFrame& frame, const ScopeState& state,
                const PanelControls& controls, int channel, bool ch1Drawn, MathScale& mathScale,
                TracePoints& points);

// Where a finished trace goes and how it is drawn.
struct TracePlot {
    int channel = 1;
    bool persist = false;  // "Persist" is down
    bool erasing = false;  // the trace is on the screen: this drawing takes it off
    ScreenLook look;
    int width = 650;        // graticule pixels across
    int frameBottom = 257;  // the bottom frame line, from the corner
};

// Puts a finished trace on the canvas with the current pen: dots or a joined line, in its
// true colour under infinite persistence, into the graded or variable image when it is
// erased; then the frame lines the rail points lie on again.
void plotTrace(RasterCanvas& canvas, PersistenceImage& persistence, const ScopeState& state,
               const TracePoints& points, const TracePlot& plot);

}  // namespace vaskoria

/*
 * Paints the scope screen's graticule, trigger and ground markers and traces onto a RasterCanvas.
 * The functions keep no state: geometry, scope state and pens come in as arguments, and what must
 * outlast a call, such as the math scale and the point list, belongs to the caller. A trace takes
 * two steps: buildTrace turns a capture frame into finished screen points, then plotTrace puts
 * those points on the canvas and, where persistence asks for it, into the persistence image. The
 * graticule is painted in copy mode and must be there before the markers, which are put on and
 * taken off by identical not-xor calls.
 */
#include "display/render/screen_drawing.h"

#include "display/core/colour_sets.h"
#include "display/core/persistence_core.h"
#include "engine/core/control_ids.h"
#include "engine/core/panel_controls.h"
#include "engine/core/scope_state.h"
#include "platform/core/numeric.h"

namespace vaskoria {

// Spreads 40 tick offsets over four 64-pixel divisions, ten to a division. Pairs 13 pixels apart
// with a second tick 6 further on approximate an even 6.4-pixel spacing in whole pixels: 0, 6, 13,
// 19 and so on to 58, then 64 starts the next division. The last offset is 192 + 52 + 6 = 250.
std::array<int, 40> mainScreenTicks() {
    std::array<int, 40> ticks{};
    size_t t = 0;
    for (int g = 0; g < 4; ++g)
        for (int p = 0; p < 5; ++p)
            for (int q : {0, 6}) ticks[t++] = 64 * g + 13 * p + q;
    return ticks;
}

// Copy mode overwrites whatever lies under the lines. A not-xor item still on the image would lose
// pixels here, and its later erasing redraw would leave marks instead of removing it. The pen is
// left in the bright frame colour, so callers set their own afterwards.
void drawGraticule(RasterCanvas& canvas, const ScopeState& state, int x0, int y0,
                   const GraticuleLayout& layout) {
    const ScreenColors& c = state.colors;
    const DisplayState& d = state.display;
    const GraticuleLayout& L = layout;
    canvas.setPenColor(c.GridColor);
    canvas.setPenMode(PenMode::Copy);
    canvas.setPenWidth(1);

    // NoMath overrides the XY flag, here as in buildTrace, so the grid and the trace agree on the
    // layout.
    const bool xy = d.MathXY && !d.NoMath;
    if (!xy) {
        for (int i = 0; i <= 8; ++i)
            canvas.line(x0, y0 + L.divY * i, x0 + L.width + 1, y0 + L.divY * i);
        for (int i = 0; i <= L.columnLines; ++i)
            canvas.line(x0 + 50 * i, y0, x0 + 50 * i, y0 + L.lineEnd);
        for (int k = 0; k <= L.centreTicks; ++k)
            canvas.line(x0 + 10 * k, y0 + L.centreTop, x0 + 10 * k, y0 + L.centreBottom);
        for (int tick : L.rowTicks) {
            canvas.line(x0 + 1, y0 + tick, x0 + 4, y0 + tick);
            canvas.line(x0 + L.width - 3, y0 + tick, x0 + L.width, y0 + tick);
        }
    } else {
        // The XY layout is a narrower field from x0 + 197 to x0 + 454 inside the full-width frame,
        // with columns 32 pixels apart.
        for (int i = 0; i <= 8; ++i)
            canvas.line(x0 + 197, y0 + L.divY * i, x0 + 454, y0 + L.divY * i);
        for (int i = 0; i <= 7; ++i)
            canvas.line(x0 + 197 + 32 * i, y0, x0 + 197 + 32 * i, y0 + L.lineEnd);
        // The closing column is drawn separately because the 32-pixel step would put it at 453,
        // one pixel short of the field's edge at 454.
        canvas.line(x0 + 454, y0, x0 + 454, y0 + L.lineEnd);
        for (int tick : mainScreenTicks())
            canvas.line(x0 + 197 + tick, y0 + L.centreTop, x0 + 197 + tick, y0 + L.centreBottom);
        for (int tick : L.rowTicks) canvas.line(x0 + 323, y0 + tick, x0 + 328, y0 + tick);
    }

    const int bottom = y0 + L.frameBottom;
    // Frames lie one pixel outside the grid area, so traces and grid lines within the area do not
    // touch them.
    canvas.setPenColor(c.BrightGridPen);
    if (xy) {
        const std::array<TracePoint, 5> inner{{{x0 + 196, y0 - 1},
                                               {x0 + 196, bottom},
                                               {x0 + 455, bottom},
                                               {x0 + 455, y0 - 1},
                                               {x0 + 197, y0 - 1}}};
        canvas.polyline(inner);
    }
    const int right = x0 + L.width + 1;
    const std::array<TracePoint, 5> outer{
        {{x0 - 1, y0 - 1}, {x0 - 1, bottom}, {right, bottom}, {right, y0 - 1}, {x0 - 1, y0 - 1}}};
    canvas.polyline(outer);
}

// The return after the switch covers a value outside the enumerators; it gives the same colour as
// Ext.
uint32_t triggerPenColour(const ScreenColors& colors, TriggerPen pen) {
    switch (pen) {
        case TriggerPen::Ch1:
            return colors.Ch1TracePen;
        case TriggerPen::Ch2:
            return colors.Ch2TracePen;
        case TriggerPen::Ext:
            return colors.Math1XorPen;
    }
    return colors.Math1XorPen;
}

// Finds the trigger's column by walking from the left edge, zoom pixels and step samples at a
// time, until the rounded sample reaches kTriggerSample. A view starting 10 samples before it,
// with step 1 and zoom 2, gives d = 20. Calling again with the same state and pen erases the mark,
// so the view must not change between the two calls.
void drawTriggerPoint(RasterCanvas& canvas, const AcquisitionPanelState& panel, int x0, int width,
                      int bottom, uint32_t pen) {
    const bool logic = panel.LogicAnalyzerMode != 0;
    // A zoom of at least 1 makes d grow on each pass, so the loop ends at the width limit even if
    // the trigger sample is never reached.
    const int zoom = panel.ZoomStep > 0 ? panel.ZoomStep : 1;
    const double step = logic ? panel.SampleStepPx / 8 : panel.SampleStepPx;
    double p = logic ? panel.CapturedViewStart : panel.ViewStartSample;
    int64_t a = roundHalfEven(p);
    int d = 0;
    while (a < kTriggerSample && d < x0 + width + 1) {
        d += zoom;
        p += step;
        // Only the index is rounded; p keeps its fraction, so rounding errors do not add up across
        // the screen.
        a = roundHalfEven(p);
    }
    // d is 0 when the trigger lies at or before the first sample shown, and exceeds width when it
    // lies beyond the right edge; neither has a column to mark.
    if (d == 0 || d > width) return;
    canvas.setPenColor(pen);
    canvas.setPenMode(PenMode::NotXor);
    canvas.setPenWidth(2);
    canvas.line(x0 + d, bottom, x0 + d, bottom - 6);
    canvas.setPenWidth(1);
}

// Uses the pen colour the caller has set. Without inversion, level 100 at scale 1 gives rows y0 +
// 101 and y0 + 102; inverted, it counts upwards from invertedTop, which is already a canvas
// coordinate and gets no y0.
void drawTriggerLevel(RasterCanvas& canvas, const ScopeState& state, int x0, int y0, int scale,
                      int invertedTop) {
    const DisplayState& d = state.display;
    canvas.setPenWidth(1);
    canvas.setPenMode(PenMode::NotXor);
    // With math on and neither channel inverted, no level mark is drawn.
    if (!(d.NoMath || d.InvertCh2 || d.InvertCh1)) return;
    const uint8_t source = state.panel.TriggerSource;
    // Only the inversion of the channel that supplies the trigger flips the mark, under the same
    // condition buildTrace uses to flip that channel's trace.
    const bool inverted = !d.NoMath && ((source == kTriggerSourceCh2 && d.InvertCh2) ||
                                        (source == kTriggerSourceCh1 && d.InvertCh1));
    const int level = state.panel.TriggerLevel;
    const int first = inverted ? invertedTop - scale * level : y0 + scale * level + 1;
    for (int y : {first, first + 1}) canvas.line(x0, y, x0 + 5, y);
}

// Draws a small figure 1 or 2 just left of the graticule, around row y; any channel other than 1
// gets the 2. A second identical call removes it.
void drawGroundMarker(RasterCanvas& canvas, int channel, int x0, int y, uint32_t pen) {
    canvas.setPenMode(PenMode::NotXor);
    canvas.setPenWidth(1);
    canvas.setPenColor(pen);
    if (channel == 1) {
        const std::array<TracePoint, 3> one{{{x0 - 9, y - 2}, {x0 - 8, y - 3}, {x0 - 8, y + 4}}};
        canvas.polyline(one);
    } else {
        const std::array<TracePoint, 7> two{{{x0 - 6, y - 2},
                                             {x0 - 5, y - 3},
                                             {x0 - 4, y - 3},
                                             {x0 - 3, y - 2},
                                             {x0 - 3, y},
                                             {x0 - 6, y + 3},
                                             {x0 - 2, y + 3}}};
        canvas.polyline(two);
    }
}

// Picks one builder by mode: spectrum first, then sum, difference or XY, then the plain, smoothed
// or interpolated trace. The points are not ready for plotting until finish has run at the end.
void buildTrace(TraceBuilder& builder, const CaptureFrame& frame, const ScopeState& state,
                const PanelControls& controls, int channel, bool ch1Drawn, MathScale& mathScale,
                TracePoints& points) {
    const DisplayState& d = state.display;
    const AcquisitionPanelState& panel = state.panel;
    int base = channel == 1 ? kCh1Base : kCh2Base;
    if (d.SpectrumMode) {
        builder.spectrum(frame, base, panel.DrawSampleCount, panel.ViewStartSample, d.FftZoomStep,
                         points);
    } else {
        const bool mathMode = !d.NoMath && (d.MathXY || d.MathSum || d.MathDiff);
        if (mathMode) base = kCh2Base;
        // A math trace is drawn plain.
        const int mode = mathMode ? 0 : panel.InterpolationMode;
        const int start = panel.ViewStartSample;
        if (mode == 0) {
            // The scale is recomputed only while channel 1 is not drawn. Otherwise the stored one
            // is reused, so an erasing redraw follows the same points even if the
            // volts-per-division codes have changed since.
            if (!d.NoMath && !ch1Drawn)
                mathScale = mathScaleFor(panel.Ch1VoltsDivCode, panel.Ch2VoltsDivCode);
            // Zoom and sample step take effect only on this path; the smoothed and interpolated
            // builders receive just the start sample.
            const HorizontalView view{start, panel.ZoomStep, panel.SampleStepPx};
            const bool join = d.DotJoin != 0;
            if (!d.NoMath && d.MathSum)
                builder.math(frame, MathTraceKind::Sum, mathScale, view, join, false, false,
                             points);
            else if (!d.NoMath && d.MathDiff)
                builder.math(frame, MathTraceKind::Difference, mathScale, view, join, false, false,
                             points);
            else if (!d.NoMath && d.MathXY)
                builder.math(frame, MathTraceKind::XY, mathScale, view, join,
                             controls.down("CheckBox4"), controls.down("CheckBox5"), points);
            else
                builder.plain(frame, base, view, join, points);
            if (panel.LogicAnalyzerMode) builder.trimLogicTail(points);
        } else if (mode == 3) {
            builder.smoothed(frame, base, 1, start, points);
        } else {
            const int a = mode == 1 ? 2 : 1;
            if (panel.DigitalDisplay)
                builder.linearInterpolated(frame, base, a, start, mode,
                                           panel.LogicAnalyzerMode != 0, points);
            else
                builder.sineInterpolated(frame, base, a, start, mode, points);
        }
    }

    TraceFinish finish;
    // The frozen shift applies only while acquisition is idle, and never to a spectrum.
    finish.applyFrozenShift = !d.SpectrumMode && panel.AcquisitionIdle;
    finish.frozenShift = channel == 1 ? panel.Ch1FrozenShift : panel.Ch2FrozenShift;
    finish.inverted = !d.NoMath && (channel == 1 ? d.InvertCh1 : d.InvertCh2);
    builder.finish(points, finish);
}

// Expects the caller's trace colour and pen mode on the canvas and puts both back before
// returning, so the draw and erase passes can share one setup.
void plotTrace(RasterCanvas& canvas, PersistenceImage& persistence, const ScopeState& state,
               const TracePoints& points, const TracePlot& plot) {
    const DisplayState& d = state.display;
    const auto kind = static_cast<PersistenceKind>(d.PersistenceMode);
    const bool infinite = plot.persist && kind == PersistenceKind::Infinite;
    const bool imageMode = plot.persist && (kind == PersistenceKind::IntensityGrading ||
                                            kind == PersistenceKind::Variable);
    const uint32_t savedColour = canvas.penColor();
    const PenMode savedMode = canvas.penMode();
    if (infinite) {
        // The trace's true colour in copy mode: the erasing redraw leaves it on the image.
        canvas.setPenColor(trueColour(savedColour, state.colors.ColorBackground));
        canvas.setPenMode(PenMode::Copy);
    }
    if (d.DotJoin || d.SpectrumMode) {
        // A joined trace with PersistenceReset clear draws no line, and it does not fall through
        // to the dots either, since the else belongs to the outer test.
        if (d.PersistenceReset) canvas.polyline(points.valid());
    } else if (!imageMode) {
        for (const TracePoint& p : points.valid()) canvas.plot(p.x, p.y);
    }
    // The graded and variable images keep their own hit counts at each screen's pixels.
    if (imageMode && plot.erasing) {
        if (kind == PersistenceKind::IntensityGrading) {
            PersistenceImage::Grading grading{d.PersistenceLowColor, d.PersistenceHighColor,
                                              d.PersistenceDuration, d.DotJoin != 0};
            persistence.addGraded(plot.channel, points.valid(), grading, plot.look, canvas);
        } else {
            persistence.addVariable(plot.channel, points.valid(), d.PersistenceDepthMask,
                                    d.DotJoin != 0, plot.look, canvas);
        }
    }

    // Rail points lie on the frame lines; the frame is painted over them again.
    const int x0 = plot.look.x0;
    const int y0 = plot.look.y0;
    // This must follow the trace on both passes: once the frame has covered a rail point, the
    // not-xor erase no longer cancels there, and repainting hides what it leaves.
    canvas.setPenColor(state.colors.BrightGridPen);
    canvas.setPenMode(PenMode::Copy);
    canvas.line(x0, y0 + plot.frameBottom, x0 + plot.width, y0 + plot.frameBottom);
    canvas.line(x0, y0 - 1, x0 + plot.width, y0 - 1);
    canvas.setPenColor(savedColour);
    canvas.setPenMode(savedMode);
}

}  // namespace vaskoria

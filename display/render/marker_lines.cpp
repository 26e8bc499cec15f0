/*
 * Draws the measuring markers of one screen, lets the mouse drag them and keeps their read-outs
 * current, in scope and in spectrum mode. Lines use a not-xor pen, so drawing the same line again
 * in the same colour restores the picture; `solidDrawn_` and `FftMarkerLineOn` record what is
 * there, so that no line is toggled once too often. `press` turns the nearest marker solid, `move`
 * shifts it and refreshes its read-out, `release` leaves it dotted. Positions and the texts last
 * written live in `places_`, because a text is erased by writing the same string again in the
 * background colour.
 */
#include "display/render/marker_lines.h"

#include <algorithm>

#include "display/core/waveform_measurements.h"
#include "display/render/raster_canvas.h"
#include "engine/core/scope_state.h"
#include "platform/ui/qt_text.h"

namespace vaskoria {

namespace {

// A marker at rest: three pixels on, three off.
constexpr int kDotOn = 3;
// The pattern is counted from the line's first pixel inside the frame, not from the last point
// drawn, so a second pass hits exactly the same pixels and erases the dots. Offsets 0 to 2 are
// plotted, 3 to 5 skipped, 6 is plotted again.
constexpr int kDotPeriod = 6;

}  // namespace

MarkerLines::MarkerLines(ScopeState& state, const ModelProfile& profile, MarkerPlaces places,
                         MarkerScreen screen)
    : state_(state), profile_(profile), places_(places), screen_(std::move(screen)) {}

void MarkerLines::write(const std::string& text, int x, int y, uint32_t colour) {
    screen_.write(qs(text), x, y, colour);
}

// The hook is optional. It runs before the level marker positions are read, so whatever it changes
// in them already counts for the lines and the read-out that follow.
void MarkerLines::levelMarkersFollow() {
    if (screen_.beforeLevelMarkers) screen_.beforeLevelMarkers();
}

// ---------------------------------------------------------------------------------------
// Lines

uint32_t MarkerLines::markerPen() const {
    return state_.colors.MarkerXorPen;
}

// Channel 1 owns the level markers whenever it is on, even with both channels on; channel 2 only
// takes over when it is off. A line must be erased in the colour it was drawn with, so erase the
// markers before switching the channels.
uint32_t MarkerLines::levelPen() const {
    return state_.display.Ch1On ? state_.colors.Ch1TracePen : state_.colors.Ch2TracePen;
}

// Not-xor gives ~(screen ^ pen), and doing it twice gives back the screen. For one byte, screen
// 0x0F with pen 0x3C becomes 0xCC, and 0xCC with 0x3C becomes 0x0F again. Every marker line needs
// this call first, since the canvas may still hold another pen.
void MarkerLines::usePen(uint32_t colour) {
    RasterCanvas& canvas = *screen_.canvas;
    canvas.setPenColor(colour);
    canvas.setPenMode(PenMode::NotXor);
    canvas.setPenWidth(1);
}

// Toggles a line rather than setting it: the same x and style must be passed to remove it. A solid
// line does not erase a dotted one, so the two styles have to be undone separately.
void MarkerLines::verticalLine(int x, bool dotted) {
    const MarkerFrame f = screen_.frame();
    RasterCanvas& canvas = *screen_.canvas;
    const int top = f.y0 + 1;
    if (!dotted) {
        canvas.line(x, top, x, f.bottom);
    } else {
        for (int y = top; y < f.bottom; ++y)
            if ((y - top) % kDotPeriod < kDotOn) canvas.plot(x, y);
    }
    // Called without a test, unlike the optional hooks, so the screen must supply this handler.
    screen_.changed();
}

void MarkerLines::horizontalLine(int y, bool dotted) {
    const MarkerFrame f = screen_.frame();
    RasterCanvas& canvas = *screen_.canvas;
    const int left = f.x0 + 1;
    if (!dotted) {
        canvas.line(left, y, f.right, y);
    } else {
        for (int x = left; x < f.right; ++x)
            if ((x - left) % kDotPeriod < kDotOn) canvas.plot(x, y);
    }
    screen_.changed();
}

// Toggles all four scope markers at their stored positions. A second call removes them, provided
// that neither the positions, the colours nor the mode have changed in between.
void MarkerLines::kursorit() {
    const DisplayState& d = state_.display;
    if (d.SpectrumMode || !d.DsoMarkersOn) return;
    usePen(levelPen());
    horizontalLine(places_.VoltMarker1Y, true);
    horizontalLine(places_.VoltMarker2Y, true);
    usePen(markerPen());
    verticalLine(places_.TimeMarker1X, true);
    verticalLine(places_.TimeMarker2X, true);
}

void MarkerLines::fft_kursorit() {
    const DisplayState& d = state_.display;
    if (!d.SpectrumMode || !d.FftMarkersFv) return;
    levelMarkersFollow();
    usePen(levelPen());
    horizontalLine(places_.FftMarker1Y, true);
    horizontalLine(places_.FftMarker2Y, true);
}

// Shows the frequency marker unless it is already on; a second not-xor pass would wipe it. The
// column is worked out afresh from the bin, so the marker stays on its frequency when the view
// start or the zoom changes.
void MarkerLines::fft_viiva_on() {
    const DisplayState& d = state_.display;
    if (!d.FftMarkersFv || places_.FftMarkerLineOn || !d.SpectrumMode) return;
    const MarkerFrame f = screen_.frame();
    places_.FftMarkerX = fftMarkerColumn(places_.FftMarkerBin, f.x0, state_.panel.ViewStartSample,
                                         d.FftZoomStep, f.width);
    // Column 0 means there is nothing to draw. The flag stays off, so `fft_viiva_off` will not
    // toggle a line that was never put there.
    if (places_.FftMarkerX == 0) return;
    usePen(markerPen());
    verticalLine(places_.FftMarkerX, true);
    places_.FftMarkerLineOn = 1;
}

// Erases at the stored column, not at one recomputed from the bin, so it still finds the line
// after the view has moved. Call it before spectrum mode or the markers are switched off;
// otherwise it returns early and the line and its flag remain.
void MarkerLines::fft_viiva_off() {
    const DisplayState& d = state_.display;
    if (!d.FftMarkersFv || !places_.FftMarkerLineOn || !d.SpectrumMode) return;
    if (places_.FftMarkerX >= screen_.frame().x0) {
        usePen(markerPen());
        verticalLine(places_.FftMarkerX, true);
    }
    places_.FftMarkerLineOn = 0;
}

// The way back from column to bin, needed after a drag. The bin is what `fft_viiva_on` and the
// frequency read-out start from, so it has to be updated before either of them is used.
void MarkerLines::updateFftMarkerBin() {
    places_.FftMarkerBin = fftMarkerBinAt(places_.FftMarkerX, screen_.frame().x0,
                                          state_.panel.ViewStartSample, state_.display.FftZoomStep);
}

// ---------------------------------------------------------------------------------------
// Read-outs

void MarkerLines::kursoriaika() {
    // Both old texts are erased before either new one is written, then the new strings are stored
    // for the next erase. Storing them earlier would erase the wrong glyphs and leave the old ones
    // on the screen.
    const DisplayState& d = state_.display;
    if (d.SpectrumMode || !d.DsoMarkersOn) return;
    const MarkerFrame f = screen_.frame();
    const AcquisitionPanelState& panel = state_.panel;
    // Either condition is enough: the mode flag, or the time base value 1 even when the flag is 0.
    const bool equivalent = panel.EquivalentTimeMode != 0 || panel.TimeDiv10ns == 1;
    const TimeReadout r = timeMarkerReadout(d.TimeDivText, places_.TimeMarker1X,
                                            places_.TimeMarker2X, f.x0, equivalent);
    const uint32_t bg = state_.colors.ColorBackground;
    const uint32_t fg = state_.colors.ColorTimeMarker;
    write(places_.TimeMarker1Text, f.x0 + 185, f.textLineY, bg);
    write(places_.TimeMarker2Text, f.x0 + 265, f.textLineY, bg);
    write(r.dt, f.x0 + 185, f.textLineY, fg);
    write(r.inverse, f.x0 + 265, f.textLineY, fg);
    places_.TimeMarker1Text = r.dt;
    places_.TimeMarker2Text = r.inverse;
}

void MarkerLines::kursorivoltit() {
    const DisplayState& d = state_.display;
    if (d.SpectrumMode || !d.DsoMarkersOn) return;
    const MarkerFrame f = screen_.frame();
    const AcquisitionPanelState& panel = state_.panel;
    const ChannelState& ch = state_.channels;
    const bool ch1 = d.Ch1On != 0;
    const bool math = !d.NoMath;
    const bool sumOrDiff = math && (d.MathSum || d.MathDiff);

    VoltReadoutInputs in;
    in.model = &profile_;
    in.voltsDivCode = ch1 ? panel.Ch1VoltsDivCode : panel.Ch2VoltsDivCode;
    // A sum or difference is read on the coarser of the two ranges. With 50 mV/div on channel 1
    // and 200 on channel 2, channel 2's code is used; equal ranges also give channel 2's code,
    // which then means the same scale.
    if (sumOrDiff)
        in.voltsDivCode = millivoltsPerDiv(profile_, panel.Ch1VoltsDivCode) >
                                  millivoltsPerDiv(profile_, panel.Ch2VoltsDivCode)
                              ? panel.Ch1VoltsDivCode
                              : panel.Ch2VoltsDivCode;
    in.probeFactor = ch1 ? ch.Ch1ProbeFactor : ch.Ch2ProbeFactor;
    // Channel 1's loaded ground decides for both channels whether the loaded or the live ground
    // levels are used, so the two loaded values have to be set together.
    const bool loaded = panel.LoadedCh1Ground != AcquisitionPanelState::kNoLoadedGround;
    in.groundRow = ch1 ? (loaded ? panel.LoadedCh1Ground : ch.Ch1GroundLevel)
                       : (loaded ? panel.LoadedCh2Ground : ch.Ch2GroundLevel);
    in.marker1Y = places_.VoltMarker1Y;
    in.marker2Y = places_.VoltMarker2Y;
    in.screenY0 = f.y0;
    in.math = math;
    in.pixelsPerDiv = f.pixelsPerDiv;
    const std::string text = voltMarkerReadout(in);

    const ScreenColors& c = state_.colors;
    const int T = f.textLineY;
    // The old text goes even when no new one follows, so the field turns blank once both markers
    // have left the graticule.
    write(places_.VoltMarkerText, f.x0, T, c.ColorBackground);
    if (places_.VoltMarker1Y > f.y0 || places_.VoltMarker2Y > f.y0) {
        if (!math) {
            write(text, f.x0, T, ch1 ? c.ColorCh1 : c.ColorCh2);
        } else {
            // Both writes go to the same place and the later colour stays on top: an inverted
            // channel within a sum ends up in `ColorMath1`. With math on but neither inversion,
            // sum nor difference, nothing is written.
            if (ch1 ? d.InvertCh1 : d.InvertCh2) write(text, f.x0, T, c.ColorMath2);
            if (d.MathSum || d.MathDiff) write(text, f.x0, T, c.ColorMath1);
        }
    }
    places_.VoltMarkerText = text;
}

void MarkerLines::kursoritaajuus() {
    const DisplayState& d = state_.display;
    if (!d.SpectrumMode || !d.FftMarkersFv) return;
    const MarkerFrame f = screen_.frame();
    // The text comes from the bin, not from the column, so `updateFftMarkerBin` must run first
    // after a move. The column only decides whether the text is shown.
    const std::string text =
        frequencyMarkerReadout(state_.panel.TimeDiv10ns, places_.FftMarkerBin, d.FftLogScale != 0);
    write(places_.FftFrequencyMarkerText, f.x0 + 125, f.textLineY, state_.colors.ColorBackground);
    if (places_.FftMarkerX >= f.x0)
        write(text, f.x0 + 125, f.textLineY, state_.colors.ColorTimeMarker);
    places_.FftFrequencyMarkerText = text;
}

void MarkerLines::kursoridb() {
    const DisplayState& d = state_.display;
    if (!d.SpectrumMode || !d.FftMarkersFv) return;
    levelMarkersFollow();
    const MarkerFrame f = screen_.frame();
    const bool ch1 = d.Ch1On != 0;
    LevelReadoutInputs in;
    in.model = &profile_;
    in.voltsDivCode = ch1 ? state_.panel.Ch1VoltsDivCode : state_.panel.Ch2VoltsDivCode;
    in.probeDb = ch1 ? state_.channels.Ch1ProbeDb : state_.channels.Ch2ProbeDb;
    in.marker1Y = places_.FftMarker1Y;
    in.marker2Y = places_.FftMarker2Y;
    in.screenY0 = f.y0;
    // Without a density source the read-out is the plain level.
    in.density = screen_.density && screen_.density();
    in.traceTimeDiv10ns = state_.panel.TraceTimeDiv10ns;
    in.densityCorrectionDb = state_.spectrum.FftDensityCorrDb;
    in.pixelsPerDiv = f.pixelsPerDiv;
    const std::string text = levelMarkerReadout(in);

    write(places_.FftLevelMarkerText, f.x0, f.textLineY, state_.colors.ColorBackground);
    const int m1 = places_.FftMarker1Y;
    const int m2 = places_.FftMarker2Y;
    const bool absolute = m1 < f.y0 || m2 < f.y0;
    // False only when both markers lie above the graticule. With y0 = 21, markers at 0 and 100
    // make `absolute` true but the text is still shown; 0 and 0 hide it.
    const bool shown = !absolute || m1 >= f.y0 || m2 >= f.y0;
    if (shown)
        write(text, f.x0, f.textLineY, ch1 ? state_.colors.ColorCh1 : state_.colors.ColorCh2);
    places_.FftLevelMarkerText = text;
}

// Repaints the stored texts without computing or erasing anything, so changed texts need
// `wipeTexts` before and their read-out methods run first. `at` converts the layout's columns to
// this screen; X0 and T come from the frame and are already in its coordinates, so they bypass it.
void MarkerLines::writeTexts(const std::function<int(int)>& at) {
    const DisplayState& d = state_.display;
    const ScreenColors& c = state_.colors;
    const ScreenDrawState& s = state_.screen;
    const MarkerPlaces& m = places_;
    const ScreenReadoutPlaces& p = profile_.screen.places;
    const MarkerFrame f = screen_.frame();
    const int X0 = f.x0;
    const int Y0 = f.y0;
    const int T = f.textLineY;
    const auto put = [this](const std::string& text, int x, int y, uint32_t colour) {
        write(text, x, y, colour);
    };

    if (d.SpectrumMode) {
        put(s.SpanText, at(p.span), p.spanY, c.ColorTimeMarker);
        // A spectrum belongs to one channel, so just one volts label is written, channel 1's if
        // that channel is on.
        if (d.Ch1On) put(d.Ch1VoltsDivText, at(10), 3, c.ColorCh1);
        if (!d.Ch1On) put(d.Ch2VoltsDivText, at(70), 3, c.ColorCh2);
        if (d.FftMarkersFv && m.FftMarkerX >= X0)
            put(m.FftFrequencyMarkerText, at(p.spectrumFrequency), T, c.ColorTimeMarker);
        if (d.FftMarkersFv && (m.FftMarker1Y >= Y0 || m.FftMarker2Y >= Y0)) {
            put(m.FftLevelMarkerText, X0, T, d.Ch1On ? c.ColorCh1 : c.ColorCh2);
            put(m.FftFrequencyMarkerText, at(p.spectrumFrequency), T, c.ColorTimeMarker);
        }
        return;
    }

    const bool math = !d.NoMath;
    put(d.TimeDivText, at(p.timeDiv), 3, c.ColorTimeMarker);
    if (d.ShowSampleRate) put(d.SampleRateText, at(p.sampleRate), 3, c.ColorTimeMarker);
    if (d.Ch1On) {
        put(d.Ch1VoltsDivText, at(10), 3, c.ColorCh1);
        // Written over the normal label at the same spot, so the math colour is what remains for
        // an inverted channel.
        if (d.InvertCh1 && math) put(d.Ch1VoltsDivText, at(10), 3, c.ColorMath2);
        if (d.ShowRms) put(d.RmsReadoutText, at(p.rms), T, c.ColorCh1);
        if (d.ShowDbm) put(d.DbmReadoutText, at(p.dbm), T, c.ColorCh1);
    }
    if (d.Ch2On) {
        put(d.Ch2VoltsDivText, at(70), 3, c.ColorCh2);
        if (d.InvertCh2 && math) put(d.Ch2VoltsDivText, at(70), 3, c.ColorMath2);
    }
    // RMS and dBm have one place each. They take channel 2's colour only when channel 1 is off, so
    // the two branches never both write them.
    if (!d.Ch1On) {
        if (d.ShowRms) put(d.RmsReadoutText, at(p.rms), T, c.ColorCh2);
        if (d.ShowDbm) put(d.DbmReadoutText, at(p.dbm), T, c.ColorCh2);
    }
    if (d.DsoMarkersOn && (m.TimeMarker1X >= X0 || m.TimeMarker2X >= X0)) {
        put(m.TimeMarker1Text, at(p.dt), T, c.ColorTimeMarker);
        put(m.TimeMarker2Text, at(p.frequency), T, c.ColorTimeMarker);
    }
    if (d.DsoMarkersOn && (m.VoltMarker1Y >= Y0 || m.VoltMarker2Y >= Y0)) {
        put(m.VoltMarkerText, X0, T, d.Ch1On ? c.ColorCh1 : c.ColorCh2);
        // The order sets the final colour: channel first, then inversion, then sum or difference
        // on top.
        const bool ownerInverted = d.Ch1On ? d.InvertCh1 : d.InvertCh2;
        if (ownerInverted && math) put(m.VoltMarkerText, X0, T, c.ColorMath2);
        if ((d.MathSum || d.MathDiff) && math) put(m.VoltMarkerText, X0, T, c.ColorMath1);
    }
}

// Ignores the show flags on purpose of order: a text whose option has just been switched off is
// still erased. The mode does select the set, so wipe before changing the mode, and before
// replacing any string, as only the identical string covers the old glyphs.
void MarkerLines::wipeTexts(const std::function<int(int)>& at) {
    const DisplayState& d = state_.display;
    const ScreenDrawState& s = state_.screen;
    const MarkerPlaces& m = places_;
    const ScreenReadoutPlaces& p = profile_.screen.places;
    const uint32_t bg = state_.colors.ColorBackground;
    const MarkerFrame f = screen_.frame();
    const int X0 = f.x0;
    const int T = f.textLineY;
    if (d.SpectrumMode) {
        write(d.Ch1VoltsDivText, at(10), 3, bg);
        write(d.Ch2VoltsDivText, at(70), 3, bg);
        write(s.SpanText, at(p.span), p.spanY, bg);
        write(m.FftLevelMarkerText, X0, T, bg);
        write(m.FftFrequencyMarkerText, at(p.spectrumFrequency), T, bg);
    } else {
        write(d.TimeDivText, at(p.timeDiv), 3, bg);
        write(d.SampleRateText, at(p.sampleRate), 3, bg);
        write(d.Ch1VoltsDivText, at(10), 3, bg);
        write(d.Ch2VoltsDivText, at(70), 3, bg);
        write(m.TimeMarker1Text, at(p.dt), T, bg);
        write(m.TimeMarker2Text, at(p.frequency), T, bg);
        write(m.VoltMarkerText, X0, T, bg);
        write(d.RmsReadoutText, at(p.rms), T, bg);
        write(d.DbmReadoutText, at(p.dbm), T, bg);
    }
}

// ---------------------------------------------------------------------------------------
// Mouse

void MarkerLines::press(int x, int y) {
    // With the current mode's markers switched off no drag starts, and the later `move` and
    // `release` calls then do nothing.
    const DisplayState& d = state_.display;
    if (d.SpectrumMode && d.FftMarkersFv)
        fft_down(x, y);
    else if (!d.SpectrumMode && d.DsoMarkersOn)
        dso_down(x, y);
}

void MarkerLines::dso_down(int x, int y) {
    const MarkerPlaces& m = places_;
    dragging_ = true;
    solidDrawn_ = false;
    dragLine_ =
        nearestMarker(x, y, m.TimeMarker1X, m.TimeMarker2X, true, m.VoltMarker1Y, m.VoltMarker2Y);
    if (dragLine_ == DragLine::Horizontal1 || dragLine_ == DragLine::Horizontal2) {
        dragY_ = dragLine_ == DragLine::Horizontal1 ? m.VoltMarker1Y : m.VoltMarker2Y;
        // A marker parked above the graticule has no line to swap. The drag still goes on with
        // `solidDrawn_` false, so the first move draws a line without first erasing one. The
        // vertical markers do the same below.
        if (dragY_ < screen_.frame().y0) return;
        usePen(levelPen());
        // The first call takes the resting dots away, the second puts the solid drag line in their
        // place.
        horizontalLine(dragY_, true);
        horizontalLine(dragY_, false);
    } else {
        dragX_ = dragLine_ == DragLine::Vertical1 ? m.TimeMarker1X : m.TimeMarker2X;
        if (dragX_ < screen_.frame().x0) return;
        usePen(markerPen());
        verticalLine(dragX_, true);
        verticalLine(dragX_, false);
    }
    solidDrawn_ = true;
}

void MarkerLines::fft_down(int x, int y) {
    const MarkerPlaces& m = places_;
    dragging_ = true;
    solidDrawn_ = false;
    dragLine_ =
        nearestMarker(x, y, m.FftMarkerX, m.FftMarkerX, false, m.FftMarker1Y, m.FftMarker2Y);
    if (dragLine_ == DragLine::Horizontal1 || dragLine_ == DragLine::Horizontal2) {
        dragY_ = dragLine_ == DragLine::Horizontal1 ? m.FftMarker1Y : m.FftMarker2Y;
        if (dragY_ <= 0) return;
        usePen(levelPen());
        if (dragY_ >= screen_.frame().y0) horizontalLine(dragY_, true);
        horizontalLine(dragY_, false);
    } else {
        dragX_ = m.FftMarkerX;
        if (m.FftMarkerX < screen_.frame().x0) return;
        usePen(markerPen());
        // Toggled only if the dotted line is really there, otherwise this would draw it. The flag
        // is then cleared, because during the drag just the solid line exists; `fft_up` sets it
        // again.
        if (m.FftMarkerLineOn) verticalLine(dragX_, true);
        places_.FftMarkerLineOn = 0;
        verticalLine(dragX_, false);
    }
    solidDrawn_ = true;
}

void MarkerLines::move(int x, int y) {
    if (!dragging_) return;
    const DisplayState& d = state_.display;
    const MarkerFrame f = screen_.frame();
    MarkerPlaces& m = places_;
    const bool vertical = dragLine_ == DragLine::Vertical1 || dragLine_ == DragLine::Vertical2;
    // Only the coordinate across the line counts, so sliding along a marker redraws nothing.
    if (vertical && x != dragX_) {
        usePen(markerPen());
        if (solidDrawn_) verticalLine(dragX_, false);
        // Keeps the line on the graticule, both edges included: with x0 = 16 and width 950, x =
        // 1000 becomes 966 and x = 3 becomes 16. A parked marker therefore enters the graticule at
        // its first move.
        dragX_ = std::clamp(x, f.x0, f.x0 + f.width);
        verticalLine(dragX_, false);
        solidDrawn_ = true;
        if (!d.SpectrumMode && d.DsoMarkersOn) {
            (dragLine_ == DragLine::Vertical1 ? m.TimeMarker1X : m.TimeMarker2X) = dragX_;
            kursoriaika();
        } else if (d.SpectrumMode && d.FftMarkersFv) {
            m.FftMarkerX = dragX_;
            // The bin has to follow the column before `kursoritaajuus` turns it into a text.
            updateFftMarkerBin();
            kursoritaajuus();
        }
    } else if (!vertical && y != dragY_) {
        usePen(levelPen());
        if (solidDrawn_) horizontalLine(dragY_, false);
        dragY_ = std::clamp(y, f.y0, f.y0 + f.height);
        horizontalLine(dragY_, false);
        solidDrawn_ = true;
        const bool first = dragLine_ == DragLine::Horizontal1;
        if (!d.SpectrumMode && d.DsoMarkersOn) {
            (first ? m.VoltMarker1Y : m.VoltMarker2Y) = dragY_;
            // Reads the position just stored, so the voltage follows the mouse while the button is
            // still down.
            kursorivoltit();
        } else if (d.SpectrumMode && d.FftMarkersFv) {
            (first ? m.FftMarker1Y : m.FftMarker2Y) = dragY_;
            kursoridb();
        }
    }
}

void MarkerLines::release() {
    if (!dragging_) return;
    if (state_.display.SpectrumMode)
        fft_up();
    else
        dso_up();
}

void MarkerLines::dso_up() {
    MarkerPlaces& m = places_;
    const MarkerFrame f = screen_.frame();
    dragging_ = false;
    if (dragLine_ == DragLine::Vertical1 || dragLine_ == DragLine::Vertical2) {
        // False only for a parked marker that was pressed but never moved; it stays parked and no
        // line is drawn. After a move the clamp guarantees a position inside.
        if (dragX_ >= f.x0) {
            usePen(markerPen());
            if (solidDrawn_) verticalLine(dragX_, false);
            verticalLine(dragX_, true);
            (dragLine_ == DragLine::Vertical1 ? m.TimeMarker1X : m.TimeMarker2X) = dragX_;
        }
    } else if (dragY_ >= f.y0) {
        usePen(levelPen());
        if (solidDrawn_) horizontalLine(dragY_, false);
        horizontalLine(dragY_, true);
        (dragLine_ == DragLine::Horizontal1 ? m.VoltMarker1Y : m.VoltMarker2Y) = dragY_;
    }
    solidDrawn_ = false;
    dragLine_ = DragLine::None;
    // Both read-outs are refreshed whichever line was dragged. They use the stored positions, so
    // they come after the assignments above.
    kursorivoltit();
    kursoriaika();
}

void MarkerLines::fft_up() {
    MarkerPlaces& m = places_;
    const MarkerFrame f = screen_.frame();
    dragging_ = false;
    // Only `Vertical1` stands for the single frequency marker here; any other value is finished as
    // a level line.
    if (dragLine_ == DragLine::Vertical1) {
        if (dragX_ >= f.x0) {
            usePen(markerPen());
            if (solidDrawn_) verticalLine(dragX_, false);
            verticalLine(dragX_, true);
            m.FftMarkerX = dragX_;
            // Tells `fft_viiva_off` that a dotted line is there to erase, and keeps `fft_viiva_on`
            // from toggling it away.
            m.FftMarkerLineOn = 1;
        } else {
            m.FftMarkerLineOn = 0;
        }
    } else if (dragY_ >= f.y0) {
        usePen(levelPen());
        if (solidDrawn_) horizontalLine(dragY_, false);
        horizontalLine(dragY_, true);
        (dragLine_ == DragLine::Horizontal1 ? m.FftMarker1Y : m.FftMarker2Y) = dragY_;
    }
    solidDrawn_ = false;
    dragLine_ = DragLine::None;
    // Must come before `kursoritaajuus`, which reads the bin. After a level drag the column is
    // unchanged and the bin is simply derived from it again.
    updateFftMarkerBin();
    kursoridb();
    kursoritaajuus();
}

}  // namespace vaskoria

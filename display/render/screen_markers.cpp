/*
 * Keeps the marker lines and read-out texts of the main screen in step with the shared scope
 * state. Line drawing and dragging go to lines_, which works with the places and callbacks handed
 * over in the constructor; on the one-channel screen the read-outs branch off here and are
 * computed by the small_screen functions. A read-out is also kept as text in the state, because
 * the next update wipes it by writing the same text at the same place in the background colour.
 * The read-outs drawn here test the mode flags first, so a call in the wrong mode changes nothing.
 */
#include "display/render/screen_markers.h"

#include "display/core/small_screen_display.h"
#include "display/render/scope_screen.h"
#include "engine/core/capture_buffers.h"
#include "platform/ui/qt_text.h"

namespace vaskoria {

namespace {

// The initialisers are matched by position, so their order must follow the members of
// MarkerPlaces; two neighbours of the same type could be swapped without a compile error.
MarkerPlaces mainScreenPlaces(ScopeState& s) {
    ScreenGeometry& g = s.display.geometry;
    return {g.TimeMarker1X,
            g.TimeMarker2X,
            g.VoltMarker1Y,
            g.VoltMarker2Y,
            g.FftMarkerX,
            g.FftMarker1Y,
            g.FftMarker2Y,
            s.display.FftMarkerBin,
            s.display.FftMarkerLineOn,
            s.screen.TimeMarker1Text,
            s.screen.TimeMarker2Text,
            s.display.VoltMarkerText,
            s.screen.FftLevelMarkerText,
            s.screen.FftFrequencyMarkerText};
}

}  // namespace

// The screen must already have its state, profile and canvas when this runs, since they are read
// here. It must also outlive this object, because the lambdas hold references to it and its state.
ScreenMarkers::ScreenMarkers(ScopeScreen& screen)
    : screen_(screen),
      lines_(screen.state(), screen.profile(), mainScreenPlaces(screen.state()),
             MarkerScreen{&screen.canvas(),
                          [&state = screen.state(), &profile = screen.profile().screen] {
                              // The frame is built afresh on each call, so moved corners or
                              // another graticule width are picked up without constructing lines_
                              // again.
                              const ScreenGeometry& g = state.display.geometry;
                              MarkerFrame frame{g.ScreenX0, g.ScreenY0, g.ScreenRight,
                                                g.ScreenBottom, g.TextLineY};
                              frame.width = profile.graticuleWidth();
                              // The one-channel screen's lines end left of X0 + 481.
                              if (profile.drawing == ScreenDrawing::OneChannel)
                                  frame.right = g.ScreenX0 + frame.width + 1;
                              return frame;
                          },
                          [&screen](const QString& text, int x, int y, uint32_t colour) {
                              screen.TulostaTeksti(text, x, y, colour);
                          },
                          [&screen] { screen.changed(); },
                          [&state = screen.state()] {
                              return state.display.FftMarkerChoice == FftMarkerItem::Density;
                          },
                          {}}) {}

// ---------------------------------------------------------------------------------------
// Read-outs

bool ScreenMarkers::oneChannel() const {
    return screen_.profile().screen.drawing == ScreenDrawing::OneChannel;
}

// The caller passes the same x and y the kept text was drawn at, or the old letters stay on the
// screen. A null text leaves `kept` empty, so the next call has nothing to wipe.
void ScreenMarkers::replace(std::string& kept, const std::string* text, int x, int y,
                            uint32_t colour) {
    const ScopeState& s = screen_.state();
    // Wiping comes first: old and new text share the place, and the background-coloured letters
    // would otherwise cut into the new ones.
    screen_.TulostaTeksti(qs(kept), x, y, s.colors.ColorBackground);
    if (text) screen_.TulostaTeksti(qs(*text), x, y, colour);
    // The copy is cut to 20 characters, so texts passed in should be no longer than that.
    kept = text ? text->substr(0, 20) : std::string();
}

// The one-channel part belongs to the scope view: it stops in spectrum mode or while DsoMarkersOn
// is off. Both texts are passed on without a null case, unlike the voltage read-out.
void ScreenMarkers::kursoriaika() {
    if (!oneChannel()) return lines_.kursoriaika();
    ScopeState& s = screen_.state();
    const DisplayState& d = s.display;
    if (d.SpectrumMode || !d.DsoMarkersOn) return;
    const ScreenGeometry& g = d.geometry;
    const ScreenReadoutPlaces& at = screen_.profile().screen.places;
    const auto r = small_screen::timeReadout(d.TimeDivText, g.TimeMarker1X, g.TimeMarker2X,
                                             small_screen::geometry(g));
    const uint32_t colour = s.colors.ColorTimeMarker;
    replace(s.screen.TimeMarker1Text, &r.dt, g.ScreenX0 + at.dt, g.TextLineY, colour);
    replace(s.screen.TimeMarker2Text, &r.frequency, g.ScreenX0 + at.frequency, g.TextLineY, colour);
}

void ScreenMarkers::kursorivoltit() {
    if (!oneChannel()) return lines_.kursorivoltit();
    ScopeState& s = screen_.state();
    DisplayState& d = s.display;
    if (d.SpectrumMode || !d.DsoMarkersOn) return;
    const ScreenGeometry& g = d.geometry;
    const auto text =
        small_screen::voltReadout(s.panel.Ch1VoltsDivCode, g.VoltMarker1Y, g.VoltMarker2Y,
                                  small_screen::geometry(g), screen_.profile().screen.ranges);
    // voltReadout may give no value; the null passed then removes the old text and leaves the
    // place empty.
    replace(d.VoltMarkerText, text ? &*text : nullptr,
            g.ScreenX0 + screen_.profile().screen.places.volts, g.TextLineY, s.colors.ColorCh1);
}

// The spectrum counterpart of kursorivoltit. On the one-channel screen both use the same place and
// colour, and their opposite SpectrumMode tests keep them from being drawn in the same mode. Each
// wipes its own kept text, not the other's.
void ScreenMarkers::kursoridb() {
    if (!oneChannel()) return lines_.kursoridb();
    ScopeState& s = screen_.state();
    const DisplayState& d = s.display;
    if (!d.SpectrumMode || !d.FftMarkersFv) return;
    const ScreenGeometry& g = d.geometry;
    const auto text =
        small_screen::levelReadout(s.panel.Ch1VoltsDivCode, g.FftMarker1Y, g.FftMarker2Y,
                                   small_screen::geometry(g), screen_.profile().screen.ranges);
    replace(s.screen.FftLevelMarkerText, text ? &*text : nullptr,
            g.ScreenX0 + screen_.profile().screen.places.volts, g.TextLineY, s.colors.ColorCh1);
}

// The one-channel frequency comes from the marker's bin and the time base, not from its pixel
// column; FftMarkerX just decides whether the text is shown.
void ScreenMarkers::kursoritaajuus() {
    if (!oneChannel()) return lines_.kursoritaajuus();
    ScopeState& s = screen_.state();
    const DisplayState& d = s.display;
    if (!d.SpectrumMode || !d.FftMarkersFv) return;
    const ScreenGeometry& g = d.geometry;
    const int32_t timeValue =
        small_screen::timeValueOf(screen_.profile().timeBaseRows, s.panel.TimeDiv10ns);
    const std::string text =
        small_screen::frequencyReadout(timeValue, d.FftMarkerBin, d.FftLogScale != 0);
    // A marker column left of the graticule counts as not placed: with ScreenX0 at 10, a column of
    // 9 wipes the text and a column of 10 shows it.
    replace(s.screen.FftFrequencyMarkerText, g.FftMarkerX >= g.ScreenX0 ? &text : nullptr,
            g.ScreenX0 + screen_.profile().screen.places.spectrumFrequency, g.TextLineY,
            s.colors.ColorTimeMarker);
}

// The span is derived from the time base, so a change of TimeDiv10ns in spectrum mode needs a new
// call.
void ScreenMarkers::f_alue() {
    ScopeState& s = screen_.state();
    if (!s.display.SpectrumMode) return;
    if (oneChannel()) {
        const ScreenReadoutPlaces& at = screen_.profile().screen.places;
        const std::string text(small_screen::spanText(
            small_screen::timeValueOf(screen_.profile().timeBaseRows, s.panel.TimeDiv10ns)));
        replace(s.screen.SpanText, &text, s.display.geometry.ScreenX0 + at.span, at.spanY,
                s.colors.ColorTimeMarker);
        return;
    }
    const ScreenReadoutPlaces& at = screen_.profile().screen.places;
    const int x = s.display.geometry.ScreenX0 + at.span;
    const std::string label(spanLabel(s.panel.TimeDiv10ns));
    // Done by hand instead of through replace, which would keep 20 characters; here the label is
    // kept whole for the next wipe.
    screen_.TulostaTeksti(qs(s.screen.SpanText), x, at.spanY, s.colors.ColorBackground);
    screen_.TulostaTeksti(qs(label), x, at.spanY, s.colors.ColorTimeMarker);
    s.screen.SpanText = label;
}

// Computes both values in one call even if one item is switched off, and stores the numbers before
// any text is drawn. rms_out has checked the modes by then.
void ScreenMarkers::oneChannelRms() {
    ScopeState& s = screen_.state();
    DisplayState& d = s.display;
    const small_screen::RmsReadout r = small_screen::rmsReadout(
        screen_.frame(), s.panel.Ch1VoltsDivCode, screen_.profile().screen.ranges);
    d.RmsValue = r.RmsValue;
    d.MeanValue = r.MeanValue;
    d.RmsTraceLevel = r.RmsTraceLevel;
    const ScreenGeometry& g = d.geometry;
    const ScreenReadoutPlaces& at = screen_.profile().screen.places;
    const uint32_t colour = s.colors.ColorCh1;
    // A switched-off item passes null, so its old text goes while the other item is updated.
    replace(d.RmsReadoutText, d.ShowRms ? &r.vrms : nullptr, g.ScreenX0 + at.rms, g.TextLineY,
            colour);
    replace(d.DbmReadoutText, d.ShowDbm ? &r.dbm : nullptr, g.ScreenX0 + at.dbm, g.TextLineY,
            colour);
}

// Needs at least one of the two items on and neither spectrum nor logic analyzer mode; otherwise
// the stored values and kept texts stay as they were.
void ScreenMarkers::rms_out() {
    ScopeState& s = screen_.state();
    DisplayState& d = s.display;
    if (!(d.ShowRms || d.ShowDbm) || d.SpectrumMode || s.panel.LogicAnalyzerMode) return;
    if (oneChannel()) return oneChannelRms();
    const bool math = !d.NoMath;
    // With NoMath set this is false whatever MathSum and MathDiff hold.
    const bool sumOrDiff = math && (d.MathSum || d.MathDiff);
    RmsInputs in;
    in.model = &screen_.profile();
    in.ch1VoltsDivCode = s.panel.Ch1VoltsDivCode;
    in.ch2VoltsDivCode = s.panel.Ch2VoltsDivCode;
    in.ch1ProbeFactor = s.channels.Ch1ProbeFactor;
    in.ch2ProbeFactor = s.channels.Ch2ProbeFactor;
    in.ch1On = d.Ch1On != 0;
    in.mathSumOrDiff = sumOrDiff;
    in.mathSum = d.MathSum != 0;
    const RmsReadout r = rmsReadout(screen_.frame(), in);
    d.RmsValue = r.rmsValue;
    d.MeanValue = r.meanValue;
    d.RmsTraceLevel = r.traceLevel;
    d.RmsCounts = r.rmsCounts;
    // Outside sum and difference these three keep their last values instead of taking those in r.
    if (sumOrDiff) {
        d.Ch1MvPerDiv = r.ch1MvPerDiv;
        d.Ch2MvPerDiv = r.ch2MvPerDiv;
        d.MathScaleRatio = r.mathScaleRatio;
    }

    const ScreenColors& c = s.colors;
    const int X0 = d.geometry.ScreenX0;
    const int T = d.geometry.TextLineY;
    // Both places are wiped even if one item is off, so a text just switched off goes too. The
    // offsets 510 and 595 must match those in `show`.
    screen_.TulostaTeksti(qs(d.RmsReadoutText), X0 + 510, T, c.ColorBackground);
    screen_.TulostaTeksti(qs(d.DbmReadoutText), X0 + 595, T, c.ColorBackground);
    const auto show = [&](uint32_t colour) {
        if (d.ShowRms) screen_.TulostaTeksti(qs(r.rmsText), X0 + 510, T, colour);
        if (d.ShowDbm) screen_.TulostaTeksti(qs(r.dbmText), X0 + 595, T, colour);
    };
    const bool ch1 = d.Ch1On != 0;
    // The texts are written over themselves and the last colour ends on top. With channel 1 on, a
    // sum shown and InvertCh1 set, the order is ColorCh1, ColorMath1, ColorMath2.
    show(ch1 ? c.ColorCh1 : c.ColorCh2);
    if (sumOrDiff) show(c.ColorMath1);
    if (math && (ch1 ? d.InvertCh1 : d.InvertCh2)) show(c.ColorMath2);
    d.RmsReadoutText = r.rmsText.substr(0, 50);
    d.DbmReadoutText = r.dbmText.substr(0, 50);
}

// ---------------------------------------------------------------------------------------
// Mouse

void ScreenMarkers::Image1MouseDown(Button button, int x, int y) {
    const DisplayState& d = screen_.state().display;
    // The right button places the annotation, which this program does not have.
    if (button != Button::Left) return;
    // The flag that lets a press through depends on the mode: FftMarkersFv in spectrum mode,
    // DsoMarkersOn outside it.
    if (d.SpectrumMode ? !d.FftMarkersFv : !d.DsoMarkersOn) return;
    screen_.putsataanko();
    lines_.press(x, y);
}

// There is no button or mode test here, so lines_ also gets moves that had no press before them.
void ScreenMarkers::Image1MouseMove(int x, int y) {
    lines_.move(x, y);
}

// Another button released in the middle of a drag does not end it.
void ScreenMarkers::Image1MouseUp(Button button) {
    if (button == Button::Left) lines_.release();
}

}  // namespace vaskoria

#include "display/render/screen_markers.h"

#include <algorithm>

#include "display/render/scope_screen.h"
#include "engine/core/capture_buffers.h"
#include "platform/ui/qt_text.h"

namespace vaskoria {

namespace {

// A marker at rest: three pixels on, three off.
constexpr int kDotOn = 3;
constexpr int kDotPeriod = 6;

}  // namespace

ScreenMarkers::ScreenMarkers(ScopeScreen& screen) : screen_(screen) {}

// ---------------------------------------------------------------------------------------
// Lines

uint32_t ScreenMarkers::markerPen() const {
    return screen_.state().colors.MarkerXorPen;
}

uint32_t ScreenMarkers::levelPen() const {
    const ScopeState& s = screen_.state();
    return s.display.Ch1On ? s.colors.Ch1TracePen : s.colors.Ch2TracePen;
}

void ScreenMarkers::usePen(uint32_t colour) {
    RasterCanvas& canvas = screen_.canvas();
    canvas.setPenColor(colour);
    canvas.setPenMode(PenMode::NotXor);
    canvas.setPenWidth(1);
}

void ScreenMarkers::verticalLine(int x, bool dotted) {
    const ScreenGeometry& g = screen_.state().display.geometry;
    RasterCanvas& canvas = screen_.canvas();
    if (!dotted) {
        canvas.line(x, g.ScreenY0 + 1, x, g.ScreenBottom);
    } else {
        for (int y = g.ScreenY0 + 1; y < g.ScreenBottom; ++y)
            if ((y - g.ScreenY0 - 1) % kDotPeriod < kDotOn) canvas.plot(x, y);
    }
    screen_.changed();
}

void ScreenMarkers::horizontalLine(int y, bool dotted) {
    const ScreenGeometry& g = screen_.state().display.geometry;
    RasterCanvas& canvas = screen_.canvas();
    if (!dotted) {
        canvas.line(g.ScreenX0 + 1, y, g.ScreenRight, y);
    } else {
        for (int x = g.ScreenX0 + 1; x < g.ScreenRight; ++x)
            if ((x - g.ScreenX0 - 1) % kDotPeriod < kDotOn) canvas.plot(x, y);
    }
    screen_.changed();
}

void ScreenMarkers::kursorit() {
    const DisplayState& d = screen_.state().display;
    if (d.SpectrumMode || !d.DsoMarkersOn) return;
    const ScreenGeometry& g = d.geometry;
    usePen(levelPen());
    horizontalLine(g.VoltMarker1Y, true);
    horizontalLine(g.VoltMarker2Y, true);
    usePen(markerPen());
    verticalLine(g.TimeMarker1X, true);
    verticalLine(g.TimeMarker2X, true);
}

void ScreenMarkers::fft_kursorit() {
    const DisplayState& d = screen_.state().display;
    if (!d.SpectrumMode || !d.FftMarkersFv) return;
    usePen(levelPen());
    horizontalLine(d.geometry.FftMarker1Y, true);
    horizontalLine(d.geometry.FftMarker2Y, true);
}

int ScreenMarkers::spectrumView() const {
    return screen_.state().panel.ViewStartSample;
}

void ScreenMarkers::fft_viiva_on() {
    DisplayState& d = screen_.state().display;
    if (!d.FftMarkersFv || d.FftMarkerLineOn || !d.SpectrumMode) return;
    ScreenGeometry& g = d.geometry;
    g.FftMarkerX = fftMarkerColumn(d.FftMarkerBin, g.ScreenX0, spectrumView(), d.FftZoomStep);
    if (g.FftMarkerX == 0) return;
    usePen(markerPen());
    verticalLine(g.FftMarkerX, true);
    d.FftMarkerLineOn = 1;
}

void ScreenMarkers::fft_viiva_off() {
    DisplayState& d = screen_.state().display;
    if (!d.FftMarkersFv || !d.FftMarkerLineOn || !d.SpectrumMode) return;
    if (d.geometry.FftMarkerX >= d.geometry.ScreenX0) {
        usePen(markerPen());
        verticalLine(d.geometry.FftMarkerX, true);
    }
    d.FftMarkerLineOn = 0;
}

void ScreenMarkers::updateFftMarkerBin() {
    DisplayState& d = screen_.state().display;
    d.FftMarkerBin =
        fftMarkerBinAt(d.geometry.FftMarkerX, d.geometry.ScreenX0, spectrumView(), d.FftZoomStep);
}

// ---------------------------------------------------------------------------------------
// Read-outs

void ScreenMarkers::kursoriaika() {
    ScopeState& s = screen_.state();
    const DisplayState& d = s.display;
    if (d.SpectrumMode || !d.DsoMarkersOn) return;
    const ScreenGeometry& g = d.geometry;
    const bool equivalent = s.panel.EquivalentTimeMode != 0 || s.panel.TimeDiv10ns == 1;
    const TimeReadout r =
        timeMarkerReadout(d.TimeDivText, g.TimeMarker1X, g.TimeMarker2X, g.ScreenX0, equivalent);
    const uint32_t bg = s.colors.ColorBackground;
    const int X0 = g.ScreenX0;
    screen_.TulostaTeksti(qs(s.screen.TimeMarker1Text), X0 + 185, g.TextLineY, bg);
    screen_.TulostaTeksti(qs(s.screen.TimeMarker2Text), X0 + 265, g.TextLineY, bg);
    screen_.TulostaTeksti(qs(r.dt), X0 + 185, g.TextLineY, s.colors.ColorTimeMarker);
    screen_.TulostaTeksti(qs(r.inverse), X0 + 265, g.TextLineY, s.colors.ColorTimeMarker);
    s.screen.TimeMarker1Text = r.dt;
    s.screen.TimeMarker2Text = r.inverse;
}

void ScreenMarkers::kursorivoltit() {
    ScopeState& s = screen_.state();
    DisplayState& d = s.display;
    if (d.SpectrumMode || !d.DsoMarkersOn) return;
    const ScreenGeometry& g = d.geometry;
    const AcquisitionPanelState& panel = s.panel;
    const bool ch1 = d.Ch1On != 0;
    const bool math = !d.NoMath;
    const bool sumOrDiff = math && (d.MathSum || d.MathDiff);

    VoltReadoutInputs in;
    in.model = &screen_.profile();
    in.voltsDivCode = ch1 ? panel.Ch1VoltsDivCode : panel.Ch2VoltsDivCode;
    if (sumOrDiff)
        in.voltsDivCode = millivoltsPerDiv(*in.model, panel.Ch1VoltsDivCode) >
                                  millivoltsPerDiv(*in.model, panel.Ch2VoltsDivCode)
                              ? panel.Ch1VoltsDivCode
                              : panel.Ch2VoltsDivCode;
    in.probeFactor = ch1 ? s.channels.Ch1ProbeFactor : s.channels.Ch2ProbeFactor;
    const bool loaded = panel.LoadedCh1Ground != AcquisitionPanelState::kNoLoadedGround;
    in.groundRow = ch1 ? (loaded ? panel.LoadedCh1Ground : s.channels.Ch1GroundLevel)
                       : (loaded ? panel.LoadedCh2Ground : s.channels.Ch2GroundLevel);
    in.marker1Y = g.VoltMarker1Y;
    in.marker2Y = g.VoltMarker2Y;
    in.screenY0 = g.ScreenY0;
    in.math = math;
    const std::string text = voltMarkerReadout(in);

    const ScreenColors& c = s.colors;
    screen_.TulostaTeksti(qs(d.VoltMarkerText), g.ScreenX0, g.TextLineY, c.ColorBackground);
    if (g.VoltMarker1Y > g.ScreenY0 || g.VoltMarker2Y > g.ScreenY0) {
        if (!math) {
            screen_.TulostaTeksti(qs(text), g.ScreenX0, g.TextLineY, ch1 ? c.ColorCh1 : c.ColorCh2);
        } else {
            if (ch1 ? d.InvertCh1 : d.InvertCh2)
                screen_.TulostaTeksti(qs(text), g.ScreenX0, g.TextLineY, c.ColorMath2);
            if (d.MathSum || d.MathDiff)
                screen_.TulostaTeksti(qs(text), g.ScreenX0, g.TextLineY, c.ColorMath1);
        }
    }
    d.VoltMarkerText = text;
}

void ScreenMarkers::kursoritaajuus() {
    ScopeState& s = screen_.state();
    const DisplayState& d = s.display;
    if (!d.SpectrumMode || !d.FftMarkersFv) return;
    const ScreenGeometry& g = d.geometry;
    const std::string text =
        frequencyMarkerReadout(s.panel.TimeDiv10ns, d.FftMarkerBin, d.FftLogScale != 0);
    screen_.TulostaTeksti(qs(s.screen.FftFrequencyMarkerText), g.ScreenX0 + 125, g.TextLineY,
                          s.colors.ColorBackground);
    if (g.FftMarkerX >= g.ScreenX0)
        screen_.TulostaTeksti(qs(text), g.ScreenX0 + 125, g.TextLineY, s.colors.ColorTimeMarker);
    s.screen.FftFrequencyMarkerText = text;
}

void ScreenMarkers::kursoridb() {
    ScopeState& s = screen_.state();
    const DisplayState& d = s.display;
    if (!d.SpectrumMode || !d.FftMarkersFv) return;
    const ScreenGeometry& g = d.geometry;
    const bool ch1 = d.Ch1On != 0;
    LevelReadoutInputs in;
    in.model = &screen_.profile();
    in.voltsDivCode = ch1 ? s.panel.Ch1VoltsDivCode : s.panel.Ch2VoltsDivCode;
    in.probeDb = ch1 ? s.channels.Ch1ProbeDb : s.channels.Ch2ProbeDb;
    in.marker1Y = g.FftMarker1Y;
    in.marker2Y = g.FftMarker2Y;
    in.screenY0 = g.ScreenY0;
    in.density = fftItem_ == FftMarkerItem::Density;
    in.traceTimeDiv10ns = s.panel.TraceTimeDiv10ns;
    in.densityCorrectionDb = s.spectrum.FftDensityCorrDb;
    const std::string text = levelMarkerReadout(in);

    screen_.TulostaTeksti(qs(s.screen.FftLevelMarkerText), g.ScreenX0, g.TextLineY,
                          s.colors.ColorBackground);
    const bool absolute = g.FftMarker1Y < g.ScreenY0 || g.FftMarker2Y < g.ScreenY0;
    const bool shown = !absolute || g.FftMarker1Y >= g.ScreenY0 || g.FftMarker2Y >= g.ScreenY0;
    if (shown)
        screen_.TulostaTeksti(qs(text), g.ScreenX0, g.TextLineY,
                              ch1 ? s.colors.ColorCh1 : s.colors.ColorCh2);
    s.screen.FftLevelMarkerText = text;
}

void ScreenMarkers::f_alue() {
    ScopeState& s = screen_.state();
    if (!s.display.SpectrumMode) return;
    const int x = s.display.geometry.ScreenX0 + 592;
    const std::string label(spanLabel(s.panel.TimeDiv10ns));
    screen_.TulostaTeksti(qs(s.screen.SpanText), x, 3, s.colors.ColorBackground);
    screen_.TulostaTeksti(qs(label), x, 3, s.colors.ColorTimeMarker);
    s.screen.SpanText = label;
}

void ScreenMarkers::rms_out() {
    ScopeState& s = screen_.state();
    DisplayState& d = s.display;
    if (!(d.ShowRms || d.ShowDbm) || d.SpectrumMode || s.panel.LogicAnalyzerMode) return;
    const bool math = !d.NoMath;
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
    if (sumOrDiff) {
        d.Ch1MvPerDiv = r.ch1MvPerDiv;
        d.Ch2MvPerDiv = r.ch2MvPerDiv;
        d.MathScaleRatio = r.mathScaleRatio;
    }

    const ScreenColors& c = s.colors;
    const int X0 = d.geometry.ScreenX0;
    const int T = d.geometry.TextLineY;
    screen_.TulostaTeksti(qs(d.RmsReadoutText), X0 + 510, T, c.ColorBackground);
    screen_.TulostaTeksti(qs(d.DbmReadoutText), X0 + 595, T, c.ColorBackground);
    const auto show = [&](uint32_t colour) {
        if (d.ShowRms) screen_.TulostaTeksti(qs(r.rmsText), X0 + 510, T, colour);
        if (d.ShowDbm) screen_.TulostaTeksti(qs(r.dbmText), X0 + 595, T, colour);
    };
    const bool ch1 = d.Ch1On != 0;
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
    if (d.SpectrumMode && d.FftMarkersFv)
        fft_down(x, y);
    else if (!d.SpectrumMode && d.DsoMarkersOn)
        dso_down(x, y);
}

void ScreenMarkers::dso_down(int x, int y) {
    screen_.putsataanko();
    const ScreenGeometry& g = screen_.state().display.geometry;
    dragging_ = true;
    solidDrawn_ = false;
    dragLine_ =
        nearestMarker(x, y, g.TimeMarker1X, g.TimeMarker2X, true, g.VoltMarker1Y, g.VoltMarker2Y);
    if (dragLine_ == DragLine::Horizontal1 || dragLine_ == DragLine::Horizontal2) {
        dragY_ = dragLine_ == DragLine::Horizontal1 ? g.VoltMarker1Y : g.VoltMarker2Y;
        if (dragY_ < g.ScreenY0) return;
        usePen(levelPen());
        horizontalLine(dragY_, true);
        horizontalLine(dragY_, false);
    } else {
        dragX_ = dragLine_ == DragLine::Vertical1 ? g.TimeMarker1X : g.TimeMarker2X;
        if (dragX_ < g.ScreenX0) return;
        usePen(markerPen());
        verticalLine(dragX_, true);
        verticalLine(dragX_, false);
    }
    solidDrawn_ = true;
}

void ScreenMarkers::fft_down(int x, int y) {
    screen_.putsataanko();
    DisplayState& d = screen_.state().display;
    const ScreenGeometry& g = d.geometry;
    dragging_ = true;
    solidDrawn_ = false;
    dragLine_ =
        nearestMarker(x, y, g.FftMarkerX, g.FftMarkerX, false, g.FftMarker1Y, g.FftMarker2Y);
    if (dragLine_ == DragLine::Horizontal1 || dragLine_ == DragLine::Horizontal2) {
        dragY_ = dragLine_ == DragLine::Horizontal1 ? g.FftMarker1Y : g.FftMarker2Y;
        if (dragY_ <= 0) return;
        usePen(levelPen());
        if (dragY_ >= g.ScreenY0) horizontalLine(dragY_, true);
        horizontalLine(dragY_, false);
    } else {
        dragX_ = g.FftMarkerX;
        if (g.FftMarkerX < g.ScreenX0) return;
        usePen(markerPen());
        if (d.FftMarkerLineOn) verticalLine(dragX_, true);
        d.FftMarkerLineOn = 0;
        verticalLine(dragX_, false);
    }
    solidDrawn_ = true;
}

void ScreenMarkers::Image1MouseMove(int x, int y) {
    if (!dragging_) return;
    ScopeState& s = screen_.state();
    DisplayState& d = s.display;
    ScreenGeometry& g = d.geometry;
    const bool vertical = dragLine_ == DragLine::Vertical1 || dragLine_ == DragLine::Vertical2;
    if (vertical && x != dragX_) {
        usePen(markerPen());
        if (solidDrawn_) verticalLine(dragX_, false);
        dragX_ = std::clamp(x, g.ScreenX0, g.ScreenX0 + 650);
        verticalLine(dragX_, false);
        solidDrawn_ = true;
        if (!d.SpectrumMode && d.DsoMarkersOn) {
            (dragLine_ == DragLine::Vertical1 ? g.TimeMarker1X : g.TimeMarker2X) = dragX_;
            kursoriaika();
        } else if (d.SpectrumMode && d.FftMarkersFv) {
            g.FftMarkerX = dragX_;
            updateFftMarkerBin();
            kursoritaajuus();
        }
    } else if (!vertical && y != dragY_) {
        usePen(levelPen());
        if (solidDrawn_) horizontalLine(dragY_, false);
        dragY_ = std::clamp(y, g.ScreenY0, g.ScreenY0 + 256);
        horizontalLine(dragY_, false);
        solidDrawn_ = true;
        const bool first = dragLine_ == DragLine::Horizontal1;
        if (!d.SpectrumMode && d.DsoMarkersOn) {
            (first ? g.VoltMarker1Y : g.VoltMarker2Y) = dragY_;
            kursorivoltit();
        } else if (d.SpectrumMode && d.FftMarkersFv) {
            (first ? g.FftMarker1Y : g.FftMarker2Y) = dragY_;
            kursoridb();
        }
    }
}

void ScreenMarkers::Image1MouseUp(Button button) {
    if (button != Button::Left || !dragging_) return;
    if (screen_.state().display.SpectrumMode)
        fft_up();
    else
        dso_up();
}

void ScreenMarkers::dso_up() {
    ScreenGeometry& g = screen_.state().display.geometry;
    dragging_ = false;
    if (dragLine_ == DragLine::Vertical1 || dragLine_ == DragLine::Vertical2) {
        if (dragX_ >= g.ScreenX0) {
            usePen(markerPen());
            if (solidDrawn_) verticalLine(dragX_, false);
            verticalLine(dragX_, true);
            (dragLine_ == DragLine::Vertical1 ? g.TimeMarker1X : g.TimeMarker2X) = dragX_;
        }
    } else if (dragY_ >= g.ScreenY0) {
        usePen(levelPen());
        if (solidDrawn_) horizontalLine(dragY_, false);
        horizontalLine(dragY_, true);
        (dragLine_ == DragLine::Horizontal1 ? g.VoltMarker1Y : g.VoltMarker2Y) = dragY_;
    }
    solidDrawn_ = false;
    dragLine_ = DragLine::None;
    kursorivoltit();
    kursoriaika();
}

void ScreenMarkers::fft_up() {
    DisplayState& d = screen_.state().display;
    ScreenGeometry& g = d.geometry;
    dragging_ = false;
    if (dragLine_ == DragLine::Vertical1) {
        if (dragX_ >= g.ScreenX0) {
            usePen(markerPen());
            if (solidDrawn_) verticalLine(dragX_, false);
            verticalLine(dragX_, true);
            g.FftMarkerX = dragX_;
            d.FftMarkerLineOn = 1;
        } else {
            d.FftMarkerLineOn = 0;
        }
    } else if (dragY_ >= g.ScreenY0) {
        usePen(levelPen());
        if (solidDrawn_) horizontalLine(dragY_, false);
        horizontalLine(dragY_, true);
        (dragLine_ == DragLine::Horizontal1 ? g.FftMarker1Y : g.FftMarker2Y) = dragY_;
    }
    solidDrawn_ = false;
    dragLine_ = DragLine::None;
    updateFftMarkerBin();
    kursoridb();
    kursoritaajuus();
}

// ---------------------------------------------------------------------------------------
// View menu

void ScreenMarkers::Markers1Click() {
    DisplayState& d = screen_.state().display;
    // Through the screen, so that the big screen's markers follow.
    if (!d.DsoMarkersOn) {
        d.DsoMarkersOn = 1;
        screen_.kursorit();
        screen_.kursorivoltit();
        screen_.kursoriaika();
        return;
    }
    screen_.kursorit();
    screen_.tekstit_pois();
    d.DsoMarkersOn = 0;
    screen_.tekstit();
}

void ScreenMarkers::fftMarkersClick(FftMarkerItem item) {
    DisplayState& d = screen_.state().display;
    const bool on = fftItem_ != item;
    fftItem_ = on ? item : FftMarkerItem::None;
    d.FftMarkersFv = on ? 1 : 0;
    updateFftMarkerBin();
    d.ScreenDirty = 1;
    if (on) {
        d.geometry.FftMarker2Y =
            item == FftMarkerItem::Difference ? d.geometry.ScreenY0 + 240 : -300;
        screen_.putsataanko();
        screen_.kursoridb();
        screen_.kursoritaajuus();
        screen_.piirrot();
    } else {
        screen_.putsataanko();
        screen_.piirrot();
        screen_.tekstit();
    }
}

void ScreenMarkers::RMSCalculation1Click() {
    screen_.putsataanko();
    DisplayState& d = screen_.state().display;
    d.ShowRms = d.ShowRms ? 0 : 1;
    if (!d.ShowRms) screen_.wipeRmsReadout();
}

void ScreenMarkers::dBmValue1Click() {
    screen_.putsataanko();
    DisplayState& d = screen_.state().display;
    d.ShowDbm = d.ShowDbm ? 0 : 1;
    if (!d.ShowDbm) screen_.wipeDbmReadout();
}

void ScreenMarkers::SampleRate1Click() {
    ScopeState& s = screen_.state();
    DisplayState& d = s.display;
    d.ShowSampleRate = d.ShowSampleRate ? 0 : 1;
    const int x = d.geometry.ScreenX0 + 492;
    if (d.ShowSampleRate)
        screen_.TulostaTeksti(qs(s.frontPanel.SampleRateTextNew), x, 3, s.colors.ColorTimeMarker);
    else
        screen_.TulostaTeksti(qs(d.SampleRateText), x, 3, s.colors.ColorBackground);
}

}  // namespace vaskoria

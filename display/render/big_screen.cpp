#include "display/render/big_screen.h"

#include <algorithm>
#include <array>

#include "display/core/colour_sets.h"
#include "display/core/fft_engine.h"
#include "display/core/ground_level.h"
#include "display/core/persistence_core.h"
#include "display/core/waveform_measurements.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/panel_controls.h"
#include "platform/core/numeric.h"
#include "platform/ui/qt_text.h"

namespace vaskoria {

namespace {

constexpr uint8_t kSourceCh1 = 16;
constexpr uint8_t kSourceCh2 = 0;
// A marker at rest: three pixels on, three off.
constexpr int kDotOn = 3;
constexpr int kDotPeriod = 6;
constexpr std::string_view kPersistButton = "SpeedButton23";

// Where the main screen's read-outs stand across, and where the big screen puts them: the
// right-hand texts move with the wider graticule, the others keep their places.
int readoutX(int mainOffset) {
    switch (mainOffset) {
        case 492:
        case 510:
        case 592:
        case 595:
            return mainOffset + 300;
        default:
            return mainOffset;
    }
}

// The five ticks a division on the main screen's 32-pixel divisions, 6 and 7 apart.
std::array<int, 40> mainTicks() {
    std::array<int, 40> ticks{};
    size_t t = 0;
    for (int g = 0; g < 4; ++g)
        for (int p = 0; p < 5; ++p)
            for (int q : {0, 6}) ticks[t++] = 64 * g + 13 * p + q;
    return ticks;
}

// Five ticks on each 64-pixel division, 13 pixels apart.
std::array<int, 40> bigTicks() {
    std::array<int, 40> ticks{};
    size_t t = 0;
    for (int g = 0; g < 8; ++g)
        for (int p = 0; p < 5; ++p) ticks[t++] = 64 * g + 13 * p;
    return ticks;
}

}  // namespace

NotePoint bigScreenNotePoint(int x, int y) {
    // Integer halving toward zero; the stored position is unsigned, so a click in the
    // five-pixel margin puts the text at the edge instead of wrapping to the far end.
    return {std::max(x - 5, 0), std::max(y / 2 - 5, 0)};
}

NotePoint bigScreenTextPoint(int x, int y, int mainX0, int bigX0, int bigTextLineY) {
    int bx = x + bigX0 - mainX0;
    if (bx > 500)
        bx += 300;
    else if (bx > 300 && bx < 400)
        bx += 150;
    return {bx, y <= 3 ? y : bigTextLineY};
}

BigScreen::BigScreen(ScopeState& state, CaptureBuffers& buffers, PanelControls& controls,
                     const ModelProfile& profile)
    : state_(state),
      buffers_(buffers),
      controls_(controls),
      profile_(profile),
      canvas_(BigScreenGeometry::kImageWidth, BigScreenGeometry::kImageHeight),
      persistence_(std::make_unique<PersistenceImage>(BigScreenGeometry::kImageWidth + 1,
                                                      BigScreenGeometry::kImageHeight + 1)) {
    builder_.setColumns(kBigTraceColumns);
    builder_.setOrigin({x0(), y0()});
    FormCreate();
}

void BigScreen::changed() {
    if (changed_) changed_();
}

void BigScreen::FormCreate() {
    Ch1TraceDrawn_ = Ch2TraceDrawn_ = TriggerMarkDrawn_ = FftMarkerLineOn_ = false;
    geometry_ = BigScreenGeometry{};
    markers_ = BigScreenMarkers{};
    markers_.TimeMarker1X = x0() + 16;
    markers_.TimeMarker2X = x0() + 934;
    markers_.VoltMarker1Y = y0() + 16;
    markers_.VoltMarker2Y = y0() + 496;
    markers_.FftMarkerX = x0() + 16;
    markers_.FftMarker1Y = y0() + 16;
    markers_.FftMarker2Y = y0() + 496;
    canvas_.blank();
    DoGrid();
}

// ---------------------------------------------------------------------------------------
// Graticule

void BigScreen::putsataanko() {
    canvas_.blank();
    FftMarkerLineOn_ = false;
    Ch1TraceDrawn_ = Ch2TraceDrawn_ = TriggerMarkDrawn_ = false;
    DoGrid();
    changed();
}

void BigScreen::DoGrid() {
    const ScreenColors& c = state_.colors;
    canvas_.floodFillBorder(5, 5, c.ColorBackground, c.ColorBackground);
    drawGrid();
    const uint32_t pen = [&] {
        switch (state_.panel.TriggerSource) {
            case kSourceCh1:
                return c.Ch1TracePen;
            case kSourceCh2:
                return c.Ch2TracePen;
            default:
                return c.Math1XorPen;
        }
    }();
    canvas_.setPenMode(PenMode::NotXor);
    canvas_.setPenColor(pen);
    if (state_.frontPanel.TriggerOn) drawTriggerLevel();
    groundMarker(1);
    groundMarker(2);
    canvas_.setPenWidth(1);
    if (state_.display.SpectrumMode) {
        fft_viiva_on();
        fft_kursorit();
    } else {
        drawTriggerPoint(pen);
        TriggerMarkDrawn_ = true;
        kursorit();
    }
    tekstit();
    changed();
}

void BigScreen::drawGrid() {
    const ScreenColors& c = state_.colors;
    const DisplayState& d = state_.display;
    const int X0 = x0();
    const int Y0 = y0();
    constexpr int W = BigScreenGeometry::kWidth;
    constexpr int H = BigScreenGeometry::kHeight;
    canvas_.setPenColor(c.GridColor);
    canvas_.setPenMode(PenMode::Copy);
    canvas_.setPenWidth(1);

    const bool xy = d.MathXY && !d.NoMath;
    if (!xy) {
        for (int i = 0; i <= 8; ++i) canvas_.line(X0, Y0 + 64 * i, X0 + W + 1, Y0 + 64 * i);
        for (int i = 0; i <= 19; ++i) canvas_.line(X0 + 50 * i, Y0, X0 + 50 * i, Y0 + H + 1);
        for (int k = 0; k <= W / 10; ++k)
            canvas_.line(X0 + 10 * k, Y0 + 253, X0 + 10 * k, Y0 + 260);
        for (int tick : bigTicks()) {
            canvas_.line(X0 + 1, Y0 + tick, X0 + 4, Y0 + tick);
            canvas_.line(X0 + W - 3, Y0 + tick, X0 + W, Y0 + tick);
        }
    } else {
        // The XY plot keeps the main screen's width and takes the doubled height.
        for (int i = 0; i <= 8; ++i) canvas_.line(X0 + 197, Y0 + 64 * i, X0 + 454, Y0 + 64 * i);
        for (int i = 0; i <= 7; ++i)
            canvas_.line(X0 + 197 + 32 * i, Y0, X0 + 197 + 32 * i, Y0 + H + 1);
        canvas_.line(X0 + 454, Y0, X0 + 454, Y0 + H + 1);
        for (int tick : mainTicks())
            canvas_.line(X0 + 197 + tick, Y0 + 253, X0 + 197 + tick, Y0 + 260);
        for (int tick : bigTicks()) canvas_.line(X0 + 323, Y0 + tick, X0 + 328, Y0 + tick);
    }

    canvas_.setPenColor(c.BrightGridPen);
    if (xy) {
        const std::array<TracePoint, 5> inner{{{X0 + 196, Y0 - 1},
                                               {X0 + 196, Y0 + H},
                                               {X0 + 455, Y0 + H},
                                               {X0 + 455, Y0 - 1},
                                               {X0 + 197, Y0 - 1}}};
        canvas_.polyline(inner);
    }
    const std::array<TracePoint, 5> outer{{{X0 - 1, Y0 - 1},
                                           {X0 - 1, Y0 + H},
                                           {X0 + W + 1, Y0 + H},
                                           {X0 + W + 1, Y0 - 1},
                                           {X0 - 1, Y0 - 1}}};
    canvas_.polyline(outer);
}

// ---------------------------------------------------------------------------------------
// Erase and draw

void BigScreen::poisto() {
    const DisplayState& d = state_.display;
    if (!d.SpectrumMode && TriggerMarkDrawn_) {
        const ScreenColors& c = state_.colors;
        drawTriggerPoint(state_.panel.TriggerSource == kSourceCh1   ? c.Ch1TracePen
                         : state_.panel.TriggerSource == kSourceCh2 ? c.Ch2TracePen
                                                                    : c.Math1XorPen);
    }
    TriggerMarkDrawn_ = false;
    if (Ch1TraceDrawn_) {
        piirra(1);
        Ch1TraceDrawn_ = false;
    }
    if (Ch2TraceDrawn_) {
        piirra(2);
        Ch2TraceDrawn_ = false;
    }
    changed();
}

void BigScreen::piirrot() {
    // The logic-analyser lanes and the persistence state were prepared by the main screen.
    const DisplayState& d = state_.display;
    const AcquisitionPanelState& panel = state_.panel;
    if (panel.TracesShown) {
        if (d.Ch1On) {
            if (!Ch1TraceDrawn_) piirra(1);
            Ch1TraceDrawn_ = true;
        }
        if (d.Ch2On && (d.NoMath || d.InvertCh2 || d.InvertCh1)) {
            if (!Ch2TraceDrawn_) piirra(2);
            Ch2TraceDrawn_ = true;
        }
    }
    if (!d.SpectrumMode && !TriggerMarkDrawn_) {
        const ScreenColors& c = state_.colors;
        drawTriggerPoint(state_.panel.TriggerSource == kSourceCh1   ? c.Ch1TracePen
                         : state_.panel.TriggerSource == kSourceCh2 ? c.Ch2TracePen
                                                                    : c.Math1XorPen);
    }
    TriggerMarkDrawn_ = true;
    changed();
}

void BigScreen::piirra(int channel) {
    const DisplayState& d = state_.display;
    const AcquisitionPanelState& panel = state_.panel;
    const int drawChannel = channel == 1 ? 1 : 2;
    builder_.setOrigin({x0(), y0()});
    canvas_.setPenColor(drawChannel == 1 ? state_.colors.Ch1TracePen : state_.colors.Ch2TracePen);
    canvas_.setPenMode(PenMode::NotXor);
    canvas_.setPenWidth(1);
    int base = drawChannel == 1 ? kCh1Base : kCh2Base;
    const CaptureFrame& frame = buffers_.frame();

    if (d.SpectrumMode) {
        builder_.spectrum(frame, base, panel.DrawSampleCount, panel.ViewStartSample, d.FftZoomStep,
                          points_);
        Kayran_Piirto(drawChannel);
        return;
    }
    const bool mathMode = !d.NoMath && (d.MathXY || d.MathSum || d.MathDiff);
    if (mathMode) base = kCh2Base;
    // The main screen has chosen the interpolation (a math trace is drawn plain).
    const int mode = mathMode ? 0 : panel.InterpolationMode;
    if (mode == 0) {
        if (!d.NoMath && !Ch1TraceDrawn_)
            mathScale_ = mathScaleFor(panel.Ch1VoltsDivCode, panel.Ch2VoltsDivCode);
        const HorizontalView view{panel.ViewStartSample, panel.ZoomStep, panel.SampleStepPx};
        const bool join = d.DotJoin != 0;
        if (!d.NoMath && d.MathSum)
            builder_.math(frame, MathTraceKind::Sum, mathScale_, view, join, false, false, points_);
        else if (!d.NoMath && d.MathDiff)
            builder_.math(frame, MathTraceKind::Difference, mathScale_, view, join, false, false,
                          points_);
        else if (!d.NoMath && d.MathXY)
            builder_.math(frame, MathTraceKind::XY, mathScale_, view, join,
                          controls_.down("CheckBox4"), controls_.down("CheckBox5"), points_);
        else
            builder_.plain(frame, base, view, join, points_);
        if (panel.LogicAnalyzerMode) builder_.trimLogicTail(points_);
    } else if (mode == 3) {
        builder_.smoothed(frame, base, 1, panel.ViewStartSample, points_);
    } else {
        const int a = mode == 1 ? 2 : 1;
        if (panel.DigitalDisplay)
            builder_.linearInterpolated(frame, base, a, panel.ViewStartSample, mode,
                                        panel.LogicAnalyzerMode != 0, points_);
        else
            builder_.sineInterpolated(frame, base, a, panel.ViewStartSample, mode, points_);
    }
    Kayran_Piirto(drawChannel);
}

void BigScreen::Kayran_Piirto(int channel) {
    const DisplayState& d = state_.display;
    const AcquisitionPanelState& panel = state_.panel;
    TraceFinish finish;
    finish.applyFrozenShift = !d.SpectrumMode && panel.AcquisitionIdle;
    finish.frozenShift = channel == 1 ? panel.Ch1FrozenShift : panel.Ch2FrozenShift;
    finish.inverted = !d.NoMath && (channel == 1 ? d.InvertCh1 : d.InvertCh2);
    builder_.finish(points_, finish);

    // Twice the vertical scale: the bottom rail lies on the frame line at Y0 + 512, the top
    // rail one pixel above the graticule.
    const int Y0 = y0();
    for (int i = 0; i < points_.count; ++i) {
        TracePoint& p = points_.points[static_cast<size_t>(i)];
        if (p.y == Y0 + 257)
            p.y = Y0 + BigScreenGeometry::kHeight;
        else if (p.y != Y0 - 1)
            p.y = 2 * p.y - Y0;
    }

    const bool persist = controls_.down(kPersistButton);
    const auto kind = static_cast<PersistenceKind>(d.PersistenceMode);
    const uint32_t savedColour = canvas_.penColor();
    const PenMode savedMode = canvas_.penMode();
    if (persist && kind == PersistenceKind::Infinite) {
        canvas_.setPenColor(trueColour(savedColour, state_.colors.ColorBackground));
        canvas_.setPenMode(PenMode::Copy);
    }
    const bool imageMode =
        persist && (kind == PersistenceKind::IntensityGrading || kind == PersistenceKind::Variable);
    if (d.DotJoin || d.SpectrumMode) {
        if (d.PersistenceReset) canvas_.polyline(points_.valid());
    } else if (!imageMode) {
        for (const TracePoint& p : points_.valid()) canvas_.plot(p.x, p.y);
    }
    // The graded and variable images keep their own hit counts at the big screen's pixels.
    const bool erasing = channel == 1 ? Ch1TraceDrawn_ : Ch2TraceDrawn_;
    if (imageMode && erasing) {
        ScreenLook look{x0(),
                        Y0,
                        state_.colors.ColorBackground,
                        state_.colors.GridColor,
                        d.MathXY && !d.NoMath,
                        BigScreenGeometry::kDivY,
                        253,
                        259};
        if (kind == PersistenceKind::IntensityGrading) {
            PersistenceImage::Grading grading{d.PersistenceLowColor, d.PersistenceHighColor,
                                              d.PersistenceDuration, d.DotJoin != 0};
            persistence_->addGraded(channel, points_.valid(), grading, look, canvas_);
        } else {
            persistence_->addVariable(channel, points_.valid(), d.PersistenceDepthMask,
                                      d.DotJoin != 0, look, canvas_);
        }
    }
    canvas_.setPenColor(state_.colors.BrightGridPen);
    canvas_.setPenMode(PenMode::Copy);
    canvas_.line(x0(), Y0 + BigScreenGeometry::kHeight, x0() + BigScreenGeometry::kWidth,
                 Y0 + BigScreenGeometry::kHeight);
    canvas_.line(x0(), Y0 - 1, x0() + BigScreenGeometry::kWidth, Y0 - 1);
    canvas_.setPenColor(savedColour);
    canvas_.setPenMode(savedMode);
}

void BigScreen::persistenceRestarted(const PersistenceImage& shared) {
    persistence_->clear();
    persistence_->copyPalettes(shared);
    putsataanko();
    shared.drawLegend(canvas_, x0(), y0(), geometry_.TextLineY);
    changed();
}

// ---------------------------------------------------------------------------------------
// Texts

void BigScreen::TulostaTeksti(const QString& text, int x, int y, uint32_t colour) {
    canvas_.drawText(text, x, y, colour, state_.colors.ColorBackground);
    changed();
}

void BigScreen::TulostaTekstix(const QString& text, int x, int y, uint32_t colour) {
    const NotePoint p =
        bigScreenTextPoint(x, y, state_.display.geometry.ScreenX0, x0(), geometry_.TextLineY);
    TulostaTeksti(text, p.x, p.y, colour);
}

void BigScreen::noteText(const QString& text, int x, int top, int line, uint32_t colour, bool first,
                         bool transparent) {
    const int bx = first ? x + 5 : x;
    const int by = 2 * top - 10 + 13 * line;
    if (transparent) {
        canvas_.drawText(text, bx, by, colour, std::nullopt);
        changed();
    } else {
        TulostaTeksti(text, bx, by, colour);
    }
}

void BigScreen::tekstit() {
    const DisplayState& d = state_.display;
    const ScreenColors& c = state_.colors;
    const ScreenDrawState& s = state_.screen;
    const BigScreenMarkers& m = markers_;
    const int X0 = x0();
    const int Y0 = y0();
    const int T = geometry_.TextLineY;
    const auto at = [X0](int mainOffset) { return X0 + readoutX(mainOffset); };

    if (d.SpectrumMode) {
        TulostaTeksti(qs(s.SpanText), at(592), 3, c.ColorTimeMarker);
        if (d.Ch1On) TulostaTeksti(qs(d.Ch1VoltsDivText), at(10), 3, c.ColorCh1);
        if (!d.Ch1On) TulostaTeksti(qs(d.Ch2VoltsDivText), at(70), 3, c.ColorCh2);
        if (d.FftMarkersFv && m.FftMarkerX >= X0)
            TulostaTeksti(qs(m.FftFrequencyMarkerText), at(125), T, c.ColorTimeMarker);
        if (d.FftMarkersFv && (m.FftMarker1Y >= Y0 || m.FftMarker2Y >= Y0)) {
            TulostaTeksti(qs(m.FftLevelMarkerText), X0, T, d.Ch1On ? c.ColorCh1 : c.ColorCh2);
            TulostaTeksti(qs(m.FftFrequencyMarkerText), at(125), T, c.ColorTimeMarker);
        }
        return;
    }

    const bool math = !d.NoMath;
    TulostaTeksti(qs(d.TimeDivText), at(592), 3, c.ColorTimeMarker);
    if (d.ShowSampleRate) TulostaTeksti(qs(d.SampleRateText), at(492), 3, c.ColorTimeMarker);
    if (d.Ch1On) {
        TulostaTeksti(qs(d.Ch1VoltsDivText), at(10), 3, c.ColorCh1);
        if (d.InvertCh1 && math) TulostaTeksti(qs(d.Ch1VoltsDivText), at(10), 3, c.ColorMath2);
        if (d.ShowRms) TulostaTeksti(qs(d.RmsReadoutText), at(510), T, c.ColorCh1);
        if (d.ShowDbm) TulostaTeksti(qs(d.DbmReadoutText), at(595), T, c.ColorCh1);
    }
    if (d.Ch2On) {
        TulostaTeksti(qs(d.Ch2VoltsDivText), at(70), 3, c.ColorCh2);
        if (d.InvertCh2 && math) TulostaTeksti(qs(d.Ch2VoltsDivText), at(70), 3, c.ColorMath2);
    }
    if (!d.Ch1On) {
        if (d.ShowRms) TulostaTeksti(qs(d.RmsReadoutText), at(510), T, c.ColorCh2);
        if (d.ShowDbm) TulostaTeksti(qs(d.DbmReadoutText), at(595), T, c.ColorCh2);
    }
    if (d.DsoMarkersOn && (m.TimeMarker1X >= X0 || m.TimeMarker2X >= X0)) {
        TulostaTeksti(qs(m.TimeMarker1Text), at(185), T, c.ColorTimeMarker);
        TulostaTeksti(qs(m.TimeMarker2Text), at(265), T, c.ColorTimeMarker);
    }
    if (d.DsoMarkersOn && (m.VoltMarker1Y >= Y0 || m.VoltMarker2Y >= Y0)) {
        TulostaTeksti(qs(m.VoltMarkerText), X0, T, d.Ch1On ? c.ColorCh1 : c.ColorCh2);
        const bool ownerInverted = d.Ch1On ? d.InvertCh1 : d.InvertCh2;
        if (ownerInverted && math) TulostaTeksti(qs(m.VoltMarkerText), X0, T, c.ColorMath2);
        if ((d.MathSum || d.MathDiff) && math)
            TulostaTeksti(qs(m.VoltMarkerText), X0, T, c.ColorMath1);
    }
}

void BigScreen::tekstit_pois() {
    const DisplayState& d = state_.display;
    const ScreenDrawState& s = state_.screen;
    const BigScreenMarkers& m = markers_;
    const uint32_t bg = state_.colors.ColorBackground;
    const int X0 = x0();
    const int T = geometry_.TextLineY;
    const auto at = [X0](int mainOffset) { return X0 + readoutX(mainOffset); };
    if (d.SpectrumMode) {
        TulostaTeksti(qs(d.Ch1VoltsDivText), at(10), 3, bg);
        TulostaTeksti(qs(d.Ch2VoltsDivText), at(70), 3, bg);
        TulostaTeksti(qs(s.SpanText), at(592), 3, bg);
        TulostaTeksti(qs(m.FftLevelMarkerText), X0, T, bg);
        TulostaTeksti(qs(m.FftFrequencyMarkerText), at(125), T, bg);
    } else {
        TulostaTeksti(qs(d.TimeDivText), at(592), 3, bg);
        TulostaTeksti(qs(d.SampleRateText), at(492), 3, bg);
        TulostaTeksti(qs(d.Ch1VoltsDivText), at(10), 3, bg);
        TulostaTeksti(qs(d.Ch2VoltsDivText), at(70), 3, bg);
        TulostaTeksti(qs(m.TimeMarker1Text), at(185), T, bg);
        TulostaTeksti(qs(m.TimeMarker2Text), at(265), T, bg);
        TulostaTeksti(qs(m.VoltMarkerText), X0, T, bg);
        TulostaTeksti(qs(d.RmsReadoutText), at(510), T, bg);
        TulostaTeksti(qs(d.DbmReadoutText), at(595), T, bg);
    }
}

// ---------------------------------------------------------------------------------------
// Trigger and ground markers

void BigScreen::viiva(uint32_t pen) {
    drawTriggerPoint(pen);
    changed();
}

void BigScreen::drawTriggerPoint(uint32_t pen) {
    const AcquisitionPanelState& panel = state_.panel;
    const bool logic = panel.LogicAnalyzerMode != 0;
    const int zoom = panel.ZoomStep > 0 ? panel.ZoomStep : 1;
    const double step = logic ? panel.SampleStepPx / 8 : panel.SampleStepPx;
    double p = logic ? panel.CapturedViewStart : panel.ViewStartSample;
    int64_t a = roundHalfEven(p);
    int d = 0;
    while (a < kTriggerSample && d < x0() + kBigTraceColumns) {
        d += zoom;
        p += step;
        a = roundHalfEven(p);
    }
    if (d == 0 || d > BigScreenGeometry::kWidth) return;
    const int bottom = y0() + BigScreenGeometry::kHeight;
    canvas_.setPenColor(pen);
    canvas_.setPenMode(PenMode::NotXor);
    canvas_.setPenWidth(2);
    canvas_.line(x0() + d, bottom, x0() + d, bottom - 6);
    canvas_.setPenWidth(1);
}

void BigScreen::t_viiva(uint32_t pen) {
    canvas_.setPenColor(pen);
    drawTriggerLevel();
    changed();
}

void BigScreen::drawTriggerLevel() {
    const DisplayState& d = state_.display;
    canvas_.setPenWidth(1);
    canvas_.setPenMode(PenMode::NotXor);
    if (!(d.NoMath || d.InvertCh2 || d.InvertCh1)) return;
    const uint8_t source = state_.panel.TriggerSource;
    const bool inverted = !d.NoMath && ((source == kSourceCh2 && d.InvertCh2) ||
                                        (source == kSourceCh1 && d.InvertCh1));
    const int level = state_.panel.TriggerLevel;
    const int first = inverted ? y0() + 511 - 2 * level : y0() + 2 * level + 1;
    for (int y : {first, first + 1}) canvas_.line(x0(), y, x0() + 5, y);
}

// The level the main screen has just drawn its ground marker at (it keeps it in the state).
int BigScreen::groundLevel(int channel) const {
    const DisplayState& d = state_.display;
    const ChannelState& ch = state_.channels;
    const int32_t level = channel == 1 ? ch.Ch1GroundLevel : ch.Ch2GroundLevel;
    if (!state_.flags.DemoMode) return level;
    const bool inverted = !d.NoMath && (channel == 1 ? d.InvertCh1 : d.InvertCh2);
    return inverted ? 255 - level : level;
}

void BigScreen::groundMarker(int channel) {
    const DisplayState& d = state_.display;
    if (d.SpectrumMode || !(channel == 1 ? d.Ch1On : d.Ch2On)) return;
    const int Y = y0() + 2 * std::clamp(groundLevel(channel), -8, 263);
    (channel == 1 ? Ch1GroundY_ : Ch2GroundY_) = Y;
    canvas_.setPenMode(PenMode::NotXor);
    canvas_.setPenWidth(1);
    canvas_.setPenColor(channel == 1 ? state_.colors.Ch1TracePen : state_.colors.Ch2TracePen);
    const int X0 = x0();
    if (channel == 1) {
        const std::array<TracePoint, 3> one{{{X0 - 9, Y - 2}, {X0 - 8, Y - 3}, {X0 - 8, Y + 4}}};
        canvas_.polyline(one);
    } else {
        const std::array<TracePoint, 7> two{{{X0 - 6, Y - 2},
                                             {X0 - 5, Y - 3},
                                             {X0 - 4, Y - 3},
                                             {X0 - 3, Y - 2},
                                             {X0 - 3, Y},
                                             {X0 - 6, Y + 3},
                                             {X0 - 2, Y + 3}}};
        canvas_.polyline(two);
    }
    changed();
}

void BigScreen::y_viivat() {
    groundMarker(1);
    groundMarker(2);
}
void BigScreen::y1_viiva() {
    groundMarker(1);
}
void BigScreen::y2_viiva() {
    groundMarker(2);
}

// ---------------------------------------------------------------------------------------
// Markers

uint32_t BigScreen::markerPen() const {
    return state_.colors.MarkerXorPen;
}

uint32_t BigScreen::levelPen() const {
    return state_.display.Ch1On ? state_.colors.Ch1TracePen : state_.colors.Ch2TracePen;
}

void BigScreen::usePen(uint32_t colour) {
    canvas_.setPenColor(colour);
    canvas_.setPenMode(PenMode::NotXor);
    canvas_.setPenWidth(1);
}

void BigScreen::verticalLine(int x, bool dotted) {
    const int top = y0() + 1;
    const int bottom = geometry_.Bottom;
    if (!dotted) {
        canvas_.line(x, top, x, bottom);
    } else {
        for (int y = top; y < bottom; ++y)
            if ((y - top) % kDotPeriod < kDotOn) canvas_.plot(x, y);
    }
    changed();
}

void BigScreen::horizontalLine(int y, bool dotted) {
    const int left = x0() + 1;
    const int right = geometry_.Right;
    if (!dotted) {
        canvas_.line(left, y, right, y);
    } else {
        for (int x = left; x < right; ++x)
            if ((x - left) % kDotPeriod < kDotOn) canvas_.plot(x, y);
    }
    changed();
}

void BigScreen::kursorit() {
    const DisplayState& d = state_.display;
    if (d.SpectrumMode || !d.DsoMarkersOn) return;
    usePen(levelPen());
    horizontalLine(markers_.VoltMarker1Y, true);
    horizontalLine(markers_.VoltMarker2Y, true);
    usePen(markerPen());
    verticalLine(markers_.TimeMarker1X, true);
    verticalLine(markers_.TimeMarker2X, true);
}

// The level read-out shows one level against the top edge when the main screen's second
// level marker is parked above the screen ("f && V"), a difference when it is on it.
void BigScreen::followLevelMarker2() {
    const ScreenGeometry& g = state_.display.geometry;
    const bool parked = g.FftMarker2Y < g.ScreenY0;
    if (parked && markers_.FftMarker2Y >= y0())
        markers_.FftMarker2Y = -300;
    else if (!parked && markers_.FftMarker2Y < y0())
        markers_.FftMarker2Y = y0() + 496;
}

void BigScreen::fft_kursorit() {
    const DisplayState& d = state_.display;
    if (!d.SpectrumMode || !d.FftMarkersFv) return;
    followLevelMarker2();
    usePen(levelPen());
    horizontalLine(markers_.FftMarker1Y, true);
    horizontalLine(markers_.FftMarker2Y, true);
}

void BigScreen::fft_viiva_on() {
    const DisplayState& d = state_.display;
    if (!d.FftMarkersFv || FftMarkerLineOn_ || !d.SpectrumMode) return;
    markers_.FftMarkerX = fftMarkerColumn(markers_.FftMarkerBin, x0(), state_.panel.ViewStartSample,
                                          d.FftZoomStep, BigScreenGeometry::kWidth);
    if (markers_.FftMarkerX == 0) return;
    usePen(markerPen());
    verticalLine(markers_.FftMarkerX, true);
    FftMarkerLineOn_ = true;
}

void BigScreen::fft_viiva_off() {
    const DisplayState& d = state_.display;
    if (!d.FftMarkersFv || !FftMarkerLineOn_ || !d.SpectrumMode) return;
    if (markers_.FftMarkerX >= x0()) {
        usePen(markerPen());
        verticalLine(markers_.FftMarkerX, true);
    }
    FftMarkerLineOn_ = false;
}

void BigScreen::markerToAxis(bool logarithmic) {
    markers_.FftMarkerBin =
        logarithmic ? linKursLog(markers_.FftMarkerBin) : logKursLin(markers_.FftMarkerBin);
}

void BigScreen::kursoriaika() {
    const DisplayState& d = state_.display;
    if (d.SpectrumMode || !d.DsoMarkersOn) return;
    const bool equivalent = state_.panel.EquivalentTimeMode != 0 || state_.panel.TimeDiv10ns == 1;
    const TimeReadout r = timeMarkerReadout(d.TimeDivText, markers_.TimeMarker1X,
                                            markers_.TimeMarker2X, x0(), equivalent);
    const uint32_t bg = state_.colors.ColorBackground;
    const uint32_t fg = state_.colors.ColorTimeMarker;
    const int T = geometry_.TextLineY;
    TulostaTeksti(qs(markers_.TimeMarker1Text), x0() + 185, T, bg);
    TulostaTeksti(qs(markers_.TimeMarker2Text), x0() + 265, T, bg);
    TulostaTeksti(qs(r.dt), x0() + 185, T, fg);
    TulostaTeksti(qs(r.inverse), x0() + 265, T, fg);
    markers_.TimeMarker1Text = r.dt;
    markers_.TimeMarker2Text = r.inverse;
}

void BigScreen::kursorivoltit() {
    const DisplayState& d = state_.display;
    if (d.SpectrumMode || !d.DsoMarkersOn) return;
    const AcquisitionPanelState& panel = state_.panel;
    const ChannelState& ch = state_.channels;
    const bool ch1 = d.Ch1On != 0;
    const bool math = !d.NoMath;
    const bool sumOrDiff = math && (d.MathSum || d.MathDiff);

    VoltReadoutInputs in;
    in.model = &profile_;
    in.voltsDivCode = ch1 ? panel.Ch1VoltsDivCode : panel.Ch2VoltsDivCode;
    if (sumOrDiff)
        in.voltsDivCode = millivoltsPerDiv(profile_, panel.Ch1VoltsDivCode) >
                                  millivoltsPerDiv(profile_, panel.Ch2VoltsDivCode)
                              ? panel.Ch1VoltsDivCode
                              : panel.Ch2VoltsDivCode;
    in.probeFactor = ch1 ? ch.Ch1ProbeFactor : ch.Ch2ProbeFactor;
    const bool loaded = panel.LoadedCh1Ground != AcquisitionPanelState::kNoLoadedGround;
    in.groundRow = ch1 ? (loaded ? panel.LoadedCh1Ground : ch.Ch1GroundLevel)
                       : (loaded ? panel.LoadedCh2Ground : ch.Ch2GroundLevel);
    in.marker1Y = markers_.VoltMarker1Y;
    in.marker2Y = markers_.VoltMarker2Y;
    in.screenY0 = y0();
    in.math = math;
    in.pixelsPerDiv = BigScreenGeometry::kDivY;
    const std::string text = voltMarkerReadout(in);

    const ScreenColors& c = state_.colors;
    const int T = geometry_.TextLineY;
    TulostaTeksti(qs(markers_.VoltMarkerText), x0(), T, c.ColorBackground);
    if (markers_.VoltMarker1Y > y0() || markers_.VoltMarker2Y > y0()) {
        if (!math) {
            TulostaTeksti(qs(text), x0(), T, ch1 ? c.ColorCh1 : c.ColorCh2);
        } else {
            if (ch1 ? d.InvertCh1 : d.InvertCh2) TulostaTeksti(qs(text), x0(), T, c.ColorMath2);
            if (d.MathSum || d.MathDiff) TulostaTeksti(qs(text), x0(), T, c.ColorMath1);
        }
    }
    markers_.VoltMarkerText = text;
}

void BigScreen::kursoritaajuus() {
    const DisplayState& d = state_.display;
    if (!d.SpectrumMode || !d.FftMarkersFv) return;
    const std::string text =
        frequencyMarkerReadout(state_.panel.TimeDiv10ns, markers_.FftMarkerBin, d.FftLogScale != 0);
    const int T = geometry_.TextLineY;
    TulostaTeksti(qs(markers_.FftFrequencyMarkerText), x0() + 125, T,
                  state_.colors.ColorBackground);
    if (markers_.FftMarkerX >= x0())
        TulostaTeksti(qs(text), x0() + 125, T, state_.colors.ColorTimeMarker);
    markers_.FftFrequencyMarkerText = text;
}

void BigScreen::kursoridb() {
    const DisplayState& d = state_.display;
    if (!d.SpectrumMode || !d.FftMarkersFv) return;
    followLevelMarker2();
    const bool ch1 = d.Ch1On != 0;
    LevelReadoutInputs in;
    in.model = &profile_;
    in.voltsDivCode = ch1 ? state_.panel.Ch1VoltsDivCode : state_.panel.Ch2VoltsDivCode;
    in.probeDb = ch1 ? state_.channels.Ch1ProbeDb : state_.channels.Ch2ProbeDb;
    in.marker1Y = markers_.FftMarker1Y;
    in.marker2Y = markers_.FftMarker2Y;
    in.screenY0 = y0();
    in.density = density_ && density_();
    in.traceTimeDiv10ns = state_.panel.TraceTimeDiv10ns;
    in.densityCorrectionDb = state_.spectrum.FftDensityCorrDb;
    in.pixelsPerDiv = BigScreenGeometry::kDivY;
    const std::string text = levelMarkerReadout(in);

    const int T = geometry_.TextLineY;
    TulostaTeksti(qs(markers_.FftLevelMarkerText), x0(), T, state_.colors.ColorBackground);
    const bool absolute = markers_.FftMarker1Y < y0() || markers_.FftMarker2Y < y0();
    const bool shown = !absolute || markers_.FftMarker1Y >= y0() || markers_.FftMarker2Y >= y0();
    if (shown)
        TulostaTeksti(qs(text), x0(), T, ch1 ? state_.colors.ColorCh1 : state_.colors.ColorCh2);
    markers_.FftLevelMarkerText = text;
}

// ---------------------------------------------------------------------------------------
// Mouse

void BigScreen::mouseDown(Button button, int x, int y) {
    if (button != Button::Left) return;
    const DisplayState& d = state_.display;
    if (d.SpectrumMode && d.FftMarkersFv)
        fft_down(x, y);
    else if (!d.SpectrumMode && d.DsoMarkersOn)
        dso_down(x, y);
}

void BigScreen::dso_down(int x, int y) {
    dragging_ = true;
    solidDrawn_ = false;
    BigScreenMarkers& m = markers_;
    dragLine_ =
        nearestMarker(x, y, m.TimeMarker1X, m.TimeMarker2X, true, m.VoltMarker1Y, m.VoltMarker2Y);
    if (dragLine_ == DragLine::Horizontal1 || dragLine_ == DragLine::Horizontal2) {
        dragY_ = dragLine_ == DragLine::Horizontal1 ? m.VoltMarker1Y : m.VoltMarker2Y;
        if (dragY_ < y0()) return;
        usePen(levelPen());
        horizontalLine(dragY_, true);
        horizontalLine(dragY_, false);
    } else {
        dragX_ = dragLine_ == DragLine::Vertical1 ? m.TimeMarker1X : m.TimeMarker2X;
        if (dragX_ < x0()) return;
        usePen(markerPen());
        verticalLine(dragX_, true);
        verticalLine(dragX_, false);
    }
    solidDrawn_ = true;
}

void BigScreen::fft_down(int x, int y) {
    dragging_ = true;
    solidDrawn_ = false;
    BigScreenMarkers& m = markers_;
    dragLine_ =
        nearestMarker(x, y, m.FftMarkerX, m.FftMarkerX, false, m.FftMarker1Y, m.FftMarker2Y);
    if (dragLine_ == DragLine::Horizontal1 || dragLine_ == DragLine::Horizontal2) {
        dragY_ = dragLine_ == DragLine::Horizontal1 ? m.FftMarker1Y : m.FftMarker2Y;
        if (dragY_ <= 0) return;
        usePen(levelPen());
        if (dragY_ >= y0()) horizontalLine(dragY_, true);
        horizontalLine(dragY_, false);
    } else {
        dragX_ = m.FftMarkerX;
        if (m.FftMarkerX < x0()) return;
        usePen(markerPen());
        if (FftMarkerLineOn_) verticalLine(dragX_, true);
        FftMarkerLineOn_ = false;
        verticalLine(dragX_, false);
    }
    solidDrawn_ = true;
}

void BigScreen::mouseMove(int x, int y) {
    if (!dragging_) return;
    const DisplayState& d = state_.display;
    BigScreenMarkers& m = markers_;
    const bool vertical = dragLine_ == DragLine::Vertical1 || dragLine_ == DragLine::Vertical2;
    if (vertical && x != dragX_) {
        usePen(markerPen());
        if (solidDrawn_) verticalLine(dragX_, false);
        dragX_ = std::clamp(x, x0(), x0() + BigScreenGeometry::kWidth);
        verticalLine(dragX_, false);
        solidDrawn_ = true;
        if (!d.SpectrumMode && d.DsoMarkersOn) {
            (dragLine_ == DragLine::Vertical1 ? m.TimeMarker1X : m.TimeMarker2X) = dragX_;
            kursoriaika();
        } else if (d.SpectrumMode && d.FftMarkersFv) {
            m.FftMarkerX = dragX_;
            m.FftMarkerBin =
                fftMarkerBinAt(dragX_, x0(), state_.panel.ViewStartSample, d.FftZoomStep);
            kursoritaajuus();
        }
    } else if (!vertical && y != dragY_) {
        usePen(levelPen());
        if (solidDrawn_) horizontalLine(dragY_, false);
        dragY_ = std::clamp(y, y0(), y0() + BigScreenGeometry::kHeight);
        horizontalLine(dragY_, false);
        solidDrawn_ = true;
        const bool first = dragLine_ == DragLine::Horizontal1;
        if (!d.SpectrumMode && d.DsoMarkersOn) {
            (first ? m.VoltMarker1Y : m.VoltMarker2Y) = dragY_;
            kursorivoltit();
        } else if (d.SpectrumMode && d.FftMarkersFv) {
            (first ? m.FftMarker1Y : m.FftMarker2Y) = dragY_;
            kursoridb();
        }
    }
}

void BigScreen::mouseUp(Button button) {
    if (button != Button::Left || !dragging_) return;
    if (state_.display.SpectrumMode)
        fft_up();
    else
        dso_up();
}

void BigScreen::dso_up() {
    BigScreenMarkers& m = markers_;
    dragging_ = false;
    if (dragLine_ == DragLine::Vertical1 || dragLine_ == DragLine::Vertical2) {
        if (dragX_ >= x0()) {
            usePen(markerPen());
            if (solidDrawn_) verticalLine(dragX_, false);
            verticalLine(dragX_, true);
            (dragLine_ == DragLine::Vertical1 ? m.TimeMarker1X : m.TimeMarker2X) = dragX_;
        }
    } else if (dragY_ >= y0()) {
        usePen(levelPen());
        if (solidDrawn_) horizontalLine(dragY_, false);
        horizontalLine(dragY_, true);
        (dragLine_ == DragLine::Horizontal1 ? m.VoltMarker1Y : m.VoltMarker2Y) = dragY_;
    }
    solidDrawn_ = false;
    dragLine_ = DragLine::None;
    kursorivoltit();
    kursoriaika();
}

void BigScreen::fft_up() {
    BigScreenMarkers& m = markers_;
    dragging_ = false;
    if (dragLine_ == DragLine::Vertical1) {
        if (dragX_ >= x0()) {
            usePen(markerPen());
            if (solidDrawn_) verticalLine(dragX_, false);
            verticalLine(dragX_, true);
            m.FftMarkerX = dragX_;
            FftMarkerLineOn_ = true;
        } else {
            FftMarkerLineOn_ = false;
        }
    } else if (dragY_ >= y0()) {
        usePen(levelPen());
        if (solidDrawn_) horizontalLine(dragY_, false);
        horizontalLine(dragY_, true);
        (dragLine_ == DragLine::Horizontal1 ? m.FftMarker1Y : m.FftMarker2Y) = dragY_;
    }
    solidDrawn_ = false;
    dragLine_ = DragLine::None;
    m.FftMarkerBin = fftMarkerBinAt(m.FftMarkerX, x0(), state_.panel.ViewStartSample,
                                    state_.display.FftZoomStep);
    kursoridb();
    kursoritaajuus();
}

}  // namespace vaskoria

#include "display/render/scope_screen.h"

#include <array>

#include "display/core/colour_sets.h"
#include "display/core/ground_level.h"
#include "display/render/screen_markers.h"
#include "display/render/screen_twin.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/capture_stages.h"
#include "platform/core/numeric.h"
#include "platform/ui/qt_text.h"

namespace vaskoria {

namespace {

constexpr uint8_t kSourceCh1 = 16;
constexpr uint8_t kSourceCh2 = 0;

// Texts that the big screen does not take: the read-outs of the marker differences and of
// frequencies, which each screen writes for its own markers.
bool forBigScreen(const QString& text) {
    for (const char* part : {"dBV", "dV", "dt", "f"})
        if (text.contains(QLatin1String(part), Qt::CaseSensitive)) return false;
    return true;
}

}  // namespace

// While the main screen draws pieces that the twin draws for itself (its own clear draws its
// own graticule, markers and texts), nothing is handed over.
class ScopeScreen::TwinPause {
  public:
    explicit TwinPause(ScopeScreen& screen) : screen_(screen) { ++screen_.twinPaused_; }
    ~TwinPause() { --screen_.twinPaused_; }
    TwinPause(const TwinPause&) = delete;
    TwinPause& operator=(const TwinPause&) = delete;

  private:
    ScopeScreen& screen_;
};

ScopeScreen::ScopeScreen(ScopeState& state, CaptureBuffers& buffers, const ModelProfile& profile)
    : state_(state),
      profile_(profile),
      buffers_(buffers),
      canvas_(kImageWidth, kImageHeight),
      persistence_(std::make_unique<PersistenceImage>()),
      markers_(std::make_unique<ScreenMarkers>(*this)) {
    defineWindowControls(ownControls_);  // until a front panel's controls are set
    builder_.setOrigin({x0(), y0()});
}

ScopeScreen::~ScopeScreen() = default;

void ScopeScreen::setControls(PanelControls* controls) {
    controls_ = controls ? controls : &ownControls_;
}

bool ScopeScreen::twinVisible() const {
    return twinPaused_ == 0 && twin_ != nullptr && twin_->visible();
}

void ScopeScreen::changed() {
    if (changed_) changed_();
}

// ---------------------------------------------------------------------------------------
// Graticule

void ScopeScreen::DoGrid() {
    TwinPause pause(*this);
    builder_.setOrigin({x0(), y0()});
    const ScreenColors& c = state_.colors;
    const DisplayState& d = state_.display;
    canvas_.floodFillBorder(5, 5, c.ColorBackground, c.ColorBackground);
    drawGrid();

    canvas_.setPenMode(PenMode::NotXor);
    canvas_.setPenColor(penColour(sourcePen()));
    if (state_.frontPanel.TriggerOn) drawTriggerLevelMarker();
    groundMarker(1, true);
    groundMarker(2, true);
    canvas_.setPenWidth(1);

    if (d.SpectrumMode) {
        fft_viiva_on();
        fft_kursorit();
    } else {
        drawTriggerPointMarker(penColour(sourcePen()));
        state_.display.GridDrawn = 1;
        kursorit();
    }
    tekstit();
}

void ScopeScreen::drawGrid() {
    const ScreenColors& c = state_.colors;
    const DisplayState& d = state_.display;
    const int X0 = x0();
    const int Y0 = y0();
    canvas_.setPenColor(c.GridColor);
    canvas_.setPenMode(PenMode::Copy);
    canvas_.setPenWidth(1);

    // Five ticks a division, 6 and 7 pixels apart alternately.
    std::array<int, 40> ticks{};
    size_t t = 0;
    for (int g = 0; g < 4; ++g)
        for (int p = 0; p < 5; ++p)
            for (int q : {0, 6}) ticks[t++] = 64 * g + 13 * p + q;

    const bool xy = d.MathXY && !d.NoMath;
    if (!xy) {
        for (int i = 0; i <= 8; ++i) canvas_.line(X0, Y0 + 32 * i, X0 + 651, Y0 + 32 * i);
        for (int i = 0; i <= 13; ++i) canvas_.line(X0 + 50 * i, Y0, X0 + 50 * i, Y0 + 257);
        for (int k = 0; k <= 64; ++k) canvas_.line(X0 + 10 * k, Y0 + 126, X0 + 10 * k, Y0 + 131);
        for (int tick : ticks) {
            canvas_.line(X0 + 1, Y0 + tick, X0 + 4, Y0 + tick);
            canvas_.line(X0 + 647, Y0 + tick, X0 + 650, Y0 + tick);
        }
    } else {
        for (int i = 0; i <= 8; ++i) canvas_.line(X0 + 197, Y0 + 32 * i, X0 + 454, Y0 + 32 * i);
        for (int i = 0; i <= 7; ++i)
            canvas_.line(X0 + 197 + 32 * i, Y0, X0 + 197 + 32 * i, Y0 + 257);
        canvas_.line(X0 + 454, Y0, X0 + 454, Y0 + 257);
        for (int tick : ticks) {
            canvas_.line(X0 + 197 + tick, Y0 + 126, X0 + 197 + tick, Y0 + 131);
            canvas_.line(X0 + 323, Y0 + tick, X0 + 328, Y0 + tick);
        }
    }

    canvas_.setPenColor(c.BrightGridPen);
    if (xy) {
        const std::array<TracePoint, 5> inner{{{X0 + 196, Y0 - 1},
                                               {X0 + 196, Y0 + 257},
                                               {X0 + 455, Y0 + 257},
                                               {X0 + 455, Y0 - 1},
                                               {X0 + 197, Y0 - 1}}};
        canvas_.polyline(inner);
    }
    const std::array<TracePoint, 5> outer{{{X0 - 1, Y0 - 1},
                                           {X0 - 1, Y0 + 257},
                                           {X0 + 651, Y0 + 257},
                                           {X0 + 651, Y0 - 1},
                                           {X0 - 1, Y0 - 1}}};
    canvas_.polyline(outer);
}

void ScopeScreen::putsataanko() {
    DisplayState& d = state_.display;
    if (d.ScreenDirty) {
        canvas_.blank();
        d.FftMarkerLineOn = 0;
        DoGrid();
        changed();
        d.Ch1TraceDrawn = 0;
        d.Ch2TraceDrawn = 0;
        if (twinVisible()) twin_->clearScreen();
        d.ScreenDirty = 0;
    }
    const bool autoset = d.NoMath && !d.SpectrumMode && !state_.panel.EquivalentTimeMode;
    controls_->setEnabled("Autoset1", autoset);
    controls_->setEnabled("Autoset2", autoset);
}

void ScopeScreen::poisto() {
    DisplayState& d = state_.display;
    changed();
    if (!d.SpectrumMode && d.GridDrawn) {
        TwinPause pause(*this);
        viiva();
    }
    d.GridDrawn = 0;
    if (d.Ch1TraceDrawn) {
        piirra(1);
        d.Ch1TraceDrawn = 0;
    }
    if (d.Ch2TraceDrawn) {
        piirra(2);
        d.Ch2TraceDrawn = 0;
    }
    if (twinVisible()) twin_->poisto();
}

void ScopeScreen::piirrot() {
    DisplayState& d = state_.display;
    AcquisitionPanelState& panel = state_.panel;
    if (panel.LogicAnalyzerMode)
        expandLogicLanes(buffers_.frame(), buffers_.logicWords(), panel.CapturedViewStart);

    const bool bigScreenGrading =
        twinVisible() && persistOn() &&
        d.PersistenceMode == static_cast<int32_t>(PersistenceKind::IntensityGrading);
    if (!bigScreenGrading) {
        if (panel.TracesShown) {
            if (d.Ch1On) {
                if (!d.Ch1TraceDrawn) piirra(1);
                d.Ch1TraceDrawn = 1;
            }
            if (d.Ch2On && (d.NoMath || d.InvertCh2 || d.InvertCh1)) {
                if (!d.Ch2TraceDrawn) piirra(2);
                d.Ch2TraceDrawn = 1;
            }
        }
        if (!d.SpectrumMode && !d.GridDrawn) {
            TwinPause pause(*this);
            viiva();
        }
        d.GridDrawn = 1;
    }
    if (twinVisible()) twin_->piirrot();
    changed();
}

// ---------------------------------------------------------------------------------------
// Texts

void ScopeScreen::drawTextLocal(const QString& text, int x, int y, uint32_t colour) {
    canvas_.drawText(text, x, y, colour, state_.colors.ColorBackground);
}

void ScopeScreen::TulostaTeksti(const QString& text, int x, int y, uint32_t colour) {
    drawTextLocal(text, x, y, colour);
    if (twinVisible() && forBigScreen(text)) twin_->TulostaTekstix(text, x, y, colour);
    changed();
}

void ScopeScreen::noteText(const QString& text, int x, int top, int line, uint32_t colour,
                           bool first, bool transparent) {
    if (transparent)
        canvas_.drawText(text, x, top + 13 * line, colour, std::nullopt);
    else
        drawTextLocal(text, x, top + 13 * line, colour);
    if (twinVisible()) twin_->noteText(text, x, top, line, colour, first, transparent);
    changed();
}

void ScopeScreen::TulostaTeksti(std::string_view text, int x, int y, ScreenColor colour) {
    const ScreenColors& c = state_.colors;
    uint32_t value = c.ColorBackground;
    switch (colour) {
        case ScreenColor::Background:
            value = c.ColorBackground;
            break;
        case ScreenColor::Ch1:
            value = c.ColorCh1;
            break;
        case ScreenColor::Ch2:
            value = c.ColorCh2;
            break;
        case ScreenColor::Math1:
            value = c.ColorMath1;
            break;
        case ScreenColor::Math2:
            value = c.ColorMath2;
            break;
        case ScreenColor::TimeMarker:
            value = c.ColorTimeMarker;
            break;
    }
    TulostaTeksti(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), x, y, value);
}

void ScopeScreen::showDemoSetName(std::string_view name) {
    TulostaTeksti(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), x0() + 307,
                  3, state_.colors.ColorBrightGrid);
}

void ScopeScreen::tekstit() {
    const DisplayState& d = state_.display;
    const ScreenColors& c = state_.colors;
    const ScreenDrawState& s = state_.screen;
    const ScreenGeometry& g = d.geometry;
    const int X0 = g.ScreenX0;
    const int Y0 = g.ScreenY0;
    const int T = g.TextLineY;

    if (d.SpectrumMode) {
        TulostaTeksti(qs(s.SpanText), X0 + 592, 3, c.ColorTimeMarker);
        if (d.Ch1On) TulostaTeksti(qs(d.Ch1VoltsDivText), X0 + 10, 3, c.ColorCh1);
        if (!d.Ch1On) TulostaTeksti(qs(d.Ch2VoltsDivText), X0 + 70, 3, c.ColorCh2);
        if (d.FftMarkersFv && g.FftMarkerX >= X0)
            TulostaTeksti(qs(s.FftFrequencyMarkerText), X0 + 125, T, c.ColorTimeMarker);
        if (d.FftMarkersFv && (g.FftMarker1Y >= Y0 || g.FftMarker2Y >= Y0)) {
            TulostaTeksti(qs(s.FftLevelMarkerText), X0, T, d.Ch1On ? c.ColorCh1 : c.ColorCh2);
            TulostaTeksti(qs(s.FftFrequencyMarkerText), X0 + 125, T, c.ColorTimeMarker);
        }
        return;
    }

    const bool math = !d.NoMath;
    TulostaTeksti(qs(d.TimeDivText), X0 + 592, 3, c.ColorTimeMarker);
    if (d.ShowSampleRate) TulostaTeksti(qs(d.SampleRateText), X0 + 492, 3, c.ColorTimeMarker);
    if (d.Ch1On) {
        TulostaTeksti(qs(d.Ch1VoltsDivText), X0 + 10, 3, c.ColorCh1);
        if (d.InvertCh1 && math) TulostaTeksti(qs(d.Ch1VoltsDivText), X0 + 10, 3, c.ColorMath2);
        if (d.ShowRms) TulostaTeksti(qs(d.RmsReadoutText), X0 + 510, T, c.ColorCh1);
        if (d.ShowDbm) TulostaTeksti(qs(d.DbmReadoutText), X0 + 595, T, c.ColorCh1);
    }
    if (d.Ch2On) {
        TulostaTeksti(qs(d.Ch2VoltsDivText), X0 + 70, 3, c.ColorCh2);
        if (d.InvertCh2 && math) TulostaTeksti(qs(d.Ch2VoltsDivText), X0 + 70, 3, c.ColorMath2);
    }
    if (!d.Ch1On) {
        if (d.ShowRms) TulostaTeksti(qs(d.RmsReadoutText), X0 + 510, T, c.ColorCh2);
        if (d.ShowDbm) TulostaTeksti(qs(d.DbmReadoutText), X0 + 595, T, c.ColorCh2);
    }
    if (d.DsoMarkersOn && (g.TimeMarker1X >= X0 || g.TimeMarker2X >= X0)) {
        TulostaTeksti(qs(s.TimeMarker1Text), X0 + 185, T, c.ColorTimeMarker);
        TulostaTeksti(qs(s.TimeMarker2Text), X0 + 265, T, c.ColorTimeMarker);
    }
    if (d.DsoMarkersOn && (g.VoltMarker1Y >= Y0 || g.VoltMarker2Y >= Y0)) {
        TulostaTeksti(qs(d.VoltMarkerText), X0, T, d.Ch1On ? c.ColorCh1 : c.ColorCh2);
        const bool ownerInverted = d.Ch1On ? d.InvertCh1 : d.InvertCh2;
        if (ownerInverted && math) TulostaTeksti(qs(d.VoltMarkerText), X0, T, c.ColorMath2);
        if ((d.MathSum || d.MathDiff) && math)
            TulostaTeksti(qs(d.VoltMarkerText), X0, T, c.ColorMath1);
    }
}

void ScopeScreen::tekstit_pois() {
    const DisplayState& d = state_.display;
    const ScreenDrawState& s = state_.screen;
    const uint32_t bg = state_.colors.ColorBackground;
    const int X0 = x0();
    const int T = d.geometry.TextLineY;
    if (d.SpectrumMode) {
        TulostaTeksti(qs(d.Ch1VoltsDivText), X0 + 10, 3, bg);
        TulostaTeksti(qs(d.Ch2VoltsDivText), X0 + 70, 3, bg);
        TulostaTeksti(qs(s.SpanText), X0 + 592, 3, bg);
        TulostaTeksti(qs(s.FftLevelMarkerText), X0, T, bg);
        TulostaTeksti(qs(s.FftFrequencyMarkerText), X0 + 125, T, bg);
    } else {
        TulostaTeksti(qs(d.TimeDivText), X0 + 592, 3, bg);
        TulostaTeksti(qs(d.SampleRateText), X0 + 492, 3, bg);
        TulostaTeksti(qs(d.Ch1VoltsDivText), X0 + 10, 3, bg);
        TulostaTeksti(qs(d.Ch2VoltsDivText), X0 + 70, 3, bg);
        TulostaTeksti(qs(s.TimeMarker1Text), X0 + 185, T, bg);
        TulostaTeksti(qs(s.TimeMarker2Text), X0 + 265, T, bg);
        TulostaTeksti(qs(d.VoltMarkerText), X0, T, bg);
        TulostaTeksti(qs(d.RmsReadoutText), X0 + 510, T, bg);
        TulostaTeksti(qs(d.DbmReadoutText), X0 + 595, T, bg);
    }
    if (twinVisible()) twin_->tekstit_pois();
}

void ScopeScreen::wipeRmsReadout() {
    TulostaTeksti(qs(state_.display.RmsReadoutText), x0() + 510, state_.display.geometry.TextLineY,
                  state_.colors.ColorBackground);
}

void ScopeScreen::wipeDbmReadout() {
    TulostaTeksti(qs(state_.display.DbmReadoutText), x0() + 595, state_.display.geometry.TextLineY,
                  state_.colors.ColorBackground);
}

// ---------------------------------------------------------------------------------------
// Markers

TriggerPen ScopeScreen::sourcePen() const {
    switch (state_.panel.TriggerSource) {
        case kSourceCh1:
            return TriggerPen::Ch1;
        case kSourceCh2:
            return TriggerPen::Ch2;
        default:
            return TriggerPen::Ext;
    }
}

uint32_t ScopeScreen::penColour(TriggerPen pen) const {
    const ScreenColors& c = state_.colors;
    switch (pen) {
        case TriggerPen::Ch1:
            return c.Ch1TracePen;
        case TriggerPen::Ch2:
            return c.Ch2TracePen;
        case TriggerPen::Ext:
            return c.Math1XorPen;
    }
    return c.Math1XorPen;
}

void ScopeScreen::viiva(TriggerPen pen) {
    drawTriggerPointMarker(penColour(pen));
    if (twinVisible()) twin_->viiva(penColour(pen));
    changed();
}

// The trigger point is record sample 1024: walk the drawing steps from the view start until
// the sample position reaches it.
void ScopeScreen::drawTriggerPointMarker(uint32_t pen) {
    const AcquisitionPanelState& panel = state_.panel;
    const bool logic = panel.LogicAnalyzerMode != 0;
    const int zoom = panel.ZoomStep > 0 ? panel.ZoomStep : 1;
    const double step = logic ? panel.SampleStepPx / 8 : panel.SampleStepPx;
    double p = logic ? panel.CapturedViewStart : panel.ViewStartSample;
    int64_t a = roundHalfEven(p);
    int d = 0;
    while (a < kTriggerSample && d < x0() + 651) {
        d += zoom;
        p += step;
        a = roundHalfEven(p);
    }
    if (d == 0 || d > 650) return;
    canvas_.setPenColor(pen);
    canvas_.setPenMode(PenMode::NotXor);
    canvas_.setPenWidth(2);
    canvas_.line(x0() + d, y0() + 256, x0() + d, y0() + 250);
    canvas_.setPenWidth(1);
}

void ScopeScreen::t_viiva(TriggerPen pen) {
    canvas_.setPenColor(penColour(pen));
    drawTriggerLevelMarker();
    if (twinVisible()) twin_->t_viiva(canvas_.penColor());
    changed();
}

void ScopeScreen::drawTriggerLevelMarker() {
    const DisplayState& d = state_.display;
    canvas_.setPenWidth(1);
    canvas_.setPenMode(PenMode::NotXor);
    if (!(d.NoMath || d.InvertCh2 || d.InvertCh1)) return;
    const uint8_t source = state_.panel.TriggerSource;
    const bool inverted = !d.NoMath && ((source == kSourceCh2 && d.InvertCh2) ||
                                        (source == kSourceCh1 && d.InvertCh1));
    const int level = state_.panel.TriggerLevel;
    const int first = inverted ? y0() - level + 256 : y0() + level + 1;
    for (int y : {first, first + 1}) canvas_.line(x0(), y, x0() + 5, y);
}

void ScopeScreen::groundMarker(int channel, bool warnOnBadCalibration) {
    const DisplayState& d = state_.display;
    if (d.SpectrumMode || !(channel == 1 ? d.Ch1On : d.Ch2On)) return;
    ChannelState& ch = state_.channels;
    const bool inverted = !d.NoMath && (channel == 1 ? d.InvertCh1 : d.InvertCh2);
    int32_t markerLevel = 0;
    if (!state_.flags.DemoMode) {
        const PositionCalibration calibration = channel == 1
                                                    ? ch1PositionCalibration(state_.calibration)
                                                    : ch2PositionCalibration(state_.calibration);
        const int32_t base = channel == 1 ? ch.Ch1OffsetBase : ch.Ch2OffsetBase;
        auto level = groundLevelFor(calibration, base);
        if (!level) {
            // Reported once, then drawn from the defined fallback calibration.
            if (warnOnBadCalibration && !calibrationWarned_ && warn_)
                warn_(QStringLiteral("Communication error. Calibration failed."));
            calibrationWarned_ = true;
            level = groundLevelFor(kFallbackPositionCalibration, base);
        } else if (usable(ch1PositionCalibration(state_.calibration)) &&
                   usable(ch2PositionCalibration(state_.calibration))) {
            calibrationWarned_ = false;
        }
        markerLevel = inverted ? 255 - *level : *level;
        (channel == 1 ? ch.Ch1PositionLevel : ch.Ch2PositionLevel) = markerLevel;
        (channel == 1 ? ch.Ch1GroundLevel : ch.Ch2GroundLevel) = markerLevel;
    } else {
        const int32_t level =
            demoGroundLevel(channel == 1 ? ch.Ch1PositionSlider : ch.Ch2PositionSlider);
        (channel == 1 ? ch.Ch1GroundLevel : ch.Ch2GroundLevel) = level;
        markerLevel = inverted ? 255 - level : level;
    }

    canvas_.setPenMode(PenMode::NotXor);
    canvas_.setPenWidth(1);
    canvas_.setPenColor(channel == 1 ? state_.colors.Ch1TracePen : state_.colors.Ch2TracePen);
    const int X0 = x0();
    const int Y = y0() + markerLevel;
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

void ScopeScreen::y_viivat() {
    groundMarker(1, true);
    groundMarker(2, true);
    if (twinVisible()) twin_->y_viivat();
}

void ScopeScreen::y1_viiva() {
    groundMarker(1, true);
    if (twinVisible()) twin_->y1_viiva();
}

void ScopeScreen::y2_viiva() {
    groundMarker(2, true);
    if (twinVisible()) twin_->y2_viiva();
}

void ScopeScreen::kursorit() {
    markers_->kursorit();
    if (twinVisible()) twin_->kursorit();
}
void ScopeScreen::kursorivoltit() {
    markers_->kursorivoltit();
    if (twinVisible()) twin_->kursorivoltit();
}
void ScopeScreen::kursoriaika() {
    markers_->kursoriaika();
    if (twinVisible()) twin_->kursoriaika();
}
void ScopeScreen::kursoridb() {
    markers_->kursoridb();
    if (twinVisible()) twin_->kursoridb();
}
void ScopeScreen::kursoritaajuus() {
    markers_->kursoritaajuus();
    if (twinVisible()) twin_->kursoritaajuus();
}
void ScopeScreen::fft_kursorit() {
    markers_->fft_kursorit();
    if (twinVisible()) twin_->fft_kursorit();
}
void ScopeScreen::fft_viiva_on() {
    markers_->fft_viiva_on();
    if (twinVisible()) twin_->fft_viiva_on();
}
void ScopeScreen::fft_viiva_off() {
    markers_->fft_viiva_off();
    if (twinVisible()) twin_->fft_viiva_off();
}
void ScopeScreen::f_alue() {
    markers_->f_alue();
}
void ScopeScreen::rms_out() {
    markers_->rms_out();
}
const CaptureFrame& ScopeScreen::frame() const {
    return buffers_.frame();
}

// ---------------------------------------------------------------------------------------
// Traces

void ScopeScreen::piirra(int channel) {
    DisplayState& d = state_.display;
    AcquisitionPanelState& panel = state_.panel;
    builder_.setOrigin({x0(), y0()});
    drawChannel_ = channel == 1 ? 1 : 2;
    canvas_.setPenColor(drawChannel_ == 1 ? state_.colors.Ch1TracePen : state_.colors.Ch2TracePen);
    canvas_.setPenMode(PenMode::NotXor);
    canvas_.setPenWidth(1);
    int base = drawChannel_ == 1 ? kCh1Base : kCh2Base;

    if (d.SpectrumMode) {
        builder_.spectrum(buffers_.frame(), base, panel.DrawSampleCount, panel.ViewStartSample,
                          d.FftZoomStep, points_);
        Kayran_Piirto();
        return;
    }
    if (!d.NoMath && (d.MathXY || d.MathSum || d.MathDiff)) {
        panel.InterpolationMode = 0;
        base = kCh2Base;
    }
    if (panel.InterpolationMode == 0)
        piirto(base);
    else
        drawInterpolated(base);
}

void ScopeScreen::piirto(int base) {
    const DisplayState& d = state_.display;
    const AcquisitionPanelState& panel = state_.panel;
    // A math trace keeps the scale it was drawn with until it is erased.
    if (!d.NoMath && !d.Ch1TraceDrawn)
        mathScale_ = mathScaleFor(panel.Ch1VoltsDivCode, panel.Ch2VoltsDivCode);
    const HorizontalView view{panel.ViewStartSample, panel.ZoomStep, panel.SampleStepPx};
    const bool join = d.DotJoin != 0;
    if (!d.NoMath && d.MathSum)
        builder_.math(buffers_.frame(), MathTraceKind::Sum, mathScale_, view, join, false, false,
                      points_);
    else if (!d.NoMath && d.MathDiff)
        builder_.math(buffers_.frame(), MathTraceKind::Difference, mathScale_, view, join, false,
                      false, points_);
    else if (!d.NoMath && d.MathXY)
        builder_.math(buffers_.frame(), MathTraceKind::XY, mathScale_, view, join,
                      controls_->down("CheckBox4"), controls_->down("CheckBox5"), points_);
    else
        builder_.plain(buffers_.frame(), base, view, join, points_);
    if (panel.LogicAnalyzerMode) builder_.trimLogicTail(points_);
    Kayran_Piirto();
}

void ScopeScreen::drawInterpolated(int base) {
    AcquisitionPanelState& panel = state_.panel;
    const int vss = panel.ViewStartSample;
    const int mode = panel.InterpolationMode;
    const CaptureFrame& frame = buffers_.frame();
    if (mode == 3) {
        builder_.smoothed(frame, base, 1, vss, points_);
    } else {
        const int a = mode == 1 ? 2 : 1;
        if (panel.DigitalDisplay)
            builder_.linearInterpolated(frame, base, a, vss, mode, panel.LogicAnalyzerMode != 0,
                                        points_);
        else
            builder_.sineInterpolated(frame, base, a, vss, mode, points_);
    }
    Kayran_Piirto();
}

ScreenLook ScopeScreen::screenLook() const {
    const DisplayState& d = state_.display;
    return {x0(), y0(), state_.colors.ColorBackground, state_.colors.GridColor,
            d.MathXY && !d.NoMath};
}

void ScopeScreen::Kayran_Piirto() {
    DisplayState& d = state_.display;
    const AcquisitionPanelState& panel = state_.panel;
    TraceFinish finish;
    finish.applyFrozenShift = !d.SpectrumMode && panel.AcquisitionIdle;
    finish.frozenShift = drawChannel_ == 1 ? panel.Ch1FrozenShift : panel.Ch2FrozenShift;
    finish.inverted = !d.NoMath && (drawChannel_ == 1 ? d.InvertCh1 : d.InvertCh2);
    builder_.finish(points_, finish);

    const bool persist = persistOn();
    const auto kind = static_cast<PersistenceKind>(d.PersistenceMode);
    const bool infinite = persist && kind == PersistenceKind::Infinite;
    const bool imageMode =
        persist && (kind == PersistenceKind::IntensityGrading || kind == PersistenceKind::Variable);
    const uint32_t savedColour = canvas_.penColor();
    const PenMode savedMode = canvas_.penMode();
    if (infinite) {
        // The trace's true colour in copy mode: the erasing redraw leaves it on the image.
        canvas_.setPenColor(trueColour(savedColour, state_.colors.ColorBackground));
        canvas_.setPenMode(PenMode::Copy);
    }
    if (d.DotJoin || d.SpectrumMode) {
        if (d.PersistenceReset) canvas_.polyline(points_.valid());
    } else if (!imageMode) {
        for (const TracePoint& p : points_.valid()) canvas_.plot(p.x, p.y);
    }
    const bool erasing = drawChannel_ == 1 ? d.Ch1TraceDrawn : d.Ch2TraceDrawn;
    if (imageMode && erasing) {
        if (kind == PersistenceKind::IntensityGrading) {
            PersistenceImage::Grading grading{d.PersistenceLowColor, d.PersistenceHighColor,
                                              d.PersistenceDuration, d.DotJoin != 0};
            persistence_->addGraded(drawChannel_, points_.valid(), grading, screenLook(), canvas_);
        } else {
            persistence_->addVariable(drawChannel_, points_.valid(), d.PersistenceDepthMask,
                                      d.DotJoin != 0, screenLook(), canvas_);
        }
    }
    canvas_.setPenColor(savedColour);
    canvas_.setPenMode(savedMode);
    repaintFrameRails();
}

// Rail points lie on the frame lines; the frame is painted over them again.
void ScopeScreen::repaintFrameRails() {
    const uint32_t colour = canvas_.penColor();
    const PenMode mode = canvas_.penMode();
    canvas_.setPenColor(state_.colors.BrightGridPen);
    canvas_.setPenMode(PenMode::Copy);
    canvas_.line(x0(), y0() + 257, x0() + 650, y0() + 257);
    canvas_.line(x0(), y0() - 1, x0() + 650, y0() - 1);
    canvas_.setPenColor(colour);
    canvas_.setPenMode(mode);
}

// ---------------------------------------------------------------------------------------
// View menu

void ScopeScreen::BrightGrid1Click() {
    ScreenColors& c = state_.colors;
    state_.menu.BrightGridDso = !state_.menu.BrightGridDso;
    c.GridColor = state_.menu.BrightGridDso ? c.BrightGridPen : c.DarkGridPen;
    state_.display.ScreenDirty = 1;
    putsataanko();
    piirrot();
    tekstit();
}

void ScopeScreen::DotJoin1Click() {
    poisto();
    state_.display.DotJoin = state_.display.DotJoin ? 0 : 1;
    piirrot();
}

// ---------------------------------------------------------------------------------------
// Persistence

bool ScopeScreen::persistOn() const {
    return controls_->down(kPersistButton);
}

void ScopeScreen::SpeedButton23Click() {
    DisplayState& d = state_.display;
    const auto kind = static_cast<PersistenceKind>(d.PersistenceMode);
    const bool pressed = persistOn();
    const bool imageMode =
        kind == PersistenceKind::IntensityGrading || kind == PersistenceKind::Variable;
    if (imageMode) persistence_->clear();
    if ((pressed && kind == PersistenceKind::IntensityGrading) ||
        kind == PersistenceKind::Variable) {
        d.ScreenDirty = 1;
        putsataanko();
        d.PersistenceReset = 0;
        const ScreenColors& c = state_.colors;
        persistence_->buildPalettes(kind, trueColour(c.Ch1TracePen, c.ColorBackground),
                                    trueColour(c.Ch2TracePen, c.ColorBackground), c.ColorBackground,
                                    d.PersistenceLowColor, d.PersistenceHighColor,
                                    d.PersistenceDepthMask);
        persistence_->drawLegend(canvas_, x0(), y0(), d.geometry.TextLineY);
        if (twinVisible()) twin_->persistenceRestarted(*persistence_);
        changed();
    }
    if (pressed) return;
    d.PersistenceReset = 1;
    state_.screen.PersistenceCountdown = state_.screen.PersistenceAcquisitions;
    d.ScreenDirty = 1;
    putsataanko();
    piirrot();
}

void ScopeScreen::restartPersistence() {
    if (!persistOn()) return;
    controls_->setDown(kPersistButton, false);
    SpeedButton23Click();
    controls_->setDown(kPersistButton, true);
    SpeedButton23Click();
}

void ScopeScreen::choosePersistence(PersistenceKind kind) {
    state_.menu.NormalPersistence = kind == PersistenceKind::Infinite;
    state_.menu.PersistenceWithIntensityGrading = kind == PersistenceKind::IntensityGrading;
    state_.menu.VariablePersistence = kind == PersistenceKind::Variable;
    state_.display.PersistenceMode = static_cast<uint8_t>(kind);
    if (persistOn()) {
        controls_->setDown(kPersistButton, false);
        SpeedButton23Click();
    }
}

}  // namespace vaskoria

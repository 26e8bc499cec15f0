/*
 * Draws the main oscilloscope screen on its canvas and repeats the drawing on a second screen, the
 * twin, while that is visible. Markers and traces are drawn in not-xor mode, so the same call both
 * shows and removes them, and the drawn flags in state_.display record which of the two comes
 * next. In a normal cycle poisto() takes the old traces off, putsataanko() rebuilds the picture if
 * it is marked dirty, and piirrot() draws the new traces. The removal rebuilds a trace from the
 * capture frame, so poisto() must run while the frame and view settings are still those it was
 * drawn with.
 */
#include "display/render/scope_screen.h"

#include <array>

#include "display/core/colour_sets.h"
#include "display/core/ground_level.h"
#include "display/render/screen_drawing.h"
#include "display/render/screen_markers.h"
#include "display/render/screen_twin.h"
#include "display/render/small_screen_render.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/capture_stages.h"
#include "platform/core/numeric.h"
#include "platform/ui/qt_text.h"

namespace vaskoria {

namespace {

// Texts that the big screen does not take: the read-outs of the marker differences and of
// frequencies, which each screen writes for its own markers.
bool forBigScreen(const QString& text) {
    // The parts are matched anywhere in the text and with case, so one lower-case f in any word
    // keeps a text off the twin, while a capital F does not.
    for (const char* part : {"dBV", "dV", "dt", "f"})
        if (text.contains(QLatin1String(part), Qt::CaseSensitive)) return false;
    return true;
}

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

}  // namespace

// While the main screen draws pieces that the twin draws for itself (its own clear draws its
// own graticule, markers and texts), nothing is handed over.
class ScopeScreen::TwinPause {
  public:
    // A counter rather than a flag, so pauses can nest: the twin is reachable again only when the
    // outermost one ends.
    explicit TwinPause(ScopeScreen& screen) : screen_(screen) { ++screen_.twinPaused_; }
    ~TwinPause() { --screen_.twinPaused_; }
    // A copy would lower the counter a second time when destroyed, so copying is ruled out.
    TwinPause(const TwinPause&) = delete;
    TwinPause& operator=(const TwinPause&) = delete;

  private:
    ScopeScreen& screen_;
};

ScopeScreen::ScopeScreen(ScopeState& state, CaptureBuffers& buffers, const ModelProfile& profile)
    : state_(state),
      profile_(profile),
      buffers_(buffers),
      canvas_(profile.screen.imageWidth, profile.screen.imageHeight),
      smallBuilder_(small_screen::geometry(screenGeometryFor(profile.screen)),
                    {profile.screen.smoothKernel, profile.screen.smoothSum,
                     profile.screen.sincKernel, profile.screen.sincSum}),
      persistence_(std::make_unique<PersistenceImage>()),
      markers_(std::make_unique<ScreenMarkers>(*this)) {
    defineWindowControls(ownControls_);  // until a front panel's controls are set
    builder_.setOrigin({x0(), y0()});
    builder_.setLogicTailTrim(profile.logicTailTrim);
}

ScopeScreen::~ScopeScreen() = default;

void ScopeScreen::setControls(PanelControls* controls) {
    // Null selects the screen's own controls, so controls_ can be used without a check afterwards.
    // The pointer is kept without ownership and must stay valid until it is replaced.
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
    // Border and fill are the same colour, so the fill stops at pixels that already have the
    // background colour. It covers the whole canvas only when that is blank, which is why
    // putsataanko() blanks it first. If the background is white, the blank already has the right
    // colour and nothing is painted.
    canvas_.floodFillBorder(5, 5, c.ColorBackground, c.ColorBackground);
    drawGrid();

    // Set after the graticule and before the markers, which a later identical drawing must be able
    // to take off. drawTriggerLevelMarker() is given no colour, so the pen has to be ready here.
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
        // Records that the trigger point is now on the screen. Without it piirrot() would draw the
        // point a second time and so remove it.
        state_.display.GridDrawn = 1;
        kursorit();
    }
    tekstit();
}

void ScopeScreen::drawGrid() {
    if (oneChannel()) {
        const ScreenColors& c = state_.colors;
        small_screen::GridStyle style;
        // The bright style has no flag of its own here; it is recognised by the grid colour being
        // equal to the bright pen.
        style.brightGrid = c.GridColor == c.BrightGridPen;
        style.printColors = state_.display.PrintColors != 0;
        style.printGrid = state_.display.PrintGrid != 0;
        small_screen::drawGrid(canvas_, small_screen::geometry(state_.display.geometry), c, style);
        return;
    }
    GraticuleLayout layout;
    layout.rowTicks = mainScreenTicks();
    drawGraticule(canvas_, state_, x0(), y0(), layout);
}

void ScopeScreen::putsataanko() {
    DisplayState& d = state_.display;
    if (d.ScreenDirty) {
        canvas_.blank();
        // Blanking has already removed the marker line, so its flag must be down before DoGrid()
        // turns the line on again.
        d.FftMarkerLineOn = 0;
        DoGrid();
        changed();
        // The traces went with the blank. With these flags still set, piirrot() would skip them,
        // and poisto() would draw them in the attempt to remove them.
        d.Ch1TraceDrawn = 0;
        d.Ch2TraceDrawn = 0;
        // DoGrid() pauses the twin only until it returns, so the twin can be cleared here with its
        // own graticule and markers.
        if (twinVisible()) twin_->clearScreen();
        d.ScreenDirty = 0;
    }
    // Updated on every call, dirty or not: both autoset buttons are off during math, spectrum and
    // equivalent-time display.
    const bool autoset = d.NoMath && !d.SpectrumMode && !state_.panel.EquivalentTimeMode;
    controls_->setEnabled("Autoset1", autoset);
    controls_->setEnabled("Autoset2", autoset);
}

void ScopeScreen::poisto() {
    DisplayState& d = state_.display;
    changed();
    // The trigger point is on the screen only in time mode with GridDrawn set; drawing it in
    // another state would add it instead of removing it.
    if (!d.SpectrumMode && d.GridDrawn) {
        // The twin removes its own trigger point in the poisto() call at the end. If viiva()
        // passed this drawing on as well, the twin would get it twice and the mark would be back.
        TwinPause pause(*this);
        viiva();
    }
    d.GridDrawn = 0;
    // The flag is lowered only after piirra(), which reads it to tell erasing from drawing.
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
    // The lanes are expanded into the capture frame first, because piirra() builds its traces from
    // that frame.
    if (panel.LogicAnalyzerMode)
        expandLogicLanes(buffers_.frame(), buffers_.logicWords(), panel.CapturedViewStart);

    // While the twin shows intensity grading, this screen draws neither traces nor trigger point
    // and leaves its drawn flags alone; only the twin gets the new capture.
    const bool bigScreenGrading =
        twinVisible() && persistOn() &&
        d.PersistenceMode == static_cast<int32_t>(PersistenceKind::IntensityGrading);
    if (!bigScreenGrading) {
        if (panel.TracesShown) {
            if (d.Ch1On) {
                if (!d.Ch1TraceDrawn) piirra(1);
                d.Ch1TraceDrawn = 1;
            }
            // With math on and neither channel inverted, no separate second trace is drawn. Plain
            // two-channel display and the inverted displays do draw it.
            if (d.Ch2On && (d.NoMath || d.InvertCh2 || d.InvertCh1)) {
                // A trace already on the screen is skipped, since a second not-xor drawing would
                // wipe it. The flag goes up after the call so that piirra() sees a drawing, not an
                // erasure.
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

// In the print colours the texts are black on a white brush, and a text written in the
// background colour to remove it is white.
uint32_t ScopeScreen::textColour(uint32_t colour) const {
    if (!state_.display.PrintColors) return colour;
    return colour == state_.colors.ColorBackground ? kWhite : kBlack;
}

void ScopeScreen::drawTextLocal(const QString& text, int x, int y, uint32_t colour) {
    // The cell colour follows the same print setting as textColour(), so a text rewritten in the
    // background colour disappears in both settings.
    canvas_.drawText(text, x, y, textColour(colour),
                     state_.display.PrintColors ? kWhite : state_.colors.ColorBackground);
}

void ScopeScreen::TulostaTeksti(const QString& text, int x, int y, uint32_t colour) {
    drawTextLocal(text, x, y, colour);
    // The twin gets the colour as it was passed in, before the print colours are applied.
    if (twinVisible() && forBigScreen(text)) twin_->TulostaTekstix(text, x, y, colour);
    changed();
}

void ScopeScreen::noteText(const QString& text, int x, int top, int line, uint32_t colour,
                           bool first, bool transparent) {
    if (transparent)
        canvas_.drawText(text, x, top + 13 * line, textColour(colour), std::nullopt);
    else
        drawTextLocal(text, x, top + 13 * line, colour);
    if (twinVisible()) twin_->noteText(text, x, top, line, colour, first, transparent);
    changed();
}

void ScopeScreen::TulostaTeksti(std::string_view text, int x, int y, ScreenColor colour) {
    const ScreenColors& c = state_.colors;
    // Starting from the background colour means that a value outside the listed ones writes an
    // invisible text rather than one in an undefined colour.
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
    // The length is passed along because a string_view need not end in a null character.
    TulostaTeksti(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), x, y, value);
}

void ScopeScreen::showDemoSetName(std::string_view name) {
    TulostaTeksti(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), x0() + 307,
                  3, state_.colors.ColorBrightGrid);
}

// Offsets are used unscaled on this screen: with a left edge of 11, offset 307 lands at column
// 318.
void ScopeScreen::tekstit() {
    const int X0 = x0();
    markers_->lines().writeTexts([X0](int offset) { return X0 + offset; });
}

void ScopeScreen::tekstit_pois() {
    const int X0 = x0();
    markers_->lines().wipeTexts([X0](int offset) { return X0 + offset; });
    if (twinVisible()) twin_->tekstit_pois();
}

// Removes the read-out by writing the remembered text again in the background colour, so it must
// be called before RmsReadoutText is replaced; a different text would leave parts of the old one.
void ScopeScreen::wipeRmsReadout() {
    const int x = profile_.screen.places.rms;
    TulostaTeksti(qs(state_.display.RmsReadoutText), x0() + x, state_.display.geometry.TextLineY,
                  state_.colors.ColorBackground);
}

// Works like wipeRmsReadout(), and DbmReadoutText must likewise still hold what is on the screen.
void ScopeScreen::wipeDbmReadout() {
    const int x = profile_.screen.places.dbm;
    TulostaTeksti(qs(state_.display.DbmReadoutText), x0() + x, state_.display.geometry.TextLineY,
                  state_.colors.ColorBackground);
}

// ---------------------------------------------------------------------------------------
// Markers

TriggerPen ScopeScreen::sourcePen() const {
    return triggerPenOf(state_.panel.TriggerSource);
}

uint32_t ScopeScreen::penColour(TriggerPen pen) const {
    return triggerPenColour(state_.colors, pen);
}

// Shows the trigger point or takes it off. Removal works only with the same pen and unchanged
// trigger settings, since the position is worked out again from state_.panel at each call.
void ScopeScreen::viiva(TriggerPen pen) {
    drawTriggerPointMarker(penColour(pen));
    if (twinVisible()) twin_->viiva(penColour(pen));
    changed();
}

void ScopeScreen::drawTriggerPointMarker(uint32_t pen) {
    if (oneChannel()) return;  // no trigger-point tick on the one-channel screen
    drawTriggerPoint(canvas_, state_.panel, x0(), kGraticuleWidth, y0() + 256, pen);
}

void ScopeScreen::t_viiva(TriggerPen pen) {
    canvas_.setPenColor(penColour(pen));
    drawTriggerLevelMarker();
    // The colour is read back from the canvas, so the twin uses the pen in force here, reduced to
    // 24 bits.
    if (twinVisible()) twin_->t_viiva(canvas_.penColor());
    changed();
}

void ScopeScreen::drawTriggerLevelMarker() {
    drawTriggerLevel(canvas_, state_, x0(), y0(), 1, y0() + 256);
}

// Works out the channel's ground level in rows below y0, stores it for the other users of the
// channel state and draws the marker there. Nothing is stored or drawn in spectrum mode or for a
// channel that is off. The twin is not called from here; y_viivat(), y1_viiva() and y2_viiva() do
// that.
void ScopeScreen::groundMarker(int channel, bool warnOnBadCalibration) {
    const DisplayState& d = state_.display;
    if (d.SpectrumMode || !(channel == 1 ? d.Ch1On : d.Ch2On)) return;
    ChannelState& ch = state_.channels;
    // Inversion counts only while a math mode is on; with NoMath set, the invert flags have no
    // effect on the marker.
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
                warn_(QString::fromUtf8(
                    profile_.captions.calibrationWarning.data(),
                    static_cast<qsizetype>(profile_.captions.calibrationWarning.size())));
            calibrationWarned_ = true;
            level = groundLevelFor(kFallbackPositionCalibration, base);
        } else if (usable(ch1PositionCalibration(state_.calibration)) &&
                   usable(ch2PositionCalibration(state_.calibration))) {
            // The warning is armed again only when both calibrations are usable. If one good
            // channel were enough, a screen with channel 1 bad and channel 2 good would warn at
            // every redraw.
            calibrationWarned_ = false;
        }
        // Inversion mirrors the level within 0 to 255: level 200 becomes 55.
        markerLevel = inverted ? 255 - *level : *level;
        (channel == 1 ? ch.Ch1PositionLevel : ch.Ch2PositionLevel) = markerLevel;
        (channel == 1 ? ch.Ch1GroundLevel : ch.Ch2GroundLevel) = markerLevel;
    } else {
        // In demo mode the level comes from the position slider, without calibration. The stored
        // level is the one before mirroring, the position level is left alone, and only the drawn
        // marker follows the inversion.
        const int32_t level =
            demoGroundLevel(channel == 1 ? ch.Ch1PositionSlider : ch.Ch2PositionSlider);
        (channel == 1 ? ch.Ch1GroundLevel : ch.Ch2GroundLevel) = level;
        markerLevel = inverted ? 255 - level : level;
    }

    drawGroundMarker(canvas_, channel, x0(), y0() + markerLevel,
                     channel == 1 ? state_.colors.Ch1TracePen : state_.colors.Ch2TracePen);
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

// Marker lines are toggled by each call, so both screens have to receive the call to stay in step.
// DoGrid() calls this under a pause because the twin draws its own markers when it is cleared.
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
// This and rms_out() go to the main screen's markers only; neither calls the twin itself.
void ScopeScreen::f_alue() {
    markers_->f_alue();
}
void ScopeScreen::rms_out() {
    markers_->rms_out();
}
// Hands out a reference, not a copy, so the contents change with the buffers.
const CaptureFrame& ScopeScreen::frame() const {
    return buffers_.frame();
}

// ---------------------------------------------------------------------------------------
// Traces

void ScopeScreen::piirra(int channel) {
    // On the one-channel screen a request for channel 2 is accepted and draws nothing, so callers
    // need not check the model.
    if (oneChannel()) {
        if (channel == 1) piirraOneChannel();
        return;
    }
    DisplayState& d = state_.display;
    AcquisitionPanelState& panel = state_.panel;
    // The origin is set again before each build, so the points match the corner in use now.
    builder_.setOrigin({x0(), y0()});
    // Any number other than 1 is taken as channel 2.
    drawChannel_ = channel == 1 ? 1 : 2;
    canvas_.setPenColor(drawChannel_ == 1 ? state_.colors.Ch1TracePen : state_.colors.Ch2TracePen);
    canvas_.setPenMode(PenMode::NotXor);
    canvas_.setPenWidth(1);
    // A math trace is drawn plain, and the panel keeps that choice.
    if (!d.SpectrumMode && !d.NoMath && (d.MathXY || d.MathSum || d.MathDiff))
        panel.InterpolationMode = 0;
    buildTrace(builder_, buffers_.frame(), state_, *controls_, drawChannel_, d.Ch1TraceDrawn != 0,
               mathScale_, points_);

    TracePlot plot;
    plot.channel = drawChannel_;
    plot.persist = persistOn();
    // Taken from the channel's own drawn flag, which is why poisto() and piirrot() change that
    // flag only after this method returns.
    plot.erasing = (drawChannel_ == 1 ? d.Ch1TraceDrawn : d.Ch2TraceDrawn) != 0;
    plot.look = screenLook();
    plotTrace(canvas_, *persistence_, state_, points_, plot);
}

// CH1 in its trace pen, not-xor: the plain, smoothed or sine-interpolated drawing by the time
// base's interpolation mode and the "S/L" button, clipped parts on the border.
void ScopeScreen::piirraOneChannel() {
    const DisplayState& d = state_.display;
    const AcquisitionPanelState& panel = state_.panel;
    drawChannel_ = 1;
    canvas_.setPenColor(state_.colors.Ch1TracePen);
    canvas_.setPenMode(PenMode::NotXor);
    canvas_.setPenWidth(1);
    small_screen::View view;
    view.viewStartSample = panel.ViewStartSample;
    view.pixelsPerSample = panel.SampleStepPx;
    view.sampleStep = panel.ZoomStep;
    view.fftZoomStep = d.FftZoomStep;
    view.drawSampleCount = panel.DrawSampleCount;
    const auto points =
        smallBuilder_.build(buffers_.frame(), view, d.SpectrumMode != 0, panel.InterpolationMode,
                            controls_->down(control::kLinearInterpolation));
    small_screen::drawTrace(canvas_, points, small_screen::geometry(d.geometry), state_.colors,
                            d.PrintColors != 0);
    // The drawn points are also kept in points_, as the two-channel path does. Points beyond
    // kMaxTracePoints are drawn but not kept.
    points_.count = 0;
    for (const TracePoint& p : points)
        if (points_.count < kMaxTracePoints) points_.points[std::size_t(points_.count++)] = p;
}

ScreenLook ScopeScreen::screenLook() const {
    const DisplayState& d = state_.display;
    // The division height and tick band are not given, so they keep their defaults of 32 pixels
    // and rows 126 to 130. The XY look needs math to be on; MathXY alone does not select it.
    return {x0(), y0(), state_.colors.ColorBackground, state_.colors.GridColor,
            d.MathXY && !d.NoMath};
}

// ---------------------------------------------------------------------------------------
// Persistence

bool ScopeScreen::persistOn() const {
    return controls_->down(kPersistButton);
}

void ScopeScreen::clearPersistenceImage() {
    // Empties counts and rings only; the palettes and the pixels already on the canvas stay.
    persistence_->clear();
}

void ScopeScreen::startPersistenceImage() {
    const DisplayState& d = state_.display;
    const ScreenColors& c = state_.colors;
    const auto kind = static_cast<PersistenceKind>(d.PersistenceMode);
    // A not-xor pen does not look like its own value: 0xFF00FF over black shows as 0x00FF00. The
    // palettes therefore start from the colour seen against the background, not from the pen. Hit
    // counts and stored traces are not reset here.
    persistence_->buildPalettes(kind, trueColour(c.Ch1TracePen, c.ColorBackground),
                                trueColour(c.Ch2TracePen, c.ColorBackground), c.ColorBackground,
                                d.PersistenceLowColor, d.PersistenceHighColor,
                                d.PersistenceDepthMask);
    persistence_->drawLegend(canvas_, x0(), y0(), d.geometry.TextLineY);
    // Comes after buildPalettes(), so the twin receives an image whose palettes are already up to
    // date.
    if (twinVisible()) twin_->persistenceRestarted(*persistence_);
    changed();
}

}  // namespace vaskoria

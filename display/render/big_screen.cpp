/*
 * Draws the scope picture on a canvas of its own, with the same 256 sample rows as the main screen
 * spread over 512 pixels. The colours, modes, ground levels and capture frame come from the shared
 * state and buffers; the marker positions and the "drawn" flags belong to this screen. Traces and
 * the trigger mark are drawn in NotXor mode, where a second identical stroke removes the first, so
 * a new capture is shown by poisto followed by piirrot, and the flags tell which strokes are on
 * the canvas. putsataanko starts again from a blank graticule and clears those flags. Marker
 * drawing, dragging and read-outs are delegated to lines_, which calls back for the frame, text
 * output and repaint notice.
 */
#include "display/render/big_screen.h"

#include <algorithm>
#include <array>

#include "display/core/colour_sets.h"
#include "display/core/fft_engine.h"
#include "display/core/ground_level.h"
#include "display/core/persistence_core.h"
#include "display/core/waveform_measurements.h"
#include "display/render/screen_drawing.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/control_ids.h"
#include "engine/core/panel_controls.h"
#include "platform/core/numeric.h"
#include "platform/ui/qt_text.h"

namespace vaskoria {

namespace {

// Where the main screen's read-outs stand across, and where the big screen puts them: the
// right-hand texts move with the wider graticule, the others keep their places.
int readoutX(int mainOffset) {
    // The offsets are matched exactly, so a read-out that is moved on the main screen needs its
    // new offset here too, or it stays in the narrow layout's place. For example 510 becomes 810,
    // while 500 stays 500.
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

// Five ticks on each 64-pixel division, 13 pixels apart.
std::array<int, 40> bigTicks() {
    // The ticks of a division stand at 0, 13, 26, 39 and 52, and the next division begins at 64,
    // so the last gap is 12 pixels instead of 13. The final tick is 64 * 7 + 52 = 500.
    std::array<int, 40> ticks{};
    size_t t = 0;
    for (int g = 0; g < 8; ++g)
        for (int p = 0; p < 5; ++p) ticks[t++] = 64 * g + 13 * p;
    return ticks;
}

// The values are matched to the fields of MarkerPlaces by position alone, so a change of order
// there has to be repeated here; several neighbours have the same type and a swap would compile.
MarkerPlaces bigScreenPlaces(BigScreenMarkers& m, uint8_t& fftMarkerLineOn) {
    return {m.TimeMarker1X,       m.TimeMarker2X,          m.VoltMarker1Y,    m.VoltMarker2Y,
            m.FftMarkerX,         m.FftMarker1Y,           m.FftMarker2Y,     m.FftMarkerBin,
            fftMarkerLineOn,      m.TimeMarker1Text,       m.TimeMarker2Text, m.VoltMarkerText,
            m.FftLevelMarkerText, m.FftFrequencyMarkerText};
}

}  // namespace

NotePoint bigScreenNotePoint(int x, int y) {
    // Integer halving toward zero; the stored position is unsigned, so a click in the
    // five-pixel margin puts the text at the edge instead of wrapping to the far end.
    return {std::max(x - 5, 0), std::max(y / 2 - 5, 0)};
}

NotePoint bigScreenTextPoint(int x, int y, int mainX0, int bigX0, int bigTextLineY) {
    // The limits below apply to the position after the shift between the two origins. With equal
    // origins, 350 moves to 500 and 510 to 810, while 300 and 400 to 500 stay where they are. A y
    // of 3 or less is the top line and is kept; a larger one goes to this screen's lower text
    // line.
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
                                                      BigScreenGeometry::kImageHeight + 1)),
      lines_(state, profile, bigScreenPlaces(markers_, FftMarkerLineOn_),
             MarkerScreen{&canvas_, [this] { return markerFrame(); },
                          [this](const QString& text, int x, int y, uint32_t colour) {
                              // The callbacks hold `this`, so the object must stay at one address
                              // for as long as lines_ may call them.
                              TulostaTeksti(text, x, y, colour);
                          },
                          [this] { changed(); }, [this] { return density_ && density_(); },
                          [this] { followLevelMarker2(); }}) {
    builder_.setColumns(kBigTraceColumns);
    builder_.setOrigin({x0(), y0()});
    builder_.setLogicTailTrim(profile.logicTailTrim);
    // Has to come last: it already draws the graticule, markers and texts through canvas_ and
    // lines_.
    FormCreate();
}

// Handed to lines_ as a callback, not as a stored copy, so that it reads geometry_ afresh after
// FormCreate has reset it.
MarkerFrame BigScreen::markerFrame() const {
    return {x0(),
            y0(),
            geometry_.Right,
            geometry_.Bottom,
            geometry_.TextLineY,
            BigScreenGeometry::kWidth,
            BigScreenGeometry::kHeight,
            BigScreenGeometry::kDivY};
}

void BigScreen::changed() {
    // The constructor already gets here through FormCreate and DoGrid, when no handler need have
    // been set.
    if (changed_) changed_();
}

// Puts the markers back to their starting places, 16 pixels inside the top and bottom edges for
// the level pairs (16 and 496 of 512). putsataanko, in contrast, leaves the markers where the user
// dragged them.
void BigScreen::FormCreate() {
    Ch1TraceDrawn_ = Ch2TraceDrawn_ = TriggerMarkDrawn_ = false;
    FftMarkerLineOn_ = 0;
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
    // The blank canvas holds no strokes, so the flags must go too; otherwise the next poisto would
    // "erase" a trace that is not there and thereby paint it. This comes before DoGrid, which sets
    // some of them again.
    FftMarkerLineOn_ = 0;
    Ch1TraceDrawn_ = Ch2TraceDrawn_ = TriggerMarkDrawn_ = false;
    DoGrid();
    changed();
}

void BigScreen::DoGrid() {
    const ScreenColors& c = state_.colors;
    // The background goes down first, since the graticule and marks are drawn over it.
    canvas_.floodFillBorder(5, 5, c.ColorBackground, c.ColorBackground);
    drawGrid();
    const uint32_t pen = sourcePen();
    // NotXor gives back the old pixel on the second pass: 0xF0 under pen 0x3C becomes 0x33, and
    // 0x33 under the same pen becomes 0xF0 again.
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
    GraticuleLayout layout;
    layout.width = BigScreenGeometry::kWidth;
    layout.divY = BigScreenGeometry::kDivY;
    layout.columnLines = 19;
    layout.lineEnd = BigScreenGeometry::kHeight + 1;
    layout.frameBottom = BigScreenGeometry::kHeight;
    layout.centreTicks = BigScreenGeometry::kWidth / 10;
    // The centre ticks straddle row 256, the middle of the 512 rows.
    layout.centreTop = 253;
    layout.centreBottom = 260;
    layout.rowTicks = bigTicks();
    drawGraticule(canvas_, state_, x0(), y0(), layout);
}

// The trigger source's pen.
uint32_t BigScreen::sourcePen() const {
    return triggerPenColour(state_.colors, triggerPenOf(state_.panel.TriggerSource));
}

// ---------------------------------------------------------------------------------------
// Erase and draw

void BigScreen::poisto() {
    // Erasing is drawing again, so it cancels only if piirra follows the same points in the same
    // colour as before. Call it before the frame, the colours or the display settings change.
    const DisplayState& d = state_.display;
    if (!d.SpectrumMode && TriggerMarkDrawn_) drawTriggerPoint(sourcePen());
    TriggerMarkDrawn_ = false;
    if (Ch1TraceDrawn_) {
        // The flag is cleared only after the call, because piirra reads it to know that it is
        // erasing.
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
            // The flags make a repeated call harmless: without the test a second piirrot would
            // wipe the trace it had just drawn.
            if (!Ch1TraceDrawn_) piirra(1);
            Ch1TraceDrawn_ = true;
        }
        // With a math mode on and neither channel inverted, CH2 gets no trace of its own.
        if (d.Ch2On && (d.NoMath || d.InvertCh2 || d.InvertCh1)) {
            if (!Ch2TraceDrawn_) piirra(2);
            Ch2TraceDrawn_ = true;
        }
    }
    if (!d.SpectrumMode && !TriggerMarkDrawn_) drawTriggerPoint(sourcePen());
    TriggerMarkDrawn_ = true;
    changed();
}

// Draws or erases one channel, depending on its flag, which the caller updates afterwards. points_
// is shared by both channels and is filled anew on each call.
void BigScreen::piirra(int channel) {
    const DisplayState& d = state_.display;
    const int drawChannel = channel == 1 ? 1 : 2;
    builder_.setOrigin({x0(), y0()});
    canvas_.setPenColor(drawChannel == 1 ? state_.colors.Ch1TracePen : state_.colors.Ch2TracePen);
    canvas_.setPenMode(PenMode::NotXor);
    canvas_.setPenWidth(1);
    // The main screen has chosen the interpolation.
    buildTrace(builder_, buffers_.frame(), state_, controls_, drawChannel, Ch1TraceDrawn_,
               mathScale_, points_);

    // Twice the vertical scale: the bottom rail lies on the frame line at Y0 + 512, the top
    // rail one pixel above the graticule.
    const int Y0 = y0();
    for (int i = 0; i < points_.count; ++i) {
        TracePoint& p = points_.points[static_cast<size_t>(i)];
        // With Y0 = 10, a point at 138 lies 128 rows down and moves to 2 * 138 - 10 = 266, which
        // is 256 rows down. The rails are taken out first because doubling would put them at Y0 +
        // 514 and Y0 - 2, outside their lines.
        if (p.y == Y0 + 257)
            p.y = Y0 + BigScreenGeometry::kHeight;
        else if (p.y != Y0 - 1)
            p.y = 2 * p.y - Y0;
    }

    TracePlot plot;
    plot.channel = drawChannel;
    plot.persist = controls_.down(control::kPersist);
    plot.erasing = drawChannel == 1 ? Ch1TraceDrawn_ : Ch2TraceDrawn_;
    plot.look = {x0(),
                 Y0,
                 state_.colors.ColorBackground,
                 state_.colors.GridColor,
                 d.MathXY && !d.NoMath,
                 BigScreenGeometry::kDivY,
                 253,
                 259};
    plot.width = BigScreenGeometry::kWidth;
    plot.frameBottom = BigScreenGeometry::kHeight;
    plotTrace(canvas_, *persistence_, state_, points_, plot);
}

void BigScreen::persistenceRestarted(const PersistenceImage& shared) {
    // The palettes are copied before anything is redrawn, and the legend comes after putsataanko,
    // which would blank it.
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

// Takes a position in main-screen coordinates, whereas TulostaTeksti expects one on this canvas.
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
    const int X0 = x0();
    lines_.writeTexts([X0](int offset) { return X0 + readoutX(offset); });
}

void BigScreen::tekstit_pois() {
    const int X0 = x0();
    // Uses the same mapping as tekstit; if the two differed, the wipe would miss the texts.
    lines_.wipeTexts([X0](int offset) { return X0 + readoutX(offset); });
}

// ---------------------------------------------------------------------------------------
// Trigger and ground markers

void BigScreen::viiva(uint32_t pen) {
    // TriggerMarkDrawn_ is left alone, so the caller must see that the mark on the canvas still
    // agrees with it.
    drawTriggerPoint(pen);
    changed();
}

void BigScreen::drawTriggerPoint(uint32_t pen) {
    // The qualifier is needed because the member of the same name hides the free function.
    vaskoria::drawTriggerPoint(canvas_, state_.panel, x0(), BigScreenGeometry::kWidth,
                               y0() + BigScreenGeometry::kHeight, pen);
}

void BigScreen::t_viiva(uint32_t pen) {
    canvas_.setPenColor(pen);
    drawTriggerLevel();
    changed();
}

// No colour is passed on, so t_viiva and DoGrid set the pen beforehand.
void BigScreen::drawTriggerLevel() {
    vaskoria::drawTriggerLevel(canvas_, state_, x0(), y0(), 2, y0() + 511);
}

// The level the main screen has just drawn its ground marker at (it keeps it in the state).
int BigScreen::groundLevel(int channel) const {
    const DisplayState& d = state_.display;
    const ChannelState& ch = state_.channels;
    const int32_t level = channel == 1 ? ch.Ch1GroundLevel : ch.Ch2GroundLevel;
    if (!state_.flags.DemoMode) return level;
    // In demo mode the inversion is applied here, as a mirror image within 0..255: level 100
    // becomes 155.
    const bool inverted = !d.NoMath && (channel == 1 ? d.InvertCh1 : d.InvertCh2);
    return inverted ? 255 - level : level;
}

void BigScreen::groundMarker(int channel) {
    const DisplayState& d = state_.display;
    if (d.SpectrumMode || !(channel == 1 ? d.Ch1On : d.Ch2On)) return;
    // Level 128 lands on y0 + 256, the middle. The clamp lets the marker leave the graticule a
    // little, from 16 pixels above the top to 526 below it, but no further.
    const int Y = y0() + 2 * std::clamp(groundLevel(channel), -8, 263);
    (channel == 1 ? Ch1GroundY_ : Ch2GroundY_) = Y;
    drawGroundMarker(canvas_, channel, x0(), Y,
                     channel == 1 ? state_.colors.Ch1TracePen : state_.colors.Ch2TracePen);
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

void BigScreen::kursorit() {
    lines_.kursorit();
}

// The level read-out shows one level against the top edge when the main screen's second
// level marker is parked above the screen ("f && V"), a difference when it is on it.
void BigScreen::followLevelMarker2() {
    const ScreenGeometry& g = state_.display.geometry;
    // Acts only when the two screens disagree, so a marker dragged to another height on this
    // screen keeps its place. Any position above y0 counts as parked, and -300 is well clear of
    // the edge.
    const bool parked = g.FftMarker2Y < g.ScreenY0;
    if (parked && markers_.FftMarker2Y >= y0())
        markers_.FftMarker2Y = -300;
    else if (!parked && markers_.FftMarker2Y < y0())
        markers_.FftMarker2Y = y0() + 496;
}

void BigScreen::fft_kursorit() {
    lines_.fft_kursorit();
}

void BigScreen::fft_viiva_on() {
    lines_.fft_viiva_on();
}

void BigScreen::fft_viiva_off() {
    lines_.fft_viiva_off();
}

void BigScreen::markerToAxis(bool logarithmic) {
    // Converts the stored bin in place, so call it once per change of axis, with `logarithmic`
    // naming the new one; a second call would convert the converted value.
    markers_.FftMarkerBin =
        logarithmic ? linKursLog(markers_.FftMarkerBin) : logKursLin(markers_.FftMarkerBin);
}

void BigScreen::kursoriaika() {
    lines_.kursoriaika();
}

void BigScreen::kursorivoltit() {
    lines_.kursorivoltit();
}

void BigScreen::kursoritaajuus() {
    lines_.kursoritaajuus();
}

void BigScreen::kursoridb() {
    lines_.kursoridb();
}

// ---------------------------------------------------------------------------------------
// Mouse

void BigScreen::mouseDown(Button button, int x, int y) {
    if (button == Button::Left) lines_.press(x, y);
}

void BigScreen::mouseMove(int x, int y) {
    // Moves are passed on whatever button is held; only press and release are limited to the left
    // one.
    lines_.move(x, y);
}

void BigScreen::mouseUp(Button button) {
    if (button == Button::Left) lines_.release();
}

}  // namespace vaskoria

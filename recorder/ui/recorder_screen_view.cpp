/*
 * Stands between the recorder's state and the screen that does the drawing. Most operations follow
 * one path: sync copies the state into the screen's model, the screen draws, and done copies the
 * resulting flags and marker places back and tells the listener. Live segments skip both copies,
 * and switching the overlay off skips the first. The picture can also be drawn in paper colours,
 * which replace the user's colours until the ink is set back.
 */
#include "recorder/ui/recorder_screen_view.h"

#include <array>

#include "engine/core/scope_state.h"

namespace vaskoria::recorder {

namespace {

// Places of the texts the engine writes: x, y (-1: the read-out line) and the colour slot.
enum class Ink { Ch1, Ch2, Marker, BrightGrid };
// The x is an offset from the left edge of the screen's geometry, which writeText adds; a y of 0
// or more is used as it stands.
struct TextPlace {
    int x;
    int y;
    Ink ink;
    bool bold;
};
TextPlace placeOf(RecText slot, const RecorderScreenTexts& t) {
    switch (slot) {
        case RecText::Ch1:
            return {t.rangeX[0], t.topY, Ink::Ch1, false};
        case RecText::Ch2:
            return {t.rangeX[1], t.topY, Ink::Ch2, false};
        case RecText::TimeDiv:
            return {t.timeDivX, t.topY, Ink::Marker, false};
        case RecText::SampleRate:
            return {t.sampleRateX, t.topY, Ink::Marker, false};
        case RecText::Demo:
            return {t.demoX, t.topY, Ink::BrightGrid, false};
        case RecText::AutosaveOn:
            return {t.autosaveOnX, t.topY, Ink::Ch1, true};
        case RecText::SavingTo:
            return {t.savingToX, -1, Ink::Ch1, false};
    }
    // Reached only by a value outside the enumeration.
    return {0, t.topY, Ink::Marker, false};
}

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kSilver = 0xC0C0C0;
constexpr Color kGrey = 0x808080;

}  // namespace

// The probe multiplies the number and leaves the unit alone: a readout of 5 becomes 50 in the same
// unit at x10. A model without probes ignores the probe setting, and a code that has no row gives
// a default result.
VoltsPerDiv voltsPerDivOf(const RecorderModel& model, int voltsDivCode, bool probeX10) {
    const int row = model.rangeRowOfCode(static_cast<uint8_t>(voltsDivCode));
    if (row < 0) return {};
    const RangeRow& r = model.ranges[static_cast<std::size_t>(row)];
    return {r.readout * (probeX10 && model.probes ? 10 : 1), r.unit};
}

RecorderScreenView::RecorderScreenView(RecorderState& state, ScopeState& scope,
                                       const RecorderModel& model)
    : state_(state), scope_(scope), model_(model), screen_(model.screen) {
    // Fills the screen's model at once, so it is not empty before the first drawing.
    sync();
}

// Copies one way, from state to screen. A value set only in the screen's model is overwritten here
// the next time, so lasting changes belong in the state.
void RecorderScreenView::sync() {
    const auto& r = scope_.recorder;
    const ScreenColors& c = r.RecColors;
    RecorderColours colours{c.ColorBackground,
                            {c.ColorCh1, c.ColorCh2, c.ColorMath1, c.ColorMath2},
                            c.ColorDarkGrid,
                            c.ColorBrightGrid,
                            c.ColorTimeMarker};
    // On paper the background is white and the traces and markers are black; only the grid
    // differs, silver for a saved picture and grey for the other ink.
    if (ink_ != PictureInk::Screen) {
        const Color grid = ink_ == PictureInk::Saved ? kSilver : kGrey;
        colours = {kWhite, {0, 0, 0, 0}, grid, grid, 0};
    }
    // The profile's fixed pens hold while the colours are its defaults.
    if (colours != screen_.colours()) screen_.setColours(colours, colours == model_.screen.colours);
    const bool bright = scope_.flags.BrightGridRec != 0;
    if (bright != screen_.brightGrid()) screen_.setBrightGrid(bright);
    // The flag is only passed on when set; done writes the screen's own flag back, which is how
    // the state learns that the screen has been cleared.
    if (r.RecScreenDirty) screen_.markDirty();

    auto& m = screen_.model();
    const auto& s = state_;
    auto& ch1 = m.channel(1);
    auto& ch2 = m.channel(2);
    // scratchEnd is the last index in use, so the count is one more. The spans point into the
    // state's arrays without copying, so those arrays must hold that many entries and stay in
    // place while the screen uses them.
    const auto entries = static_cast<std::size_t>(model_.scratchEnd() + 1);
    ch1.entries = std::span<const uint8_t>(s.RecCh1Samples.data(), entries);
    ch2.entries = std::span<const uint8_t>(s.RecCh2Samples.data(), entries);
    m.traceEnd = s.TraceEnd;
    m.xScale = s.RecXScale;
    m.scrollOffset = s.ScrollOffset;
    ch1.shift = s.RecCh1Shift;
    ch2.shift = s.RecCh2Shift;
    m.stopped = s.RecStopped != 0;
    ch1.on = s.RecCh1On != 0;
    ch2.on = s.RecCh2On != 0;
    ch1.ground = s.RecCh1Ground;
    ch2.ground = s.RecCh2Ground;
    ch1.rangeText = q(s.RecCh1Text);
    ch2.rangeText = q(s.RecCh2Text);
    m.timeDivText = q(s.RecTimeDivText);
    m.sampleRateText = q(s.RecSampleRateText);
    m.sampleRateShown = s.SampleRateShown != 0;
    auto& note = screen_.note();
    note.shown = s.RecNoteShown != 0;
    note.transparent = s.Note.transparent;
    note.x = s.Note.x;
    note.y = s.Note.y;
    note.lines.clear();
    for (const auto& line : s.Note.lines) note.lines.push_back(q(line));
    // The demo mark is left out of saved and printed pictures.
    m.demo = scope_.flags.DemoMode != 0 && ink_ == PictureInk::Screen;
    const auto v1 =
        voltsPerDivOf(model_, scope_.panel.Ch1VoltsDivCode, scope_.channels.Ch1ProbeX10);
    const auto v2 =
        voltsPerDivOf(model_, scope_.panel.Ch2VoltsDivCode, scope_.channels.Ch2ProbeX10);
    ch1.voltsPerDiv = v1.value;
    ch1.unit = QString::fromLatin1(v1.unit.data(), static_cast<qsizetype>(v1.unit.size()));
    ch2.voltsPerDiv = v2.value;
    ch2.unit = QString::fromLatin1(v2.unit.data(), static_cast<qsizetype>(v2.unit.size()));
    m.timeValue = s.RecTimeValue;
    m.recordedTimeValue = s.RecordedTimeValue;
    m.nextRow = s.RecNextRow;
    // Any paper ink forces print colours, whatever the oscilloscope's own setting says.
    m.printColours = scope_.display.PrintColors != 0 || ink_ != PictureInk::Screen;
}

// The way back from screen to state, run after a drawing so that the drawn flags, the overlay flag
// and the marker places match what is on the screen.
void RecorderScreenView::done() {
    auto& s = state_;
    s.RecCh1Drawn = screen_.drawn(1) ? 1 : 0;
    s.RecCh2Drawn = screen_.drawn(2) ? 1 : 0;
    s.OverlayActive = screen_.overlayActive() ? 1 : 0;
    s.RecMarkersOn = screen_.markerMode() != MarkerMode::Off ? 1 : 0;
    s.RecTimeMarker1X = screen_.timeMarkerX(0);
    s.RecTimeMarker2X = screen_.timeMarkerX(1);
    s.RecVoltMarker1Y = screen_.voltMarkerY(0);
    s.RecVoltMarker2Y = screen_.voltMarkerY(1);
    // An empty read-out does not wipe the stored text, so the last voltage shown is kept.
    if (!screen_.voltMarkerText().isEmpty())
        s.RecVoltMarkerText = screen_.voltMarkerText().toStdString();
    scope_.recorder.RecScreenDirty = screen_.dirty() ? 1 : 0;
    // Called last, so the listener finds the state already updated.
    if (changed) changed();
}

void RecorderScreenView::redrawAll() {
    sync();
    screen_.redrawAll();
    done();
}

// The ink stays in force for all later drawing; after a picture has been taken it must be set back
// to Screen, which redraws everything in the user's colours.
void RecorderScreenView::setPictureInk(PictureInk ink) {
    ink_ = ink;
    redrawAll();
}

void RecorderScreenView::scrollTo(int position) {
    sync();
    screen_.putsataanko();
    // The old traces have to go while the model still holds the old offset; with the new one the
    // removal would work at the wrong place.
    screen_.poisto();
    state_.ScrollOffset = position;
    // sync has already run, so the offset is put into the model by hand as well; the state alone
    // would reach it only at the next sync.
    screen_.model().scrollOffset = position;
    screen_.piirrot();
    screen_.kursoriaika();
    done();
}

// Lets a caller use several screen operations as one step, with a single sync before them and a
// single done after.
void RecorderScreenView::draw(const std::function<void(RecorderScreen&)>& drawing) {
    sync();
    drawing(screen_);
    done();
}

void RecorderScreenView::putsataanko() {
    sync();
    screen_.putsataanko();
    done();
}

void RecorderScreenView::poisto() {
    sync();
    screen_.poisto();
    done();
}

void RecorderScreenView::piirrot() {
    sync();
    screen_.piirrot();
    done();
}

void RecorderScreenView::paintbox_1() {
    sync();
    screen_.paintbox_1();
    done();
}

// Nothing is copied in first, but done still records that the overlay is off.
void RecorderScreenView::paintbox_0() {
    screen_.paintbox_0();
    done();
}

void RecorderScreenView::note() {
    sync();
    screen_.drawNote();
    done();
}

// Runs for each new piece of a live trace, so it draws with what the last sync left and writes no
// flags back; only the listener is told.
void RecorderScreenView::liveSegment(int channel, LivePoint from, LivePoint to) {
    screen_.liveSegment(channel, from.x, from.y, to.x, to.y);
    if (changed) changed();
}

void RecorderScreenView::writeText(RecText slot, std::string_view text, bool erase) {
    sync();
    const TextPlace place = placeOf(slot, screen_.profile().texts);
    const auto& g = screen_.geometry();
    const auto& c = screen_.colours();
    const int x = g.left + place.x;
    // The SavingTo text has y -1 and so goes to the geometry's read-out line; the other slots use
    // the top line.
    const int y = place.y < 0 ? g.textY : place.y;
    const QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // The colours come from the screen after sync, so the paper inks apply here too. The time
    // marker colour is the one left for Ink::Marker.
    Color ink = c.timeMarker;
    if (place.ink == Ink::Ch1) ink = c.channel[0];
    if (place.ink == Ink::Ch2) ink = c.channel[1];
    if (place.ink == Ink::BrightGrid) ink = c.brightGrid;
    // The bold writer takes the erase flag itself, while plain text has separate calls for writing
    // and erasing.
    if (place.bold)
        screen_.writeBoldText(t, x, ink, erase, y);
    else if (erase)
        screen_.eraseText(t, x, y);
    else
        screen_.TulostaTeksti(t, x, ink, y);
    done();
}

void RecorderScreenView::tekstit() {
    sync();
    screen_.tekstit();
    done();
}

void RecorderScreenView::kursoriaika() {
    sync();
    screen_.kursoriaika();
    done();
}

void RecorderScreenView::kursorivoltit() {
    sync();
    screen_.kursorivoltit();
    done();
}

// Every channel other than 1 is treated as channel 2.
void RecorderScreenView::groundMarker(int channel) {
    sync();
    if (channel == 1)
        screen_.y1_viiva();
    else
        screen_.y2_viiva();
    done();
}

void RecorderScreenView::groundMarkers() {
    sync();
    screen_.y_viivat();
    done();
}

void RecorderScreenView::channelShown(int channel) {
    sync();
    screen_.channelShown(channel);
    // The label hook is optional and gets the channel's on state from the recorder state, after
    // the screen has drawn the change.
    if (channelLabel) channelLabel(channel, channel == 1 ? state_.RecCh1On : state_.RecCh2On);
    done();
}

}  // namespace vaskoria::recorder

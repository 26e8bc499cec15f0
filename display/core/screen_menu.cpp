/*
 * Turns clicks on the screen's own buttons and menu items into changes of the shared ScopeState
 * and then asks the screen port for the matching drawing. The object keeps no settings itself, so
 * each handler works from what earlier ones left in the model. The order of writes and port calls
 * matters: some calls are made before a flag flips and others after it. The persistence handlers
 * meet in SpeedButton23Click, which reads the button from the control model, so the button state
 * has to be set before it is called.
 */
#include "display/core/screen_menu.h"

#include "display/core/marker_readouts.h"
#include "engine/core/control_ids.h"
#include "engine/core/panel_controls.h"
#include "engine/core/scope_screen_port.h"
#include "engine/core/scope_state.h"

namespace vaskoria {

// The state, controls and screen are held by reference and must outlive this object; the places
// are copied, so the temporary of the default argument is enough.
ScreenMenu::ScreenMenu(ScopeState& state, PanelControls& controls, ScopeScreenPort& screen,
                       const ScreenReadoutPlaces& places)
    : state_(state), controls_(controls), screen_(screen), places_(places) {}

// ---------------------------------------------------------------------------------------
// Persistence

bool ScreenMenu::persistOn() const {
    return controls_.down(control::kPersist);
}

void ScreenMenu::SpeedButton23Click() {
    DisplayState& d = state_.display;
    const auto kind = static_cast<PersistenceKind>(d.PersistenceMode);
    const bool pressed = persistOn();
    const bool imageMode =
        kind == PersistenceKind::IntensityGrading || kind == PersistenceKind::Variable;
    // The old image goes before a new one is started below, and it goes on press and release
    // alike.
    if (imageMode) screen_.clearPersistenceImage();
    // Variable persistence starts a fresh image even on release, while intensity grading does so
    // on a press. A press in infinite mode does nothing in this handler.
    if ((pressed && kind == PersistenceKind::IntensityGrading) ||
        kind == PersistenceKind::Variable) {
        d.ScreenDirty = 1;
        screen_.putsataanko();
        d.PersistenceReset = 0;
        screen_.startPersistenceImage();
    }
    if (pressed) return;
    // From here on it is a release: the countdown is reloaded from the acquisitions setting and
    // the traces are redrawn. In variable mode this sets PersistenceReset back to 1 after the
    // block above cleared it.
    d.PersistenceReset = 1;
    state_.screen.PersistenceCountdown = state_.screen.PersistenceAcquisitions;
    d.ScreenDirty = 1;
    screen_.putsataanko();
    screen_.piirrot();
}

void ScreenMenu::restartPersistence() {
    if (!persistOn()) return;
    controls_.setDown(control::kPersist, false);
    SpeedButton23Click();
    controls_.setDown(control::kPersist, true);
    SpeedButton23Click();
}

void ScreenMenu::persistenceModeClick(PersistenceKind kind) {
    state_.menu.NormalPersistence = kind == PersistenceKind::Infinite;
    state_.menu.PersistenceWithIntensityGrading = kind == PersistenceKind::IntensityGrading;
    state_.menu.VariablePersistence = kind == PersistenceKind::Variable;
    // The new mode is stored before the release is handled, so SpeedButton23Click chooses its
    // branches by the new mode and not by the one being left.
    state_.display.PersistenceMode = static_cast<uint8_t>(kind);
    if (persistOn()) {
        controls_.setDown(control::kPersist, false);
        SpeedButton23Click();
    }
}

// ---------------------------------------------------------------------------------------
// View

void ScreenMenu::BrightGrid1Click() {
    ScreenColors& c = state_.colors;
    state_.menu.BrightGridDso = !state_.menu.BrightGridDso;
    c.GridColor = state_.menu.BrightGridDso ? c.BrightGridPen : c.DarkGridPen;
    // ScreenDirty is raised before putsataanko, as in the other handlers here that need a full
    // redraw.
    state_.display.ScreenDirty = 1;
    screen_.putsataanko();
    screen_.piirrot();
    screen_.tekstit();
}

void ScreenMenu::DotJoin1Click() {
    // poisto runs while DotJoin still has its old value and piirrot after the change, so swapping
    // them would show each call the wrong setting.
    screen_.poisto();
    state_.display.DotJoin = state_.display.DotJoin ? 0 : 1;
    screen_.piirrot();
}

// ---------------------------------------------------------------------------------------
// Markers and read-outs

void ScreenMenu::Markers1Click() {
    DisplayState& d = state_.display;
    if (!d.DsoMarkersOn) {
        d.DsoMarkersOn = 1;
        screen_.kursorit();
        screen_.kursorivoltit();
        screen_.kursoriaika();
        return;
    }
    // Switching off, kursorit and tekstit_pois run with the flag still set; tekstit follows once
    // it is cleared.
    screen_.kursorit();
    screen_.tekstit_pois();
    d.DsoMarkersOn = 0;
    screen_.tekstit();
}

void ScreenMenu::fftMarkersClick(FftMarkerItem item) {
    DisplayState& d = state_.display;
    // Choosing the ticked item again turns the markers off; choosing a different one moves the
    // tick and keeps them on.
    const bool on = d.FftMarkerChoice != item;
    d.FftMarkerChoice = on ? item : FftMarkerItem::None;
    d.FftMarkersFv = on ? 1 : 0;
    d.FftMarkerBin = fftMarkerBinAt(d.geometry.FftMarkerX, d.geometry.ScreenX0,
                                    state_.panel.ViewStartSample, d.FftZoomStep);
    d.ScreenDirty = 1;
    if (on) {
        // The second marker gets a visible row for the difference item alone. Otherwise -300 puts
        // it above the screen, the position that levelReadout of the small screen counts as
        // hidden.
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

FftMarkerItem ScreenMenu::fftMarkerItem() const {
    return state_.display.FftMarkerChoice;
}

void ScreenMenu::RMSCalculation1Click() {
    screen_.putsataanko();
    DisplayState& d = state_.display;
    d.ShowRms = d.ShowRms ? 0 : 1;
    // Only switching off needs a wipe here; switching on just sets the flag.
    if (!d.ShowRms) screen_.wipeRmsReadout();
}

void ScreenMenu::dBmValue1Click() {
    screen_.putsataanko();
    DisplayState& d = state_.display;
    d.ShowDbm = d.ShowDbm ? 0 : 1;
    if (!d.ShowDbm) screen_.wipeDbmReadout();
}

void ScreenMenu::SampleRate1Click() {
    DisplayState& d = state_.display;
    d.ShowSampleRate = d.ShowSampleRate ? 0 : 1;
    const int x = d.geometry.ScreenX0 + places_.sampleRate;
    // Off draws d.SampleRateText in the background colour at the same place, so the wipe depends
    // on that string matching what is on the screen.
    if (d.ShowSampleRate)
        screen_.TulostaTeksti(state_.frontPanel.SampleRateTextNew, x, 3, ScreenColor::TimeMarker);
    else
        screen_.TulostaTeksti(d.SampleRateText, x, 3, ScreenColor::Background);
}

}  // namespace vaskoria

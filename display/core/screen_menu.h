#pragma once
// The screen's own handlers, decided here and drawn by the screen: "Persist" under the screen,
// the three persistence modes and the restart after a "Persistence Options" change, View
// "Bright &Grid" and "Dot &Join", and the View items of the markers and read-outs (DSO markers,
// the three spectrum-marker items, "&RMS Value", "&dBm Value", "&Sample Rate").
//
// Each handler sets the model state and asks the screen port for the drawing in the order the
// screen needs it; the screen keeps only its images (the persistence image, the marker lines).

#include "display/core/persistence_core.h"
#include "engine/core/display_state.h"
#include "engine/core/screen_profile.h"

namespace vaskoria {

class PanelControls;
class ScopeScreenPort;
struct ScopeState;

class ScreenMenu {
  public:
    // `places`: where the screen's read-outs stand (the two-channel screen's by default).
    ScreenMenu(ScopeState& state, PanelControls& controls, ScopeScreenPort& screen,
               const ScreenReadoutPlaces& places = {});
    ScopeState& state() { return state_; }

    // --- Persistence -------------------------------------------------------------------------
    bool persistOn() const;
    // "Persist" pressed or released: the control model holds which.
    void SpeedButton23Click();
    // One of the three persistence modes ticked; a pressed "Persist" is released.
    void persistenceModeClick(PersistenceKind kind);
    // If "Persist" is down: release it and run its handler, then press it and run it again.
    void restartPersistence();

    // --- View ------------------------------------------------------------------------------
    void BrightGrid1Click();  // toggles "Bright Grid"
    void DotJoin1Click();     // toggles "Dot Join"

    // --- Markers and read-outs (each toggles its item) -------------------------------------
    void Markers1Click();
    void fftMarkersClick(FftMarkerItem item);
    void RMSCalculation1Click();
    void dBmValue1Click();
    void SampleRate1Click();
    FftMarkerItem fftMarkerItem() const;

  private:
    ScopeState& state_;
    PanelControls& controls_;
    ScopeScreenPort& screen_;
    ScreenReadoutPlaces places_;
};

}  // namespace vaskoria

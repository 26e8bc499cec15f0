#pragma once
// The main screen as the oscilloscope's core operations use it. One of the ports of ScopeCore
// (scope/core/scope_ports.h); it sits here because the display's core objects draw through it.

#include <string_view>

#include "engine/core/front_panel.h"

namespace vaskoria {

// The main screen `Image1` as the core's operations use it (the math modes, persistence, the
// View items, the markers, the colours, the spectrum analyser's switches): it draws, and
// decides nothing of what the handlers change. The screen forwards each routine
// to the big screen while that is shown.
class ScopeScreenPort {
  public:
    virtual ~ScopeScreenPort() = default;
    // Drawing routines, named as the screen names them.
    virtual void putsataanko() = 0;
    virtual void poisto() = 0;
    virtual void piirrot() = 0;
    virtual void invalidate() = 0;  // show the image again
    virtual void y_viivat() = 0;
    virtual void kursorit() = 0;
    virtual void kursorivoltit() = 0;
    virtual void tekstit() = 0;
    virtual void tekstit_pois() = 0;
    virtual void fft_viiva_on() = 0;
    virtual void fft_viiva_off() = 0;
    virtual void fft_kursorit() = 0;
    virtual void kursoritaajuus() = 0;
    virtual void kursoridb() = 0;
    virtual void TulostaTeksti(std::string_view text, int x, int y, ScreenColor colour) = 0;
    virtual void kursoriaika() = 0;
    virtual void rms_out() = 0;
    virtual void wipeRmsReadout() = 0;
    virtual void wipeDbmReadout() = 0;
    // Persistence: the core has set the mode, the "Persist" control and the state. The image
    // modes' picture is emptied; or started afresh (palettes of the mode, the grading legend,
    // the big screen's copy) and shown.
    virtual void clearPersistenceImage() = 0;
    virtual void startPersistenceImage() = 0;
};

}  // namespace vaskoria

#pragma once
// Markers of the main screen: the marker lines, their read-outs and the mouse (MarkerLines over
// the main screen's places), the RMS/dBm read-out and the span label. The View items that switch
// them are the core's (ScreenMenu).

#include <cstdint>

#include "display/core/marker_readouts.h"
#include "display/core/waveform_measurements.h"
#include "display/render/marker_lines.h"

namespace vaskoria {

class ScopeScreen;

class ScreenMarkers {
  public:
    explicit ScreenMarkers(ScopeScreen& screen);

    // --- Lines (a second call removes them) ----------------------------------------------
    void kursorit() { lines_.kursorit(); }
    void fft_kursorit() { lines_.fft_kursorit(); }
    void fft_viiva_on() { lines_.fft_viiva_on(); }
    void fft_viiva_off() { lines_.fft_viiva_off(); }

    // --- Read-outs -------------------------------------------------------------------------
    void kursoriaika() { lines_.kursoriaika(); }
    void kursorivoltit() { lines_.kursorivoltit(); }
    void kursoritaajuus() { lines_.kursoritaajuus(); }
    void kursoridb() { lines_.kursoridb(); }
    void f_alue();
    void rms_out();

    // --- Mouse on the screen image (image coordinates) --------------------------------------
    enum class Button : uint8_t { Left, Right, Other };
    void Image1MouseDown(Button button, int x, int y);
    void Image1MouseMove(int x, int y);
    void Image1MouseUp(Button button);

    // The lines themselves, also for the screen's read-out texts.
    MarkerLines& lines() { return lines_; }

  private:
    ScopeScreen& screen_;
    MarkerLines lines_;
};

}  // namespace vaskoria

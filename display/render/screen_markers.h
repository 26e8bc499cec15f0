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
    // The one-channel screen has its own read-outs at its own places.
    void kursoriaika();
    void kursorivoltit();
    void kursoritaajuus();
    void kursoridb();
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
    bool oneChannel() const;
    // The one-channel screen's read-outs: the old text written again in the background colour,
    // then the new one in `colour` (none: only the old one goes), and the new one kept.
    void replace(std::string& kept, const std::string* text, int x, int y, uint32_t colour);
    void oneChannelRms();

    ScopeScreen& screen_;
    MarkerLines lines_;
};

}  // namespace vaskoria

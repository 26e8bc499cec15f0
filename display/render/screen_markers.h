#pragma once
// Markers of the main screen: two time and two voltage markers on the oscilloscope, one
// frequency and two level markers on the spectrum, dragged with the left mouse button, and
// their read-outs on the text line under the graticule; also the RMS/dBm read-out and the span
// label. The View items that switch them are the core's (ScreenMenu).
//
// Every line is drawn in not-xor mode, so a second drawing takes it off: a marker at rest is
// dotted, a line being dragged is solid. A read-out first writes its old text again in the
// background colour, then the new one.

#include <cstdint>

#include "display/core/marker_readouts.h"
#include "display/core/waveform_measurements.h"

namespace vaskoria {

class ScopeScreen;

class ScreenMarkers {
  public:
    explicit ScreenMarkers(ScopeScreen& screen);

    // --- Lines (a second call removes them) ----------------------------------------------
    void kursorit();
    void fft_kursorit();
    void fft_viiva_on();
    void fft_viiva_off();

    // --- Read-outs -------------------------------------------------------------------------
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
    bool dragging() const { return dragging_; }
    DragLine dragLine() const { return dragLine_; }

  private:
    void dso_down(int x, int y);
    void fft_down(int x, int y);
    void dso_up();
    void fft_up();
    void verticalLine(int x, bool dotted);
    void horizontalLine(int y, bool dotted);
    void usePen(uint32_t colour);
    uint32_t markerPen() const;
    uint32_t levelPen() const;
    void updateFftMarkerBin();
    int spectrumView() const;

    ScopeScreen& screen_;
    bool dragging_ = false;
    bool solidDrawn_ = false;  // the dragged line is drawn solid
    DragLine dragLine_ = DragLine::None;
    int dragX_ = 0;
    int dragY_ = 0;
};

}  // namespace vaskoria

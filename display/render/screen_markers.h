#pragma once
// Markers of the main screen: the marker lines, their read-outs and the mouse (MarkerLines over
// the main screen's places), the RMS/dBm read-out, the span label and the View switches for
// markers, RMS, dBm and sample rate.

#include <cstdint>

#include "display/core/marker_readouts.h"
#include "display/core/waveform_measurements.h"
#include "display/render/marker_lines.h"

namespace vaskoria {

class ScopeScreen;

// The three mutually exclusive spectrum-marker items of the View menu.
enum class FftMarkerItem : uint8_t {
    None,
    Level,       // "M&arkers (FFT)  f && V"
    Difference,  // "Ma&rkers (FFT)  f && dV"
    Density,     // "Markers (FFT)  f && Spectral Density  dBV/sqrt(Hz)"
};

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

    // --- View menu ---------------------------------------------------------------------------
    void Markers1Click();
    void fftMarkersClick(FftMarkerItem item);
    void MarkersFFT1Click() { fftMarkersClick(FftMarkerItem::Level); }
    void MarkersFFTdBf1Click() { fftMarkersClick(FftMarkerItem::Difference); }
    void MarkersFFTSpectralDensity1Click() { fftMarkersClick(FftMarkerItem::Density); }
    void RMSCalculation1Click();
    void dBmValue1Click();
    void SampleRate1Click();
    FftMarkerItem fftMarkerItem() const { return fftItem_; }

    // The lines themselves, also for the screen's read-out texts.
    MarkerLines& lines() { return lines_; }

  private:
    ScopeScreen& screen_;
    FftMarkerItem fftItem_ = FftMarkerItem::None;
    MarkerLines lines_;
};

}  // namespace vaskoria

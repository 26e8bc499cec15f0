#pragma once
// The markers of one oscilloscope screen: two time and two voltage markers on the
// oscilloscope, one frequency and two level markers on the spectrum, dragged with the left
// mouse button, their read-outs on the text line under the graticule, and the screen's other
// read-out texts. The main screen (ScreenMarkers) and the big screen each have one, over their
// own marker places and geometry, so the markers can be placed independently on the two.
//
// Every line is drawn in not-xor mode, so a second drawing takes it off: a marker at rest is
// dotted, a line being dragged is solid. A read-out first writes its old text again in the
// background colour, then the new one.

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "display/core/marker_readouts.h"

namespace vaskoria {

class RasterCanvas;
struct ModelProfile;
struct ScopeState;

// Where a screen keeps its markers and their read-outs as last written.
struct MarkerPlaces {
    int32_t& TimeMarker1X;
    int32_t& TimeMarker2X;
    int32_t& VoltMarker1Y;
    int32_t& VoltMarker2Y;
    int32_t& FftMarkerX;
    int32_t& FftMarker1Y;
    int32_t& FftMarker2Y;
    int32_t& FftMarkerBin;
    uint8_t& FftMarkerLineOn;
    std::string& TimeMarker1Text;
    std::string& TimeMarker2Text;
    std::string& VoltMarkerText;
    std::string& FftLevelMarkerText;
    std::string& FftFrequencyMarkerText;
};

// The screen's geometry as the markers see it.
struct MarkerFrame {
    int x0 = 0;
    int y0 = 0;
    int right = 0;   // the horizontal lines end before it
    int bottom = 0;  // the vertical lines end before it
    int textLineY = 0;
    int width = 650;   // a dragged line stays within x0 .. x0 + width
    int height = 256;  // and y0 .. y0 + height
    int pixelsPerDiv = 32;
};

// What the markers ask of their screen.
struct MarkerScreen {
    RasterCanvas* canvas = nullptr;
    std::function<MarkerFrame()> frame;
    // Writes a read-out text on the screen.
    std::function<void(const QString& text, int x, int y, uint32_t colour)> write;
    std::function<void()> changed;
    // Whether the level read-out is a spectral density.
    std::function<bool()> density;
    // Before the level markers are drawn or read out (optional).
    std::function<void()> beforeLevelMarkers;
};

class MarkerLines {
  public:
    MarkerLines(ScopeState& state, const ModelProfile& profile, MarkerPlaces places,
                MarkerScreen screen);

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
    // The frequency marker's spectrum position from its column.
    void updateFftMarkerBin();

    // The read-out texts above and below the graticule in their colours (`tekstit`), or all
    // in the background colour (`tekstit_pois`). `at` places a text given its offset across
    // from the corner on the main screen.
    void writeTexts(const std::function<int(int)>& at);
    void wipeTexts(const std::function<int(int)>& at);

    // --- Mouse (image coordinates, left button) ---------------------------------------------
    // A press takes the nearest line of the markers shown; nothing when none are shown.
    void press(int x, int y);
    void move(int x, int y);
    void release();
    bool dragging() const { return dragging_; }
    DragLine dragLine() const { return dragLine_; }

    const MarkerPlaces& places() const { return places_; }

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
    void levelMarkersFollow();
    void write(const std::string& text, int x, int y, uint32_t colour);

    ScopeState& state_;
    const ModelProfile& profile_;
    MarkerPlaces places_;
    MarkerScreen screen_;
    bool dragging_ = false;
    bool solidDrawn_ = false;  // the dragged line is drawn solid
    DragLine dragLine_ = DragLine::None;
    int dragX_ = 0;
    int dragY_ = 0;
};

}  // namespace vaskoria

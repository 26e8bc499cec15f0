#pragma once
// Markers of the oscilloscope and spectrum screens as plain computations: which line a mouse
// press takes, where a dragged line may go, the frequency marker's place on the spectrum axis,
// and the texts of the time, voltage, frequency and level read-outs. The drawing is
// display/render's (ScreenMarkers).

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/model_profile.h"

namespace vaskoria {

// The line being dragged.
enum class DragLine : uint8_t {
    None = 0,
    Vertical1 = 1,    // time marker 1 or the frequency marker
    Vertical2 = 2,    // time marker 2
    Horizontal1 = 3,  // voltage or level marker 1
    Horizontal2 = 4,
};

// `dso_down`: the line nearest to a press; ties go to the vertical lines and, within a pair, to
// marker 1. `vertical2` is ignored when `hasVertical2` is false (the spectrum's one frequency
// marker).
DragLine nearestMarker(int x, int y, int vertical1, int vertical2, bool hasVertical2,
                       int horizontal1, int horizontal2);

// The spectrum position of a frequency-marker column, and the column of a position (0 when
// it lies off the graticule). `zoomStep` is the display samples per two-pixel column.
uint16_t fftMarkerBinAt(int markerX, int screenX0, int viewStartSample, int zoomStep);
// `graticuleWidth` is 650 on the main screen and 950 on the big screen.
int fftMarkerColumn(int markerBin, int screenX0, int viewStartSample, int zoomStep,
                    int graticuleWidth = 650);

// `kursoriaika`: "dt: ..." and "1/dt: ...".
struct TimeReadout {
    std::string dt;
    std::string inverse;
};
TimeReadout timeMarkerReadout(std::string_view timeDivText, int marker1X, int marker2X,
                              int screenX0, bool equivalentTime);

// `kursorivoltit`: "dV: " + body.
struct VoltReadoutInputs {
    const ModelProfile* model = nullptr;  // the core's model: its volts/div ranges
    uint8_t voltsDivCode = 27;  // the shown channel's, or in sum/difference the larger range
    double probeFactor = 1.0;   // the shown channel's
    int32_t groundRow = 128;
    int marker1Y = 0;
    int marker2Y = 0;
    int screenY0 = 0;
    bool math = false;      // sum or difference shown: the difference alone
    int pixelsPerDiv = 32;  // 64 on the big screen; the ground row stays in sample steps
};
std::string voltMarkerReadout(const VoltReadoutInputs& in);

// `kursoritaajuus`: "f: " + number + unit.
std::string frequencyMarkerReadout(int32_t timeDiv10ns, int markerBin, bool logarithmic);
// The frequency index (of 4096 over the span) the frequency marker reads at a display sample:
// the sample itself on the linear axis, its place on the logarithmic one; 0 past the span.
int frequencyMarkerIndex(int markerBin, bool logarithmic);

// `kursoridb`: "V: ...dBV" (absolute, marker 1 against the top edge) or "dV: ...dB".
struct LevelReadoutInputs {
    const ModelProfile* model = nullptr;  // the core's model: its volts/div ranges
    uint8_t voltsDivCode = 27;
    double probeDb = 0;
    int marker1Y = 0;
    int marker2Y = 0;
    int screenY0 = 0;
    bool density = false;
    int32_t traceTimeDiv10ns = 100000;  // the time/div of the capture on screen
    double densityCorrectionDb = 0;
    int pixelsPerDiv = 32;  // 64 on the big screen
};
std::string levelMarkerReadout(const LevelReadoutInputs& in);
// dBV at the top edge of the spectrum screen for a range code (0 outside the model's table).
double spectrumReferenceLevel(const ModelProfile& model, uint8_t voltsDivCode);
// Sample rate (Hz) of a capture's time/div; 4096 times the resolution bandwidth.
double spectrumSampleRate(int32_t timeDiv10ns);

}  // namespace vaskoria

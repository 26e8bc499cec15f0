#pragma once
// A model's main screen as data: the picture's size, the graticule's divisions and corner, the
// drawing the screen takes (the two-channel drawing of the USB instruments, or the one-channel
// drawing of the small parallel-port instruments), and for the one-channel drawing its ranges,
// read-out places, filter kernels and FFT window scales. The screen reads only this; which
// model it draws for it never asks.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/core/screen_colors.h"
#include "engine/core/screen_geometry.h"

namespace vaskoria {

enum class ScreenDrawing : uint8_t { TwoChannel, OneChannel };

// A volts/div code's read-out value and unit, and the level of the screen top in spectrum mode
// (dBV; 10 dB per division).
struct ScreenRange {
    uint8_t code;
    std::string_view caption;
    double value;
    std::string_view unit;  // "V" or "mV"
    double topLevelDbv;
};

// Where the screen's read-outs stand: x from ScreenX0, the time/div and sample-rate texts on the
// top row, the span text at spanY in the time/div text's place, the rest on the text line. The
// defaults are the two-channel screen's.
struct ScreenReadoutPlaces {
    int timeDiv = 592, sampleRate = 492;  // top row
    int dt = 185, frequency = 265;        // time markers
    int volts = 0;                        // volt and spectrum level markers
    int rms = 510, dbm = 595;             // RMS and dBm
    int spectrumFrequency = 125;          // spectrum frequency marker
    int span = 592, spanY = 3;            // spectrum span
};

// An "FFT &Window" item of the one-channel drawing (`window`: the window's number in the shared
// window table), the scale the FFT input gets with it and, when `edgeRamp` is set, the first and
// last `edgeRamp` coefficients replaced by a ramp from 0 in steps of 1 / `edgeRamp`.
struct ScreenWindowScale {
    uint8_t window;
    double scale;
    int32_t edgeRamp = 0;
};

// Pens a model draws its default colour set with in place of the pens derived from the
// colours: while the screen's colours are `colours` (background, CH1, CH2, math 1, math 2, dark
// grid, bright grid, time marker, as stored), the traces, math traces and markers take these.
struct ScreenDefaultPens {
    std::array<uint32_t, 8> colours;
    uint32_t ch1, ch2, math1, math2, marker;
};

struct ScreenProfile {
    ScreenDrawing drawing = ScreenDrawing::TwoChannel;
    int32_t imageWidth = kScreenImageWidth;
    int32_t imageHeight = kScreenImageHeight;
    // ScreenX0 = width / 2 - graticuleLeft; ScreenY0 = height / 2 - graticuleTop.
    int32_t graticuleLeft = 325;
    int32_t graticuleTop = 129;
    int32_t divisionsX = 13, divisionWidth = 50;
    int32_t divisionsY = 8, divisionHeight = 32;
    // The one-channel drawing's tables.
    std::span<const ScreenRange> ranges{};
    ScreenReadoutPlaces places{};
    std::span<const int32_t> smoothKernel{};
    int32_t smoothSum = 1;
    std::span<const int32_t> sincKernel{};
    int32_t sincSum = 1;
    // The "FFT &Window" items of the one-channel drawing (empty: every shared window).
    std::span<const ScreenWindowScale> windowScales{};
    // The default colour set's own pens; none: every colour set draws with its derived pens.
    std::optional<ScreenDefaultPens> defaultPens{};

    constexpr int32_t graticuleWidth() const { return divisionsX * divisionWidth; }
};

// After derivePens: the profile's fixed pens while the colours are its default set (the trace
// pens are the channels' again, as derivePens leaves them). True when they were taken.
constexpr bool useDefaultPens(ScreenColors& c, const ScreenProfile& screen) {
    if (!screen.defaultPens) return false;
    const ScreenDefaultPens& p = *screen.defaultPens;
    const std::array<uint32_t, 8> colours{c.ColorBackground, c.ColorCh1,       c.ColorCh2,
                                          c.ColorMath1,      c.ColorMath2,     c.ColorDarkGrid,
                                          c.ColorBrightGrid, c.ColorTimeMarker};
    if (colours != p.colours) return false;
    c.Ch1XorPen = c.Ch1TracePen = p.ch1;
    c.Ch2XorPen = c.Ch2TracePen = p.ch2;
    c.Math1XorPen = p.math1;
    c.Math2XorPen = p.math2;
    c.MarkerXorPen = p.marker;
    return true;
}

// The graticule's corner and the default marker places of the screen.
constexpr ScreenGeometry screenGeometryFor(const ScreenProfile& screen) {
    ScreenGeometry g = screenGeometryFor(screen.imageWidth, screen.imageHeight);
    const int32_t width = screen.imageWidth, height = screen.imageHeight;
    g.ScreenX0 = width / 2 - screen.graticuleLeft;
    g.ScreenY0 = height / 2 - screen.graticuleTop;
    g.ScreenRight = width - g.ScreenX0;
    if (screen.drawing == ScreenDrawing::OneChannel) g.ScreenRight -= 2;
    g.ScreenBottom = height - g.ScreenY0 - 2;
    g.TextLineY = height - 20;
    g.TimeMarker1X = g.ScreenX0 + 16;
    g.TimeMarker2X = g.ScreenX0 + screen.graticuleWidth() - 16;
    g.VoltMarker1Y = g.ScreenY0 + 16;
    g.VoltMarker2Y = g.ScreenY0 + 240;
    g.FftMarkerX = g.ScreenX0 + 16;
    g.FftMarker1Y = g.ScreenY0 + 16;
    g.FftMarker2Y = g.ScreenY0 + 240;
    return g;
}

}  // namespace vaskoria

#pragma once
// Geometry of the main oscilloscope screen: the 672 x 299 image with the 13 x 8 division
// graticule centred in it, and the marker positions that follow from it.

#include <cstdint>

namespace vaskoria {

inline constexpr int32_t kScreenImageWidth = 672;
inline constexpr int32_t kScreenImageHeight = 299;

struct ScreenGeometry {
    int32_t ScreenX0 = 0;
    int32_t ScreenY0 = 0;
    int32_t ScreenRight = 0;
    int32_t ScreenBottom = 0;
    int32_t TextLineY = 0;
    int32_t TimeMarker1X = 0;
    int32_t TimeMarker2X = 0;
    int32_t VoltMarker1Y = 0;
    int32_t VoltMarker2Y = 0;
    int32_t FftMarkerX = 0;
    int32_t FftMarker1Y = 0;
    int32_t FftMarker2Y = 0;
};

// The graticule's corner and the default marker places for a screen image of this size.
constexpr ScreenGeometry screenGeometryFor(int32_t width, int32_t height) {
    ScreenGeometry g;
    g.ScreenX0 = width / 2 - 325;
    g.ScreenY0 = height / 2 - 129;
    g.ScreenRight = width - g.ScreenX0;
    g.ScreenBottom = height - g.ScreenY0 - 2;
    g.TextLineY = height - 20;
    g.TimeMarker1X = g.ScreenX0 + 16;
    g.TimeMarker2X = g.ScreenX0 + 634;
    g.VoltMarker1Y = g.ScreenY0 + 16;
    g.VoltMarker2Y = g.ScreenY0 + 240;
    g.FftMarkerX = g.ScreenX0 + 16;
    g.FftMarker1Y = g.ScreenY0 + 16;
    g.FftMarker2Y = g.ScreenY0 + 240;
    return g;
}

}  // namespace vaskoria

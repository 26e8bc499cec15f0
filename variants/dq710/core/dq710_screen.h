#pragma once
// The DQ710 builds' main screen: 520 x 299 pixels, ten 48-pixel and eight 32-pixel divisions
// with the graticule's corner at (19, 20), drawn one-channel with the DQ710's six ranges,
// read-out places, smoothing and sine kernels and FFT window scales.

#include "display/core/small_screen_display.h"
#include "engine/core/screen_profile.h"

namespace vaskoria {

inline constexpr ScreenProfile kDq710Screen{
    .drawing = ScreenDrawing::OneChannel,
    .imageWidth = small_screen::kImageWidth,
    .imageHeight = small_screen::kImageHeight,
    .graticuleLeft = 241,
    .graticuleTop = 129,
    .divisionsX = small_screen::kDivisionsX,
    .divisionWidth = small_screen::kDivisionWidth,
    .divisionsY = small_screen::kDivisionsY,
    .divisionHeight = small_screen::kDivisionHeight,
    .ranges = small_screen::kRanges,
    .places = small_screen::kReadoutPlaces,
    .smoothKernel = small_screen::kSmoothKernel,
    .smoothSum = small_screen::kSmoothSum,
    .sincKernel = small_screen::kSincKernel,
    .sincSum = small_screen::kSincSum,
    .windowScales = small_screen::kWindows,
};

}  // namespace vaskoria

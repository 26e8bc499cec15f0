#pragma once
// The generator panel's preview screen: the output table drawn on a 160 x 128 image with a
// +-10 V scale, grid, centre line and the waveform in blue (nothing while the output is off).

#include <QImage>

#include "generator/core/generator_state.h"

namespace vaskoria {

inline constexpr int kPreviewWidth = 160;
inline constexpr int kPreviewHeight = 128;

// The y of table value `v` at the state's amplitude range and offset.
double previewY(const GeneratorState& state, double v, int height = kPreviewHeight);

// `periodEntries`: the table entries of one period of a periodic waveform (the USB generator's
// 8192; a parallel-port generator's N / K), two of which span the width.
QImage Curve(const GeneratorState& state, int periodEntries = kDeviceTableEntries);

}  // namespace vaskoria

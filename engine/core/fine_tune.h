#pragma once
// The generator's "Fine Tune" window: what its two sliders give when applied.

#include <algorithm>

namespace vaskoria {

// "Voltage Amplitude", positions 0..8 (default 4): the gain trim 7 - position, never below 0.
inline constexpr int kFineTuneGainPositions = 8;
inline constexpr int kFineTuneGainDefault = 4;
constexpr int fineTuneGainTrim(int position) {
    return std::max(0, 7 - position);
}
// "Square Wave Offset Voltage", positions 0..6 (default 3): the offset trim position - 3.
inline constexpr int kFineTuneOffsetPositions = 6;
inline constexpr int kFineTuneOffsetDefault = 3;
constexpr int fineTuneOffsetTrim(int position) {
    return std::clamp(position, 0, kFineTuneOffsetPositions) - 3;
}

}  // namespace vaskoria

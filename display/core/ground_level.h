#pragma once
// The ground level of a channel from its three-point position calibration: slider positions
// pos0..pos2 gave the ADC levels ad0..ad2, and a straight line fitted through them turns the
// channel's offset-DAC base into the row of 0 V (0..255 from the top of the graticule).

#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/calibration_state.h"

namespace vaskoria {

struct PositionCalibration {
    std::array<int32_t, 3> pos{};
    std::array<int32_t, 3> ad{};
};

// The calibration the program falls back to when a stored one is unusable.
inline constexpr PositionCalibration kFallbackPositionCalibration{{128, 32, 224}, {128, 62, 192}};

PositionCalibration ch1PositionCalibration(const CalibrationState& calibration);
PositionCalibration ch2PositionCalibration(const CalibrationState& calibration);

// Usable when the three ADC levels are pairwise different.
bool usable(const PositionCalibration& calibration);

// The level nearest to m x offsetBase + k (halves to even), with the slope m the mean of the
// three pairwise slopes and k the mean intercept; nothing for an unusable calibration.
std::optional<int32_t> groundLevelFor(const PositionCalibration& calibration, int32_t offsetBase);

// Demo mode: the level follows the position slider (-128..127) directly.
constexpr int32_t demoGroundLevel(int32_t positionSlider) {
    return 2 * positionSlider + 128;
}

}  // namespace vaskoria

/*
 * Turns a channel's stored three-point calibration into a straight line and evaluates it at an
 * offset-DAC base, giving no result when usable() rejects the levels.
 */
#include "display/core/ground_level.h"

#include "platform/core/numeric.h"

namespace vaskoria {

PositionCalibration ch1PositionCalibration(const CalibrationState& c) {
    return {{c.Ch1_pos0, c.Ch1_pos1, c.Ch1_pos2}, {c.Ch1_ad0, c.Ch1_ad1, c.Ch1_ad2}};
}

PositionCalibration ch2PositionCalibration(const CalibrationState& c) {
    return {{c.Ch2_pos0, c.Ch2_pos1, c.Ch2_pos2}, {c.Ch2_ad0, c.Ch2_ad1, c.Ch2_ad2}};
}

bool usable(const PositionCalibration& c) {
    return c.ad[0] != c.ad[1] && c.ad[0] != c.ad[2] && c.ad[1] != c.ad[2];
}

std::optional<int32_t> groundLevelFor(const PositionCalibration& c, int32_t offsetBase) {
    if (!usable(c)) return std::nullopt;
    const double pos0 = c.pos[0], pos1 = c.pos[1], pos2 = c.pos[2];
    const double ad0 = c.ad[0], ad1 = c.ad[1], ad2 = c.ad[2];
    // Each slope divides by a difference of two levels, so usable() has to pass first. The
    // fallback calibration gives slopes 1.4545, 1.5 and 1.4769, so m is about 1.4772, k about
    // -60.09, and offsetBase 128 yields row 129.
    const double m =
        ((pos0 - pos1) / (ad0 - ad1) + (pos2 - pos0) / (ad2 - ad0) + (pos2 - pos1) / (ad2 - ad1)) /
        3.0;
    const double k = ((pos1 - m * ad1) + (pos0 - m * ad0) + (pos2 - m * ad2)) / 3.0;
    return static_cast<int32_t>(roundHalfEven(m * offsetBase + k));
}

}  // namespace vaskoria

#pragma once
// Per-channel probe and position state with the start-up defaults.

#include <cstdint>

namespace vaskoria {

struct ChannelState {
    double Ch1ProbeFactor = 1.0;  // the stored probe keys are applied in the second start-up stage
    double Ch2ProbeFactor = 1.0;
    double Ch1ProbeDb = 0.0;
    double Ch2ProbeDb = 0.0;
    uint8_t Ch1ProbeX10 = 0;
    uint8_t Ch2ProbeX10 = 0;
    uint8_t ProbeWarningOff = 0;

    int32_t Ch1PositionSlider = 0;  // position sliders, -128..127
    int32_t Ch2PositionSlider = 0;
    int32_t Ch1PositionLevel = 128;
    int32_t Ch2PositionLevel = 128;
    int32_t Ch1GroundLevel = 128;
    int32_t Ch2GroundLevel = 128;
    int32_t Ch1PositionOffset = 0;
    int32_t Ch2PositionOffset = 0;
    // offs_1/offs_2 plus the position offsets, computed after the settings file is read.
    int32_t Ch1OffsetBase = 124;
    int32_t Ch2OffsetBase = 124;
};

}  // namespace vaskoria

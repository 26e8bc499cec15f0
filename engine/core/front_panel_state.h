#pragma once
// Front-panel state beyond the start-up defaults of the acquisition panel: range and time-base
// offset corrections, the texts handed to the apply routine, the trigger's on/wanted flags and
// the relay-settling flag.

#include <cstdint>
#include <string>

namespace vaskoria {

struct FrontPanelState {
    // Offset-DAC correction of the current range: 0, v5_offs or v15mv_offs of the channel.
    int32_t Ch1RangeOffset = 0;
    int32_t Ch2RangeOffset = 0;
    // Offset-DAC correction of the time base: 0, or f5us_offs on 2 us/div and faster.
    int32_t Ch1TimeBaseOffset = 0;
    int32_t Ch2TimeBaseOffset = 0;
    // The last range text handed to asetus, without the AC mark "~".
    std::string Ch1VoltsDivCaption = "1V";
    std::string Ch2VoltsDivCaption = "1V";
    // Sample-rate text chosen by the last time/div handler.
    std::string SampleRateTextNew = "125kS/s";

    uint8_t TriggerOn = 0;      // the trigger-level marker is on the screen
    uint8_t TriggerWanted = 0;  // the user wants the trigger on (kept across GND)

    uint8_t FrozenShiftArmed = 1;  // guards the stopped trace against a second shift
    uint8_t ReArmNormal = 0;       // re-arm for real time at the next apply (1 GS/s was left)

    uint8_t RelaySettled = 1;  // set by Timer6
    bool Timer6Enabled = false;
    int32_t Timer6IntervalMs = 50;  // autoset sets 500 for its first settle
};

}  // namespace vaskoria

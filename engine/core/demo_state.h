#pragma once
// Demo mode's part of the model state: the waveform table and the playback position.

#include <array>
#include <cstdint>

namespace vaskoria {

inline constexpr int kDemoTableEntries = 1800;
inline constexpr int kDemoWaveEntries = 300;                 // one waveform of the table
inline constexpr int kDemoWaveBytes = 2 * kDemoWaveEntries;  // positions are byte offsets

struct DemoState {
    // 0..299 CH1 display, 300..599 CH2 display, 600..899 CH2 and 900..1199 CH1 sources of
    // "DEMO 1", 1200..1499 CH2 and 1500..1799 CH1 sources of "DEMO 2".
    std::array<int16_t, kDemoTableEntries> DemoTable{};
    // Playback: byte advance per step (always even) and frame samples per table entry. They
    // start at the 1 ms/div values, so that a time base without values of its own (1 s/div)
    // plays at a defined speed.
    uint16_t DemoStep = 2;
    uint16_t DemoHold = 1;
    uint16_t DemoStart = 0;  // byte position of the next frame's first entry
    uint16_t DemoRoll = 0;   // free-running start position with the trigger off
    uint16_t DemoTriggered = 0;
};

}  // namespace vaskoria

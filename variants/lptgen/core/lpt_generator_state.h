#pragma once
// What the parallel-port generators (DG71, M4419) add to the generator panel's state. The panel
// keeps its own `GeneratorState`; these fields stand beside it, with the defaults the panel
// sets at its creation.

#include <cstdint>

namespace vaskoria {

// N of a load that fills the whole sample memory (noise).
inline constexpr int32_t kLptFullMemory = 32769;
// N of a sweep.
inline constexpr int32_t kLptSweepSamples = 32000;
// Entries of the generator's sample memory.
inline constexpr int32_t kLptMemoryEntries = 32768;

struct LptGeneratorState {
    uint8_t GenTableModeBit = 0;  // 1 while noise or sweep plays
    uint8_t GenClockCode = 1;     // sample clock of the selected range
    uint8_t GenRunBit = 1;
    int32_t GenSampleCount = 3200;  // N; kLptFullMemory for the whole memory
    int32_t GenPeriodCount = 1;     // K, periods in N samples
    uint32_t GenControlWord0 = 0;
    uint32_t GenControlWord1 = 0;
    double GenGainFactor = 0.95;  // 0.90..1.00
    double GenSweepMin = 100.0;   // limits of the selected sweep range, Hz
    double GenSweepMax = 5000.0;
};

}  // namespace vaskoria

#pragma once
// Equivalent-time sampling at 1 GS/s for repetitive signals. Each sweep brings 205 sample
// pairs at the real 50 MS/s plus a phase byte telling where in the 20 ns sample period the
// sweep started. The phase becomes one of 20 slots; the sweep is filed into that slot of a
// 20-times finer grid, one cell per nanosecond. Slots that have not been refreshed for a
// while are interpolated from their neighbours in time.

#include <array>
#include <cstdint>
#include <span>

namespace vaskoria {

inline constexpr int kEtSlots = 20;
inline constexpr int kEtRows = 205;
inline constexpr int kEtCellsPerChannel = kEtRows * kEtSlots;  // 4100
inline constexpr int kEtSweepBytes = 512;
inline constexpr int kEtFreshAge = 80;  // a slot's age when a sweep lands in it

struct EquivalentTimeState {
    std::array<int32_t, 256> EtPhaseHistogram{};  // one bin per phase byte, each 0..255
    uint16_t EtLowEdge = 50;                      // phase range found in the histogram
    uint16_t EtHighEdge = 150;
    int32_t EtSlot = 0;                   // twice the slot of the current sweep
    std::array<int32_t, 21> EtSlotAge{};  // the first 20 are used
    // CH2 cells 0..4099 then CH1 cells; cell n = 20 x row + slot, each 0..255.
    std::array<uint16_t, 2 * kEtCellsPerChannel> EtStore{};
};

// The phase analysis of one sweep: files the phase byte into the histogram, finds the phase
// range and sets EtSlot and the slot ages.
void c_voltage(EquivalentTimeState& et, uint8_t phase);

// The slot 0..19 of a phase byte inside the phase range low..high (high > low); a phase that
// falls outside the range gives slot 0.
int phaseSlot(int phase, int low, int high);

// Files a sweep (the 512 bytes after the phase byte) into the slot of EtSlot, then rebuilds
// every slot whose age has run out from its neighbours in time.
void fileSweep(EquivalentTimeState& et, std::span<const uint8_t, kEtSweepBytes> sweep);

// The 6-tap reconstruction of the 1 GS/s grid into the capture frame (CH2 words 0..4095, CH1
// words 4096..8191 of the 8193-word capture frame).
void reconstructFrame(const EquivalentTimeState& et, std::span<int32_t, 8193> frame);

// One sample of the reconstruction from six neighbouring cells.
int32_t reconstructSample(uint16_t e0, uint16_t e1, uint16_t e2, uint16_t e3, uint16_t e4,
                          uint16_t e5);

}  // namespace vaskoria

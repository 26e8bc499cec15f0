/*
 * Combines sweeps taken at different phases into one finer grid and filters it into the capture
 * frame. For each sweep c_voltage must run before fileSweep, because it sets the slot and the ages
 * that fileSweep reads. reconstructFrame only reads the grid, so it can be skipped for sweeps that
 * need no redraw. The state lives in EquivalentTimeState and carries over from sweep to sweep.
 */
#include "engine/core/equivalent_time.h"

#include <algorithm>

#include "engine/core/capture_frame.h"
#include "platform/core/numeric.h"

namespace vaskoria {

namespace {

constexpr int kStoreOffsetCh2 = 0;
constexpr int kStoreOffsetCh1 = kEtCellsPerChannel;

void findEdges(EquivalentTimeState& et, int32_t average) {
    const auto& bins = et.EtPhaseHistogram;
    for (int j = 0; j <= 200; ++j) {
        // Four bins are summed so that a single stray phase is less likely to pass for the edge.
        // If no window exceeds the average, the edge keeps its earlier value.
        if (bins[j] + bins[j + 1] + bins[j + 2] + bins[j + 3] > average) {
            et.EtLowEdge = static_cast<uint16_t>(j + 2);
            break;
        }
    }
    for (int j = 255; j >= 55; --j) {
        if (bins[j - 3] + bins[j - 2] + bins[j - 1] + bins[j] > average) {
            et.EtHighEdge = static_cast<uint16_t>(j - 2);
            break;
        }
    }
}

// Cell of one channel, bounded to the channel's store: the grid ends with cell 4099, and the
// last reconstructed sample and the last rebuilt cell reach one cell beyond it.
uint16_t cell(const EquivalentTimeState& et, int offset, int n) {
    return et.EtStore[static_cast<size_t>(offset + std::clamp(n, 0, kEtCellsPerChannel - 1))];
}

void rebuildStaleSlots(EquivalentTimeState& et) {
    for (int slot = 0; slot < kEtSlots; ++slot) {
        if (et.EtSlotAge[static_cast<size_t>(slot)] != 0) continue;
        for (int offset : {kStoreOffsetCh2, kStoreOffsetCh1}) {
            // Row 0 keeps its old cells. Slots go upwards, so in a run of stale slots each one
            // averages a left neighbour already rebuilt in this pass.
            for (int row = 1; row < kEtRows; ++row) {
                const int n = kEtSlots * row + slot;
                const int value = (cell(et, offset, n - 1) + cell(et, offset, n + 1)) / 2;
                et.EtStore[static_cast<size_t>(offset + n)] = static_cast<uint16_t>(value);
            }
        }
    }
}

}  // namespace

int phaseSlot(int phase, int low, int high) {
    // The 19 steps put low at slot 0 and high at slot 19. For the range 50..150, phase 100 gives
    // 9.5, rounded to the even 10.
    const int64_t slot =
        roundHalfEven(static_cast<double>(phase - low) * 19.0 / static_cast<double>(high - low));
    return slot < 0 || slot >= kEtSlots ? 0 : static_cast<int>(slot);
}

void c_voltage(EquivalentTimeState& et, uint8_t phase) {
    auto& bins = et.EtPhaseHistogram;
    // Every bin loses 1 per sweep, so a single hit in an empty bin leaves 254 and fades away
    // unless the phase returns.
    bins[phase] += 255;
    int32_t sum = 0;
    int32_t count = 0;
    for (auto& bin : bins) {
        --bin;
        sum += bin;  // before clamping: an empty bin adds -1
        if (bin > 0) ++count;
        bin = std::clamp(bin, 0, 255);
    }
    if (count == 0) count = 1;
    findEdges(et, sum / count);

    if (et.EtHighEdge > et.EtLowEdge) {
        const int slot = phaseSlot(phase, et.EtLowEdge, et.EtHighEdge);
        et.EtSlot = 2 * slot;
        auto& age = et.EtSlotAge[static_cast<size_t>(slot)];
        age = std::max(age, kEtFreshAge);
        // The slot just hit drops from 80 to 79 here. Without another hit it reaches 0 after 79
        // more such passes, and fileSweep then interpolates it.
        for (int i = 0; i < kEtSlots; ++i)
            et.EtSlotAge[static_cast<size_t>(i)] =
                std::max(et.EtSlotAge[static_cast<size_t>(i)] - 1, 0);
    } else {
        et.EtSlot = 0;
    }
}

void fileSweep(EquivalentTimeState& et, std::span<const uint8_t, kEtSweepBytes> sweep) {
    const int slot = std::clamp(et.EtSlot / 2, 0, kEtSlots - 1);
    for (int row = 0; row < kEtRows; ++row) {
        const int n = kEtSlots * row + slot;
        // The first four bytes are skipped, then CH2 and CH1 alternate. Samples are stored
        // inverted: byte 55 becomes 200.
        et.EtStore[static_cast<size_t>(kStoreOffsetCh2 + n)] =
            static_cast<uint16_t>(255 - sweep[static_cast<size_t>(4 + 2 * row)]);
        et.EtStore[static_cast<size_t>(kStoreOffsetCh1 + n)] =
            static_cast<uint16_t>(255 - sweep[static_cast<size_t>(5 + 2 * row)]);
    }
    rebuildStaleSlots(et);
}

int32_t reconstructSample(uint16_t e0, uint16_t e1, uint16_t e2, uint16_t e3, uint16_t e4,
                          uint16_t e5) {
    // Computed on 16-bit words with a logical shift, as the device's software always has: a
    // negative sum wraps to a large value and falls back to the mean of the middle cells.
    const auto sum = static_cast<uint16_t>(-e0 + e1 + 4 * e2 + 4 * e3 + e4 - e5);
    const uint16_t v = static_cast<uint16_t>(sum >> 3);
    // The weights add up to 8, hence the shift by 3. Overshoot above 255 falls back to the mean as
    // well: a sum of 2550 gives 318.
    if ((v & 0xFF00u) != 0) return (e2 + e3) / 2;
    return v;
}

void reconstructFrame(const EquivalentTimeState& et, std::span<int32_t, 8193> frame) {
    const std::pair<int, int> channels[] = {{kStoreOffsetCh2, kCh2Offset},
                                            {kStoreOffsetCh1, kCh1Offset}};
    for (const auto& [store, out] : channels) {
        for (int k = 0; k < kChannelSamples; ++k) {
            frame[static_cast<size_t>(out + k)] = reconstructSample(
                cell(et, store, k), cell(et, store, k + 1), cell(et, store, k + 2),
                cell(et, store, k + 3), cell(et, store, k + 4), cell(et, store, k + 5));
        }
    }
}

}  // namespace vaskoria

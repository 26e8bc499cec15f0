/*
 * Copies captures and whole records in and out of the ring's byte array and advances the ring with
 * each capture. Bytes of one record lie kStride apart, so each copy starts at word 0 of its slot
 * and strides; a slot outside 0..1000 is ignored.
 */
#include "engine/core/history_ring.h"

#include "engine/core/acquisition_panel_state.h"

namespace vaskoria {

HistoryRing::HistoryRing() : bytes_(static_cast<size_t>(kFrameWords) * kStride, 0) {}

void HistoryRing::write(int slot, const CaptureFrame& frame) {
    if (slot < 0 || slot >= kSlots) return;
    uint8_t* cell = &bytes_[index(0, slot)];
    for (int k = 0; k < kFrameWords; ++k, cell += kStride)
        *cell = static_cast<uint8_t>(frame[static_cast<size_t>(k)]);
}

void HistoryRing::readRecord(int slot, std::span<uint8_t, kFrameWords> record) const {
    // A bad slot leaves the caller's span as it was, not zeroed.
    if (slot < 0 || slot >= kSlots) return;
    const uint8_t* cell = &bytes_[index(0, slot)];
    for (size_t k = 0; k < kFrameWords; ++k, cell += kStride) record[k] = *cell;
}

void HistoryRing::writeRecord(int slot, std::span<const uint8_t, kFrameWords> record) {
    if (slot < 0 || slot >= kSlots) return;
    uint8_t* cell = &bytes_[index(0, slot)];
    for (size_t k = 0; k < kFrameWords; ++k, cell += kStride) *cell = record[k];
}

void recordHistory(AcquisitionPanelState& state, HistoryRing& ring, const CaptureFrame& frame) {
    // A zero HistoryValid skips one capture: the counters stand, and the flag set below lets the
    // next be recorded.
    if (state.HistoryValid) {
        // HistoryCount stays inside the ring even if HistoryLength were ever set past it.
        if (state.HistoryCount < 0 || state.HistoryCount >= HistoryRing::kSlots)
            state.HistoryCount = 0;
        ring.write(state.HistoryCount, frame);
        state.HistoryIndex = state.HistoryCount;
        state.HistoryCount += 1;
        // With HistoryLength 1000, writing slot 1000 makes the count 1001, which wraps to 0.
        if (state.HistoryCount > state.HistoryLength) state.HistoryCount = 0;
    }
    state.HistoryValid = 1;
}

}  // namespace vaskoria

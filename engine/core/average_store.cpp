/*
 * Keeps recent frames as bytes and replaces a frame by the mean of the counted slots. For each
 * frame storeForAveraging() comes first and finishAveraging() second: one writes slot
 * AverageIndex, the other moves the index on and forms the mean. selectAverage() restarts the
 * index at 0, and the sums follow a new count at the next mean.
 */
#include "engine/core/average_store.h"

#include <algorithm>
#include <bit>

#include "engine/core/acquisition_panel_state.h"
#include "engine/core/capture_state.h"

namespace vaskoria {

AverageStore::AverageStore()
    : rows_(static_cast<size_t>(kFrameWords) * kSlots, 0), sums_(kFrameWords, 0) {}

void AverageStore::store(const CaptureFrame& frame, int words, int slot) {
    if (slot < 0 || slot >= kSlots) return;
    uint8_t* cells = &rows_[index(0, slot)];
    uint32_t* sums = sums_.data();
    if (slot < sumsCount_) {
        for (int k = 0; k < words; ++k) {
            const auto value = static_cast<uint8_t>(frame[static_cast<size_t>(k)]);
            // The old byte is taken out of the sum here, so this must come before the cell is
            // overwritten. A negative difference wraps in 32 bits and still comes out right: 1000
            // with 200 replaced by 50 gives 850.
            sums[k] += static_cast<uint32_t>(value) - cells[k];
            cells[k] = value;
        }
    } else {
        // Slots outside the sums need no update; recomputeSums() reads them once the count grows
        // to include them.
        for (int k = 0; k < words; ++k)
            cells[k] = static_cast<uint8_t>(frame[static_cast<size_t>(k)]);
    }
}

void AverageStore::recomputeSums(int count) {
    std::fill(sums_.begin(), sums_.end(), 0u);
    for (int s = 0; s < count; ++s) {
        const uint8_t* cells = &rows_[index(0, s)];
        for (int k = 0; k < kFrameWords; ++k) sums_[static_cast<size_t>(k)] += cells[k];
    }
    sumsCount_ = count;
}

void AverageStore::meanInto(CaptureFrame& frame, int count) {
    if (count < 1 || count > kSlots) return;
    if (count != sumsCount_) recomputeSums(count);
    const auto divisor = static_cast<uint32_t>(count);
    // Shift and division truncate alike: a sum of 1023 over 4 gives 255 either way.
    if (std::has_single_bit(divisor)) {
        const int shift = std::countr_zero(divisor);
        for (int k = 0; k < kFrameWords; ++k)
            frame[static_cast<size_t>(k)] =
                static_cast<int32_t>(sums_[static_cast<size_t>(k)] >> shift);
    } else {
        for (int k = 0; k < kFrameWords; ++k)
            frame[static_cast<size_t>(k)] =
                static_cast<int32_t>(sums_[static_cast<size_t>(k)] / divisor);
    }
}

void selectAverage(AcquisitionPanelState& panel, CaptureState& capture, int count) {
    panel.AverageIndex = 0;
    capture.AverageMenuMark = count;
    if (count == 0) {
        panel.AveragingEnabled = 0;
        capture.AveragingOn = 0;
        panel.AverageCount = 4;
        return;
    }
    panel.AverageCount = count;
    panel.AveragingEnabled = 1;
    capture.AveragingOn = 1;
}

void storeForAveraging(const AcquisitionPanelState& panel, const CaptureState& capture,
                       AverageStore& store, const CaptureFrame& frame, int words) {
    if (capture.AveragingOn) store.store(frame, words, panel.AverageIndex);
}

void finishAveraging(AcquisitionPanelState& panel, CaptureState& capture, AverageStore& store,
                     CaptureFrame& frame) {
    if (capture.AveragingOn) {
        panel.AverageIndex += 1;
        if (panel.AverageIndex >= panel.AverageCount) panel.AverageIndex = 0;
        store.meanInto(frame, panel.AverageCount);
    }
    // A frame that found the flag at 0 was neither stored nor averaged; averaging takes effect
    // with the next one.
    capture.AveragingOn = 1;
}

}  // namespace vaskoria

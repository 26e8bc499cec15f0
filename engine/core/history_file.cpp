/*
 * Converts between the ring, laid out as one row of slots per word, and the file, laid out record
 * by record, by stepping through the file bytes kFrameWords apart.
 */
#include "engine/core/history_file.h"

#include <algorithm>

namespace vaskoria {

namespace {
int wrapSlot(int slot) {
    // The remainder keeps the sign of the dividend, so -998 % 1001 stays -998 and needs 1001 added
    // to become slot 3.
    slot %= HistoryRing::kSlots;
    return slot < 0 ? slot + HistoryRing::kSlots : slot;
}
}  // namespace

std::vector<uint8_t> encodeHistoryFile(const HistoryRing& ring, int historyCount) {
    std::vector<uint8_t> bytes(kHistoryFileBytes);
    const size_t first = static_cast<size_t>(wrapSlot(historyCount));
    constexpr size_t slots = HistoryRing::kSlots;
    // Word by word across the ring, which keeps the ring's reads contiguous.
    for (int k = 0; k < kFrameWords; ++k) {
        const uint8_t* row = ring.wordRow(k);
        uint8_t* out = bytes.data() + k;
        for (size_t slot = first; slot < slots; ++slot, out += kFrameWords) *out = row[slot];
        for (size_t slot = 0; slot < first; ++slot, out += kFrameWords) *out = row[slot];
    }
    return bytes;
}

bool decodeHistoryFile(std::span<const uint8_t> bytes, HistoryRing& ring) {
    if (bytes.size() != kHistoryFileBytes) return false;
    for (int k = 0; k < kFrameWords; ++k) {
        uint8_t* row = ring.wordRow(k);
        const uint8_t* in = bytes.data() + k;
        for (size_t slot = 0; slot < HistoryRing::kSlots; ++slot, in += kFrameWords)
            row[slot] = *in;
    }
    return true;
}

int historySlotForPosition(int historyCount, int position) {
    position = std::clamp(position, 0, HistoryRing::kSlots - 1);
    // With a count of 3, position 1000 gives slot 2; position 0 gives 3 - 1000 - 1 = -998, which
    // wraps to slot 3.
    return wrapSlot(historyCount - (HistoryRing::kSlots - 1 - position) - 1);
}

}  // namespace vaskoria

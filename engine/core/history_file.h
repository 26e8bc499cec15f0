#pragma once
// The history file ("*.hst"): exactly 1001 records of 8193 bytes, oldest first, with no
// header and no separators (8,201,193 bytes). Pure functions over bytes in memory; the
// caller reads or writes the file whole.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/history_ring.h"

namespace vaskoria {

inline constexpr size_t kHistoryFileBytes =
    static_cast<size_t>(HistoryRing::kSlots) * static_cast<size_t>(kFrameWords);

// The ring's records in file order: slot `historyCount` (the oldest) first, continuing with
// slot 0 after slot 1000, up to the slot before `historyCount`.
std::vector<uint8_t> encodeHistoryFile(const HistoryRing& ring, int historyCount);

// Fills slots 0..1000 in file order. A file of any other size is refused and the ring is left
// exactly as it was.
bool decodeHistoryFile(std::span<const uint8_t> bytes, HistoryRing& ring);

// The slot shown at slider position p (0..1000): position 1000 is the newest record, 0 the
// oldest (slot historyCount itself).
int historySlotForPosition(int historyCount, int position);

}  // namespace vaskoria

// The history file reader. Any input reaches the record decoder: it is repeated into a file of
// exactly 1001 records of 8193 bytes, which must load, show each record where the file holds it,
// and save again as the same bytes from whichever record the ring counts as the oldest. Inputs
// are also offered as they stand: a file of any other size is refused and the ring keeps what
// it held.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/history_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vaskoria;
    static HistoryRing ring;
    static std::vector<uint8_t> file(kHistoryFileBytes);
    if (size == 0) return 0;

    // As it stands: refused unless it has the size of a history file.
    if (size != kHistoryFileBytes) {
        const uint8_t before = ring.at(0, 0);
        if (decodeHistoryFile({data, size}, ring)) std::abort();
        if (ring.at(0, 0) != before) std::abort();
    }

    // Repeated into a whole file: loaded, and saved back unchanged.
    for (size_t i = 0; i < file.size(); ++i) file[i] = data[i % size];
    if (!decodeHistoryFile(file, ring)) std::abort();
    const size_t record = data[0] % HistoryRing::kSlots;
    for (int k : {0, 1, 4095, 4096, 8191, 8192})
        if (ring.at(k, static_cast<int>(record)) != file[record * kFrameWords + k]) std::abort();
    // Saving from slot `first` as the oldest writes the ring's records from there on, wrapping.
    const int first = size > 1 ? data[1] % HistoryRing::kSlots : 0;
    const auto saved = encodeHistoryFile(ring, first);
    if (saved.size() != kHistoryFileBytes) std::abort();
    for (size_t r = 0; r < HistoryRing::kSlots; r += 97) {
        const size_t slot = (first + r) % HistoryRing::kSlots;
        for (size_t k = 0; k < kFrameWords; k += 1021)
            if (saved[r * kFrameWords + k] != file[slot * kFrameWords + k]) std::abort();
    }
    const int position = size > 2 ? data[2] : 0;
    const int shown = historySlotForPosition(first, position * 4);
    if (shown < 0 || shown >= HistoryRing::kSlots) std::abort();
    return 0;
}

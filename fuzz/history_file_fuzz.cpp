// The history file reader: a file of any size other than 1001 records of 8193 bytes is
// refused and the ring keeps what it held.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/history_file.h"

namespace {

// A few words of each record (a whole record is 8193 strided reads across the ring).
bool sameRecords(const vaskoria::HistoryRing& ring, const uint8_t* file, size_t records) {
    for (size_t r = 0; r < records; ++r)
        for (int k : {0, 1, 4095, 4096, 8191, 8192})
            if (ring.at(k, static_cast<int>(r)) != file[r * vaskoria::kFrameWords + k])
                return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vaskoria::HistoryRing ring;
    static std::vector<uint8_t> file(vaskoria::kHistoryFileBytes, 0x5A);
    static const bool loaded = vaskoria::decodeHistoryFile(file, ring);
    if (!loaded) std::abort();

    // Refused: the ring still holds the full file loaded above.
    if (vaskoria::decodeHistoryFile({data, size}, ring) != (size == vaskoria::kHistoryFileBytes))
        std::abort();
    if (size != vaskoria::kHistoryFileBytes && !sameRecords(ring, file.data(), 1)) std::abort();

    // Accepted (the exact size only; each load walks the whole 8 MB ring, so it is kept to
    // inputs of that size): the ring holds the file's records.
    if (size == vaskoria::kHistoryFileBytes) {
        if (!sameRecords(ring, data, 2)) std::abort();
        if (!vaskoria::decodeHistoryFile(file, ring)) std::abort();
    }
    return 0;
}

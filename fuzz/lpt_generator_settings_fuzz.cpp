// "FGen.ini" of the parallel-port generator through the panel's read: whatever the file holds,
// the gain factor stays in 0.90..1.00 and the offset trim in -3..3; the same text typed as a
// sweep limit ends inside the sweep range.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_file.h"
#include "variants/lptgen/core/lpt_panel_rules.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vaskoria;
    const auto& path = fuzz::writeInput(kLptGeneratorSettingsFile, data, size);
    const IniFile ini(path);
    const LptStoredTrims trims = readLptGeneratorSettings(ini);
    check(trims.gainFactor >= 0.90 && trims.gainFactor <= 1.00);
    check(trims.offsetTrim >= -3 && trims.offsetTrim <= 3);
    check(trims.lptSpeedSlow <= 1);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const LptRangeRow& row : kLptRanges) {
        if (!row.sweepMinimum) continue;
        const LptSweepEntry entry =
            readSweepEntry(text, true, row.rangeCode, *row.sweepMinimum, *row.sweepMaximum);
        check(entry.hz > 0.0 && entry.hz <= *row.sweepMaximum);
    }
    return 0;
}

// "FGen7700.ini" through the panel's start-up read: whatever the file holds, the trims stay in
// their ranges, the port name within its length and the window places within their limits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_file.h"
#include "generator/core/generator_settings.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vaskoria;
    const auto& path = fuzz::writeInput(kGeneratorSettingsFile, data, size);
    const IniFile ini(path);
    GeneratorLinkState link;
    GeneratorState state(link);
    const GeneratorFileValues values = readGeneratorSettings(ini, state);
    readUsbGeneratorSettings(ini, state);
    check(state.GenOffsetTrim >= -3 && state.GenOffsetTrim <= 3);
    check(state.GenGainTrim >= 0 && state.GenGainTrim <= 7);
    check(state.GenComPort.size() <= kComPortMaxLength);
    check(state.GenLptSpeedSlow == 0 || state.GenLptSpeedSlow == 1);
    check(state.GenSyncMsb == 0 || state.GenSyncMsb == 1);
    for (const auto& place : values.places) {
        if (!place) continue;
        check(place->top >= -100000 && place->top <= 100000);
        check(place->left >= -100000 && place->left <= 100000);
        check(place->width >= 0 && place->width <= 100000);
        check(place->height >= 0 && place->height <= 100000);
    }
    if (values.Status == 0) {
        for (const auto& place : values.places) check(!place);
    }
    return 0;
}

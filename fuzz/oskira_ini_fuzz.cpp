// "Oskira.ini" through the start-up read of the main window's creation: every value read
// must leave the model state usable (indexes in range), whatever the file holds. The reads run
// in the two passes of the start-up, as the program makes them.

#include <cstddef>
#include <cstdint>

#include "engine/core/main_settings.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& path = vaskoria::fuzz::writeInput("Oskira.ini", data, size);
    vaskoria::IniFile ini(path);
    vaskoria::ScopeState state;
    {
        vaskoria::IniFile::Pass creation(ini);
        vaskoria::readCreationSettings(ini, state);
    }
    vaskoria::IniFile::Pass reads(ini);
    vaskoria::readProbeSettings(ini, state);
    vaskoria::readThresholdSettings(ini, state);
    vaskoria::readBigScreenPlace(ini, state);
    vaskoria::readPersistenceEdits(ini, state);
    vaskoria::readPersistenceHighColor(ini, state);
    vaskoria::readPersistenceDepths(ini, state);
    vaskoria::readBigScreenPanelPlace(ini, state);
    vaskoria::readBigScreenVisible(ini, state);
    vaskoria::readDialogPlaces(ini, state);
    return 0;
}

// "Oskira.ini" through the start-up read of the main window's creation: every value read
// must leave the model state usable (indexes in range), whatever the file holds. The reads run
// in the two passes of the start-up, as the program makes them.

#include <cstddef>
#include <cstdint>

#include "engine/core/main_settings.h"
#include "engine/core/model_profile.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& path = vaskoria::fuzz::writeInput("Oskira.ini", data, size);
    vaskoria::IniFile ini(path);
    vaskoria::ScopeState state;
    const vaskoria::ModelProfile& profile = vaskoria::dqu7700Profile();
    {
        vaskoria::IniFile::Pass creation(ini);
        vaskoria::readCreationSettings(ini, state, profile);
    }
    vaskoria::IniFile::Pass reads(ini);
    vaskoria::readProbeSettings(ini, state, profile);
    vaskoria::readThresholdSettings(ini, state, profile);
    vaskoria::readBigScreenPlace(ini, state, profile);
    vaskoria::readPersistenceEdits(ini, state, profile);
    vaskoria::readPersistenceHighColor(ini, state, profile);
    vaskoria::readPersistenceDepths(ini, state, profile);
    vaskoria::readBigScreenPanelPlace(ini, state, profile);
    vaskoria::readBigScreenVisible(ini, state, profile);
    vaskoria::readDialogPlaces(ini, state, profile);
    return 0;
}

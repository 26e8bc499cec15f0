/*
 * Gives each test its own folder tree and wires the simulated instrument to the engine parts
 * before anything connects. The constructor writes a configuration file built from body and tells
 * the instrument to expect the same body, so the two agree. connect() then runs detection and
 * reads the outcome from the shared state.
 */
#include "tests/support/scope_rig.h"

#include <unistd.h>
#include <atomic>
#include <fstream>

#include "engine/core/instrument_identity.h"

namespace vaskoria::testing {

namespace {
std::filesystem::path freshRoot() {
    // The process id separates test programs running at once, the counter separates rigs within
    // one program.
    static std::atomic<int> counter{0};
    auto path = std::filesystem::temp_directory_path() /
                ("vaskoria-rig-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path / "program");
    std::filesystem::create_directories(path / "settings");
    return path;
}
}  // namespace

ScopeRig::ScopeRig() : root(freshRoot()) {
    // The folders come first, since writeProgramFile() takes its path from ProgramDir.
    state.folders.ProgramDir = root / "program";
    state.folders.SettingsFolder = root / "settings";
    writeProgramFile(buildConfigurationFile(body));
    scope.expectFpgaBody(body);
    link.onRecovery = [this] { detection.recoverLink(); };
}

ScopeRig::~ScopeRig() {
    // With an error code the removal reports failure instead of throwing, which would end the
    // program from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

bool ScopeRig::connect() {
    detection.test0();
    return state.lifecycle.UsbConfigured == 1 && state.lifecycle.DeviceMissing == 0;
}

std::filesystem::path ScopeRig::programFile() const {
    return state.folders.ProgramDir / kFpgaFileName;
}

std::filesystem::path ScopeRig::settingsCopy() const {
    return state.folders.SettingsFolder / kFpgaFileName;
}

void ScopeRig::writeProgramFile(const std::vector<uint8_t>& bytes) {
    std::ofstream out(programFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vaskoria::testing

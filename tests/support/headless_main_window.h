#pragma once
// The oscilloscope's main window built headless (QT_QPA_PLATFORM=offscreen) for the tests that
// drive it through its real handlers: the application object, the window with its message
// boxes answered, and the program's folders under one temporary folder.
// Header only: only test folders that link the UI include it.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/instrument_identity.h"
#include "engine/core/scope_state.h"
#include "scope/ui/main_window.h"
#include "tests/support/gui_app.h"
#include "tests/support/simulated_scope.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::testing {

// The main window with its message boxes answered and recorded. It registers no window title,
// so that programs started by end-to-end tests do not find it.
class QuietMainWindow : public TForm1 {
  public:
    using TForm1::TForm1;

    std::vector<std::string> messages;
    std::vector<MessagePlace> messagePlaces;  // of each message, in order
    std::vector<std::string> questions;
    bool answer = true;           // the answer to every yes/no question
    int noHardwareResponses = 0;  // "No hardware response!" notices shown

    void showMessage(MessageKind, std::string_view text, MessagePlace place) override {
        messages.emplace_back(text);
        messagePlaces.push_back(place);
    }
    bool askYesNo(std::string_view text, MessagePlace) override {
        questions.emplace_back(text);
        return answer;
    }
    void registerWindowTitle() override {}
    void showNoHardwareResponse() override { ++noHardwareResponses; }
};

// The program's folders under `root`: settings in "config", the program in "bin" (both made).
inline StartupEnvironment headlessEnvironment(const std::filesystem::path& root) {
    StartupEnvironment env;
    env.settingsDir = root / "config";
    env.localAppData = root / "share";
    env.documents = root / "Documents";
    env.programDir = root / "bin";
    std::filesystem::create_directories(env.settingsDir);
    std::filesystem::create_directories(env.programDir);
    return env;
}

// Settings that start the program in demo mode, without looking for the instrument.
inline void writeDemoSettings(const StartupEnvironment& env) {
    std::ofstream(env.settingsDir / "Oskira.ini") << "[Hardware]\nDemoMode=1\n";
}

// The simulated instrument found and configured by the window's own detection, as at start-up:
// its configuration file in the program folder, demo mode off. True when it is configured.
inline bool connectSimulatedScope(TForm1& form, ScopeState& state, SimulatedScope& scope,
                                  const StartupEnvironment& env) {
    const auto body = syntheticFpgaBody();
    scope.expectFpgaBody(body);
    state.folders.ProgramDir = env.programDir;
    state.folders.SettingsFolder = env.settingsDir;
    const auto file = buildConfigurationFile(body);
    writeFile(env.programDir / kFpgaFileName, std::string(file.begin(), file.end()));
    state.flags.DemoMode = 0;
    state.flags.HWdialog = 0;
    form.detectDevice(state);
    return state.lifecycle.UsbConfigured == 1;
}

}  // namespace vaskoria::testing

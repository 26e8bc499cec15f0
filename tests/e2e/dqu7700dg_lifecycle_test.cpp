// The real program, headless: started with its own settings folder, found by its window title,
// asked to close, and its settings file checked.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/core/ini_file.h"
#include "platform/core/rendezvous.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kTitle = "Oscilloscope DQU7700";

// Tests `done` before the clock, so a condition that already holds returns true at once, even with
// a zero `limit`. After each 50 ms sleep it is tested again before giving up, so a call can
// overrun `limit` by about one sleep.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

TEST(Dqu7700dgProgram, StartsInDemoModeAndClosesThroughItsWindowTitle) {
    const char* binDir = std::getenv("VASKORIA_BIN_DIR");
    ASSERT_NE(binDir, nullptr) << "VASKORIA_BIN_DIR names the build's bin folder";
    TempDir dir;
    const auto config = dir / "config";
    const auto runtime = dir / "run";
    // Only the runtime folder is made beforehand; the settings folder is left for the program to
    // create. Mode 0700 keeps it private to the user, as a runtime folder is expected to be.
    std::filesystem::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);  // where this test looks for the title

    std::vector<std::string> environment = {
        "QT_QPA_PLATFORM=offscreen",
        "HOME=" + dir.path().string(),
        "VASKORIA_CONFIG_DIR=" + config.string(),
        "XDG_CONFIG_HOME=" + (dir / "xdg-config").string(),
        "XDG_DATA_HOME=" + (dir / "xdg-data").string(),
        "XDG_RUNTIME_DIR=" + runtime.string(),
    };

    ChildProcess program;
    ASSERT_TRUE(
        program.start(std::filesystem::path(binDir) / "DQU7700DG", environment, dir.path()));
    // The program's end also stops the wait, so a crash at start does not cost the full minute;
    // the check after it tells the two outcomes apart.
    ASSERT_TRUE(waitFor([&] { return findWindow(kTitle) || !program.running(); }, 60s))
        << "the program never showed its window";
    ASSERT_TRUE(program.running());
    // The default is the opposite of the expected value, here and in the check after the close, so
    // a missing key fails instead of passing by default.
    EXPECT_EQ(IniFile(config / "Oskira.ini").readInteger("Status", "Running", 0), 1);

    ASSERT_TRUE(askToClose(kTitle));
    ASSERT_EQ(program.waitForExit(60s), 0);
    EXPECT_FALSE(findWindow(kTitle));

    // The whole write pass reached the file.
    const std::string text = readFile(config / "Oskira.ini");
    std::istringstream lines(text);
    std::string line, section;
    // Keyed by the header with its brackets. A section gets an entry only at its first key, so an
    // empty one does not appear, and a key ahead of any header would be counted under "" and break
    // the comparison.
    std::map<std::string, int> keysPerSection;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        if (line.front() == '[')
            section = line;
        else
            ++keysPerSection[section];
    }
    // The maps are compared whole: an extra section fails as surely as a missing key.
    const std::map<std::string, int> expected = {
        {"[Status]", 1},           {"[ScopeMainForm_7700]", 7}, {"[EditForm_7700]", 2},
        {"[EditForm_730rec]", 2},  {"[Big_Screen]", 5},         {"[Big_Screen_ctrl]", 4},
        {"[ThresholdOptions]", 2}, {"[Wave_Parameters]", 4},    {"[Calibration_7700]", 33},
        {"[Menu_7700]", 18},       {"[Persistence]", 8},        {"[Hardware]", 3},
        {"[Colors_7700]", 9},
    };
    EXPECT_EQ(keysPerSection, expected) << text;
    IniFile ini(config / "Oskira.ini");
    EXPECT_EQ(ini.readInteger("Status", "Running", 1), 0);
    EXPECT_EQ(ini.readInteger("Hardware", "DemoMode", 0), 1);  // no instrument attached
    EXPECT_EQ(ini.readInteger("Menu_7700", "FolderCreated", 0), 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Documents" / "My DQU7700"));
}

}  // namespace
}  // namespace vaskoria::testing

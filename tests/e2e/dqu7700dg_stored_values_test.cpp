// The real program started on a settings file whose stored numbers are all out of range: it
// starts, shows its window, closes normally and keeps the user's own lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/ini_file.h"
#include "platform/core/rendezvous.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kTitle = "Oscilloscope DQU7700";

// Polls every 50 ms and gives up only after a failed test of `done` past the deadline. `done` may
// have side effects: below it also reaps the program.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Builds the file with both ends of the 32-bit range, so a sum such as Left + Width overflows
// unless the values are limited first. The user's lines come first, because the test later expects
// the saved file to begin with them.
std::string outOfRangeSettings() {
    const std::string huge = "2147483647";
    const std::string low = "-2147483648";
    std::string text = "; the user's own notes\n[Mine]\nKeep=this\n\n[Calibration_7700]\n";
    for (const char* key :
         {"trg_ch1_min", "trg_ch1_mid", "trg_ch1_max", "trg_ch2_min", "trg_ch2_mid", "trg_ch2_max",
          "trg_ext_mid", "offs_1",      "offs_2",      "v5_offs1",    "v5_offs2",    "v15mv_offs1",
          "v15mv_offs2", "v5mv_offs1",  "v5mv_offs2",  "f5us_offs1",  "f10us_offs1", "f20us_offs1",
          "f5us_offs2",  "f10us_offs2", "f20us_offs2", "Ch1_pos0",    "Ch1_pos1",    "Ch1_pos2",
          "Ch2_pos0",    "Ch2_pos1",    "Ch2_pos2",    "Ch1_ad0",     "Ch1_ad1",     "Ch1_ad2",
          "Ch2_ad0",     "Ch2_ad1",     "Ch2_ad2"})
        text += std::string(key) + "=" + huge + "\n";
    for (const char* section :
         {"ScopeMainForm_7700", "Big_Screen", "Big_Screen_ctrl", "ThresholdOptions",
          "Wave_Parameters", "EditForm_7700", "EditForm_730rec"})
        text += "[" + std::string(section) + "]\nTop=" + low + "\nLeft=" + huge +
                "\nWidth=" + huge + "\nHeight=" + huge + "\n";
    // [Big_Screen] and [ScopeMainForm_7700] now occur twice, since the loop above has already
    // written their geometry.
    text += "[Big_Screen]\nVisible=1\n";
    text += "[ScopeMainForm_7700]\nProbe_CH1=" + huge + "\nProbe_CH2=" + low + "\n";
    text += "[Hardware]\nLPT4=" + huge + "\nLPT_Port=" + low + "\n";
    text += "[Menu_7700]\nCh1WidthThreshold=" + huge + "\nCh1RiseFallThreshold=" + low + "\n";
    text += "[Persistence]\nDuration=" + huge + "\nDuration2=" + low + "\n";
    return text;
}

TEST(Dqu7700dgProgram, StartsAndClosesOnStoredValuesOutOfRange) {
    const char* binDir = std::getenv("VASKORIA_BIN_DIR");
    ASSERT_NE(binDir, nullptr) << "VASKORIA_BIN_DIR names the build's bin folder";
    TempDir dir;
    const auto config = dir / "config";
    const auto runtime = dir / "run";
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);  // where this test looks for the title
    // Must be in place before the spawn, as the program is to meet these values at its start.
    writeFile(config / "Oskira.ini", outOfRangeSettings());

    std::vector<std::string> environment = {
        "QT_QPA_PLATFORM=offscreen",
        "HOME=" + dir.path().string(),
        "VASKORIA_CONFIG_DIR=" + config.string(),
        "XDG_CONFIG_HOME=" + (dir / "xdg-config").string(),
        "XDG_DATA_HOME=" + (dir / "xdg-data").string(),
        "XDG_RUNTIME_DIR=" + runtime.string(),
    };
    // This list is the child's whole environment, nothing else is inherited. The search path and
    // the sanitizer settings are passed on when set, so a sanitizer build reports as configured.
    for (const char* keep : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(keep))
            environment.push_back(std::string(keep) + "=" + value);
    // These pointers refer into the strings of `environment`, which must stay unchanged until the
    // spawn. The closing null marks the end of the array.
    std::vector<char*> env;
    for (auto& e : environment) env.push_back(e.data());
    env.push_back(nullptr);
    std::string program = (std::filesystem::path(binDir) / "DQU7700DG").string();
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
    pid_t pid = -1;
    // posix_spawn returns the error number itself, not -1, so 0 is the only success.
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    bool ended = false;
    // waitpid with WNOHANG gives 0 while the program lives and its pid once, when it is reaped.
    // `ended` remembers that, so later calls do not wait on a reaped pid, and `status` keeps the
    // result for the exit checks.
    const auto running = [&] {
        if (!ended && ::waitpid(pid, &status, WNOHANG) == pid) ended = true;
        return !ended;
    };
    struct Reaper {  // no program is left running whatever the test's outcome
        pid_t pid;
        // A reference, so the destructor sees the value at the end of the test: a failed ASSERT
        // returns early and the program is killed, while one already reaped is left alone, its pid
        // being free for reuse.
        const bool& ended;
        ~Reaper() {
            if (!ended) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } reaper{pid, ended};

    ASSERT_TRUE(waitFor([&] { return findWindow(kTitle) || !running(); }, 60s))
        << "the program never showed its window";
    ASSERT_TRUE(running()) << "the program ended at start";
    ASSERT_TRUE(askToClose(kTitle));
    // Waiting through `running` also fills `status`, which the exit checks below depend on.
    ASSERT_TRUE(waitFor([&] { return !running(); }, 60s));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string text = readFile(config / "Oskira.ini");
    // rfind from position 0 can match only at the start: it gives 0 if the text begins with these
    // lines and npos otherwise. Reading the raw text also covers the comment line, which a lookup
    // by key would not show.
    EXPECT_EQ(text.rfind("; the user's own notes\n[Mine]\nKeep=this\n", 0), 0u) << text;
    IniFile ini(config / "Oskira.ini");
    EXPECT_EQ(ini.readInteger("Status", "Running", 1), 0);
    // The stored 2147483647 must have been replaced by a usable value: offs_1 comes back as 124.
    // The default 0 makes a lost key fail.
    EXPECT_EQ(ini.readInteger("Calibration_7700", "offs_1", 0), 124);
    EXPECT_EQ(ini.readInteger("Calibration_7700", "trg_ch1_max", 0), 135);
    EXPECT_EQ(ini.readInteger("Hardware", "LPT4", 0), 888);
    // With INT32_MAX as the default, a missing width fails the upper limit too.
    EXPECT_LE(ini.readInteger("ScopeMainForm_7700", "Width", INT32_MAX), 16384);
    EXPECT_LE(ini.readInteger("Big_Screen", "Width", INT32_MAX), 16384);
}

}  // namespace
}  // namespace vaskoria::testing

// The real recorder/logger program, headless, with its own settings folder: started, found by
// its window title, asked to close, and its settings file checked.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/ini_file.h"
#include "platform/core/rendezvous.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kLoggerTitle = " Recorder / Logger";

// The condition is tested before the clock, so one that already holds succeeds even with a limit
// of zero. The limit is looked at only between polls, so a slow condition can overrun it.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// `dir` comes first because `config` is built from it. Members are destroyed in reverse order, so
// `process` goes before the folder object does.
struct LoggerProgram {
    TempDir dir;
    std::filesystem::path config = dir / "config";
    ChildProcess process;

    // A failed ASSERT leaves only this method; the test body then goes on to its own checks.
    void start() {
        const char* binDir = std::getenv("VASKORIA_BIN_DIR");
        ASSERT_NE(binDir, nullptr);
        // The program and this process are given the same runtime folder, because the test looks
        // the window title up there.
        const auto runtime = dir / "run";
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        std::vector<std::string> environment = {
            "QT_QPA_PLATFORM=offscreen",
            "HOME=" + dir.path().string(),
            "VASKORIA_CONFIG_DIR=" + config.string(),
            "XDG_RUNTIME_DIR=" + runtime.string(),
        };
        ASSERT_TRUE(process.start(std::filesystem::path(binDir) / "DQ71_4476", environment));
    }
    bool running() { return process.running(); }
    int waitForExit() { return process.waitForExit(60s); }
};

TEST(Dq71_4476Program, FirstRunWritesTheDefaultsAndClosesThroughItsTitle) {
    LoggerProgram program;
    program.start();
    // An early exit of the program also ends the wait, so a crash at startup is reported at once
    // and not after 60 s; the next line tells the two outcomes apart.
    ASSERT_TRUE(waitUntil([&] { return findWindow(kLoggerTitle) || !program.running(); }, 60s));
    ASSERT_TRUE(program.running());
    EXPECT_EQ(IniFile(program.config / "USB_rec.ini").readInteger("Status", "Running", 0), 1);
    ASSERT_TRUE(askToClose(kLoggerTitle));
    ASSERT_EQ(program.waitForExit(), 0);

    // Each fallback below differs from the value expected, so a missing key fails the check:
    // `Running` must be a stored 0, as its fallback is 1.
    IniFile ini(program.config / "USB_rec.ini");
    EXPECT_EQ(ini.readInteger("Status", "Running", 1), 0);
    EXPECT_EQ(ini.readInteger("Hardware", "DemoMode", 1), 0);
    EXPECT_EQ(ini.readInteger("Colors_usb", "DefaultColors", 0), 1);
    EXPECT_EQ(ini.readInteger("Colors_usb", "Ch1", 0), 0x00FFFF);
    EXPECT_EQ(ini.readInteger("ScopeMainForm_usb", "Status", 0), 1);
    // The test creates neither `config` nor `data`, so the program must have made them.
    EXPECT_TRUE(std::filesystem::is_directory(program.config / "data"));
}

TEST(Dq71_4476Program, TheCloseDismissesTheDemoMessage) {
    LoggerProgram program;
    // The settings must be in place before the start, so here the test makes the folder itself.
    std::filesystem::create_directories(program.config);
    IniFile(program.config / "USB_rec.ini").writeBool("Hardware", "DemoMode", true);
    program.start();
    ASSERT_TRUE(waitUntil([&] { return findWindow(kLoggerTitle) || !program.running(); }, 60s));
    std::this_thread::sleep_for(1s);  // the demo message is open by now
    ASSERT_TRUE(askToClose(kLoggerTitle));
    // An exit within the limit shows that the open message does not hold up the close.
    ASSERT_EQ(program.waitForExit(), 0);
    IniFile ini(program.config / "USB_rec.ini");
    // The 1 written before the start must outlast the run.
    EXPECT_EQ(ini.readInteger("Hardware", "DemoMode", 0), 1);
    EXPECT_EQ(ini.readInteger("Status", "Running", 1), 0);
}

}  // namespace
}  // namespace vaskoria::testing

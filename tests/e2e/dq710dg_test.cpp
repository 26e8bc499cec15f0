// The real DQ710DG, M4460DG, DQ710 and M4460 in demo mode, headless: each starts, shows its window,
// serves "ShareDSOData" and no remote-control block, and closes through its window title with exit
// code 0, the settings file written with `Running` 0 and the model's own sections. The port is
// never opened in demo mode.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/ini_file.h"
#include "platform/core/link_blocks.h"
#include "platform/core/rendezvous.h"
#include "platform/core/shared_block.h"
#include "tests/support/ppdev_shim.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kTitle = "Oscilloscope";

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

struct Build {
    const char* program;
    const char* suffix;
};

class Dq710Builds : public ::testing::TestWithParam<Build> {
  protected:
    Dq710Builds() {
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        savedRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        std::filesystem::create_directories(config);
    }
    ~Dq710Builds() override {
        if (pid > 0 && !ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    }

    void start() {
        std::ofstream(config / "Oskira.ini") << "[Hardware]\nDemoMode=1\nLPT4=888\n";
        const char* binDir = std::getenv("VASKORIA_BIN_DIR");
        ASSERT_NE(binDir, nullptr) << "VASKORIA_BIN_DIR names the build's bin folder";
        std::vector<std::string> environment = ppdevShimEnvironment(report, 0x378);
        for (const std::string& e : std::vector<std::string>{
                 "QT_QPA_PLATFORM=offscreen", "VASKORIA_PPDEV_SHIM_DEVICE=dq730",
                 "HOME=" + dir.path().string(), "VASKORIA_CONFIG_DIR=" + config.string(),
                 "XDG_CONFIG_HOME=" + (dir / "xdg-config").string(),
                 "XDG_DATA_HOME=" + (dir / "xdg-data").string(),
                 "XDG_RUNTIME_DIR=" + runtime.string()})
            environment.push_back(e);
        for (const char* keep : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* value = std::getenv(keep))
                environment.push_back(std::string(keep) + "=" + value);
        std::vector<char*> env;
        for (auto& e : environment) env.push_back(e.data());
        env.push_back(nullptr);
        std::string path = (std::filesystem::path(binDir) / GetParam().program).string();
        char* argv[] = {path.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
        ASSERT_EQ(::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, env.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_TRUE(waitFor([&] { return findWindow(kTitle) || !running(); }, 90s))
            << "the program never showed its window";
        ASSERT_TRUE(running());
    }

    bool running() { return !ended && ::waitpid(pid, &status, WNOHANG) == 0; }

    int close() {
        if (!askToClose(kTitle)) return -1;
        ended = waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 60s);
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempDir dir;
    std::filesystem::path runtime = dir / "run";
    std::filesystem::path config = dir / "config";
    std::filesystem::path report = dir / "shim.report";
    std::string savedRuntime;
    pid_t pid = -1;
    int status = 0;
    bool ended = false;
};

TEST_P(Dq710Builds, StartsInDemoModeAndClosesCleanly) {
    start();
    const std::string suffix = GetParam().suffix;
    // The capture block is served; the model serves no remote-control block.
    EXPECT_TRUE(std::filesystem::exists(SharedBlock::location(TSharedCapture::kName)));
    EXPECT_FALSE(std::filesystem::exists(SharedBlock::location("ShareDQUData")));
    ASSERT_EQ(close(), 0);

    IniFile ini(config / "Oskira.ini");
    EXPECT_EQ(ini.readInteger("Status", "Running", 1), 0);
    EXPECT_EQ(ini.readInteger("Hardware", "DemoMode", 0), 1);
    EXPECT_EQ(ini.readInteger("ScopeMainForm" + suffix, "Status", 0), 1);
    const auto shim = readPpdevShimReport(report);
    EXPECT_TRUE(!shim.present || shim.number("opens") == 0) << shim.number("opens");
}

INSTANTIATE_TEST_SUITE_P(Programs, Dq710Builds,
                         ::testing::Values(Build{"DQ710DG", "_710"}, Build{"M4460DG", "_4460"},
                                           Build{"DQ710", "_710"}, Build{"M4460", "_4460"}),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace vaskoria::testing

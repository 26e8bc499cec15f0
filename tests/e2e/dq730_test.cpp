// The real DQ730 under the ppdev shim with the simulated DQ730 and the simulated DG71/M4419 on
// one port, the generator's output wired to both inputs: the last run's settings select a
// 1 kHz sine on the generator; a client of "ShareDQ730Data" sets "0.5V" on both channels, "1ms"
// and Run; "ShareDSOData" carries the sine on both channels; the close through the window
// title stops the generator, then sends the power-off pulse. In demo mode the port is never
// opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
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
using Link = TScopeLinkBlock;
using Capture = TSharedCapture;

constexpr const char* kTitle = "Oscilloscope";

// The generator panel's last settings: a 1 kHz sine, 2 Vpp at 0 V, in the "1k" range.
constexpr const char* kSnapshot =
    "[Device]\r\nGenerator=1\r\n[Freq]\r\n1kHz=1\r\n[Wave]\r\nSine=1\r\n"
    "[Signal]\r\nSymmetry=50\r\nFrequency=1000\r\nAmplitude=2\r\nOffset=128\r\n";

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Samples per period of a captured channel, from its crossings of the mean (rising ones).
double periodOf(SharedBlock& capture, std::size_t section) {
    std::vector<int> s(Capture::kSamplesPerChannel);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = capture.word(section + Capture::kSamples + i);
    const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    if (*hi - *lo < 16) return 0;
    const double mid = (*lo + *hi) / 2.0;
    std::vector<std::size_t> rising;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < mid && s[i] >= mid &&
            (rising.empty() || i - rising.back() > 20))  // one crossing per edge
            rising.push_back(i);
    if (rising.size() < 3) return 0;
    return double(rising.back() - rising.front()) / double(rising.size() - 1);
}

class Dq730Build : public ::testing::Test {
  protected:
    Dq730Build() {
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        savedRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        std::filesystem::create_directories(config);
        std::filesystem::create_directories(dir / "data" / "Orvanta" / "VASKORIA");
    }
    ~Dq730Build() override {
        if (pid > 0 && !ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    }

    void start(bool demo) {
        std::ofstream(config / "Oskira.ini")
            << "[Hardware]\nDemoMode=" << (demo ? 1 : 0)
            << "\nLPT4=888\n[Menu_730]\nHWdialog=0\nSaveRecallLastSettings=1\nNoNote=1\n";
        std::ofstream(dir / "data" / "Orvanta" / "VASKORIA" / "settings730.ini") << kSnapshot;
        const char* binDir = std::getenv("VASKORIA_BIN_DIR");
        ASSERT_NE(binDir, nullptr) << "VASKORIA_BIN_DIR names the build's bin folder";
        std::vector<std::string> environment = ppdevShimEnvironment(report, 0x378);
        for (const std::string& e : std::vector<std::string>{
                 "QT_QPA_PLATFORM=offscreen", "VASKORIA_PPDEV_SHIM_DEVICE=dq730+generator",
                 "HOME=" + dir.path().string(), "VASKORIA_CONFIG_DIR=" + config.string(),
                 "XDG_CONFIG_HOME=" + (dir / "xdg-config").string(),
                 "XDG_DATA_HOME=" + (dir / "data").string(), "XDG_RUNTIME_DIR=" + runtime.string()})
            environment.push_back(e);
        for (const char* keep : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* value = std::getenv(keep))
                environment.push_back(std::string(keep) + "=" + value);
        std::vector<char*> env;
        for (auto& e : environment) env.push_back(e.data());
        env.push_back(nullptr);
        std::string path = (std::filesystem::path(binDir) / "DQ730").string();
        char* argv[] = {path.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string logPath = (dir / "program.log").string();
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
        ASSERT_EQ(::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, env.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_TRUE(waitFor([&] { return findWindow(kTitle) || !running(); }, 90s))
            << "the program never showed its window";
        ASSERT_TRUE(running());
        client = SharedBlock::openOrCreate("ShareDQ730Data", Link::kBytes);
        capture = SharedBlock::openOrCreate(Capture::kName, Capture::kBytes);
    }

    bool running() { return !ended && ::waitpid(pid, &status, WNOHANG) == 0; }

    // The argument and its sequence number first, the code last; done once the program echoes
    // the number (a command written before the program serves is written again).
    void send(int32_t code, int32_t argument) {
        ++sequence;
        bool done = false;
        for (int attempt = 0; attempt < 20 && !done; ++attempt) {
            client->setWord(Link::kArgument, argument);
            client->setWord(Link::kSequence, sequence);
            client->setWord(Link::kCommand, code);
            done = waitFor([&] { return client->word(Link::kDone) == sequence; }, 2s);
        }
        EXPECT_TRUE(done) << "command " << code << " never carried out";
    }

    int close() {
        if (!askToClose(kTitle)) return -1;
        ended = waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 60s);
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string log() const {
        std::ifstream in(dir / "program.log");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempDir dir;
    std::filesystem::path runtime = dir / "run";
    std::filesystem::path config = dir / "config";
    std::filesystem::path report = dir / "shim.report";
    std::string savedRuntime;
    pid_t pid = -1;
    int status = 0;
    bool ended = false;
    int32_t sequence = 0;
    std::unique_ptr<SharedBlock> client;
    std::unique_ptr<SharedBlock> capture;
};

TEST_F(Dq730Build, TheGeneratorsSineReachesBothChannelsAndTheCloseStopsItBeforePowerOff) {
    start(false);
    // The recalled sine is loaded into the generator.
    ASSERT_TRUE(waitFor([&] { return readPpdevShimReport(report).number("loads") >= 1; }, 60s))
        << log();
    send(Link::Cmd::kCh1VoltsDiv, 3);  // "0.5V"
    send(Link::Cmd::kCh2VoltsDiv, 3);
    send(Link::Cmd::kTimeDiv, 6);  // "1ms"
    capture->setWord(Capture::kNewData, 0);
    send(Link::Cmd::kRun, 1);
    ASSERT_TRUE(waitFor([&] { return capture->word(Capture::kNewData) == 1; }, 30s));
    // Let a capture or two of the settled settings come.
    std::this_thread::sleep_for(500ms);
    capture->setWord(Capture::kNewData, 0);
    ASSERT_TRUE(waitFor([&] { return capture->word(Capture::kNewData) == 1; }, 30s));
    EXPECT_EQ(capture->word(Capture::kCh1Section + Capture::kRate), 125000);
    // 125 kS/s: a 1 kHz period is 125 samples, on both channels.
    EXPECT_NEAR(periodOf(*capture, Capture::kCh1Section), 125.0, 6.0);
    EXPECT_NEAR(periodOf(*capture, Capture::kCh2Section), 125.0, 6.0);

    ASSERT_EQ(close(), 0) << log();
    const auto shim = readPpdevShimReport(report);
    ASSERT_TRUE(shim.present);
    EXPECT_EQ(shim.number("opens"), 1);
    EXPECT_GE(shim.number("captures"), 2);
    EXPECT_EQ(shim.number("interleaved"), 0);
    EXPECT_NE(shim.number("word0") & 0x80, 0) << "word 0 bit 7: the power-off pulse";
    EXPECT_GE(shim.number("last_stop_access"), 0);
    EXPECT_LT(shim.number("last_stop_access"), shim.number("last_power_access"))
        << "the generator is stopped before the power-off pulse";
    EXPECT_EQ(shim.number("playing"), 0);
    EXPECT_TRUE(shim.faults.empty()) << shim.faults.front();
    EXPECT_EQ(IniFile(config / "Oskira.ini").readInteger("Status", "Running", 1), 0);
}

TEST_F(Dq730Build, DemoModeServesDemoCapturesAndNeverOpensThePort) {
    start(true);
    capture->setWord(Capture::kNewData, 0);
    send(Link::Cmd::kRun, 1);
    EXPECT_TRUE(waitFor([&] { return capture->word(Capture::kNewData) == 1; }, 30s));
    send(Link::Cmd::kRun, 0);
    ASSERT_EQ(close(), 0) << log();
    const auto shim = readPpdevShimReport(report);
    EXPECT_TRUE(!shim.present || shim.number("opens") == 0) << shim.number("opens");
}

}  // namespace
}  // namespace vaskoria::testing

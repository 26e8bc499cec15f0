// The real DQU7700 program on the simulated parallel port: the built program is linked into a
// temporary program folder with private settings, data, home and runtime folders, and runs
// under the ppdev shim, which plays the DG71/M4419 and reports what it received when the
// program ends.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string_view>
#include <thread>

#include "platform/core/ini_file.h"
#include "platform/core/rendezvous.h"
#include "tests/support/ppdev_shim.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_display.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "Oscilloscope DQU7700";

// A 1 kHz sine at 2 Vpp and 0 V from the panel's "1k" range.
constexpr const char* kSnapshot =
    "[Device]\r\nGenerator=1\r\n[Freq]\r\n1kHz=1\r\n[Wave]\r\nSine=1\r\n"
    "[Signal]\r\nSymmetry=50\r\nFrequency=1000\r\nAmplitude=2\r\nOffset=128\r\n";

class Dqu7700Program : public ::testing::Test {
  protected:
    testing::TempDir dir;
    testing::RuntimeDir runtime;
    pid_t pid = -1;

    ~Dqu7700Program() override {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    std::filesystem::path report() const { return dir / "report"; }
    std::string log() const { return testing::readFile(dir / "program.log"); }

    // Starts the program with `oskira` as its main settings (which recall the last settings,
    // the snapshot above) and the shim's port at `base`; `args` follow the program's name and
    // `display` (an X display) replaces the offscreen platform. False when the program is not
    // built.
    bool start(const std::string& oskira, uint16_t base = 0x378,
               const std::vector<std::string>& args = {}, const std::string& display = {}) {
        const char* binDir = ::getenv("VASKORIA_BIN_DIR");
        const auto built = std::filesystem::path(binDir ? binDir : ".") / "DQU7700";
        if (!std::filesystem::exists(built)) return false;
        for (const char* sub : {"program", "config", "data", "home"})
            std::filesystem::create_directories(dir / sub);
        const auto program = dir / "program" / "DQU7700";
        std::error_code ec;
        std::filesystem::create_hard_link(built, program, ec);
        if (ec) std::filesystem::copy_file(built, program);
        testing::writeFile(dir / "config" / "Oskira.ini", oskira);
        // The last settings, recalled at the start without a dialog (a snapshot named on the
        // command line is offered in the open dialog first).
        std::filesystem::create_directories(dir / "data" / "Orvanta" / "VASKORIA");
        testing::writeFile(dir / "data" / "Orvanta" / "VASKORIA" / "settings7700.ini", kSnapshot);

        std::vector<std::string> env = testing::environmentWithPpdevShim(report(), base);
        std::vector<std::pair<std::string, std::filesystem::path>> overrides = {
            {"VASKORIA_CONFIG_DIR", dir / "config"},
            {"XDG_CONFIG_HOME", dir / "config"},
            {"XDG_DATA_HOME", dir / "data"},
            {"HOME", dir / "home"},
            {"XDG_RUNTIME_DIR", runtime.path()},
            {"QT_QPA_PLATFORM", display.empty() ? "offscreen" : "xcb"},
        };
        if (!display.empty()) overrides.emplace_back("DISPLAY", display);
        std::erase_if(env, [&](const std::string& entry) {
            for (const auto& o : overrides)
                if (entry.rfind(o.first + "=", 0) == 0) return true;
            return false;
        });
        for (const auto& [key, value] : overrides) env.push_back(key + "=" + value.string());
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string logPath = (dir / "program.log").string();
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addchdir_np(&actions, (dir / "home").c_str());
        std::string path = program.string();
        std::vector<std::string> argStrings = args;
        std::vector<char*> argv{path.data()};
        for (auto& a : argStrings) argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()),
                  0);
        posix_spawn_file_actions_destroy(&actions);
        return true;
    }

    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() >= end) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    // Closes the program through its title and waits for its end; its wait status.
    std::optional<int> closeProgram() {
        if (!askToClose(kTitle)) return std::nullopt;
        int status = -1;
        if (!waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 30s))
            return std::nullopt;
        pid = -1;
        return status;
    }
    // The snapshot's 1 kHz sine at 2 Vpp reaches the generator; the close through the title
    // switches it off and writes "FGen.ini".
    void expectTheSnapshotsSineThenTheOutputOffAtTheClose() {
        // The sine button loads the table at the panel's 5 Vpp; the snapshot's offset then
        // starts the one-second apply timer, whose load has the snapshot's 2 Vpp.
        ASSERT_TRUE(waitFor(
            [this] { return testing::readPpdevShimReport(report()).number("loads") >= 2; }, 60s))
            << log();
        std::this_thread::sleep_for(300ms);
        const std::optional<int> status = closeProgram();
        ASSERT_TRUE(status) << log();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << log();

        const testing::PpdevShimReport shim = testing::readPpdevShimReport(report());
        ASSERT_TRUE(shim.present) << log();
        EXPECT_EQ(shim.number("opens"), 1);
        EXPECT_TRUE(shim.faults.empty()) << shim.faults.front();
        const long word0 = shim.number("word0"), word1 = shim.number("word1");
        EXPECT_EQ((word0 >> 10) & 7, 1) << "clock code";
        EXPECT_EQ((word0 >> 13) & 7, 5) << "amplitude range";
        EXPECT_EQ(32769 - (word1 & 0x7FFF), 3200) << "N";
        // K 1: one period of a sine over the 3200 samples played.
        ASSERT_EQ(shim.signal.size(), 3200u);
        int crossings = 0;
        for (std::size_t i = 1; i < shim.signal.size(); ++i)
            crossings += (shim.signal[i - 1] < 128) != (shim.signal[i] < 128);
        EXPECT_LE(crossings, 4);  // two, and dither at the crossings
        EXPECT_GT(shim.signal[800], 200);
        EXPECT_LT(shim.signal[2400], 55);
        // The close sends Disable: the generator stops playing.
        EXPECT_EQ(shim.number("playing"), 0);

        IniFile fgen(dir / "config" / "FGen.ini");
        EXPECT_EQ(fgen.readInteger("MainForm", "Status", 0), 1);
        EXPECT_EQ(fgen.readString("Calibration", "Gain", ""), "0.9500");
    }
};

TEST_F(Dqu7700Program, GeneratorOnlyLoadsTheSnapshotsSineAndClosesWithTheOutputOff) {
    if (!start("[Menu_7700]\r\nSaveRecallLastSettings=1\r\nHide_scope=1\r\n[Hardware]\r\nDemoMode="
               "0\r\n"))
        GTEST_SKIP() << "program not built";
    ASSERT_TRUE(waitFor([] { return findWindow(kTitle); }, 60s)) << log();
    expectTheSnapshotsSineThenTheOutputOffAtTheClose();
}

// The program's own path for a snapshot: named on the command line as a file manager passes it
// (with its folder), offered in the open dialog where it is, and recalled when the user
// confirms it. The dialog is a real one, on a private X server; the last settings are not
// recalled.
TEST_F(Dqu7700Program, ASnapshotNamedOnTheCommandLineIsRecalledWhenTheUserConfirmsIt) {
    const testing::XServer x;
    if (!x.running()) GTEST_SKIP() << "Xvfb and xdotool are needed";
    const std::filesystem::path snapshot = dir / "sine.set";
    testing::writeFile(snapshot, kSnapshot);
    if (!start("[Menu_7700]\r\nSaveRecallLastSettings=0\r\nHide_scope=1\r\n[Hardware]\r\nDemoMode="
               "0\r\n",
               0x378, {snapshot.string()}, x.display()))
        GTEST_SKIP() << "program not built";
    std::string dialog;
    ASSERT_TRUE(waitFor(
        [&] {
            dialog = x.findWindow("^Open$");
            return !dialog.empty();
        },
        60s))
        << log();
    // Nothing is played before the user has answered.
    std::this_thread::sleep_for(500ms);
    EXPECT_LT(testing::readPpdevShimReport(report()).number("loads"), 2);
    // Enter, again should a busy machine lose the key before the dialog takes it.
    for (int i = 0; i < 5 && !x.findWindow("^Open$").empty(); ++i) {
        x.pressKey(dialog, "Return");
        waitFor([&] { return x.findWindow("^Open$").empty(); }, 3s);
    }
    expectTheSnapshotsSineThenTheOutputOffAtTheClose();
}

TEST_F(Dqu7700Program, DemoModeOpensNoPort) {
    if (!start("[Menu_7700]\r\nSaveRecallLastSettings=1\r\n[Hardware]\r\nDemoMode=1\r\n"))
        GTEST_SKIP() << "program not built";
    ASSERT_TRUE(waitFor([] { return findWindow(kTitle); }, 60s)) << log();
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(closeProgram()) << log();
    const testing::PpdevShimReport shim = testing::readPpdevShimReport(report());
    ASSERT_TRUE(shim.present) << log();
    EXPECT_EQ(shim.number("opens"), 0);
    EXPECT_EQ(shim.number("accesses"), 0);
    // The snapshot opened the panel all the same.
    EXPECT_TRUE(std::filesystem::exists(dir / "config" / "FGen.ini"));
}

// The program runs on without its generator and writes nothing.
TEST_F(Dqu7700Program, APortThatCannotBeHadLeavesTheGeneratorOut) {
    // The settings' LPT4 (0x378) names no port the kernel lists.
    if (!start("[Menu_7700]\r\nSaveRecallLastSettings=1\r\nHide_scope=1\r\n[Hardware]\r\nDemoMode="
               "0\r\n",
               0x278))
        GTEST_SKIP() << "program not built";
    ASSERT_TRUE(waitFor([] { return findWindow(kTitle); }, 60s)) << log();
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(closeProgram()) << log();
    const testing::PpdevShimReport shim = testing::readPpdevShimReport(report());
    ASSERT_TRUE(shim.present) << log();
    EXPECT_EQ(shim.number("opens"), 0);
    EXPECT_EQ(shim.number("accesses"), 0);
}

}  // namespace
}  // namespace vaskoria

// The real DQ730DG under the ppdev shim with the simulated DQ730 on the port: a client of
// "ShareDQ730Data" sets "0.5V" and "1ms" and runs; "ShareDSOData" carries the instrument's
// signal; closing through the window title ends with the power-off pulse and `Running` 0. In
// demo mode the client sees demo captures and the port is never opened.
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
#include <iterator>
#include <memory>
#include <thread>

#include "platform/core/ini_file.h"
#include "platform/core/link_blocks.h"
#include "platform/core/rendezvous.h"
#include "platform/core/shared_block.h"
#include "tests/support/child_process.h"
#include "tests/support/ppdev_shim.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::testing {
namespace {

using namespace std::chrono_literals;
using Link = TScopeLinkBlock;
using Capture = TSharedCapture;

constexpr const char* kTitle = "Oscilloscope";

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class Dq730dgProgram : public ::testing::Test {
  protected:
    Dq730dgProgram() {
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        savedRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
        // This process meets the program's blocks and window title there.
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        std::filesystem::create_directories(config);
    }
    ~Dq730dgProgram() override {
        process.kill();
        ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    }

    void start(bool demo, bool firstRun = false) {
        std::ofstream(config / "Oskira.ini")
            << "[Hardware]\nDemoMode=" << (demo ? 1 : 0)
            << "\nLPT4=888\n[Menu_730]\nHWdialog=" << (firstRun ? 1 : 0) << "\n";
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
        ASSERT_TRUE(
            process.start(std::filesystem::path(binDir) / "DQ730DG", environment, dir.path()));
        ASSERT_TRUE(waitFor([&] { return findWindow(kTitle) || !running(); }, 90s))
            << "the program never showed its window";
        ASSERT_TRUE(running());
        client = SharedBlock::openOrCreate("ShareDQ730Data", Link::kBytes);
        capture = SharedBlock::openOrCreate(Capture::kName, Capture::kBytes);
    }

    bool running() { return process.running(); }

    // The client's rule: the argument and its sequence number first, the code last; the
    // command was carried out once the program echoes the number. A command written before
    // the program serves is dropped when serving starts: it is written again, but only once
    // the code is no longer waiting in the block (a program merely slow takes it as written).
    // A command written twice may be taken twice: the next command's argument is written only
    // after the program has taken every copy, so that no code of this command meets it.
    void send(int32_t code, int32_t argument) {
        ++sequence;
        bool done = false;
        for (int attempt = 0; attempt < 20 && !done; ++attempt) {
            if (client->word(Link::kCommand) == Link::Cmd::kNone) {
                client->setWord(Link::kArgument, argument);
                client->setWord(Link::kSequence, sequence);
                client->setWord(Link::kCommand, code);
            }
            done = waitFor([&] { return client->word(Link::kDone) == sequence; }, 2s);
        }
        EXPECT_TRUE(done) << "command " << code << " never carried out";
        EXPECT_TRUE(waitFor([&] { return client->word(Link::kCommand) == Link::Cmd::kNone; }, 60s))
            << "command " << code << " left in the block";
    }

    // Closes through the window title; the exit code, or -1.
    int close() {
        if (!askToClose(kTitle)) return -1;
        return process.waitForExit(60s);
    }

    TempDir dir;
    std::filesystem::path runtime = dir / "run";
    std::filesystem::path config = dir / "config";
    std::filesystem::path report = dir / "shim.report";
    std::string savedRuntime;
    ChildProcess process;
    int32_t sequence = 0;
    std::unique_ptr<SharedBlock> client;
    std::unique_ptr<SharedBlock> capture;
};

TEST_F(Dq730dgProgram, ARemoteClientRunsTheInstrumentAndTheCloseSwitchesItOff) {
    start(false);
    send(Link::Cmd::kCh1VoltsDiv, 3);  // "0.5V"
    send(Link::Cmd::kTimeDiv, 6);      // "1ms"
    capture->setWord(Capture::kNewData, 0);
    send(Link::Cmd::kRun, 1);
    const std::size_t ch1 = Capture::kCh1Section;
    ASSERT_TRUE(waitFor([&] { return capture->word(Capture::kNewData) == 1; }, 30s));
    EXPECT_EQ(capture->word(ch1 + Capture::kRate), 125000);
    EXPECT_EQ(capture->word(ch1 + Capture::kFullScale), 4000);
    int lo = 255, hi = 0;
    for (std::size_t i = 0; i < Capture::kSamplesPerChannel; ++i) {
        lo = std::min(lo, capture->word(ch1 + Capture::kSamples + i));
        hi = std::max(hi, capture->word(ch1 + Capture::kSamples + i));
    }
    // The simulator's 1 V sine at 0.5 V/div: four divisions of 32 counts peak to peak.
    EXPECT_NEAR(hi - lo, 128, 16);

    ASSERT_EQ(close(), 0);
    const auto shim = readPpdevShimReport(report);
    ASSERT_TRUE(shim.present);
    EXPECT_EQ(shim.number("opens"), 1);
    EXPECT_GE(shim.number("captures"), 1);
    EXPECT_NE(shim.number("word0") & 0x80, 0) << "word 0 bit 7: the power-off pulse";
    EXPECT_TRUE(shim.faults.empty()) << shim.faults.front();

    EXPECT_EQ(IniFile(config / "Oskira.ini").readInteger("Status", "Running", 1), 0);
}

TEST_F(Dq730dgProgram, TheFirstRunCalibratesAllOkAndTheCloseStoresTheValues) {
    start(false, true);
    // The log is written once the calibration has ended (the user's documents folder).
    const auto log = dir / "Documents" / "Calibration.log";
    std::string text;
    ASSERT_TRUE(waitFor(
        [&] {
            std::ifstream in(log, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            return text.find("EXT Trigger middle") != std::string::npos;
        },
        120s))
        << "no Calibration.log at " << log;
    int ok = 0;
    for (std::size_t at = text.find("\tOK\r\n"); at != std::string::npos;
         at = text.find("\tOK\r\n", at + 1))
        ++ok;
    EXPECT_EQ(ok, 21) << text;
    EXPECT_EQ(text.find("FAIL"), std::string::npos) << text;

    // Closed through the window title while the closing message is up.
    ASSERT_EQ(close(), 0);
    IniFile ini(config / "Oskira.ini");
    EXPECT_NEAR(ini.readInteger("Calibration_730", "offs_1", 0), 128, 1);
    EXPECT_NEAR(ini.readInteger("Calibration_730", "trg_ch2_mid", 0), 128, 1);
    EXPECT_NE(ini.readInteger("Calibration_730", "Ch1_ad2", 0),
              ini.readInteger("Calibration_730", "Ch1_ad1", 0));
    EXPECT_EQ(ini.readInteger("Menu_730", "HWdialog", 1), 0);
    EXPECT_EQ(ini.readInteger("Status", "Running", 1), 0);
    const auto shim = readPpdevShimReport(report);
    ASSERT_TRUE(shim.present);
    EXPECT_NE(shim.number("word0") & 0x80, 0) << "word 0 bit 7: the power-off pulse";
    EXPECT_TRUE(shim.faults.empty()) << shim.faults.front();
}

TEST_F(Dq730dgProgram, DemoModeServesDemoCapturesAndNeverOpensThePort) {
    start(true);
    capture->setWord(Capture::kNewData, 0);
    send(Link::Cmd::kRun, 1);
    EXPECT_TRUE(waitFor([&] { return capture->word(Capture::kNewData) == 1; }, 30s));
    send(Link::Cmd::kRun, 0);
    ASSERT_EQ(close(), 0);
    const auto shim = readPpdevShimReport(report);
    EXPECT_TRUE(!shim.present || shim.number("opens") == 0) << shim.number("opens");
}

}  // namespace
}  // namespace vaskoria::testing

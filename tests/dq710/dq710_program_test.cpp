// The DQ710 and M4460 programs assembled as apps/DQ710DG and apps/M4460DG assemble them: the
// model's profile, the DQ710 family over the simulated instrument on its port, the real main
// window headless. The first start opens the port, finds the instrument and calibrates with the
// model's own procedure; Run publishes the instrument's signal in "ShareDSOData" with the row's
// rate and the range's full scale; the close writes the calibration; demo mode opens no port.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/capture_buffers.h"
#include "engine/core/scope_state.h"
#include "platform/core/ini_file.h"
#include "platform/core/link_blocks.h"
#include "platform/core/shared_block.h"
#include "scope/core/scope_core.h"
#include "scope/ui/data_files_host.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/simulated_dq710.h"
#include "tests/support/temp_dir.h"
#include "variants/dq710/core/dq710_back_end.h"
#include "variants/dq710/core/dq710_data_loader.h"
#include "variants/dq710/core/dq710_profile.h"

namespace vaskoria {
namespace {

using Capture = TSharedCapture;
using Sim = testing::SimulatedDq710;

// The port's opening as the ppdev connection does it, counted.
class CountingConnection final : public Dq710ConnectionPort {
  public:
    explicit CountingConnection(ParallelPort& port) : port_(port) {}
    std::optional<std::string> open(ScopeState& state) override {
        ++opens;
        if (state.flags.DemoMode) return std::nullopt;
        open_ = true;
        return std::nullopt;
    }
    ParallelPort* port() override { return open_ ? &port_ : nullptr; }
    int opens = 0;

  private:
    ParallelPort& port_;
    bool open_ = false;
};

class Dq710Program : public ::testing::TestWithParam<Dq710Model> {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    Dq710Program() {
        environment = testing::headlessEnvironment(dir.path());
        pump.step = std::chrono::milliseconds(1);
        sim.clock = [this] { return pump.now; };
        sim.ch1 = [this](double t) {
            return shorted ? 0.0 : 1.0 * std::sin(2 * std::numbers::pi * 1000 * t);
        };
        // The instrument's zero needs 7 more steps than nominal; the "1V" group 3 more.
        sim.offsetZero = 135;
        sim.rangeError = {0, 3, 0, 3, 0, 3};
    }
    bool dq710() const { return GetParam() == Dq710Model::Dq710; }
    std::string section(const char* base) const {
        return std::string(base) + (dq710() ? "_710" : "_4460");
    }

    void start(bool demo, bool calibrate) {
        std::ofstream(environment.settingsDir / "Oskira.ini")
            << "[Hardware]\nDemoMode=" << (demo ? 1 : 0) << "\n[" << section("Menu")
            << "]\nHWdialog=" << (calibrate ? 1 : 0) << "\n";
        engine.openSharedBlocks();
        form = std::make_unique<testing::QuietMainWindow>(engine, windows, environment);
        form->Timer3Timer();  // the start-up's two steps
        form->Timer3Timer();
    }
    // The Run timer every 20 ms of simulated time.
    void runTicks(int n) {
        for (int i = 0; i < n && engine.state().acquisition.FastTimer1Enabled; ++i) {
            pump.now += std::chrono::milliseconds(20);
            engine.acquisition().FastTimer1Timer();
        }
    }

    testing::RuntimeDir runtime;
    testing::TempDir dir;
    testing::FakeEventPump pump;
    Sim sim{GetParam() == Dq710Model::Dq710 ? Sim::Model::Dq710 : Sim::Model::M4460};
    testing::RecordingParallelPort port{sim};
    CountingConnection connection{port};
    ScopeCore engine{dq710BackEnd(GetParam(), connection, [] { return 0; }), pump,
                     dq710ModelProfile(GetParam())};
    ScopeWindows windows;
    StartupEnvironment environment;
    std::unique_ptr<testing::QuietMainWindow> form;
    // The probe tip on its ground, as the M4460's calibration asks.
    bool shorted = false;
};

TEST_P(Dq710Program, TheFirstStartCalibratesRunPublishesAndTheCloseWritesTheValues) {
    // The DQ710 grounds its input itself; the M4460 asks for the probe tip on its ground.
    shorted = !dq710();
    start(false, true);
    shorted = false;
    const auto& s = engine.state();
    EXPECT_EQ(connection.opens, 1);
    EXPECT_EQ(s.flags.DemoMode, 0);
    EXPECT_EQ(form->noHardwareResponses, 0);
    // The model's own calibration found the instrument's errors.
    EXPECT_NEAR(s.calibration.offs_1, 135, 1);
    EXPECT_NEAR(s.calibration.v5_offs1, 3, 1);  // V1_offs1
    EXPECT_EQ(s.flags.HWdialog, 0);
    // It ends on "1V" and "1ms", GND released.
    EXPECT_EQ(s.panel.Ch1VoltsDivCode, 5);
    EXPECT_EQ(s.panel.TimeBaseCode, 88);
    EXPECT_FALSE(sim.gnd());
    ASSERT_TRUE(std::filesystem::exists(s.folders.UserDataFolder / "Calibration.log"));

    SharedBlock& dso = *engine.sharedBlocks()->SharedCaptureView;
    dso.setWord(Capture::kNewData, 0);
    engine.SpeedButtonRunClick(true);
    runTicks(40);
    engine.SpeedButtonRunClick(false);
    ASSERT_EQ(dso.word(Capture::kNewData), 1);
    const std::size_t ch1 = Capture::kCh1Section;
    EXPECT_EQ(dso.word(ch1 + Capture::kRate), 80000);
    EXPECT_EQ(dso.word(ch1 + Capture::kFullScale), 8000);
    int lo = 255, hi = 0;
    for (std::size_t i = 0; i < 4000; ++i) {
        const int v = dso.word(ch1 + Capture::kSamples + i);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // 1 V amplitude at 1 V/div: two divisions of 32 counts from peak to peak.
    EXPECT_NEAR(hi - lo, 64, 8);
    EXPECT_GE(sim.captures(), 2);

    form->close();
    IniFile ini(environment.settingsDir / "Oskira.ini");
    EXPECT_NEAR(ini.readInteger(section("Calibration"), "offs_1", 0), 135, 1);
    EXPECT_EQ(ini.readInteger("Status", "Running", 1), 0);
}

TEST_P(Dq710Program, DemoModeOpensNoPortAndTouchesNoRegister) {
    start(true, true);
    engine.SpeedButtonRunClick(true);
    runTicks(20);
    engine.SpeedButtonRunClick(false);
    form->close();
    EXPECT_EQ(connection.opens, 0);
    EXPECT_TRUE(port.log().empty());
    EXPECT_EQ(sim.captures(), 0);
}

// "Open DSO Data..." with the instrument attached: the file's capture is put on screen and
// published by a Single that neither waits for the instrument nor reads it.
TEST_P(Dq710Program, ALoadedFileIsReplayedWithoutTheInstrument) {
    start(false, false);
    Dq710DataLoader loader(engine);
    form->dataFilesHost->useDataLoader(loader);
    const std::filesystem::path file = dir.path() / "capture.txt";
    form->dataFilesHost->chooseFile = [&file](const FileDialogRequest&) {
        return QString::fromStdString(file.string());
    };
    engine.SpeedButtonRunClick(true);
    runTicks(10);
    engine.SpeedButtonRunClick(false);
    ASSERT_GE(sim.captures(), 1);
    form->dataFilesHost->SaveDSOData1Click();
    const auto& frame = engine.captureBuffers().frame();
    const std::vector<int32_t> saved(frame.begin() + kCh1Offset, frame.begin() + kCh1Offset + 4079);

    const int captures = sim.captures();
    port.clearLog();
    SharedBlock& dso = *engine.sharedBlocks()->SharedCaptureView;
    dso.setWord(Capture::kNewData, 0);
    form->dataFilesHost->OpenData1Click();
    EXPECT_EQ(dso.word(Capture::kNewData), 1);
    EXPECT_EQ(dso.word(Capture::kCh1Section + Capture::kSamples + 200), saved[200]);
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), frame.begin() + kCh1Offset));
    EXPECT_EQ(sim.captures(), captures);
    EXPECT_EQ(port.count(testing::LptAccess::ReadStatus), 0u) << "no poll and no read";
    EXPECT_EQ(engine.state().flags.DemoMode, 0);
}

INSTANTIATE_TEST_SUITE_P(Models, Dq710Program,
                         ::testing::Values(Dq710Model::Dq710, Dq710Model::M4460),
                         [](const auto& info) {
                             return std::string(info.param == Dq710Model::Dq710 ? "DQ710"
                                                                                : "M4460");
                         });

}  // namespace
}  // namespace vaskoria

// The DQ710's start-up on the simulated instrument: a port that cannot be had is the load
// error and demo mode; a refused start touches nothing; the hardware check runs twice before
// the "No hardware response!" dialog; a check that finds the instrument calibrates when asked.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/scope_state.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/simulated_dq710.h"
#include "tests/support/temp_dir.h"
#include "variants/dq710/core/dq710_calibration.h"
#include "variants/dq710/core/dq710_device.h"
#include "variants/dq710/core/dq710_lifecycle.h"
#include "variants/dq710/core/dq710_panel.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using testing::FakeEventPump;
using testing::RecordingParallelPort;
using testing::SimulatedDq710;
using testing::TempDir;

struct Connection : Dq710ConnectionPort {
    std::optional<std::string> open(ScopeState& state) override {
        opened = !state.flags.DemoMode && !error;
        if (state.flags.DemoMode) return std::nullopt;
        return error;
    }
    ParallelPort* port() override { return opened ? device : nullptr; }
    ParallelPort* device = nullptr;
    std::optional<std::string> error;
    bool opened = false;
};

struct Window : Dq710LifecycleWindowPort, Dq710CalibrationWindowPort {
    bool ask(std::string_view) override {
        calls.push_back("ask");
        return answer;
    }
    void loadError(std::string_view text) override {
        calls.push_back("load error: " + std::string(text));
    }
    void checkingPanel(bool shown) override {
        if (shown) calls.push_back("check");
    }
    void noHardwareResponse() override { calls.push_back("no hardware"); }
    void closeMainWindow() override { calls.push_back("close"); }
    void showPanel() override {}
    bool confirm(std::string_view) override { return true; }
    void begin() override { calls.push_back("calibrate"); }
    void release() override {}
    void end(const CalibrationReport&, bool, std::string_view, int, int) override {}
    bool answer = true;
    std::vector<std::string> calls;
};

struct Rig {
    Rig() {
        pump.step = 1ms;
        // Each poll of a level measurement lets a millisecond pass.
        pump.onStep = [this] { pump.now += 1ms; };
        sim.clock = [this] { return pump.now; };
        connection.device = &port;
        state.flags.DemoMode = 0;
        resetDq710Calibration(state.calibration);
    }
    TempDir dir;
    SimulatedDq710 sim;
    RecordingParallelPort port{sim};
    FakeEventPump pump;
    ScopeState state;
    Window window;
    Connection connection;
    Dq710Device device{state, Dq710Model::Dq710, nullptr, pump};
    Dq710Calibration calibration{state, Dq710Model::Dq710, device, pump, window, dir.path()};
    Dq710Lifecycle lifecycle{state, Dq710Model::Dq710, connection, device, calibration, window};
};

TEST(Dq710Lifecycle, APortThatCannotBeHadIsTheLoadErrorAndDemoMode) {
    Rig rig;
    rig.connection.error = "/dev/parport0: Permission denied.";
    rig.lifecycle.openPort();
    rig.lifecycle.startDevice(false);
    EXPECT_EQ(rig.window.calls,
              std::vector<std::string>{"load error: /dev/parport0: Permission denied."});
    EXPECT_EQ(rig.state.flags.DemoMode, 1);
    EXPECT_TRUE(rig.port.log().empty());
}

TEST(Dq710Lifecycle, ARefusedStartTouchesNothing) {
    Rig rig;
    rig.window.answer = false;
    rig.lifecycle.openPort();
    rig.port.clearLog();
    rig.lifecycle.startDevice(/*previousRunOpen=*/true);
    EXPECT_EQ(rig.window.calls, (std::vector<std::string>{"ask", "close"}));
    EXPECT_FALSE(rig.lifecycle.writeSettingsAtClose());
    EXPECT_TRUE(rig.port.log().empty());
    EXPECT_EQ(rig.state.flags.HWdialog, 1);
}

TEST(Dq710Lifecycle, TheFirstStartChecksAndCalibrates) {
    Rig rig;
    rig.lifecycle.openPort();
    rig.lifecycle.startDevice(/*previousRunOpen=*/true);
    EXPECT_EQ(rig.window.calls, (std::vector<std::string>{"ask", "check", "calibrate"}));
    EXPECT_EQ(rig.state.flags.HWdialog, 0);
    EXPECT_TRUE(rig.lifecycle.calibratedSinceRecorder());
    EXPECT_TRUE(std::filesystem::exists(rig.dir / "Calibration.log"));
    EXPECT_EQ(rig.state.panel.TimeBaseCode, 88);
    EXPECT_TRUE(rig.lifecycle.writeSettingsAtClose());

    // "&Calibrate && Exit" calibrates again, then closes.
    rig.window.calls.clear();
    rig.lifecycle.calibrateAndExit();
    EXPECT_EQ(rig.window.calls, (std::vector<std::string>{"check", "calibrate", "close"}));
}

TEST(Dq710Lifecycle, NoInstrumentIsCheckedTwiceThenTheDialog) {
    Rig rig;
    rig.sim.absent = true;
    rig.lifecycle.openPort();
    rig.lifecycle.startDevice(false);
    EXPECT_EQ(rig.window.calls, (std::vector<std::string>{"check", "check", "no hardware"}));
    EXPECT_EQ(rig.state.flags.HWdialog, 1);  // calibrates once the instrument answers
    EXPECT_EQ(rig.state.panel.TimeBaseCode, 88);

    // In demo mode "&Calibrate && Exit" only closes.
    rig.window.calls.clear();
    rig.state.flags.DemoMode = 1;
    rig.lifecycle.calibrateAndExit();
    EXPECT_EQ(rig.window.calls, std::vector<std::string>{"close"});
}

}  // namespace
}  // namespace vaskoria

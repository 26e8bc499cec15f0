// The DQ710's start-up on the simulated instrument: a port that cannot be had is the load
// error and demo mode, without a check; the hardware check runs twice before the "No hardware
// response!" dialog; a check that finds the instrument calibrates when asked, on the DQ710 with
// ExtendCalTime set only after the "Extended calibration time" wait.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/scope_state.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/simulated_dq710.h"
#include "variants/dq710/core/dq710_device.h"
#include "variants/dq710/core/dq710_lifecycle.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using testing::FakeEventPump;
using testing::RecordingParallelPort;
using testing::SimulatedDq710;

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

struct Window : InstrumentStartWindowPort {
    void showError(std::string_view caption, std::string_view text) override {
        calls.push_back(std::string(caption) + std::string(text));
    }
    void showChecking(bool shown) override {
        if (shown) calls.push_back("check");
    }
    void showNoHardwareResponse() override { calls.push_back("no hardware"); }
    void showInformation(std::string_view text, int, int) override {
        calls.push_back(std::string(text));
    }
    void extendedCalibrationWait() override { calls.push_back("extended wait"); }
    void calibrate() override { calls.push_back("calibrate"); }
    void makeDemoSignals() override { calls.push_back("demo"); }
    void pressStartRanges() override { calls.push_back("start ranges"); }
    std::vector<std::string> calls;
};

struct Rig {
    explicit Rig(Dq710Model model = Dq710Model::Dq710) : model(model) {
        sim.clock = [this] { return pump.now; };
        connection.device = &port;
        state.flags.DemoMode = 0;
    }
    Dq710Model model;
    SimulatedDq710 sim{model == Dq710Model::Dq710 ? SimulatedDq710::Model::Dq710
                                                  : SimulatedDq710::Model::M4460};
    RecordingParallelPort port{sim};
    FakeEventPump pump;
    ScopeState state;
    Window window;
    Connection connection;
    Dq710Device device{state, model, nullptr, pump};
    Dq710Lifecycle lifecycle{state, connection, device, model};
};

TEST(Dq710Lifecycle, APortThatCannotBeHadIsTheLoadErrorAndDemoModeWithoutACheck) {
    Rig rig;
    rig.connection.error = "/dev/parport0: Permission denied.";
    rig.lifecycle.start(rig.window);
    EXPECT_EQ(rig.window.calls,
              (std::vector<std::string>{"Load Error /dev/parport0: Permission denied.", "demo",
                                        "Software runs now in demo mode.\rClick 'Run' to start "
                                        "the demo."}));
    EXPECT_EQ(rig.state.flags.DemoMode, 1);
    EXPECT_EQ(rig.state.lifecycle.PortDriverError, 1);
    EXPECT_TRUE(rig.port.log().empty());
}

TEST(Dq710Lifecycle, TheFirstStartChecksAndCalibrates) {
    Rig rig;
    rig.lifecycle.start(rig.window);
    EXPECT_EQ(rig.window.calls, (std::vector<std::string>{"check", "calibrate", "start ranges"}));
    EXPECT_EQ(rig.state.flags.HWdialog, 0);
    EXPECT_EQ(rig.state.lifecycle.DeviceMissing, 0);
    EXPECT_EQ(rig.state.lifecycle.RecPositionsStale, 1);
    // The data register idles high from the port's opening.
    ASSERT_FALSE(rig.port.log().empty());

    // "&Calibrate && Exit" asks for a calibration and checks again.
    rig.window.calls.clear();
    rig.state.flags.HWdialog = 1;
    rig.lifecycle.presenceTest(rig.window);
    EXPECT_EQ(rig.window.calls, (std::vector<std::string>{"check", "calibrate", "start ranges"}));
}

// ExtendCalTime: the DQ710 starts the wait, whose close calibrates, and keeps the request until
// then; the M4460 has no wait window and calibrates at once.
TEST(Dq710Lifecycle, ExtendCalTimeWaitsBeforeTheDq710sCalibrationOnly) {
    for (const Dq710Model model : {Dq710Model::Dq710, Dq710Model::M4460}) {
        const bool dq710 = model == Dq710Model::Dq710;
        Rig rig(model);
        rig.state.flags.ExtendCalTime = 1;
        rig.lifecycle.start(rig.window);
        EXPECT_EQ(rig.window.calls,
                  (std::vector<std::string>{"check", dq710 ? "extended wait" : "calibrate",
                                            "start ranges"}))
            << dq710;
        EXPECT_EQ(rig.state.flags.HWdialog, dq710 ? 1 : 0) << dq710;
        EXPECT_EQ(rig.state.flags.ExtendCalTime, 1) << dq710;
    }
}

TEST(Dq710Lifecycle, NoInstrumentIsCheckedTwiceThenTheDialogAndNoDemoMode) {
    Rig rig;
    rig.sim.absent = true;
    rig.lifecycle.start(rig.window);
    EXPECT_EQ(rig.window.calls,
              (std::vector<std::string>{"check", "check", "no hardware", "start ranges"}));
    EXPECT_EQ(rig.state.flags.HWdialog, 1);  // calibrates once the instrument answers
    EXPECT_EQ(rig.state.flags.DemoMode, 0);
    EXPECT_EQ(rig.state.lifecycle.DeviceMissing, 1);

    // The hardware setup opens the port again and checks with a calibration.
    rig.sim.absent = false;
    rig.window.calls.clear();
    rig.lifecycle.afterHardwareSetup(rig.window);
    EXPECT_EQ(rig.window.calls, (std::vector<std::string>{"check", "calibrate", "start ranges"}));
    EXPECT_EQ(rig.state.lifecycle.DeviceMissing, 0);
}

}  // namespace
}  // namespace vaskoria

// The DQ730's start-up and close against the simulated instrument: the first run calibrates
// and clears HWdialog, the extended wait instead when asked, no device gives the dialog after
// two tests, a refused start touches neither the instrument nor the settings, the close sends
// the power pulse with the power-off bit, demo mode opens no port.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scope_state.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/simulated_dq730.h"
#include "tests/support/temp_dir.h"
#include "variants/dq730/core/dq730_calibration.h"
#include "variants/dq730/core/dq730_lifecycle.h"
#include "variants/dq730/core/dq730_panel.h"
#include "variants/dq730/core/dq730_scope_device.h"

namespace vaskoria {
namespace {

using testing::FakeEventPump;
using testing::LptAccess;
using testing::RecordingParallelPort;
using testing::SimulatedDq730;

struct Connection final : Dq730ConnectionPort {
    int opens = 0;
    std::optional<std::string> failure;
    std::optional<std::string> open(ScopeState& state) override {
        state.lifecycle.PortDriverError = 0;
        if (state.flags.DemoMode) return std::nullopt;
        ++opens;
        if (failure) state.lifecycle.PortDriverError = 1;
        return failure;
    }
    bool isOpen() const override { return opens > 0 && !failure; }
};

struct Window final : Dq730LifecycleWindowPort, Dq730CalibrationWindowPort {
    std::vector<std::string> events;
    bool answer = true;
    bool ask(std::string_view text) override {
        events.push_back("ask " + std::string(text.substr(0, 5)));
        return answer;
    }
    void loadError(std::string_view text) override {
        events.push_back("load " + std::string(text));
    }
    void checkingPanel(bool) override {}
    void noHardwareResponse() override { events.push_back("no hardware"); }
    void extendedCalibrationWait() override { events.push_back("wait"); }
    void closeMainWindow() override { events.push_back("close"); }
    void begin() override { events.push_back("calibrate"); }
    // The buttons' handlers as the model's tables apply them.
    ScopeState* state = nullptr;
    void pressRange(int channel, uint8_t code) override { applyDq730Range(*state, channel, code); }
    void pressTimeBase(TimeBaseId id) override { applyDq730TimeBase(*state, id); }
    void release() override {}
    void end(const CalibrationReport&, bool failed, std::string_view, int, int) override {
        events.push_back(failed ? "calibration failed" : "calibration ok");
    }
};

struct Rig {
    SimulatedDq730 sim;
    RecordingParallelPort port{sim};
    FakeEventPump pump;
    ScopeState state;
    Dq730ScopeDevice device{state, port, pump};
    Window window;
    testing::TempDir dir;
    Dq730Calibration calibration{state, device, pump, window, dir.path()};
    Connection connection;
    Dq730Lifecycle lifecycle{state, connection, device, calibration, window};

    Rig() {
        pump.step = std::chrono::milliseconds(1);
        window.state = &state;
        sim.clock = [this] { return pump.now; };
        state.flags.DemoMode = 0;
        state.flags.HWdialog = 1;
        resetDq730Calibration(state);
    }
};

TEST(Dq730Lifecycle, FirstRunCalibratesOnceAndLeavesTheDefaults) {
    Rig r;
    r.lifecycle.openPort();
    r.lifecycle.startDevice(false);
    EXPECT_EQ(r.window.events, (std::vector<std::string>{"calibrate", "calibration ok"}));
    EXPECT_EQ(r.state.flags.HWdialog, 0);
    EXPECT_TRUE(std::filesystem::exists(r.dir.path() / "Calibration.log"));
    EXPECT_EQ(r.state.panel.Ch1VoltsDivCode, 11);  // "5V"
    EXPECT_EQ(r.state.panel.Ch2VoltsDivCode, 11);
    EXPECT_EQ(r.state.panel.TimeBaseCode, 82);  // "1ms"
    EXPECT_EQ(r.sim.word0() & 0x1F, 11);

    // The next start does not calibrate again.
    r.window.events.clear();
    r.lifecycle.startDevice(false);
    EXPECT_TRUE(r.window.events.empty());
}

TEST(Dq730Lifecycle, ExtendedCalibrationTimeWaitsInsteadOfCalibrating) {
    Rig r;
    r.state.flags.ExtendCalTime = 1;
    r.lifecycle.openPort();
    r.lifecycle.startDevice(false);
    EXPECT_EQ(r.window.events, (std::vector<std::string>{"wait"}));
    EXPECT_EQ(r.state.flags.HWdialog, 1);
}

TEST(Dq730Lifecycle, NoDeviceIsTestedTwiceThenTheDialog) {
    Rig r;
    r.sim.absent = true;
    r.lifecycle.openPort();
    r.lifecycle.startDevice(false);
    EXPECT_EQ(r.window.events, (std::vector<std::string>{"no hardware"}));
    EXPECT_EQ(r.state.flags.HWdialog, 1);  // calibrates once a device answers
    EXPECT_EQ(r.state.panel.Ch1VoltsDivCode, 11);
}

TEST(Dq730Lifecycle, ARefusedStartTouchesNeitherTheInstrumentNorTheSettings) {
    Rig r;
    r.window.answer = false;
    r.lifecycle.openPort();
    r.lifecycle.startDevice(true);
    EXPECT_EQ(r.window.events, (std::vector<std::string>{"ask Other", "close"}));
    r.lifecycle.close();
    EXPECT_EQ(r.port.accesses(), 0u);
    EXPECT_EQ(r.sim.powerPulses(), 0);
    EXPECT_FALSE(r.lifecycle.writeSettingsAtClose());
}

TEST(Dq730Lifecycle, CloseSendsThePowerPulseWithThePowerOffBit) {
    Rig r;
    r.state.flags.HWdialog = 0;
    r.lifecycle.openPort();
    r.lifecycle.startDevice(true);  // "Yes"
    const int pulses = r.sim.powerPulses();
    r.lifecycle.close();
    EXPECT_EQ(r.sim.powerPulses(), pulses + 1);
    EXPECT_EQ(r.sim.word0() >> 7 & 1, 1);
    EXPECT_EQ(r.state.panel.StopRun, 1);
    EXPECT_TRUE(r.lifecycle.writeSettingsAtClose());
}

TEST(Dq730Lifecycle, DemoModeAndALoadErrorOpenNothing) {
    Rig demo;
    demo.state.flags.DemoMode = 1;
    demo.lifecycle.openPort();
    demo.lifecycle.startDevice(false);
    demo.lifecycle.close();
    EXPECT_EQ(demo.connection.opens, 0);
    EXPECT_EQ(demo.port.accesses(), 0u);

    Rig failed;
    failed.connection.failure = "Could not claim /dev/parport0: Device or resource busy";
    failed.lifecycle.openPort();
    failed.lifecycle.startDevice(false);
    EXPECT_EQ(
        failed.window.events,
        (std::vector<std::string>{"load Could not claim /dev/parport0: Device or resource busy"}));
    EXPECT_EQ(failed.state.flags.DemoMode, 1);
    failed.lifecycle.close();
    EXPECT_EQ(failed.port.accesses(), 0u);
}

}  // namespace
}  // namespace vaskoria

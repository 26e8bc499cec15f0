// The DQ730's start-up against the simulated instrument: the first run calibrates and clears
// HWdialog, the extended wait instead when asked, no device gives the dialog after two tests
// and no demo signals, a port that cannot be had is the "Load Error " box and demo mode, the
// hardware setup looks again and calibrates anew.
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
#include "variants/dq730/core/dq730_port_setup.h"
#include "variants/dq730/core/dq730_scope_device.h"

namespace vaskoria {
namespace {

using testing::FakeEventPump;
using testing::RecordingParallelPort;
using testing::SimulatedDq730;

// A port whose opening succeeds, or fails with the text put in failure. Demo mode returns before
// the count, so opens holds only real attempts.
struct Connection final : Dq730ConnectionPort {
    int opens = 0;
    std::optional<std::string> failure;
    std::optional<std::string> open(ScopeState& state) override {
        // Cleared first, so an error from an earlier attempt does not outlast a later success.
        state.lifecycle.PortDriverError = 0;
        if (state.flags.DemoMode) return std::nullopt;
        ++opens;
        if (failure) state.lifecycle.PortDriverError = 1;
        return failure;
    }
    bool isOpen() const override { return opens > 0 && !failure; }
};

// The windows: the start-up's boxes recorded, the calibration run on the DQ730's calibrator,
// the buttons' handlers as the model's tables apply them.
struct Window final : InstrumentStartWindowPort, Dq730CalibrationWindowPort {
    // Both pointers are null until Rig's constructor sets them; the press methods and calibrate()
    // dereference them unchecked.
    ScopeState* state = nullptr;
    Dq730Calibration* calibration = nullptr;
    std::vector<std::string> events;

    void showError(std::string_view caption, std::string_view text) override {
        // The caption "Load Error " ends in a space, so the recorded event reads "Load Error | "
        // followed by the text.
        events.push_back(std::string(caption) + "| " + std::string(text));
    }
    // Not recorded, so the expected event lists need no entry for it.
    void showChecking(bool) override {}
    void showNoHardwareResponse() override { events.push_back("no hardware"); }
    void showInformation(std::string_view text, int dx, int dy) override {
        // Appends the two numbers to the text, as in "...start the demo.@163,200", so one string
        // comparison covers both.
        events.push_back(std::string(text) + "@" + std::to_string(dx) + "," + std::to_string(dy));
    }
    void extendedCalibrationWait() override { events.push_back("wait"); }
    // Runs the real calibrator with this same object as its window, so one call leaves two events:
    // "calibrate" from begin() and the outcome from end().
    void calibrate() override { calibration->run(); }
    void makeDemoSignals() override { events.push_back("demo"); }
    void pressStartRanges() override {
        applyDq730Range(*state, 1, 11);
        applyDq730Range(*state, 2, 11);
        applyDq730TimeBase(*state, TimeBaseId::T1ms);
    }

    void begin() override { events.push_back("calibrate"); }
    void pressRange(int channel, uint8_t code) override { applyDq730Range(*state, channel, code); }
    void pressTimeBase(TimeBaseId id) override { applyDq730TimeBase(*state, id); }
    void release() override {}
    void end(const CalibrationReport&, bool failed, std::string_view, int, int) override {
        events.push_back(failed ? "calibration failed" : "calibration ok");
    }
};

// Members are built in the order declared, and the calibration and lifecycle use those above them.
// The constructor then links the window to the state and calibrator, which must happen before any
// start.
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
    Dq730Lifecycle lifecycle{state, connection, device};

    Rig() {
        pump.step = std::chrono::milliseconds(1);
        window.state = &state;
        window.calibration = &calibration;
        sim.clock = [this] { return pump.now; };
        state.flags.DemoMode = 0;
        // Together with demo mode off, this is the state of a first run: a calibration is still
        // due.
        state.flags.HWdialog = 1;
        resetDq730Calibration(state);
    }
};

TEST(Dq730Lifecycle, FirstRunCalibratesOnceAndLeavesTheDefaults) {
    Rig r;
    r.lifecycle.start(r.window);
    EXPECT_EQ(r.window.events, (std::vector<std::string>{"calibrate", "calibration ok"}));
    EXPECT_EQ(r.state.flags.HWdialog, 0);
    EXPECT_EQ(r.state.lifecycle.RecPositionsStale, 1);
    EXPECT_TRUE(std::filesystem::exists(r.dir.path() / "Calibration.log"));
    // The calibration itself leaves the panel at 15V, code 27, so finding 11 here shows that the
    // start ranges were pressed after it.
    EXPECT_EQ(r.state.panel.Ch1VoltsDivCode, 11);  // "5V"
    EXPECT_EQ(r.state.panel.Ch2VoltsDivCode, 11);
    EXPECT_EQ(r.state.panel.TimeBaseCode, 82);  // "1ms"

    // The next start does not calibrate again, nor open the port twice.
    r.window.events.clear();
    // HWdialog is now 0 and the connection reports itself open, so this start has neither a
    // calibration nor an opening to do.
    r.lifecycle.start(r.window);
    EXPECT_TRUE(r.window.events.empty());
    EXPECT_EQ(r.connection.opens, 1);
}

TEST(Dq730Lifecycle, ExtendedCalibrationTimeWaitsInsteadOfCalibrating) {
    Rig r;
    r.state.flags.ExtendCalTime = 1;
    r.lifecycle.start(r.window);
    EXPECT_EQ(r.window.events, (std::vector<std::string>{"wait"}));
    // Waiting does not count as calibrating: the flag stays set, so the calibration is still due.
    EXPECT_EQ(r.state.flags.HWdialog, 1);
}

TEST(Dq730Lifecycle, NoDeviceIsTestedTwiceThenTheDialogWithoutDemoSignals) {
    Rig r;
    r.sim.absent = true;
    r.lifecycle.start(r.window);
    // The exact list also proves what did not happen: no calibration was begun and no demo signals
    // were made.
    EXPECT_EQ(r.window.events, (std::vector<std::string>{"no hardware"}));
    EXPECT_EQ(r.state.lifecycle.DeviceMissing, 1);
    // A device that does not answer is kept apart from a port that cannot be opened; only the
    // latter switches to demo mode.
    EXPECT_EQ(r.state.flags.DemoMode, 0);
    EXPECT_EQ(r.state.flags.HWdialog, 1);  // calibrates once a device answers
    EXPECT_EQ(r.state.panel.Ch1VoltsDivCode, 11);
}

// At the start and after the hardware setup: the box, demo mode and the message of each.
TEST(Dq730Lifecycle, APortThatCannotBeHadIsTheLoadErrorAndDemoMode) {
    struct Case {
        bool atStart;
        const char* message;
    };
    // The two paths differ in the capitals of "Demo Mode" and in the first number, 163 against
    // 165, so the expected text is given per case.
    for (const Case& c :
         {Case{true, "Software runs now in Demo Mode.\rClick 'Run' to start the demo.@163,200"},
          Case{false, "Software runs now in demo mode.\rClick 'Run' to start the demo.@165,200"}}) {
        // A fresh rig for each case, as the first one ends in demo mode, where the connection
        // returns before reporting its failure.
        Rig r;
        r.connection.failure = "Could not claim /dev/parport0: Device or resource busy.";
        if (c.atStart)
            r.lifecycle.start(r.window);
        else
            r.lifecycle.afterHardwareSetup(r.window);
        // The order matters: the error box first, then the demo signals, and only then the message
        // inviting the user to run them.
        EXPECT_EQ(r.window.events,
                  (std::vector<std::string>{
                      "Load Error | Could not claim /dev/parport0: Device or resource busy.",
                      "demo", c.message}));
        EXPECT_EQ(r.state.flags.DemoMode, 1);
        // With the port refused, not one register access may be made, not even to test for a
        // device.
        EXPECT_EQ(r.port.accesses(), 0u);
        if (!c.atStart) {
            EXPECT_EQ(r.state.lifecycle.RecPositionsStale, 1);
        }
    }
}

TEST(Dq730Lifecycle, TheHardwareSetupOpensTheNewAddressAndCalibratesAgain) {
    Rig r;
    // Marks the calibration as done, so the first start stays silent and the calibration seen
    // later can only come from the hardware setup.
    r.state.flags.HWdialog = 0;
    r.lifecycle.start(r.window);
    EXPECT_TRUE(r.window.events.empty());
    r.state.flags.LptCustomAddress = 0x278;
    r.lifecycle.afterHardwareSetup(r.window);
    // The first opening succeeded, so a second one shows that the setup opens again even while the
    // connection reports itself open.
    EXPECT_EQ(r.connection.opens, 2);
    EXPECT_EQ(r.window.events, (std::vector<std::string>{"calibrate", "calibration ok"}));
    // The flag was already 0 before the setup, and it has to be 0 again once the new calibration
    // is through, or the next start would repeat it.
    EXPECT_EQ(r.state.flags.HWdialog, 0);
}

}  // namespace
}  // namespace vaskoria

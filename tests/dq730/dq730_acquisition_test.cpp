// The shared Run and Single state machines on the DQ730 back-end and the simulated
// instrument, on simulated time: the device sees the hand-shake in its order (armed, ready,
// stopped by the start pattern, read, re-armed) and the frame carries its signal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/acquisition.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/control_ids.h"
#include "engine/core/front_panel.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_state.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/simulated_dq730.h"
#include "variants/dq730/core/dq730_panel.h"
#include "variants/dq730/core/dq730_scope_device.h"

namespace vaskoria {
namespace {

using testing::FakeEventPump;
using testing::RecordingParallelPort;
using testing::SimulatedDq730;

class Dq730Acquisition : public ::testing::Test {
  protected:
    Dq730Acquisition() {
        state.flags.NoNote = 1;
        state.flags.DemoMode = 0;
        state.calibration.offs_1 = state.calibration.offs_2 = 128;
        applyDq730Range(state, 1, 13);  // "0.5V"
        applyDq730Range(state, 2, 13);
        applyDq730TimeBase(state, TimeBaseId::T1ms);
        pump.step = std::chrono::milliseconds(1);
        sim.clock = [this] { return pump.now; };
        sim.ch1 = [](double t) { return 0.5 * std::sin(2 * std::numbers::pi * 500 * t); };
    }

    // The Run timer every 20 ms of simulated time.
    void runTicks(int n) {
        for (int i = 0; i < n && state.acquisition.FastTimer1Enabled; ++i) {
            pump.now += std::chrono::milliseconds(20);
            acquisition.FastTimer1Timer();
        }
    }

    // The events from the first of `pattern` on must contain the pattern in order.
    bool inOrder(const std::vector<std::string>& pattern) const {
        auto at = sim.events.begin();
        for (const auto& e : pattern) {
            at = std::find(at, sim.events.end(), e);
            if (at == sim.events.end()) return false;
            ++at;
        }
        return true;
    }

    SimulatedDq730 sim;
    RecordingParallelPort port{sim};
    FakeEventPump pump;
    ScopeState state;
    Dq730ScopeDevice device{state, port, pump};
    FrontPanel panel{dqu7700Profile(), state, device, pump};
    std::unique_ptr<CaptureBuffers> buffers = std::make_unique<CaptureBuffers>();
    Acquisition acquisition{state, *buffers, device, panel, pump};
};

TEST_F(Dq730Acquisition, RunTakesCapturesInTheHandshakesOrder) {
    panel.press(control::kRun);
    runTicks(20);
    EXPECT_GE(sim.captures(), 3);
    // Each capture: armed (reset then released with start), read after the start pattern
    // stopped the device, then armed again.
    EXPECT_TRUE(inOrder({"R0S1", "R1S1", "R1S1*", "R1S0*", "read 4097", "R0S1", "R1S1", "R1S1*",
                         "R1S0*", "read 4097", "R0S1", "R1S1"}));
    // No read before the device said ready: every read follows a start pattern.
    for (std::size_t i = 0; i < sim.events.size(); ++i) {
        if (sim.events[i] == "read 4097") {
            ASSERT_GE(i, 1u);
            EXPECT_EQ(sim.events[i - 1], "R1S0*");
        }
    }
    // The frame is the signal: 500 Hz at 125 kS/s, 250 samples a period, 32 counts.
    const auto& frame = buffers->frame();
    int lo = 255, hi = 0;
    for (int i = 0; i < 4096; ++i) {
        lo = std::min(lo, frame[static_cast<std::size_t>(kCh1Offset + i)]);
        hi = std::max(hi, frame[static_cast<std::size_t>(kCh1Offset + i)]);
    }
    EXPECT_NEAR(hi - lo, 64, 3);
    EXPECT_EQ(frame[static_cast<std::size_t>(kCh2Offset + 100)], 127);

    panel.press(control::kRun);
    EXPECT_EQ(state.panel.AcquisitionIdle, 1);
    const int captures = sim.captures();
    runTicks(5);
    EXPECT_EQ(sim.captures(), captures);  // stopped: nothing more is armed
}

TEST_F(Dq730Acquisition, SingleTakesOneCaptureAndStops) {
    panel.pressDown(control::kSingle, true);
    for (int i = 0; i < 10 && state.acquisition.FastTimer2Enabled; ++i) {
        pump.now += std::chrono::milliseconds(20);
        acquisition.FastTimer2Timer();
    }
    EXPECT_FALSE(state.acquisition.FastTimer2Enabled);
    EXPECT_EQ(std::count(sim.events.begin(), sim.events.end(), "read 4097"), 1);
    EXPECT_TRUE(inOrder({"R1S1", "R1S1*", "R1S0*", "read 4097"}));
    EXPECT_EQ(state.panel.AcquisitionIdle, 1);
}

}  // namespace
}  // namespace vaskoria

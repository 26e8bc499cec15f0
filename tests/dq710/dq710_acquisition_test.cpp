// The shared Run and Single machines on the DQ710 back-end and the simulated instrument, and
// on the DQ710's own demo device, in simulated time: the hand-shake's order (armed, busy line,
// stopped, read, re-armed before the capture is drawn), the frame carrying the signal, the
// Single that leaves the instrument stopped, a stop during the wait that reads nothing, and
// the DQ710's pace of read-outs and trigger notices.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/acquisition.h"
#include "engine/core/calibration.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/control_ids.h"
#include "engine/core/front_panel.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_state.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/simulated_dq710.h"
#include "variants/dq710/core/dq710_back_end.h"
#include "variants/dq710/core/dq710_demo.h"
#include "variants/dq710/core/dq710_device.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using testing::FakeEventPump;
using testing::RecordingParallelPort;
using testing::SimulatedDq710;

// The DQ710's pace on the shared machines.
ModelProfile dq710Pace() {
    ModelProfile p = dqu7700Profile();
    p.readoutEveryCaptureAbove10ns = 2000000;
    p.triggerNoticeSeconds = 2;
    return p;
}

// What the machines ask of the windows, with what the instrument was doing meanwhile.
struct Recorder : AcquisitionPort {
    explicit Recorder(SimulatedDq710& sim) : sim(sim) {}
    void piirrot() override {
        events.push_back("draw");
        recordingAtDraw.push_back(sim.recording());
    }
    void rms_out() override { events.push_back("readouts"); }
    void SaveShareData() override { events.push_back("publish"); }
    int count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
    SimulatedDq710& sim;
    std::vector<std::string> events;
    std::vector<bool> recordingAtDraw;
};

class Dq710Acquisition : public ::testing::Test {
  protected:
    Dq710Acquisition() {
        state.flags.DemoMode = 0;
        state.calibration.offs_1 = 128;
        auto& panel = state.panel;
        panel.Ch1VoltsDivCode = 5;  // "1V"
        panel.TimeBaseCode = 88;    // "1ms"
        panel.TimeDiv10ns = 100000;
        panel.TriggerLevel = 8;
        panel.TriggerOffCode = kTriggerOff;
        pump.step = 1ms;
        sim.clock = [this] { return pump.now; };
        sim.ch1 = [](double t) { return 1.5 * std::sin(2 * std::numbers::pi * 200 * t); };
        acquisition.addView(view);
        demoTable();
    }

    // A CH1 demo waveform: a triangle 40..216 over the 300 entries.
    void demoTable() {
        for (int i = 0; i < kDq710DemoEntries; ++i) {
            const int up = i < 150 ? i : 300 - i;
            state.demo.DemoTable[static_cast<std::size_t>(i)] =
                static_cast<int16_t>(40 + up * 176 / 150);
        }
    }

    // The Run timer every 20 ms, the 1 s timer every 1000 ms of simulated time.
    void runTicks(int n) {
        for (int i = 0; i < n && state.acquisition.FastTimer1Enabled; ++i) {
            pump.now += 20ms;
            if (pump.now.count() % 1000 == 0) acquisition.Timer2Timer();
            acquisition.FastTimer1Timer();
        }
    }
    void singleTicks(int n) {
        for (int i = 0; i < n && state.acquisition.FastTimer2Enabled; ++i) {
            pump.now += 20ms;
            acquisition.FastTimer2Timer();
        }
    }
    int ch1(int i) const { return buffers->frame()[static_cast<std::size_t>(kCh1Offset + i)]; }

    SimulatedDq710 sim;
    RecordingParallelPort port{sim};
    FakeEventPump pump;
    ScopeState state;
    Dq710Device device{state, Dq710Model::Dq710, &port, pump};
    int demoBit = 0;
    Dq710DemoDevice demo{state, Dq710Model::Dq710, pump, [this] { return demoBit; }};
    SelectedScopeDevice selected{state, device, demo};
    ModelProfile profile = dq710Pace();
    FrontPanel panel{profile, state, selected, pump};
    std::unique_ptr<CaptureBuffers> buffers = std::make_unique<CaptureBuffers>();
    Acquisition acquisition{state, *buffers, selected, panel, pump};
    Recorder view{sim};
};

TEST_F(Dq710Acquisition, RunReArmsRightAfterTheReadAndShowsTheCapture) {
    panel.press(control::kRun);
    runTicks(30);
    ASSERT_GE(sim.captures(), 3);
    ASSERT_GE(view.count("draw"), 2);
    // The next capture records while this one is drawn.
    for (bool recording : view.recordingAtDraw) EXPECT_TRUE(recording);
    // Each read follows a stop (RunBit 0) and is followed by the reset pulse (ResetBit 0,
    // then 1, both with RunBit 1): the latches run stop, reset, release.
    const auto& latches = sim.latches();
    int stops = 0;
    for (std::size_t i = 0; i + 2 < latches.size(); ++i) {
        if ((latches[i] & 0x40) != 0) continue;
        ++stops;
        EXPECT_EQ(latches[i + 1] & 0xC0, 0x40u) << i;
        EXPECT_EQ(latches[i + 2] & 0xC0, 0xC0u) << i;
    }
    EXPECT_GE(stops, 2);
    // The frame is the instrument's capture: 4080 samples, then their sum >> 12; no CH2.
    const std::vector<uint8_t> captured = sim.capture();
    ASSERT_EQ(captured.size(), 4096u);
    uint32_t sum = 0;
    for (int i = 0; i < 4080; ++i) {
        ASSERT_EQ(ch1(i), captured[static_cast<std::size_t>(i)]) << i;
        sum += captured[static_cast<std::size_t>(i)];
    }
    EXPECT_EQ(ch1(4085), static_cast<int>(sum >> 12));
    EXPECT_EQ(*std::max_element(captured.begin(), captured.end()), 128 + 48);
    EXPECT_EQ(buffers->frame()[100], 0);

    panel.press(control::kRun);
    EXPECT_EQ(state.panel.AcquisitionIdle, 1);
    const int captures = sim.captures();
    runTicks(5);
    EXPECT_EQ(sim.captures(), captures);
}

TEST_F(Dq710Acquisition, SingleLeavesTheInstrumentStopped) {
    panel.pressDown(control::kSingle, true);
    singleTicks(20);
    EXPECT_FALSE(state.acquisition.FastTimer2Enabled);
    EXPECT_EQ(sim.captures(), 1);
    EXPECT_FALSE(sim.recording());
    EXPECT_EQ(sim.samplesRead(), 4080);
    EXPECT_EQ(view.count("publish"), 1);
    EXPECT_EQ(view.count("readouts"), 1);
    EXPECT_EQ(panel.controls().caption(control::kStatusLabel), kStatusReady);
    EXPECT_EQ(state.panel.AcquisitionIdle, 1);
}

TEST_F(Dq710Acquisition, GroundedInputShowsOneLevel) {
    state.panel.Ch1NotGnd = 0;
    ASSERT_TRUE(acquisition.SingleClick());
    EXPECT_TRUE(sim.gnd());
    const int level = sim.capture()[3];
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(ch1(i), level) << i;
}

TEST_F(Dq710Acquisition, AStopDuringTheWaitReadsNothing) {
    sim.busyNever = true;
    state.panel.TriggerOffCode = kTriggerOn;
    panel.press(control::kRun);
    runTicks(10);
    panel.press(control::kRun);
    runTicks(3);
    EXPECT_EQ(sim.samplesRead(), 0);
    EXPECT_EQ(view.count("draw"), 0);
    EXPECT_EQ(panel.controls().caption(control::kStatusLabel), kStatusStopped);

    // The blocking Single of other windows ends at its limit on a silent instrument.
    EXPECT_FALSE(acquisition.SingleClick());
    EXPECT_EQ(sim.samplesRead(), 0);
    EXPECT_EQ(state.panel.AcquisitionIdle, 1);
}

TEST_F(Dq710Acquisition, TheTriggerNoticeReturnsAfterTwoSeconds) {
    sim.busyNever = true;
    state.panel.TriggerOffCode = kTriggerOn;
    panel.press(control::kRun);
    runTicks(49);  // 980 ms: one second not yet counted
    EXPECT_EQ(panel.controls().caption(control::kStatusLabel), kStatusRunning);
    runTicks(50);  // one second counted
    EXPECT_EQ(panel.controls().caption(control::kStatusLabel), kStatusRunning);
    runTicks(50);  // two seconds
    EXPECT_EQ(panel.controls().caption(control::kStatusLabel), kStatusWaiting);
}

// Demo mode on the DQ710's own demo device: read-outs on every 6th capture, and on every
// capture at 40 ms/div and 100 ms/div; each capture waits for the sample period's time/div in
// ms + 1 (101 ms at 100 ms/div and 40 ms/div, 2 ms at 1 ms/div), none at 0.2 ms/div and faster.
TEST_F(Dq710Acquisition, DemoRunPacesCapturesAndReadouts) {
    struct Row {
        uint8_t timeBaseCode;
        int32_t timeDiv10ns;
        int runMs;
        int captures;  // a tick starts the pacing, the first tick past it takes the capture
        int readouts;
    };
    for (const Row& r :
         {Row{88, 100000, 1000, 25, 5}, Row{65, 4000000, 1000, 7, 7}, Row{66, 2000000, 1000, 25, 5},
          Row{64, 10000000, 1000, 7, 7}, Row{90, 20000, 1000, 50, 9}}) {
        SCOPED_TRACE(r.timeBaseCode);
        state.flags.DemoMode = 1;
        state.panel.TimeBaseCode = r.timeBaseCode;
        state.panel.TimeDiv10ns = r.timeDiv10ns;
        state.acquisition.ReadoutCounter = 10;
        view.events.clear();
        panel.press(control::kRun);
        runTicks(r.runMs / 20);
        panel.press(control::kRun);
        EXPECT_EQ(view.count("publish"), r.captures);
        EXPECT_EQ(view.count("readouts"), r.readouts);
    }
    // The capture is the demo waveform: every CH1 word a table value.
    for (int i = 0; i < 4096; ++i) {
        ASSERT_GE(ch1(i), 40) << i;
        ASSERT_LE(ch1(i), 216) << i;
    }
    EXPECT_EQ(sim.captures(), 0);  // the instrument was never touched
    EXPECT_TRUE(port.log().empty());
}

// The family the program hands to the core: its devices, and the shared calibration's reads
// over the instrument (a silent one answers nothing instead of holding the calibration).
TEST_F(Dq710Acquisition, TheFamilyGivesTheCalibrationItsReads) {
    Dq710BackEnd family(state, pump, Dq710Model::Dq710, &port, [] { return 0; });
    EXPECT_EQ(&family.instrument(), &family.device());
    EXPECT_TRUE(family.demo().playsDemo());
    const auto reads = family.makeCalibrationDevice({state, acquisition, *buffers, panel});
    sim.ch1 = [](double) { return 0.0; };
    const auto shortRead = reads->shortRead();
    const int level = sim.level(0.0);  // with the words the read sent
    EXPECT_EQ(shortRead, level);
    EXPECT_EQ(reads->captureSum(1), 100 * level);
    EXPECT_EQ(reads->captureSum(2), 0);
    sim.busyNever = true;
    EXPECT_FALSE(reads->shortRead());
    EXPECT_FALSE(reads->captureSum(1));
}

}  // namespace
}  // namespace vaskoria

// The DQ730 back-end against the simulated instrument on simulated time: the capture
// handshake, equivalent-time sweeps rebuilding a repetitive signal through the shared
// equivalent-time code, the presence test and its limits, the close's power pulse.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/capture_stages.h"
#include "engine/core/equivalent_time.h"
#include "engine/core/scope_state.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/simulated_dq730.h"
#include "variants/dq730/core/dq730_scope_device.h"

namespace vaskoria {
namespace {

using testing::FakeEventPump;
using testing::RecordingParallelPort;
using testing::SimulatedDq730;

struct Rig {
    SimulatedDq730 sim;
    RecordingParallelPort port{sim};
    FakeEventPump pump;
    ScopeState state;
    Dq730ScopeDevice device{state, port, pump};

    Rig() {
        pump.step = std::chrono::milliseconds(1);
        sim.clock = [this] { return pump.now; };
        state.calibration.offs_1 = state.calibration.offs_2 = 128;
        state.panel.Ch1VoltsDivCode = state.panel.Ch2VoltsDivCode = 13;  // "0.5V"
    }
    bool waitReady(std::size_t needed) {
        return pump.waitUntil([&] { return device.queuedBytes().value_or(0) >= needed; },
                              std::chrono::seconds(1));
    }
};

TEST(Dq730Device, RunCycleReadsTheSignalAtTheDecodedRate) {
    Rig r;
    r.sim.ch1 = [](double t) { return 0.5 * std::sin(2 * std::numbers::pi * 500 * t); };
    r.state.panel.TimeBaseCode = 82;  // "1ms", 125 kS/s
    CaptureFrame frame{};
    for (int capture = 1; capture <= 3; ++capture) {
        r.device.rearm();
        EXPECT_EQ(r.sim.captures(), capture);
        EXPECT_FALSE(r.device.queuedBytes().value_or(0));  // not before 32.8 ms
        ASSERT_TRUE(r.waitReady(kFullCaptureBytes));
        EXPECT_GE(r.pump.now.count(), 32 * capture);
        const int latches = r.sim.latches();
        const auto bytes = r.device.read(kRecordBytes);
        ASSERT_TRUE(bytes);
        // The start pattern came first: two latches at the start rate, start bit 1 then 0.
        EXPECT_EQ(r.sim.latches(), latches + 2);
        EXPECT_EQ(r.sim.rateByte(), 0x40);
        EXPECT_EQ(r.sim.word1() >> 13 & 3, 1);
        decodeRecord(bytes->first<kRecordBytes>(), frame);
        EXPECT_EQ(r.sim.rateByte(), 0x40);
    }
    // 250 samples a period of 500 Hz at 125 kS/s, 32 counts of amplitude, CH2 flat at 127.
    int lo = 255, hi = 0;
    for (int i = 0; i < 4096; ++i) {
        const int v = frame[static_cast<std::size_t>(kCh1Offset + i)];
        lo = std::min(lo, v), hi = std::max(hi, v);
        if (i + 250 < 4096) {
            EXPECT_NEAR(v, frame[static_cast<std::size_t>(kCh1Offset + i + 250)], 1);
        }
        EXPECT_EQ(frame[static_cast<std::size_t>(kCh2Offset + i)], 127);
    }
    EXPECT_NEAR(hi - lo, 64, 2);
}

TEST(Dq730Device, EquivalentTimeRebuildsARepetitiveSignal) {
    Rig r;
    // 4.93 MHz, not locked to the 50 MHz sample clock: each sweep starts at another phase.
    // Ten real samples a period, about 203 cells of 1 ns.
    constexpr double kHz = 4.93e6;
    r.sim.ch1 = [](double t) { return 1.0 * std::sin(2 * std::numbers::pi * kHz * t); };
    auto& panel = r.state.panel;
    panel.TimeBaseCode = 0;
    panel.TriggerOffCode = kTriggerOn;
    panel.TriggerSource = kTriggerSourceCh1;
    panel.TriggerDacValue = 128;  // the threshold at the middle level
    EquivalentTimeState& et = r.state.equivalentTime;
    for (int sweep = 0; sweep < 200; ++sweep) {
        r.device.rearm();
        ASSERT_TRUE(r.waitReady(kSweepCaptureBytes)) << sweep;
        const auto phase = r.device.read(1);
        ASSERT_TRUE(phase);
        const uint8_t p = (*phase)[0];
        const auto sweepBytes = r.device.read(kSweepCaptureBytes);
        ASSERT_TRUE(sweepBytes);
        c_voltage(et, p);
        fileSweep(et, sweepBytes->first<kSweepCaptureBytes>());
    }
    CaptureFrame frame{};
    reconstructFrame(et, frame);

    // A smooth sine of 128 counts peak to peak: a slot filed out of order would jump.
    int lo = 255, hi = 0, jumps = 0, crossings = 0;
    for (int i = 40; i < 4000; ++i) {
        const int v = frame[static_cast<std::size_t>(kCh1Offset + i)];
        const int next = frame[static_cast<std::size_t>(kCh1Offset + i + 1)];
        lo = std::min(lo, v), hi = std::max(hi, v);
        if (std::abs(next - v) > 6) ++jumps;
        if (v < 127 && next >= 127) ++crossings;
    }
    EXPECT_NEAR(hi - lo, 128, 8);
    EXPECT_LE(jumps, 4);
    EXPECT_NEAR(crossings, 3960 / (1e9 / kHz), 1);
}

TEST(Dq730Device, PresenceTestCountsBothWaitsTogether) {
    struct Case {
        const char* name;
        void (*fault)(SimulatedDq730&);
        bool found;
    };
    const Case cases[] = {
        {"present", [](SimulatedDq730&) {}, true},
        {"ready after 50 ms",
         [](SimulatedDq730& s) { s.readyDelay = std::chrono::milliseconds(50); }, true},
        {"ready after 100 ms",
         [](SimulatedDq730& s) { s.readyDelay = std::chrono::milliseconds(100); }, false},
        {"never ready", [](SimulatedDq730& s) { s.readyNever = true; }, false},
        {"no device", [](SimulatedDq730& s) { s.absent = true; }, false},
    };
    for (const Case& c : cases) {
        Rig r;
        c.fault(r.sim);
        EXPECT_EQ(r.device.findInstrument(), c.found) << c.name;
        EXPECT_EQ(r.state.panel.TimeBaseCode, 0) << c.name;
        EXPECT_EQ(r.state.panel.TriggerOffCode, kTriggerOff) << c.name;
        if (!r.sim.absent) {
            EXPECT_EQ(r.sim.powerPulses(), 1) << c.name;
        }
    }
}

TEST(Dq730Device, CloseSendsThePowerPulseThenPowerOffInTheWords) {
    Rig r;
    r.state.lifecycle.ShutdownStage = 1;
    r.device.powerDown();
    EXPECT_EQ(r.sim.powerPulses(), 1);
    EXPECT_EQ(r.sim.word0() >> 7 & 1, 1);
    EXPECT_EQ(r.state.panel.StopRun, 1);
    EXPECT_EQ(r.port.control() & 0x02, 0);  // the select bit is left clear
}

}  // namespace
}  // namespace vaskoria

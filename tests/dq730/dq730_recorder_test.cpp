// The DQ730 recorder's samples against the simulated instrument: one pair a take, read as the
// instrument gives it and armed again; a ready bit that never rises costs 500 polls and reads,
// stops and arms nothing; the power pulse before the recorder's first settings; and its screen.

#include "variants/dq730/core/dq730_recorder.h"

#include <gtest/gtest.h>

#include "engine/core/scope_state.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/simulated_dq730.h"
#include "variants/dq730/core/dq730_scope_device.h"

namespace vaskoria {
namespace {

using recorder::RecorderSampleSource;
using recorder::RowEntries;
using Outcome = RecorderSampleSource::Outcome;

struct Rig {
    testing::SimulatedDq730 sim;
    testing::RecordingParallelPort port{sim};
    testing::FakeEventPump pump;
    ScopeState state;
    Dq730ScopeDevice device{state, port, pump};
    Dq730RecorderSource source{device, port};

    Rig() {
        pump.step = std::chrono::milliseconds(1);
        sim.clock = [this] { return pump.now; };
        state.calibration.offs_1 = state.calibration.offs_2 = 128;
        state.panel.Ch1VoltsDivCode = state.panel.Ch2VoltsDivCode = 11;  // "5V"
        state.panel.TimeBaseCode = 82;
    }
    Outcome take(RowEntries& entries) {
        return source.take(entries, [] { return false; });
    }
};

TEST(Dq730Recorder, EachTakeReadsOnePairAndArmsAgain) {
    Rig r;
    r.sim.ch1 = [](double) { return 6.0; };
    r.sim.ch2 = [](double) { return -3.0; };
    r.device.rearm();
    for (int sample = 1; sample <= 3; ++sample) {
        r.pump.now += std::chrono::milliseconds(50);
        const int captures = r.sim.captures();
        RowEntries entries{1, 2, 3, 4};
        ASSERT_EQ(r.take(entries), Outcome::Taken) << sample;
        // As read, without inversion: the instrument's level is the pixel row (6 V high up).
        EXPECT_EQ(entries[0], r.sim.level(1, 6.0)) << sample;
        EXPECT_EQ(entries[1], r.sim.level(2, -3.0)) << sample;
        EXPECT_LT(entries[0], entries[1]);
        EXPECT_EQ(entries[2], 3);
        EXPECT_EQ(r.sim.captures(), captures + 1) << "armed again";
    }
    EXPECT_EQ(r.sim.pairsRead(), 3 * 6);  // each take: five advance pulses and the pair
    EXPECT_TRUE(r.sim.faults().empty());
}

TEST(Dq730Recorder, AReadyBitThatNeverRisesReadsNothing) {
    Rig r;
    r.sim.readyNever = true;
    r.device.rearm();
    r.port.clearLog();
    const int latches = r.sim.latches();
    RowEntries entries{1, 2, 3, 4};
    EXPECT_EQ(r.take(entries), Outcome::Missing);
    EXPECT_EQ(r.port.count(testing::LptAccess::ReadStatus), 500u);
    EXPECT_EQ(r.sim.latches(), latches);  // neither stopped nor armed
    EXPECT_EQ(r.sim.pairsRead(), 0);
    EXPECT_EQ(entries, (RowEntries{1, 2, 3, 4}));

    // A recording stopped meanwhile touches nothing.
    r.port.clearLog();
    EXPECT_EQ(r.source.take(entries, [] { return true; }), Outcome::Abandoned);
    EXPECT_EQ(r.port.accesses(), 0u);
}

TEST(Dq730Recorder, ThePowerPulseComesBeforeTheFirstSettings) {
    Rig r;
    r.source.prepare();
    EXPECT_EQ(r.sim.powerPulses(), 1);
}

TEST(Dq730Recorder, ScreenOfSeventeenDivisionsAndSeventeenHundredSamples) {
    const auto& screen = dq730RecorderScreen();
    EXPECT_EQ(screen.originX, 672 / 2 - 273);
    EXPECT_EQ(screen.gridWidth(), 544);
    EXPECT_EQ(screen.pageSamples, 1700);
    EXPECT_FALSE(screen.fineTicks);
    // Black, a yellow CH1 and a green CH2, with the fixed pens.
    EXPECT_EQ(screen.colours.background, 0u);
    EXPECT_EQ(screen.colours.channel[0], 0x00FFFFu);
    EXPECT_EQ(screen.colours.channel[1], 0x00FF00u);
    EXPECT_TRUE(screen.fixedDefaultPens);
    EXPECT_EQ(screen.defaultPens.channel[0], 0x800000u);
    EXPECT_EQ(screen.defaultPens.channel[1], 0x800080u);
    EXPECT_EQ(screen.defaultPens.timeMarker, 0x000080u);
}

}  // namespace
}  // namespace vaskoria

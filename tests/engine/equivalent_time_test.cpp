// Equivalent-time sampling: phase slots, slot ages and rebuilds, the 6-tap reconstruction and
// a repetitive signal sampled by the simulated instrument.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/equivalent_time.h"
#include "engine/core/equivalent_time_read.h"
#include "tests/engine/front_panel_fixture.h"

namespace vaskoria::testing {
namespace {

TEST(EquivalentTime, PhaseSlotsRoundHalfToEvenAndFallBackToSlotZero) {
    struct Case {
        int phase, low, high, slot;
    };
    const Case cases[] = {
        {100, 50, 150, 10},  // 9.5 -> 10
        {50, 50, 150, 0},   {150, 50, 150, 19},
        {155, 50, 150, 0},  // 19.95 rounds to 20: outside, slot 0
        {40, 50, 150, 0},   // below the range
        {52, 50, 150, 0},   // 0.38
        {53, 50, 150, 1},   // 0.57
    };
    for (const auto& c : cases) EXPECT_EQ(phaseSlot(c.phase, c.low, c.high), c.slot) << c.phase;
}

TEST(EquivalentTime, FirstSweepFindsTheWidestEdges) {
    EquivalentTimeState et;
    c_voltage(et, 100);
    EXPECT_EQ(et.EtLowEdge, 2);
    EXPECT_EQ(et.EtHighEdge, 253);
    EXPECT_EQ(et.EtSlot, 2 * phaseSlot(100, 2, 253));
    EXPECT_EQ(et.EtPhaseHistogram[100], 254);
    EXPECT_EQ(et.EtPhaseHistogram[99], 0);
}

TEST(EquivalentTime, SlotAgeRunsOutAfterEightySweepsElsewhere) {
    EquivalentTimeState et;
    c_voltage(et, 95);  // edges 2 and 253: (95 - 2) x 19 / 251 = 7.04
    ASSERT_EQ(et.EtSlot, 14);
    EXPECT_EQ(et.EtSlotAge[7], 79);
    for (int i = 0; i < 79; ++i) {
        c_voltage(et, 200);
        ASSERT_NE(et.EtSlot, 14);
    }
    EXPECT_EQ(et.EtSlotAge[7], 0);
    EXPECT_EQ(et.EtSlotAge[20], 0);  // the spare entry is never used
}

TEST(EquivalentTime, StaleSlotIsRebuiltFromItsNeighboursExceptInRowZero) {
    EquivalentTimeState et;
    et.EtSlotAge.fill(80);
    et.EtSlotAge[7] = 0;
    for (int n = 0; n < kEtCellsPerChannel; ++n) {
        const bool slot7 = n % kEtSlots == 7;
        et.EtStore[static_cast<size_t>(n)] = slot7 ? 200 : 10;
        et.EtStore[static_cast<size_t>(kEtCellsPerChannel + n)] = slot7 ? 250 : 20;
    }
    const auto before = et.EtStore;
    et.EtSlot = 0;
    std::array<uint8_t, kEtSweepBytes> sweep{};
    sweep.fill(255 - 33);  // the sweep files 33 into slot 0 of both channels
    fileSweep(et, sweep);

    const auto cell = [&](int n) { return int{et.EtStore[static_cast<size_t>(n)]}; };
    EXPECT_EQ(cell(20 * 5), 33);
    EXPECT_EQ(cell(kEtCellsPerChannel + 20 * 5), 33);
    EXPECT_EQ(cell(7), before[7]);  // row 0 is never rebuilt
    for (int offset : {0, kEtCellsPerChannel}) {
        for (int row : {1, 2, 100, 204}) {
            const int n = offset + 20 * row + 7;
            EXPECT_EQ(cell(n), (cell(n - 1) + cell(n + 1)) / 2) << offset << " " << row;
            EXPECT_NE(cell(n), before[static_cast<size_t>(n)]) << offset << " " << row;
        }
    }
    EXPECT_EQ(cell(20 * 3 + 8), before[20 * 3 + 8]);  // fresh slots stay
}

TEST(EquivalentTime, RebuildAndFilterStayInsideTheChannelsStore) {
    EquivalentTimeState et;
    std::fill(et.EtStore.begin(), et.EtStore.begin() + kEtCellsPerChannel, uint16_t{100});
    std::fill(et.EtStore.begin() + kEtCellsPerChannel, et.EtStore.end(), uint16_t{0});
    // All slots stale: the last CH2 cell (row 204, slot 19) has no later neighbour of its own;
    // CH1's first cell must not stand in for it.
    std::array<uint8_t, kEtSweepBytes> sweep{};
    for (size_t r = 0; r < kEtRows; ++r) {
        sweep[4 + 2 * r] = 255 - 100;
        sweep[5 + 2 * r] = 255 - 0;
    }
    fileSweep(et, sweep);
    EXPECT_EQ(et.EtStore[kEtCellsPerChannel - 1], 100);

    std::fill(et.EtStore.begin() + kEtCellsPerChannel, et.EtStore.end(), uint16_t{50});
    std::array<int32_t, 8193> frame{};
    reconstructFrame(et, frame);
    EXPECT_EQ(frame[4095], 100);  // CH2's last sample reads no CH1 cell
    EXPECT_EQ(frame[0], 100);
    EXPECT_EQ(frame[4096], 50);
    EXPECT_EQ(frame[8191], 50);  // CH1's last sample reads nothing past the store
    EXPECT_EQ(frame[8192], 0);
}

TEST(EquivalentTime, SixTapReconstruction) {
    struct Case {
        std::array<uint16_t, 6> e;
        int32_t v;
    };
    const Case cases[] = {
        {{10, 20, 200, 200, 20, 10}, 202},  // 1620 / 8
        {{0, 255, 255, 255, 255, 0}, 255},  // 2550 / 8 = 318: above 255, mean of the middle
        {{255, 0, 0, 0, 0, 255}, 0},        // negative sum: mean of the middle
        {{255, 0, 40, 60, 0, 255}, 50},     // negative sum again
        {{0, 0, 255, 255, 0, 0}, 255},      // 2040 / 8 exactly 255
        {{100, 100, 100, 100, 100, 100}, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reconstructSample(c.e[0], c.e[1], c.e[2], c.e[3], c.e[4], c.e[5]), c.v);
}

// A repetitive signal at the inputs: each sweep starts at a random point of the 20 ns sample
// period, told by the phase byte; the sweeps together sample it every nanosecond.
class EquivalentTimeCapture : public FrontPanelFixture {};

double ch1Signal(double ns) {
    return 128.0 + 100.0 * std::sin(2.0 * M_PI * ns / 400.0);
}
double ch2Signal(double ns) {
    return 128.0 + 60.0 * std::cos(2.0 * M_PI * ns / 250.0);
}

TEST_F(EquivalentTimeCapture, SweepsOfARepetitiveSignalBuildTheOneNanosecondGrid) {
    state.flags.NoNote = 1;
    panel.timeBaseClick(TimeBaseId::Et002us);
    ASSERT_EQ(state.panel.EquivalentTimeMode, 1);

    uint8_t phase = 0;
    scope.signalFor = [&](const SimAppliedSettings&) {
        // The slot the program will find for this phase: the analysis run on a copy.
        EquivalentTimeState copy = state.equivalentTime;
        c_voltage(copy, phase);
        const int slot = copy.EtSlot / 2;
        SimSignal signal;
        signal.sweepPhase = phase;
        for (size_t r = 0; r < kEtRows; ++r) {
            signal.ch1[r] = static_cast<uint8_t>(std::lround(ch1Signal(20.0 * r + slot)));
            signal.ch2[r] = static_cast<uint8_t>(std::lround(ch2Signal(20.0 * r + slot)));
        }
        return signal;
    };

    std::array<int32_t, 8193> frame{};
    for (int sweep = 0; sweep < 160; ++sweep) {
        phase = static_cast<uint8_t>(50 + (sweep * 37) % 101);
        state.commandStream.ControlBit14 = 1;
        state.commandStream.ControlBit15 = 0;
        ASSERT_TRUE(commands.rearm());
        link.GetFTQueueStatus();  // the readiness poll: the sweep is queued
        ASSERT_GE(link.FtQueueBytes, 512u);
        ASSERT_TRUE(LueData_730_f(state, device, frame, sweep == 159)) << sweep;
        EXPECT_EQ(state.panel.TimeBaseCode, 0);
    }
    for (int slot = 0; slot < kEtSlots; ++slot)
        ASSERT_GT(state.equivalentTime.EtSlotAge[static_cast<size_t>(slot)], 0);

    // The filter shows the signal 2.5 ns after each cell.
    for (int k = 0; k < 4090; k += 7) {
        EXPECT_NEAR(frame[static_cast<size_t>(4096 + k)], ch1Signal(k + 2.5), 2.0) << k;
        EXPECT_NEAR(frame[static_cast<size_t>(k)], ch2Signal(k + 2.5), 2.0) << k;
    }
}

TEST_F(EquivalentTimeCapture, AShortSweepIsAbandonedWithItsPhase) {
    state.flags.NoNote = 1;
    panel.timeBaseClick(TimeBaseId::Et002us);
    ASSERT_EQ(state.panel.EquivalentTimeMode, 1);
    scope.signalFor = [](const SimAppliedSettings&) {
        SimSignal signal;
        signal.sweepPhase = 77;
        return signal;
    };
    ASSERT_TRUE(commands.rearm());
    link.GetFTQueueStatus();
    int reads = 0;
    scope.beforeCall = [&](SimCall call) {
        if (call == SimCall::Read && ++reads == 2) scope.shortReadOnce(100);  // the sweep read
    };
    const EquivalentTimeState before = state.equivalentTime;
    std::array<int32_t, 8193> frame{};
    EXPECT_FALSE(LueData_730_f(state, device, frame, true));
    EXPECT_EQ(state.equivalentTime.EtPhaseHistogram, before.EtPhaseHistogram);
    EXPECT_EQ(state.equivalentTime.EtSlotAge, before.EtSlotAge);
}

}  // namespace
}  // namespace vaskoria::testing

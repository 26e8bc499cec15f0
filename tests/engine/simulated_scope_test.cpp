// The simulated instrument is the reference every acquisition test runs against: its records
// must have the instrument's layout.
#include "tests/support/simulated_scope.h"

#include <gtest/gtest.h>

#include "tests/support/scope_rig.h"

namespace vaskoria::testing {
namespace {

TEST(SimulatedScope, CaptureRecordLayout) {
    std::vector<uint8_t> ch1(kChannelSamples), ch2(kChannelSamples);
    for (std::size_t i = 0; i < kChannelSamples; ++i) {
        // The products wrap at 256. The two channels get different patterns, so swapped or shifted
        // samples show up.
        ch1[i] = static_cast<uint8_t>(i * 7);
        ch2[i] = static_cast<uint8_t>(i * 3 + 1);
    }
    const auto record = buildCaptureRecord(ch1, ch2);
    // One leading byte plus 8192 samples, two for each sample time.
    ASSERT_EQ(record.size(), 8193u);
    // Samples s[i] = 255 - byte[i + 3], the last pair in bytes 1 and 2; CH2 even, CH1 odd.
    std::vector<uint8_t> s(8192);
    // Byte 3 holds s[0] and byte 8192 holds s[8189], which leaves bytes 1 and 2 for the last two
    // samples.
    for (std::size_t i = 0; i < 8190; ++i) s[i] = 255 - record[i + 3];
    s[8190] = 255 - record[1];
    s[8191] = 255 - record[2];
    for (std::size_t i = 0; i < kChannelSamples; ++i) {
        ASSERT_EQ(s[2 * i], ch2[i]) << i;
        ASSERT_EQ(s[2 * i + 1], ch1[i]) << i;
    }
}

TEST(SimulatedScope, ArmedCaptureArrivesInChunksAndWaitsForTheTrigger) {
    ScopeRig rig;
    ASSERT_TRUE(rig.connect());
    rig.scope.setArrivalChunk(4096);
    rig.scope.holdTrigger(true);
    ASSERT_TRUE(rig.commands.rearm());
    EXPECT_TRUE(rig.scope.armed());
    // Starts at 1 so that the 0 expected below must have been written by queueStatus.
    uint32_t queued = 1;
    rig.scope.queueStatus(queued);
    EXPECT_EQ(queued, 0u);

    rig.scope.holdTrigger(false);
    std::vector<uint32_t> seen;
    for (int i = 0; i < 3; ++i) {
        rig.scope.queueStatus(queued);
        seen.push_back(queued);
    }
    // Each status query lets up to 4096 more bytes arrive, so the third brings the single byte
    // left of 8193.
    EXPECT_EQ(seen, (std::vector<uint32_t>{4096, 8192, 8193}));
}

TEST(SimulatedScope, CalibrationAndSweepRecords) {
    ScopeRig rig;
    ASSERT_TRUE(rig.connect());
    SimSignal signal;
    // Signals are given as 255 minus the ADC byte: 175 here is read back as 80.
    signal.ch1.assign(kChannelSamples, 255 - 80);  // ADC bytes 80 on CH1, 200 on CH2
    signal.ch2.assign(kChannelSamples, 255 - 200);
    signal.sweepPhase = 9;
    rig.scope.setSignal(signal);
    // Larger than either record, so got shows the record's own length.
    std::vector<uint8_t> bytes(600);
    std::size_t got = 0;

    rig.state.panel.CalibrationReadMode = 1;
    ASSERT_TRUE(rig.commands.rearm());
    rig.scope.read(bytes, {}, got);
    ASSERT_EQ(got, kCalibrationRecordBytes);
    EXPECT_EQ(bytes[1], 200);  // CH2 input first in each pair, not inverted
    EXPECT_EQ(bytes[2], 80);
    // The pairs start at byte 1, so even positions such as 142 belong to CH1.
    EXPECT_EQ(bytes[142], 80);

    rig.state.panel.CalibrationReadMode = 0;
    rig.state.commandStream.ControlBit14 = 1;
    rig.state.commandStream.ControlBit15 = 0;
    ASSERT_TRUE(rig.commands.rearm());
    rig.scope.read(bytes, {}, got);
    ASSERT_EQ(got, kSweepRecordBytes);
    // A sweep record starts with the phase, and the CH2 and CH1 pairs follow from byte 1.
    EXPECT_EQ(bytes[0], 9);
    EXPECT_EQ(bytes[1 + 4], 200);
    EXPECT_EQ(bytes[1 + 5], 80);
}

TEST(SimulatedScope, AnUndefinedSamplingModePairDoesNotArm) {
    ScopeRig rig;
    ASSERT_TRUE(rig.connect());
    // Taken after connecting, so captures sent up to then do not count.
    const int sent = rig.scope.capturesSent();
    for (const uint8_t bit14 : {0, 1}) {
        rig.state.commandStream.ControlBit14 = bit14;
        rig.state.commandStream.ControlBit15 = bit14;
        // The command itself still succeeds. The refusal shows in the empty queue and in
        // rejectedArms, which counts one for each of the two pairs, 0/0 and 1/1.
        ASSERT_TRUE(rig.commands.rearm());
        EXPECT_EQ(rig.scope.queued(), 0u);
    }
    EXPECT_EQ(rig.scope.rejectedArms(), 2);
    EXPECT_EQ(rig.scope.capturesSent(), sent);

    rig.state.commandStream.ControlBit14 = 0;  // real time arms again
    rig.state.commandStream.ControlBit15 = 1;
    ASSERT_TRUE(rig.commands.rearm());
    EXPECT_EQ(rig.scope.capturesSent(), sent + 1);
}

}  // namespace
}  // namespace vaskoria::testing

// The DQ710's hardware check against the simulated instrument, and its demo capture: the
// simulated trigger's step, repeat and position, and the frame the capture writes.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/core/scope_state.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/simulated_dq710.h"
#include "variants/dq710/core/dq710_demo.h"
#include "variants/dq710/core/dq710_device.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using testing::FakeEventPump;
using testing::RecordingParallelPort;
using testing::SimulatedDq710;

TEST(Dq710HardwareCheck, CountsPollsOverBothWaits) {
    // A poll takes 8 port accesses, 8 us of the simulated instrument's time: 6000 polls are
    // 48 ms, 5000 polls 40 ms.
    struct Row {
        const char* what;
        bool absent;
        std::chrono::milliseconds rise;
        std::chrono::milliseconds fall;  // after arming
        bool answers;
    };
    for (const Row& r : {Row{"answers", false, 0ms, 0ms, true}, Row{"none", true, 0ms, 0ms, false},
                         Row{"6000 + 5000 polls", false, 48ms, 88ms, false},
                         Row{"6000 + 2750 polls", false, 48ms, 70ms, true}}) {
        SCOPED_TRACE(r.what);
        SimulatedDq710 sim;
        sim.absent = r.absent;
        sim.riseDelay = r.rise;
        sim.readyDelay = r.fall;
        RecordingParallelPort port(sim);
        FakeEventPump pump;
        ScopeState state;
        state.panel.TriggerOffCode = kTriggerOn;
        Dq710Device device(state, Dq710Model::Dq710, &port, pump);
        EXPECT_EQ(device.findInstrument(), r.answers);
        // The check runs on the fastest range in free run, after 10000 idle writes.
        EXPECT_EQ(state.panel.TimeBaseCode, 0);
        EXPECT_EQ(state.panel.TriggerOffCode, kTriggerOff);
        ASSERT_FALSE(port.log().empty());
        EXPECT_EQ(port.log().front().value, 0xFF);
        EXPECT_GE(port.log().front().count, 10000u);
        EXPECT_LE(sim.polls(), r.absent ? 0 : 10002);
    }
    // Without a port there is nothing to check.
    FakeEventPump pump;
    ScopeState state;
    Dq710Device none(state, Dq710Model::Dq710, nullptr, pump);
    EXPECT_FALSE(none.findInstrument());
    EXPECT_EQ(none.queuedBytes(), std::size_t{0});
    EXPECT_FALSE(none.read(kRecordBytes));
}

// The CH1 demo waveform: a triangle 40..216 over 300 entries (rising to entry 150).
std::vector<int16_t> triangle() {
    std::vector<int16_t> t(kDq710DemoEntries);
    for (int i = 0; i < kDq710DemoEntries; ++i) {
        const int up = i < 150 ? i : 300 - i;
        t[static_cast<std::size_t>(i)] = static_cast<int16_t>(40 + up * 176 / 150);
    }
    return t;
}

TEST(Dq710Demo, TriggerSearchPlacesTheEdge) {
    const std::vector<int16_t> table = triangle();
    struct Row {
        const char* what;
        int32_t timeValue;
        bool rising;
        uint8_t nibble;
        int bit;
        uint16_t step, repeat;
        bool found;
        uint16_t position;
    };
    // Level 128 (nibble 7): the rising crossing is entry 76 (129), the falling one entry 226
    // (126); the position is the next entry's byte, moved back 1024 / k steps of s bytes.
    for (const Row& r : {
             Row{"rising, 1 ms/div", 10000, true, 7, 0, 4, 1, true, 258},
             Row{"dither bit", 10000, true, 7, 1, 4, 1, true, 260},
             Row{"falling", 10000, false, 7, 0, 4, 1, true, 558},
             Row{"k = 50", 100, true, 7, 0, 2, 50, true, 114},
             Row{"k = 5", 1000, true, 7, 0, 2, 5, true, 346},
             Row{"32 MS/s", 25, true, 7, 0, 2, 1, true, 506},
             Row{"800 S/s", 1000000, true, 7, 0, 200, 1, true, 554},
             Row{"level 16 never crossed", 10000, true, 0, 0, 4, 1, false, 0},
         }) {
        SCOPED_TRACE(r.what);
        Dq710Demo demo([&] { return r.bit; });
        Dq710DemoInputs in;
        in.timeValue = r.timeValue;
        in.triggerOn = true;
        in.risingEdge = r.rising;
        in.levelNibble = r.nibble;
        EXPECT_EQ(demo.searchTrigger(table, in), r.found);
        EXPECT_EQ(demo.step(), r.step);
        EXPECT_EQ(demo.repeat(), r.repeat);
        if (r.found) {
            EXPECT_EQ(demo.triggerPosition(), r.position);
        }
    }
}

TEST(Dq710Demo, CaptureRepeatsEntriesAndRollsWithThePhase) {
    const std::vector<int16_t> table = triangle();
    Dq710Demo demo([] { return 0; });
    Dq710DemoInputs in;
    in.timeValue = 100;  // s = 2, k = 50
    in.triggerOn = false;
    ASSERT_TRUE(demo.searchTrigger(table, in));
    EXPECT_EQ(demo.triggerPosition(), 0);
    CaptureFrame frame;
    frame.fill(-1);
    demo.capture(table, frame);
    // 102 groups of 50 from word 3072; the last 20 words keep their values.
    for (int w = 0; w < 5100; ++w) {
        const int entry = (w / 50) % 300;
        ASSERT_EQ(frame[static_cast<std::size_t>(3072 + w)], table[entry]) << w;
    }
    for (int w = 8172; w < 8193; ++w) EXPECT_EQ(frame[static_cast<std::size_t>(w)], -1);
    EXPECT_EQ(demo.phase(), 20);

    // Free run: each capture starts 20 bytes later, and the phase wraps at 600.
    in.timeValue = 10000;  // s = 4, k = 1
    for (int i = 0; i < 29; ++i) {
        ASSERT_TRUE(demo.searchTrigger(table, in));
        demo.capture(table, frame);
    }
    EXPECT_EQ(demo.phase(), 0);
    ASSERT_TRUE(demo.searchTrigger(table, in));
    EXPECT_EQ(demo.triggerPosition(), 0);
    demo.capture(table, frame);
    ASSERT_TRUE(demo.searchTrigger(table, in));
    EXPECT_EQ(demo.triggerPosition(), 20);
    demo.capture(table, frame);
    // 5120 words, one entry each, 4 bytes apart from byte 20, wrapping at 600.
    for (int w = 0; w < 5120; ++w)
        ASSERT_EQ(frame[static_cast<std::size_t>(3072 + w)], table[(10 + 2 * w) % 300]) << w;
}

}  // namespace
}  // namespace vaskoria

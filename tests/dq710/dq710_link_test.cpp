// The DQ710's link on the port: golden traces of the word transfer, the reset pulse, the busy
// poll and the reads, and the routines against the simulated instrument in simulated time:
// what it latches, the busy handshake, the samples it serves, the level measurement, and the
// protocol faults the simulator reports.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <string>

#include "tests/support/fake_event_pump.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/simulated_dq710.h"
#include "variants/dq710/core/dq710_control.h"
#include "variants/dq710/core/dq710_link.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using testing::FakeEventPump;
using testing::LptAccess;
using testing::RecordingParallelPort;
using testing::SimulatedDq710;

// The data writes of a 16-bit word written as bits ("0000 0000 1000 1101"), MSB first.
std::string bitWrites(const std::string& bits) {
    std::string out;
    for (char c : bits) {
        if (c == '0') out += "D(FE) D(FC) ";
        if (c == '1') out += "D(FF) D(FD) ";
    }
    return out;
}

SimulatedDq710::Model simModel(Dq710Model m) {
    return m == Dq710Model::Dq710 ? SimulatedDq710::Model::Dq710 : SimulatedDq710::Model::M4460;
}

// A control on a recording port in front of a simulated instrument on the test's clock.
struct Rig {
    explicit Rig(Dq710Model model = Dq710Model::Dq710)
        : sim(simModel(model)), port(sim), link(port), control(model, &link) {
        sim.clock = [this] { return now; };
    }
    // Polls as Run does, a millisecond of simulated time between polls; the polls it took, or
    // -1 when the limit passed.
    int waitReady(int limitMs) {
        for (int i = 0; i <= limitMs; ++i) {
            if (control.ready()) return i;
            now += 1ms;
        }
        return -1;
    }

    std::chrono::milliseconds now{0};
    SimulatedDq710 sim;
    RecordingParallelPort port;
    Dq710Link link;
    Dq710Control control;
};

TEST(Dq710Link, WordTransferGoldenTrace) {
    Rig rig;
    rig.control.sendWords();
    EXPECT_EQ(rig.port.describe(0, 200),
              "D(FF) rC(00) C(02)x10 " + bitWrites("0000 0000 1000 1101") +
                  bitWrites("1000 0000 1101 0111") + "D(FB) D(FF) rC(02) C(00) ");
    EXPECT_EQ(rig.port.count(LptAccess::WriteData), 67u);
    EXPECT_EQ(rig.port.count(LptAccess::WriteControl), 11u);
    // Other control lines (a generator's) pass through unchanged.
    RecordingParallelPort bare;
    bare.presetControl(0x09);
    Dq710Link(bare).sendWords({0x008D, 0x80D7});
    EXPECT_EQ(bare.describe(0, 2), "D(FF) rC(09) ...");
    EXPECT_EQ(bare.log()[2].value, 0x0B);
    EXPECT_EQ(bare.log().back().value, 0x09);
}

TEST(Dq710Link, SimulatorLatchesWhatEachModelSends) {
    struct Case {
        Dq710Model model;
        uint8_t voltsDivCode;
        bool gnd;
        uint8_t timeBaseCode;
        int rangeRow;  // as the instrument decodes it; -1 GND
        int timeBaseClass;
    };
    const Case cases[] = {
        {Dq710Model::Dq710, 5, false, 88, 1, 4},  {Dq710Model::M4460, 5, false, 88, 1, 4},
        {Dq710Model::Dq710, 13, false, 0, 0, 0},  {Dq710Model::M4460, 13, false, 0, 0, 0},
        {Dq710Model::Dq710, 10, true, 64, -1, 6}, {Dq710Model::M4460, 10, true, 64, 5, 6},
        {Dq710Model::Dq710, 6, false, 94, 4, 2},  {Dq710Model::M4460, 9, false, 32, 2, 1},
        {Dq710Model::M4460, 14, false, 81, 3, 5}, {Dq710Model::Dq710, 14, false, 92, 3, 3},
    };
    for (const Case& c : cases) {
        Rig rig(c.model);
        rig.control.settings().voltsDivCode = c.voltsDivCode;
        rig.control.settings().gndOn = c.gnd;
        rig.control.settings().timeBaseCode = c.timeBaseCode;
        rig.control.sendWords();
        const Dq710Words w = rig.control.words();
        ASSERT_EQ(rig.sim.latches().size(), 1u);
        EXPECT_EQ(rig.sim.latches()[0], uint32_t{w.a} << 16 | w.b);
        EXPECT_EQ(rig.sim.rangeRow(), c.rangeRow) << int(c.voltsDivCode);
        EXPECT_EQ(rig.sim.timeBaseClass(), c.timeBaseClass) << int(c.timeBaseCode);
    }
}

TEST(Dq710Link, ResetPulseArmsOneCapture) {
    for (Dq710Model model : {Dq710Model::Dq710, Dq710Model::M4460}) {
        Rig rig(model);
        rig.control.settings().runBit = 0;
        rig.control.reset1();
        const uint32_t a = model == Dq710Model::Dq710 ? 0x008D : 0x0083;
        EXPECT_EQ(rig.sim.latches(), (std::vector<uint32_t>{a << 16 | 0x8057, a << 16 | 0x80D7}));
        EXPECT_EQ(rig.port.count(LptAccess::WriteData), 2 * 67u);
        EXPECT_EQ(rig.port.count(LptAccess::WriteControl), 2 * 11u);
        EXPECT_EQ(rig.sim.captures(), 1);
        EXPECT_TRUE(rig.sim.recording());
        EXPECT_EQ(rig.control.settings().runBit, 1);
        EXPECT_EQ(rig.control.settings().resetBit, 1);
    }
}

TEST(Dq710Link, WithoutALinkOnlyTheWordsChange) {
    Dq710Control demo(Dq710Model::Dq710, nullptr);
    demo.settings().voltsDivCode = 13;
    demo.reset1();
    EXPECT_EQ(demo.words(), (Dq710Words{0x0085, 0x80D7}));
    EXPECT_FALSE(demo.ready());
    CaptureFrame frame{};
    frame[kCh1Offset] = 77;
    EXPECT_FALSE(demo.readCapture(frame, {}));
    EXPECT_EQ(frame[kCh1Offset], 77);
    FakeEventPump pump;
    EXPECT_FALSE(demo.readBytes(pump, frame).ready);
    EXPECT_EQ(pump.pendingCalls, 0);
}

TEST(Dq710Link, BusyLineFallsWhenTheCaptureIsComplete) {
    // Free run at 1 ms/div: 4096 samples at 80 kS/s take 51.2 ms from the reset pulse.
    Rig rig;
    EXPECT_FALSE(rig.control.ready()) << "nothing armed yet";
    rig.port.clearLog();
    rig.control.ready();
    EXPECT_EQ(rig.port.describe(), "rC(00) C(02)x5 rS(20) rC(02) C(00)x2 ");
    rig.control.reset1();
    const int polls = rig.waitReady(1000);
    EXPECT_GE(polls, 51);
    EXPECT_LE(polls, 53);

    // Trigger on: a flat input never crosses the level; a sine does.
    Rig trig;
    trig.control.settings().triggerOffCode = 0;
    trig.control.reset1();
    EXPECT_EQ(trig.waitReady(300), -1);
    trig.sim.ch1 = [](double t) { return 2.0 * std::sin(2 * std::numbers::pi * 100 * t); };
    EXPECT_GE(trig.waitReady(300), 38) << "3072 samples after the crossing";
    EXPECT_NE(trig.waitReady(0), -1);

    // Faults: a busy line that never falls, or falls late.
    Rig never;
    never.sim.busyNever = true;
    never.control.reset1();
    EXPECT_EQ(never.waitReady(500), -1);
    Rig late;
    late.sim.readyDelay = 200ms;
    late.control.reset1();
    EXPECT_GE(late.waitReady(1000), 248) << "51.2 ms and the delay";
}

// Arms, waits and stops as Run does, then reads the capture.
void capture(Rig& rig, CaptureFrame& frame, const Dq710PostInputs& post) {
    rig.control.reset1();
    ASSERT_NE(rig.waitReady(10000), -1);
    rig.control.stopRecording();
    EXPECT_FALSE(rig.sim.recording());
    rig.port.clearLog();
    ASSERT_TRUE(rig.control.readCapture(frame, post));
}

TEST(Dq710Link, CaptureReadServesEverySampleBit) {
    for (bool slow : {false, true}) {
        Rig rig(Dq710Model::M4460);                // the kit: no post-processing in the way
        rig.control.settings().voltsDivCode = 13;  // 3V: 0..255 spans +-12 V
        rig.sim.ch1 = [](double t) { return 11.9 * std::sin(2 * std::numbers::pi * 37 * t); };
        CaptureFrame frame{};
        frame.fill(0x12340000);
        Dq710PostInputs post;
        post.model = Dq710Model::M4460;
        post.slowRead = slow;
        capture(rig, frame, post);
        const std::vector<uint8_t> expected = rig.sim.capture();
        uint32_t sum = 0;
        int distinct = 0;
        std::array<bool, 256> seen{};
        for (int i = 0; i < kDq710CaptureSamples; ++i) {
            const int32_t word = frame[static_cast<std::size_t>(kCh1Offset + i)];
            ASSERT_EQ(word & 0xFFFF, expected[static_cast<std::size_t>(i)]) << "sample " << i;
            ASSERT_EQ(static_cast<uint32_t>(word) >> 16, 0x1234u) << "upper half kept";
            sum += expected[static_cast<std::size_t>(i)];
            if (!seen[expected[static_cast<std::size_t>(i)]]) ++distinct;
            seen[expected[static_cast<std::size_t>(i)]] = true;
        }
        EXPECT_GT(distinct, 200) << "the fixture exercises every bit";
        for (int i = kDq710CaptureSamples; i < kChannelSamples; ++i) {
            EXPECT_EQ(frame[static_cast<std::size_t>(kCh1Offset + i)] & 0xFFFF, sum >> 12);
        }
        EXPECT_EQ(frame[8192], 0x12340000) << "word 8192 untouched";
        EXPECT_EQ(rig.sim.samplesRead(), kDq710CaptureSamples);
        // 16 groups of 4, 8 a sample and the idle write; 2 or 4 reads a pattern.
        const int reads = slow ? 4 : 2;
        EXPECT_EQ(rig.port.count(LptAccess::WriteData), 16u * 4 + 4080u * 8 + 1);
        EXPECT_EQ(rig.port.count(LptAccess::ReadStatus), 4080u * 4 * reads);
        EXPECT_EQ(rig.port.count(LptAccess::WriteControl), 6u);
        EXPECT_EQ(rig.port.describe(0, 6), "rC(00) C(02)x5 D(FF)x2 D(FD)x2 D(FF)x2 D(FD)x2 ...");
    }
}

TEST(Dq710Link, SeventeenthGroupOnlyAtTheSlowestRangesInFreeRun) {
    struct Case {
        uint8_t timeBaseCode;
        uint8_t triggerOffCode;
        int groups;
    };
    const Case cases[] = {{64, 64, 17}, {65, 64, 17}, {64, 0, 16}, {66, 64, 16}, {88, 64, 16}};
    for (const Case& c : cases) {
        Rig rig(Dq710Model::M4460);
        rig.control.settings().timeBaseCode = c.timeBaseCode;
        rig.control.settings().triggerOffCode = c.triggerOffCode;
        rig.sim.ch1 = [](double t) { return 2.0 * std::sin(2 * std::numbers::pi * 3 * t); };
        CaptureFrame frame{};
        Dq710PostInputs post;
        post.model = Dq710Model::M4460;
        capture(rig, frame, post);
        EXPECT_EQ(dq710LeadingGroups(rig.control.words()), c.groups) << int(c.timeBaseCode);
        EXPECT_EQ(rig.port.count(LptAccess::WriteData), c.groups * 4u + 4080u * 8 + 1);
        EXPECT_EQ(frame[kCh1Offset + 100] & 0xFF, rig.sim.capture()[100]) << int(c.timeBaseCode);
    }
}

TEST(Dq710Link, StatusLinesAloneGiveTheSample) {
    // Bit 6 always high, bit 5 always low: 0xF0 on every sample.
    RecordingParallelPort port;
    port.setStatus(0x40);
    Dq710Link link(port);
    CaptureFrame frame{};
    EXPECT_EQ(link.readSamples(frame, kDq710CaptureSamples, 16, 2), 4080u * 0xF0);
    EXPECT_EQ(frame[kCh1Offset], 0xF0);
    EXPECT_EQ(frame[kCh1Offset + 4079], 0xF0);
    EXPECT_EQ(frame[kCh1Offset + 4080], 4080 * 0xF0 >> 12);
    port.setStatus(0x20);
    link.readSamples(frame, 1, 16, 2);
    EXPECT_EQ(frame[kCh1Offset], 0x0F);
}

TEST(Dq710Link, LevelMeasurementReadsAShortCapture) {
    Rig rig;
    FakeEventPump pump;
    rig.sim.ch1 = [](double) { return 0.5; };
    rig.control.settings().offs1 = 140;
    CaptureFrame frame{};
    const Dq710Level level = rig.control.readBytes(pump, frame);
    EXPECT_TRUE(level.ready);
    EXPECT_EQ(level.level, rig.sim.level(0.5));
    EXPECT_EQ(level.level, 128 - 12 + 16);  // a larger offset byte lowers the level
    EXPECT_FALSE(rig.sim.recording()) << "left stopped";
    EXPECT_EQ(rig.control.settings().runBit, 0);
    EXPECT_EQ(rig.sim.samplesRead(), kDq710ShortSamples);
    EXPECT_GT(pump.pendingCalls, 0) << "the wait lets events run";

    // No instrument: the polls run out and the floating lines read as 0xFF.
    Rig absent;
    absent.sim.absent = true;
    FakeEventPump pump2;
    const Dq710Level none = absent.control.readBytes(pump2, frame);
    EXPECT_FALSE(none.ready);
    EXPECT_EQ(pump2.pendingCalls, kDq710ReadBytesPolls);
    EXPECT_EQ(none.level, 0xFF);
}

// Protocol faults, each on its own instrument (the failure checks take no locals).
void latchAfter31Bits() {
    SimulatedDq710 sim;
    sim.writeControl(0x02);
    for (int i = 0; i < 31; ++i) {
        sim.writeData(0xFE);
        sim.writeData(0xFC);
    }
    sim.writeData(0xFB);
}

void readWhileRecording() {
    SimulatedDq710 sim;
    RecordingParallelPort port(sim);
    Dq710Link link(port);
    Dq710Control control(Dq710Model::Dq710, &link);
    control.reset1();
    CaptureFrame frame{};
    control.readCapture(frame, {});
}

void unloadedBits() {
    SimulatedDq710 sim;
    sim.writeControl(0x02);
    sim.writeData(0xFE);
    sim.writeData(0xFC);
    sim.writeControl(0x00);
}

void kitWithGndBits() {
    SimulatedDq710 sim(SimulatedDq710::Model::M4460);
    RecordingParallelPort port(sim);
    Dq710Link(port).sendWords({0x008F, 0x80D7});
}

TEST(SimulatedDq710, ProtocolFaultsFailTheTest) {
    EXPECT_NONFATAL_FAILURE(latchAfter31Bits(), "latched after 31 bits");
    EXPECT_NONFATAL_FAILURE(readWhileRecording(), "memory read while the device records");
    EXPECT_NONFATAL_FAILURE(unloadedBits(), "1 bits shifted and not loaded");
    EXPECT_NONFATAL_FAILURE(kitWithGndBits(), "unknown gain code 15");
}

}  // namespace
}  // namespace vaskoria

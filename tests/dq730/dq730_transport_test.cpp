// The DQ730's link on the port: golden logs of the read routines (normal and slow), and the
// routines against the simulated instrument: ready handshake, capture and short reads, the
// phase ramp, the bounded ReadBytes, an absent device.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "engine/core/acquisition_panel_state.h"
#include "tests/dq730/golden.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/simulated_dq730.h"
#include "variants/dq730/core/dq730_transport.h"

namespace vaskoria {
namespace {

using testing::FakeEventPump;
using testing::LptAccess;
using testing::LptRun;
using testing::RecordingParallelPort;
using testing::SimulatedDq730;

// The recording port's log as golden text, one run a line.
std::string portLog(const RecordingParallelPort& port) {
    std::string out;
    char line[40];
    for (const LptRun& r : port.log()) {
        const char* kind = r.access == LptAccess::WriteData     ? "D"
                           : r.access == LptAccess::ReadStatus  ? "rS"
                           : r.access == LptAccess::ReadControl ? "rC"
                                                                : "C";
        std::snprintf(line, sizeof line, "%s %02X x%llu\n", kind, r.value,
                      static_cast<unsigned long long>(r.count));
        out += line;
    }
    return out;
}

std::string headLines(const std::string& log, int lines) {
    std::size_t at = 0;
    for (int i = 0; i < lines && at != std::string::npos; ++i) at = log.find('\n', at + 1);
    return log.substr(0, at + 1);
}

ControlInputs panelAt(uint8_t timeBaseCode) {
    ControlInputs in;
    in.Ch1VoltsDivCode = 11;
    in.Ch2VoltsDivCode = 11;
    in.TimeBaseCode = timeBaseCode;
    in.TriggerOffCode = kTriggerOff;
    return in;
}

// The device armed (reset, then reset released with start) and given time to fill.
void armAndWait(Dq730Transport& link, SimulatedDq730& sim, FakeEventPump& pump,
                const ControlInputs& in, Dq730Bits& bits) {
    link.play(reset7300Frames(in, bits));
    ASSERT_TRUE(pump.waitUntil([&] { return link.readyPoll(); }, std::chrono::seconds(1)));
    (void)sim;
}

struct Rig {
    SimulatedDq730 sim;
    RecordingParallelPort port{sim};
    Dq730Transport link{port};
    FakeEventPump pump;
    Dq730Bits bits;
    Rig() {
        pump.step = std::chrono::milliseconds(1);
        sim.clock = [this] { return pump.now; };
    }
};

TEST(Dq730Transport, GoldenLogsOfTheReadsNormalAndSlow) {
    // A port without a device: status reads answer what the test set.
    for (const bool slow : {false, true}) {
        RecordingParallelPort port;
        port.presetControl(0x09);  // the generator's lines stay as they are
        Dq730Transport link(port);
        std::array<uint8_t, kDq730CapturePairs> ch1{}, ch2{};
        link.readCapture(ch1, ch2, slow);
        std::array<uint8_t, kDq730EtPairs> e1{}, e2{};
        link.readEquivalentTime(e1, e2, slow);
        // The whole log is 70000 runs: its first pairs, the change from the capture to the
        // equivalent-time read, and its end show the framing.
        const std::string log = portLog(port);
        const std::size_t et = log.find("D FB x2\nD FF x2\nD FB x2\n");
        expectGolden(slow ? "reads_slow" : "reads", headLines(log, 40) + "...\n" +
                                                        log.substr(et - 120, 240) + "...\n" +
                                                        log.substr(log.size() - 150));
        EXPECT_EQ(port.count(LptAccess::WriteData),
                  slow ? 2u * (2 + 5 * 4096) + 1 + 974 * 4 + 2 * 5 * 205 + 1
                       : (2 + 5 * 4096) + 1 + 974 * 4 + 5 * 205 + 1);
        EXPECT_EQ(port.count(LptAccess::ReadStatus), (slow ? 3u : 2u) * 4 * (4096 + 205));
        EXPECT_EQ(port.control(), 0x09);  // only the select bit was touched
    }
    RecordingParallelPort port;
    Dq730Transport link(port);
    link.readyPoll();
    link.readTrigg();
    link.presencePoll();
    link.readShort();
    expectGolden("polls_and_short_read", portLog(port));
}

TEST(Dq730Transport, CaptureReadIsTheComplementedSignalAtTheDecodedRate) {
    Rig r;
    // 1 kHz sine of 1 V on CH1 at 0.5 V/div around 0; CH2 at 0 V.
    r.sim.ch1 = [](double t) { return std::sin(2 * std::numbers::pi * 1000 * t); };
    ControlInputs in = panelAt(82);  // 125 kS/s
    in.Ch1VoltsDivCode = 13;
    r.link.play(setDacsFrames(in, {.offs_1 = 128, .offs_2 = 128}, r.bits));
    armAndWait(r.link, r.sim, r.pump, in, r.bits);
    EXPECT_EQ(r.sim.sampleRateHz(r.sim.rateByte()), 125000);
    r.bits.StartBit = 0;
    r.link.play(set730Frames(in, r.bits));
    std::array<uint8_t, kDq730CapturePairs> ch1{}, ch2{};
    r.link.readCapture(ch1, ch2, false);
    // 125 samples a period; the peaks are 64 counts from the middle.
    int lo = 255, hi = 0;
    for (uint8_t v : ch1) lo = std::min<int>(lo, v), hi = std::max<int>(hi, v);
    EXPECT_NEAR(hi - lo, 128, 2);
    EXPECT_NEAR((hi + lo) / 2.0, 127.5, 2);
    for (std::size_t i = 0; i + 125 < ch1.size(); i += 97) EXPECT_NEAR(ch1[i], ch1[i + 125], 2);
    for (uint8_t v : ch2) EXPECT_EQ(v, 127);  // 255 - 128
}

TEST(Dq730Transport, ReadBytesAveragesSamplesOneToSixtyFour) {
    Rig r;
    r.sim.offsetZero = {120, 140};
    ControlInputs in = panelAt(92);
    r.link.play(setDacsFrames(in, {.offs_1 = 130, .offs_2 = 130}, r.bits));
    const auto levels = dq730ReadBytes(r.link, in, r.bits, r.pump, std::chrono::seconds(1));
    ASSERT_TRUE(levels);
    EXPECT_EQ(*levels & 0xFF, 128 + 15);  // CH1: 10 steps of 1.5 counts above
    EXPECT_EQ(*levels >> 8, 128 - 15);
    EXPECT_EQ(r.bits.StartBit, 1);
}

TEST(Dq730Transport, ReadBytesGivesUpOnADeviceThatNeverGetsReady) {
    Rig r;
    r.sim.readyNever = true;
    Dq730Bits bits;
    EXPECT_FALSE(dq730ReadBytes(r.link, panelAt(92), bits, r.pump, std::chrono::seconds(2)));
    EXPECT_GE(r.pump.now, std::chrono::seconds(2));
}

TEST(Dq730Transport, PhaseRampEndsTwoBelowTheComparatorPoint) {
    // The comparator is high while the threshold DAC is below p: the ramp's result is p - 2.
    for (const int p : {3, 10, 57, 120, 200, 250}) {
        Rig r;
        r.sim.phaseLow = p;
        r.sim.phaseSpan = 0;
        EXPECT_EQ(r.link.phaseRamp(), p - 2) << p;
    }
    Rig stuck;
    stuck.sim.comparatorStuckLow = true;
    EXPECT_EQ(stuck.link.phaseRamp(), 0);  // coarse stops at once, fine runs down to 0
}

TEST(Dq730Transport, AMalformedFrameFailsTheTest) {
    // A control word whose first bit is written once instead of twice, and a DAC word cut
    // short before its load.
    SimulatedDq730 sim;
    auto broken = [&sim](std::initializer_list<uint8_t> data) {
        sim.writeControl(0x02);
        for (uint8_t b : data) sim.writeData(b);
        sim.writeControl(0x00);
    };
    LptFrame good;
    appendControlWords(good, Dq730Words{0x4B4B, 0x8979});
    std::vector<uint8_t> writes;
    for (const LptStep& st : good)
        if (st.op == LptStep::Op::Data) writes.insert(writes.end(), st.count, st.value);
    writes.erase(writes.begin() + 1);  // the idle byte stays, the first bit loses a write
    EXPECT_NONFATAL_FAILURE(
        {
            sim.writeControl(0x02);
            for (std::size_t i = 1; i < writes.size(); ++i) sim.writeData(writes[i]);
            sim.writeControl(0x00);
        },
        "DQ730");
    EXPECT_NONFATAL_FAILURE(broken({0xFD, 0xFD, 0xFC, 0xFC}), "DAC word without a load");
    EXPECT_EQ(sim.latches(), 0);
    EXPECT_EQ(sim.dacLoads(), 0);
    EXPECT_EQ(sim.faults().size(), 2u);
}

TEST(Dq730Transport, NoDeviceReadsAllOnes) {
    Rig r;
    r.sim.absent = true;
    EXPECT_TRUE(r.link.readyPoll());  // the ready bit reads as set
    std::array<uint8_t, kDq730CapturePairs> ch1{}, ch2{};
    r.link.readCapture(ch1, ch2, false);
    EXPECT_EQ(ch1[0], 0x00);
    EXPECT_EQ(ch2[4095], 0x00);
    const Dq730ShortRead s = r.link.readShort();
    EXPECT_EQ(s.ch1[64], 0xFF);
}

}  // namespace
}  // namespace vaskoria

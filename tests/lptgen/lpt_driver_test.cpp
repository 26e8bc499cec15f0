/*
 * Checks the parallel-port generator's driver by counting its port accesses and by reading what
 * the simulated generator decodes from them. The tests build an LptRig, set the waveform, range,
 * sample count or gate in its state, run a sequence or a whole apply, then read the port's
 * counters and the simulator's loads, stops, words and memory. Where a sequence called directly is
 * to reach the port, the test packs the control words first, because their start field follows the
 * sample count. The load tests go through select and apply instead, and the last test drives the
 * keep-alive through tick on a clock it steps itself.
 */
#include "variants/lptgen/core/lpt_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "generator/core/synthesis.h"
#include "tests/lptgen/lpt_rig.h"

namespace vaskoria {
namespace {

using testing::LptRig;

struct Routine {
    const char* name;
    std::function<void(LptRig&)> run;
};

// The order is fixed: the write-count cases pick their routine by index, 0 for timer99 up to 4 for
// timer77, so a new entry belongs at the end. The closed-gate test also compares the name
// "keep-alive".
const Routine kRoutines[] = {
    {"timer99", [](LptRig& r) { r.generator.driver().timer99(); }},
    {"Disable", [](LptRig& r) { r.generator.Disable(); }},
    {"keep-alive", [](LptRig& r) { r.generator.Timer6Timer(); }},
    {"timer66", [](LptRig& r) { r.generator.driver().timer66(); }},
    {"timer77", [](LptRig& r) { r.generator.driver().timer77(); }},
    {"asetus", [](LptRig& r) { r.generator.asetus(); }},
};

// The generator is clocked by the writes alone, so their number is part of the protocol.
TEST(LptGeneratorDriver, EachSequenceMakesItsNumberOfWrites) {
    struct Case {
        const char* name;
        int32_t n;
        bool slow;
        std::function<void(LptRig&)> run;
        uint64_t writes;
    };
    // The two timer77 totals share 10413 writes outside the memory. Noise adds 32768 samples of 29
    // writes, 950272, which makes 960685. N 3200 adds 29568 padding entries of 6 writes, 177408,
    // and 3200 samples of 29, 92800, which makes 280621.
    const Case cases[] = {
        {"timer99", 3200, false, kRoutines[0].run, 20007},
        {"Disable", 3200, false, kRoutines[1].run, 20009},
        {"keep-alive", 3200, false, kRoutines[2].run, 5005},
        {"timer66", 3200, false, kRoutines[3].run, 25207},
        {"timer77 noise", 32769, false, kRoutines[4].run, 960685},
        {"timer77 noise slow", 32769, true, kRoutines[4].run, 1920957},
        {"timer77 N 3200", 3200, false, kRoutines[4].run, 280621},
        // The word sends are doubled in both modes, so slow mode adds 10000 delay writes and
        // doubles the memory.
        {"timer77 N 3200 slow", 3200, true, kRoutines[4].run, 280621 + 10000 + 177408 + 92800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LptRig rig;
        rig.lpt.GenSampleCount = c.n;
        rig.state.GenLptSpeedSlow = c.slow;
        // Packed only after the sample count is set, since the start field in word 1 is worked out
        // from it.
        packControlWords(rig.state, rig.lpt);
        c.run(rig);
        EXPECT_EQ(rig.port.writes(), c.writes) << rig.port.describe();
        EXPECT_TRUE(rig.sim.faults().empty()) << rig.sim.faults().front();
    }
}

TEST(LptGeneratorDriver, AClosedGateTouchesNoRegisterAndClearsBusy) {
    for (const char* why : {"HW_Gen 0", "PortDriverError", "demo mode"}) {
        for (const Routine& routine : kRoutines) {
            SCOPED_TRACE(std::string(routine.name) + " " + why);
            LptRig rig;
            // The first letter of the case name picks the gate to close, and anything but H or P
            // means demo mode. Only one gate is closed per run, so each has to stop the access by
            // itself.
            if (why[0] == 'H')
                rig.state.link.HW_Gen = 0;
            else if (why[0] == 'P')
                rig.portDriverError = 1;
            else
                rig.generator.setDemoMode(true);
            rig.state.GenOutputOff = 0;
            // The flag is raised beforehand to show that a sequence clears it even though it sends
            // nothing. The keep-alive is left out while a transfer is pending, so it starts with
            // the flag as the rig leaves it.
            if (std::string(routine.name) != "keep-alive") rig.state.GenBusy = 1;
            routine.run(rig);
            EXPECT_EQ(rig.port.accesses(), 0u) << rig.port.describe();
            EXPECT_EQ(rig.state.GenBusy, 0);
        }
    }
}

TEST(LptGeneratorDriver, TheScopesControlBitsSurviveEverySequence) {
    LptRig rig;
    rig.sim.presetControl(0x02 | 0x04);  // a scope's select bit and init line
    rig.lpt.GenSampleCount = 3200;
    rig.state.GenOutputOff = 0;
    packControlWords(rig.state, rig.lpt);
    for (const Routine& routine : kRoutines) routine.run(rig);
    EXPECT_TRUE(rig.sim.faults().empty()) << rig.sim.faults().front();
    // The generator's own lines end idle.
    EXPECT_EQ(rig.sim.readControl(), 0x06);
    // One pass over kRoutines gives these totals: timer77 is the single load, and the keep-alive
    // pulses once.
    EXPECT_EQ(rig.sim.loads(), 1);
    EXPECT_EQ(rig.sim.wordUpdates(), 2);  // timer66 and asetus
    EXPECT_EQ(rig.sim.stops(), 2);        // timer99 and Disable
    EXPECT_EQ(rig.sim.keepAlives().size(), 1u);
}

TEST(LptGeneratorDriver, ControlWordsCarryTheirFields) {
    LptRig rig;
    rig.state.GenOffsetCode = 200;
    rig.state.GenAmplitudeRange = 6;
    rig.state.GenFilterOn = 0;
    rig.state.GenOffsetTrim = 3;
    rig.lpt.GenRunBit = 1;
    rig.lpt.GenTableModeBit = 1;
    rig.lpt.GenClockCode = 4;
    rig.lpt.GenSampleCount = 32000;
    packControlWords(rig.state, rig.lpt);
    // Word 0 holds the offset code plus trim in its low byte (200 + 3), the run bit at 256, the
    // table-mode bit at 512, the clock code from 1024 up and the amplitude range from 8192 up.
    // Word 1 holds the start field, 32769 - 32000 = 769.
    EXPECT_EQ(rig.lpt.GenControlWord0, 203u + 256 + 512 + 4 * 1024 + 6 * 8192);
    EXPECT_EQ(rig.lpt.GenControlWord1, 769u);
    rig.state.GenFilterOn = 1;
    rig.lpt.GenSampleCount = 32769;
    packControlWords(rig.state, rig.lpt);
    EXPECT_EQ(rig.lpt.GenControlWord0 & 0xFF, 200u);  // no trim with the filter on
    EXPECT_EQ(rig.lpt.GenControlWord1, 32768u);       // start field 0, filter bit
}

// What the generator decodes from a load: the words of both sends, and the memory with the
// padding before the samples.
TEST(LptGeneratorLoad, TheGeneratorDecodesTheTableItWasSent) {
    struct Case {
        const char* name;
        GenWaveformCode waveform;
        int32_t range;
        double frequency;
        bool slow;
        int padding;
        int startField;
    };
    // The memory has 32768 entries and the samples sit at its end, so sweep's 32000 samples follow
    // 768 entries of padding and start at field 769. Noise fills the whole memory; its count of
    // 32769 gives start field 0.
    const Case cases[] = {
        {"noise", GenWaveformCode::Noise, 3, 5.0, false, 0, 0},
        {"sweep", GenWaveformCode::Sweep, 5, 1000.0, false, 768, 769},
        {"sine 1 kHz", GenWaveformCode::Sine, 5, 1000.0, false, 32768 - 3200, 32769 - 3200},
        {"sine 1 kHz slow", GenWaveformCode::Sine, 5, 1000.0, true, 32768 - 3200, 32769 - 3200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LptRig rig;
        // A fixed seed gives the same noise table on every run.
        std::mt19937 random(7);
        if (c.waveform == GenWaveformCode::Noise) noise_count(rig.state, random);
        if (c.waveform == GenWaveformCode::Sine) sine_count(rig.state);
        if (c.waveform == GenWaveformCode::Sweep) {
            rig.state.GenSweepStart = 1000.0;
            rig.state.GenSweepStop = 2000.0;
            rig.generator.sweep_count();
        }
        rig.select(c.waveform, c.range, c.frequency, 5.0);
        rig.state.GenLptSpeedSlow = c.slow;
        rig.apply();
        ASSERT_TRUE(rig.sim.faults().empty()) << rig.sim.faults().front();
        ASSERT_EQ(rig.sim.loads(), 1);
        EXPECT_EQ(rig.sim.paddingEntries(), c.padding);
        EXPECT_EQ(rig.sim.words().startField(), c.startField);
        EXPECT_TRUE(rig.sim.playing());
        const auto played = rig.sim.signal();
        ASSERT_EQ(played.size(), std::size_t(32768 - c.padding));
        for (std::size_t i = 0; i < played.size(); ++i)
            ASSERT_EQ(played[i], rig.state.buffers.GenOutputTable[i]) << "entry " << i;
        // Both sends: the first with the run bit off, the second with it on.
        const auto& latched = rig.sim.latched();
        // The last two latched word pairs are those of the load, and the comparison below allows
        // them to differ in the run bit, 0x100, alone.
        ASSERT_GE(latched.size(), 2u);
        EXPECT_FALSE(latched[latched.size() - 2].run());
        EXPECT_TRUE(latched.back().run());
        EXPECT_EQ(latched.back().word0 & ~0x100u, latched[latched.size() - 2].word0);
        EXPECT_EQ(latched.back().tableMode(),
                  c.waveform == GenWaveformCode::Noise || c.waveform == GenWaveformCode::Sweep);
    }
}

TEST(LptGeneratorLoad, AOneKilohertzSineIsOnePeriodOfThirtyTwoHundredSamples) {
    LptRig rig;
    sine_count(rig.state);
    rig.select(GenWaveformCode::Sine, 5, 1000.0, 2.0);
    rig.apply();
    ASSERT_TRUE(rig.sim.faults().empty());
    const auto& words = rig.sim.words();
    EXPECT_EQ(words.clockCode(), 1);
    EXPECT_EQ(words.clockHz(), 3.2e6);
    EXPECT_EQ(words.amplitudeRange(), 5);  // 2 Vpp: above 1.25, r = 2 / 2.5
    const auto played = rig.sim.signal();
    ASSERT_EQ(played.size(), 3200u);
    // 3.2 MHz / 3200 samples = 1 kHz; amplitude 0.8 x 0.95 of the 127-count swing, dithered.
    const double swing = 127.0 * 0.8 * 0.95;
    for (std::size_t i = 0; i < played.size(); ++i) {
        // The swing is 96.52 counts, so the sine runs from about 31 to 224 around 127.5. The
        // margin of 1.01 leaves room for the dither and the rounding to whole counts.
        const double ideal = 127.5 + swing * std::sin(2.0 * M_PI * double(i) / 3200.0);
        ASSERT_NEAR(played[i], ideal, 1.01) << "sample " << i;
    }
}

// With no waveform selected, apply turns the output off and has to send a stop, leaving no
// transfer marked as pending.
TEST(LptGeneratorLoad, OutputOffSendsTheStopInsteadOfALoad) {
    LptRig rig;
    rig.select(GenWaveformCode::None, 5, 1000.0, 5.0);
    rig.apply();
    EXPECT_EQ(rig.state.GenOutputOff, 1);
    EXPECT_EQ(rig.sim.loads(), 0);
    EXPECT_EQ(rig.sim.stops(), 1);
    EXPECT_EQ(rig.state.GenBusy, 0);
}

// The keep-alive runs on Timer6 every 100 ms and is left out while a transfer is pending.
TEST(LptGeneratorKeepAlive, PulsesEveryHundredMillisecondsExceptWhileBusy) {
    LptRig rig;
    for (rig.now = std::chrono::milliseconds{0}; rig.now <= std::chrono::milliseconds{1000};
         rig.now += std::chrono::milliseconds{10}) {
        // Busy from 450 to 740 ms, which drops the pulses due at 500, 600 and 700. The next one
        // comes at 800, on the old 100 ms grid, and not as soon as the flag falls at 750.
        rig.state.GenBusy =
            rig.now >= std::chrono::milliseconds{450} && rig.now < std::chrono::milliseconds{750};
        rig.generator.tick(rig.now);
    }
    std::vector<long> times;
    for (auto t : rig.sim.keepAlives()) times.push_back(long(t.count()));
    EXPECT_EQ(times, (std::vector<long>{100, 200, 300, 400, 800, 900, 1000}));
}

}  // namespace
}  // namespace vaskoria

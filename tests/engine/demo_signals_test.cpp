// Demo generator: the waveform tables, step and hold, the software trigger and the frame writer.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/capture_buffers.h"
#include "engine/core/command_stream.h"
#include "engine/core/demo_signals.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_state.h"

namespace vaskoria {
namespace {

// Exercises the demo waveform path on a DemoState, with no instrument behind it. The sources are
// filled first, buildDisplayTables scales them into one 300-entry table per channel,
// chooseStepAndHold sets the pace for a time base, searchTrigger picks DemoStart, and writeFrame
// copies entries into a frame from there. The stages pass their results on through the shared
// state, so the tests keep that order or set DemoStart by hand. DemoStart and DemoStep count two
// per table entry, hence the halving and the wrap at 600.
class DemoSignalsTest : public ::testing::Test {
  protected:
    DemoSignalsTest() : generator(demo) {
        // A fixed seed makes the random level dither and spectrum noise repeat from run to run.
        generator.seed(7);
        generator.fillSources();
    }
    // The display tables as the demo preparation leaves them: 1 V/div, positions -20 and +20,
    // 1 ms/div.
    std::string_view prepared() {
        // The values are the divisors of CH1 and CH2, their positions, and the time base in units
        // of 10 ns. A position moves the centre to 128 - 2 x position: -20 puts CH1 at 168, +20
        // puts CH2 at 88.
        return generator.buildDisplayTables({100, 100, -20, 20, 100000});
    }
    // CH1 owns entries 0 to 299 and CH2 entries 300 to 599; i must stay within 0 to 299, as
    // neither accessor checks it.
    int ch1Entry(int i) const { return demo.DemoTable[static_cast<size_t>(i)]; }
    int ch2Entry(int i) const { return demo.DemoTable[static_cast<size_t>(300 + i)]; }

    DemoState demo;
    DemoSignals generator;
};

TEST_F(DemoSignalsTest, PreparedTablesFollowRangesAndPositions) {
    EXPECT_EQ(demo.DemoTable[900], 3026) << "CH1 DEMO 1 source entry 0";
    EXPECT_EQ(*std::max_element(&demo.DemoTable[600], &demo.DemoTable[900]), 4643);
    EXPECT_EQ(prepared(), "DEMO 1");
    EXPECT_EQ(ch1Entry(0), 198);  // 3026 / 100 + 168
    int low = 255, high = 0;
    for (int i = 0; i < 300; ++i) {
        low = std::min(low, ch2Entry(i));
        high = std::max(high, ch2Entry(i));
    }
    // Integer division turns the source peak of 4643 into 46, so CH2 spans 42 to 134 around its
    // centre of 88.
    EXPECT_EQ(low, 88 - 46);
    EXPECT_EQ(high, 88 + 46);
}

TEST_F(DemoSignalsTest, SetFollowsTheTimeBaseAndSmallRangesClip) {
    EXPECT_EQ(generator.buildDisplayTables({100, 100, 0, 0, 2000}), "DEMO 1");
    EXPECT_EQ(generator.buildDisplayTables({100, 100, 0, 0, 1000}), "DEMO 2");
    generator.buildDisplayTables({100, 1, 0, 0, 100000});  // CH2 at 5 mV/div: divisor 1
    // Undivided, a source peak in the thousands leaves the 0 to 255 range, so both limits show up
    // as clipped entries.
    EXPECT_EQ(*std::min_element(&demo.DemoTable[300], &demo.DemoTable[600]), 0);
    EXPECT_EQ(*std::max_element(&demo.DemoTable[300], &demo.DemoTable[600]), 255);
}

// The USB model's ranges keep their divisors; a range that is none keeps 1 V/div's.
TEST(DemoDivisor, IsAHundredTimesTheRangesVoltsAndAtLeastOne) {
    // The last two codes share a divisor: the 0.5 of 5 mV/div is raised to 1, which rules out a
    // division by zero.
    const std::pair<uint8_t, int> divisors[] = {{1, 200}, {27, 100}, {11, 50}, {29, 20}, {13, 10},
                                                {30, 5},  {14, 2},   {22, 1},  {6, 1}};
    for (const auto& [code, divisor] : divisors)
        EXPECT_EQ(demoDivisor(dqu7700Profile().range(code)), divisor) << int(code);
    EXPECT_EQ(demoDivisor(nullptr), 100);
}

TEST_F(DemoSignalsTest, StepAndHoldPerTimeBase) {
    struct Case {
        int32_t timeDiv10ns;
        // A step of 2 advances one table entry; a hold of 50 repeats that entry in 50 frame words.
        uint16_t step, hold;
    };
    for (const Case& c : {Case{1, 4, 1},              // equivalent-time ranges
                          Case{250, 4, 1},            // 2 us/div and faster
                          Case{500, 8, 1},            // 5 us/div
                          Case{1000, 16, 1},          // 10 us/div
                          Case{2000, 2, 50},          // 20 us/div
                          Case{10000, 2, 10},         // 0.1 ms/div
                          Case{100000, 2, 1},         // 1 ms/div
                          Case{200000, 4, 1},         // 2 ms/div
                          Case{50000000, 500, 1}}) {  // 500 ms/div
        generator.chooseStepAndHold(c.timeDiv10ns);
        EXPECT_EQ(demo.DemoStep, c.step) << c.timeDiv10ns;
        EXPECT_EQ(demo.DemoHold, c.hold) << c.timeDiv10ns;
    }
    generator.chooseStepAndHold(2000);
    generator.chooseStepAndHold(100000000);  // 1 s/div has no values of its own
    EXPECT_EQ(demo.DemoStep, 2);
    EXPECT_EQ(demo.DemoHold, 50);
}

TEST_F(DemoSignalsTest, FirstPlaybackAtOneSecondPerDivisionHasAStep) {
    // Nothing chose a step before: the start values keep the frame writer finite.
    DemoState fresh;
    DemoSignals first(fresh);
    first.fillSources();
    first.buildDisplayTables({100, 100, 0, 0, 100000000});
    first.chooseStepAndHold(100000000);
    first.searchTrigger({16, kTriggerOn, kTriggerSlopeRising, 128});
    CaptureFrame frame{};
    first.writeFrame(frame, false);
    EXPECT_EQ(fresh.DemoTriggered, 1);
}

TEST_F(DemoSignalsTest, TriggerEntryLandsOnTheTriggerPoint) {
    // Level 200 is dithered to 200 or 201. The trigger entry is the first crossing after the
    // signal was seen on the near side; the entry before it has not crossed yet.
    prepared();
    for (int32_t timeDiv : {2000, 100000, 250}) {
        for (uint8_t slope : {kTriggerSlopeRising, kTriggerSlopeFalling}) {
            generator.chooseStepAndHold(timeDiv);
            generator.searchTrigger({kTriggerSourceCh1, kTriggerOn, slope, 200});
            ASSERT_EQ(demo.DemoTriggered, 1);
            CaptureFrame frame{};
            generator.writeFrame(frame, false);
            const int at = frame[kCh1Offset + 1024];
            // Follows the writer from DemoStart to word 1024. With hold 50 and step 2 that is 1024
            // / 50 = 20 steps, an offset of 40 or 20 entries; with hold 1 and step 4 the offset is
            // 4096, which wraps to 496 or 248 entries. The -1 goes back one table entry, whatever
            // the step.
            const int entryBefore =
                ch1Entry(((demo.DemoStart + (1024 / demo.DemoHold) * demo.DemoStep) % 600) / 2 - 1);
            // The bounds cover both dithered levels: at 201 a rising edge may have 201 just before
            // it, and at 200 a falling edge may have 200.
            if (slope == kTriggerSlopeRising) {
                EXPECT_GT(at, 200) << timeDiv;
                EXPECT_LE(entryBefore, 201) << timeDiv;
            } else {
                EXPECT_LE(at, 200) << timeDiv;
                EXPECT_GE(entryBefore, 200) << timeDiv;
            }
        }
    }
}

TEST_F(DemoSignalsTest, NoCrossingExtSourceAndFreeRun) {
    prepared();
    generator.chooseStepAndHold(100000);
    generator.searchTrigger({kTriggerSourceCh1, kTriggerOn, kTriggerSlopeRising, 250});
    EXPECT_EQ(demo.DemoTriggered, 0) << "CH1 never reaches 250";
    // 88 is the centre of the CH2 trace, so the level is within reach of a trace and it is the
    // source that prevents a trigger.
    generator.searchTrigger({kTriggerSourceExt, kTriggerOn, kTriggerSlopeRising, 88});
    EXPECT_EQ(demo.DemoTriggered, 0) << "EXT never triggers";

    // Trigger off: the trace rolls by ten entries per frame.
    CaptureFrame frame{};
    generator.searchTrigger({kTriggerSourceExt, kTriggerOff, kTriggerSlopeRising, 88});
    EXPECT_EQ(demo.DemoTriggered, 1);
    generator.writeFrame(frame, false);
    // Read after the frame was written, so the advance of 20 seen below comes from the search; 20
    // is ten entries at two per entry.
    const int firstStart = demo.DemoStart;
    generator.searchTrigger({kTriggerSourceExt, kTriggerOff, kTriggerSlopeRising, 88});
    EXPECT_EQ(demo.DemoStart, firstStart + 20);
    EXPECT_EQ(frame[kCh1Offset + 0], ch1Entry(firstStart / 2));
}

TEST_F(DemoSignalsTest, HeldEntriesAndTheWordsAHoldLeavesAlone) {
    prepared();
    generator.chooseStepAndHold(2000);  // hold 50: 81 x 50 = 4050 words written
    demo.DemoStart = 0;
    CaptureFrame frame;
    // The CH1 trace does not reach 250 at this position, so an untouched word can be told from a
    // written one.
    frame.fill(250);
    generator.writeFrame(frame, false);
    EXPECT_EQ(frame[kCh1Offset + 49], ch1Entry(0));
    EXPECT_EQ(frame[kCh1Offset + 50], ch1Entry(1));
    EXPECT_EQ(frame[kCh1Offset + 4049], ch1Entry(80));
    EXPECT_EQ(frame[kCh1Offset + 4050], 250);
}

TEST_F(DemoSignalsTest, SpectrumNoiseNeverClimbsPastTheTop) {
    generator.buildDisplayTables({100, 1, 0, 0, 2000});  // CH2 clips at 255; hold 50
    generator.chooseStepAndHold(2000);
    CaptureFrame frame;
    frame.fill(255);
    for (int n = 0; n < 50; ++n) {
        // Restarting at entry 0 keeps word i tied to entry i / 50 in the count below. Writing into
        // the same frame each time would also expose noise that piled up.
        demo.DemoStart = 0;
        generator.writeFrame(frame, true);
    }
    EXPECT_EQ(*std::max_element(frame.begin(), frame.end()), 255);
    EXPECT_EQ(frame[kCh2Offset + 4060], 255) << "unwritten words keep their value";
    EXPECT_EQ(frame[8192], 255);
    int noisy = 0;
    for (int i = 0; i < 4050; ++i) noisy += frame[static_cast<size_t>(i)] != ch2Entry(i / 50);
    EXPECT_GT(noisy, 0);
}

TEST(DemoRead, CaptureGoesToTheFrameAndHistorySpectrumToItsFrame) {
    ScopeState state;
    auto buffers = std::make_unique<CaptureBuffers>();
    DemoSignals generator(state.demo);
    generator.fillSources();
    generator.buildDisplayTables({100, 100, 0, 0, 100000});
    state.demo.DemoStart = 0;
    luedemo(state, *buffers, generator);
    EXPECT_EQ(buffers->frame()[kCh1Offset], state.demo.DemoTable[0]);
    EXPECT_EQ(buffers->history().at(kCh1Offset, 0), state.demo.DemoTable[0]);
    EXPECT_EQ(state.panel.HistoryCount, 1);

    state.display.SpectrumMode = 1;
    state.spectrum.FftRefresh = 1;
    state.spectrum.FftRmsFill = 3;
    luedemo(state, *buffers, generator);
    EXPECT_NE(buffers->spectrumFrame()[kCh1Offset], 0);
    // Still 1: a spectrum pass adds no row to the history.
    EXPECT_EQ(state.panel.HistoryCount, 1);
    EXPECT_EQ(state.display.FftAvgWeight, 0.5);
    EXPECT_EQ(state.spectrum.FftRmsFill, 3) << "the demo leaves the RMS fill count";
}

}  // namespace
}  // namespace vaskoria

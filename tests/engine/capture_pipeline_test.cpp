// The capture path stage by stage, and one record through the whole chain.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/core/average_store.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/capture_pipeline.h"
#include "engine/core/capture_stages.h"
#include "engine/core/command_stream.h"
#include "engine/core/scope_state.h"

namespace vaskoria {
namespace {

using Record = std::array<uint8_t, kRecordBytes>;

// A record whose decoded samples are `ch2` and `ch1` everywhere (the device sends inverted
// bytes).
Record flatRecord(int ch2, int ch1) {
    // Byte 0 carries no sample. From there the bytes alternate, CH2 at odd and CH1 at even
    // positions, each stored as 255 minus the sample.
    Record record{};
    record[0] = 0x55;
    for (int i = 1; i < kRecordBytes; i += 2) record[static_cast<size_t>(i)] = 255 - ch2;
    for (int i = 2; i < kRecordBytes; i += 2) record[static_cast<size_t>(i)] = 255 - ch1;
    return record;
}

// Sets decoded CH sample `i` of a record.
void setSample(Record& record, Channel channel, int i, int value) {
    // By this rule sample 0 sits in bytes 3 and 4 and sample 4094 in bytes 8191 and 8192.
    int byte = channel == Channel::Ch2 ? 2 * i + 3 : 2 * i + 4;
    // The last sample would fall past the end of the record; it sits at the front instead, in
    // bytes 1 and 2.
    if (i == kChannelSamples - 1) byte = channel == Channel::Ch2 ? 1 : 2;
    record[static_cast<size_t>(byte)] = static_cast<uint8_t>(255 - value);
}

// CH1 fills words 4096 to 8191 of a frame, after CH2 in words 0 to 4095.
int ch1(const CaptureFrame& f, int i) {
    return f[static_cast<size_t>(kCh1Offset + i)];
}
int ch2(const CaptureFrame& f, int i) {
    return f[static_cast<size_t>(kCh2Offset + i)];
}

TEST(RecordDecoding, ReordersAndInvertsTheDeviceBytes) {
    Record record{};
    record[1] = 10;  // last CH2/CH1 pair
    record[2] = 20;
    record[3] = 30;  // first CH2 sample
    record[4] = 40;  // first CH1 sample
    record[5] = 50;
    record[kRecordBytes - 1] = 60;  // CH1 sample 4094
    CaptureFrame frame{};
    frame[8192] = 77;
    decodeRecord(record, frame);
    EXPECT_EQ(ch2(frame, 4095), 245);
    EXPECT_EQ(ch1(frame, 4095), 235);
    EXPECT_EQ(ch2(frame, 0), 225);
    EXPECT_EQ(ch1(frame, 0), 215);
    EXPECT_EQ(ch2(frame, 1), 205);
    EXPECT_EQ(ch1(frame, 4094), 195);
    EXPECT_EQ(ch2(frame, 2000), 255);  // a zero byte is the top of the screen
    EXPECT_EQ(frame[8192], 77) << "word 8192 carries no sample";
}

TEST(GndCoupling, FlattensOnlyTheGroundedChannelToItsTruncatedMean) {
    CaptureFrame frame{};
    for (int i = 0; i < kChannelSamples; ++i) {
        // Half the samples are 100 and half 101, so the mean is 100.5 and truncation gives 100.
        // CH2 gets a pattern that flattening would destroy.
        frame[static_cast<size_t>(kCh1Offset + i)] = i % 2 == 0 ? 100 : 101;
        frame[static_cast<size_t>(kCh2Offset + i)] = i % 7;
    }
    flattenGroundedChannels(frame, true, false);
    for (int i : {0, 1, 1024, 4095}) EXPECT_EQ(ch1(frame, i), 100);
    EXPECT_EQ(ch2(frame, 6), 6);
}

class CapturePathTest : public ::testing::Test {
  protected:
    // The buffers live on the heap because the history alone holds 1001 records of two channels,
    // too much for a typical stack.
    CapturePathTest() : buffers(std::make_unique<CaptureBuffers>()) {}

    // Routing, buffers, panel and capture state persist between calls, so a series of calls acts
    // as a series of captures, and later results depend on earlier ones.
    void process(const Record& record) {
        processRecord(record, routing, *buffers, state.panel, state.capture);
    }
    CaptureFrame& frame() { return buffers->frame(); }

    ScopeState state;
    CaptureRouting routing;
    std::unique_ptr<CaptureBuffers> buffers;
};

TEST_F(CapturePathTest, PlainCaptureLandsInTheFrameAndTheHistory) {
    process(flatRecord(40, 200));
    EXPECT_EQ(ch2(frame(), 0), 40);
    EXPECT_EQ(ch1(frame(), 4095), 200);
    EXPECT_EQ(buffers->history().at(0, 0), 40);
    EXPECT_EQ(buffers->history().at(4096, 0), 200);
    EXPECT_EQ(state.panel.HistoryIndex, 0);
    EXPECT_EQ(state.panel.HistoryCount, 1);
    EXPECT_EQ(buffers->logicWords()[4096], 200);
}

TEST_F(CapturePathTest, SpectrumModeFillsOnlyTheSpectrumFrame) {
    routing.spectrumMode = true;
    state.panel.HistoryValid = 0;  // cleared by the spectrum analyser button
    process(flatRecord(40, 200));
    EXPECT_EQ(ch2(buffers->spectrumFrame(), 10), 40);
    EXPECT_EQ(ch1(buffers->spectrumFrame(), 10), 200);
    EXPECT_EQ(ch2(frame(), 10), 0);
    EXPECT_EQ(state.panel.HistoryCount, 0);
    EXPECT_EQ(state.panel.HistoryValid, 0);

    routing.spectrumMode = false;  // back: the first frame is not recorded
    process(flatRecord(50, 60));
    EXPECT_EQ(state.panel.HistoryCount, 0);
    EXPECT_EQ(state.panel.HistoryValid, 1);
    process(flatRecord(50, 60));
    EXPECT_EQ(state.panel.HistoryCount, 1);
}

TEST_F(CapturePathTest, HistoryRingWrapsAfter1001Records) {
    for (int n = 0; n < 1001; ++n) process(flatRecord(n % 256, 0));
    EXPECT_EQ(state.panel.HistoryIndex, 1000);
    // The count wraps to 0 on the record that fills the last slot, so it does not read 1001 when
    // the ring is full.
    EXPECT_EQ(state.panel.HistoryCount, 0);
    process(flatRecord(222, 0));  // record 1002
    EXPECT_EQ(state.panel.HistoryIndex, 0);
    EXPECT_EQ(buffers->history().at(0, 0), 222);
    // The newest record before the wrap is untouched: slot 1000 holds 1000 % 256 = 232, and 222
    // went into slot 0, the oldest.
    EXPECT_EQ(buffers->history().at(0, 1000), 1000 % 256);
    std::array<uint8_t, kFrameWords> record{};
    buffers->history().readRecord(0, record);
    EXPECT_EQ(record[100], 222);
}

TEST_F(CapturePathTest, AveragingStartsWithTheSlotsItFinds) {
    // Four frames of 100 with averaging 2 leave slots 0..1 at 100; slots 2..3 still hold 0.
    selectAverage(state.panel, state.capture, 2);
    routing.averaging = true;
    for (int n = 0; n < 2; ++n) process(flatRecord(100, 100));
    EXPECT_EQ(ch2(frame(), 5), 100);

    // Changing the count starts at slot 0 again but does not clear the store, so frames from the
    // previous setting and slots still at 0 take part in the mean.
    selectAverage(state.panel, state.capture, 4);
    process(flatRecord(200, 40));
    // Slots: 200, 100, 0, 0 -> 75; CH1: 40, 100, 0, 0 -> 35.
    EXPECT_EQ(ch2(frame(), 5), 75);
    EXPECT_EQ(ch1(frame(), 5), 35);
    EXPECT_EQ(state.panel.AverageIndex, 1);
    EXPECT_EQ(state.capture.AverageMenuMark, 4);
}

TEST_F(CapturePathTest, AveragingRestartDropsTheFirstFrame) {
    selectAverage(state.panel, state.capture, 2);
    routing.averaging = true;
    process(flatRecord(100, 100));
    process(flatRecord(100, 100));
    state.capture.AveragingOn = 0;  // the spectrum analyser button cleared it
    process(flatRecord(10, 10));
    EXPECT_EQ(ch2(frame(), 0), 100) << "the frame keeps its previous contents";
    EXPECT_EQ(state.capture.AveragingOn, 1);
    process(flatRecord(10, 10));
    // One slot now holds 10 and the other still 100, so the mean is 110 / 2 = 55. Had the dropped
    // frame been stored too, both slots would hold 10.
    EXPECT_EQ(ch2(frame(), 0), 55);
}

TEST(AverageMenu, OffAndCountItems) {
    AcquisitionPanelState panel;
    CaptureState capture;
    selectAverage(panel, capture, 32);
    EXPECT_EQ(panel.AverageCount, 32);
    EXPECT_EQ(panel.AveragingEnabled, 1);
    EXPECT_EQ(capture.AveragingOn, 1);
    panel.AverageIndex = 7;
    selectAverage(panel, capture, 0);
    // Off is told by the enabled flag and not by the count, which goes to 4 and not to 0.
    EXPECT_EQ(panel.AverageCount, 4);
    EXPECT_EQ(panel.AveragingEnabled, 0);
    EXPECT_EQ(capture.AveragingOn, 0);
    EXPECT_EQ(panel.AverageIndex, 0);
    EXPECT_EQ(capture.AverageMenuMark, 0);
}

TEST(AverageStore, MeanFollowsEveryCountAfterStoresAndCountChanges) {
    // The kept row sums must give what a full pass over the slots gives.
    auto store = std::make_unique<AverageStore>();
    CaptureFrame frame{};
    int value = 3;
    // The counts go up, go down and repeat, so sums kept for one count must also come out right
    // after a change to another.
    for (int count : {2, 128, 8, 8, 64, 2, 16}) {
        // Writing every third slot leaves older frames between the new ones, and a frame stored
        // over an old one must take the old share out of the sum.
        for (int slot = 0; slot < count; slot += 3) {
            frame.fill(value = (value * 37 + 11) % 256);
            store->store(frame, kFrameWords, slot);
        }
        store->meanInto(frame, count);
        // Adds up the slots afresh for word 8192, with the same truncating division, as the value
        // to compare with.
        int sum = 0;
        for (int s = 0; s < count; ++s) sum += store->at(8192, s);
        EXPECT_EQ(frame[8192], sum / count) << "count " << count;
    }
}

// --- Noise reject ------------------------------------------------------------------------

// A record whose CH1 trigger window rises (rising = true) or falls through the trigger point
// by `step` over the 50 samples, with `tag` in CH2 sample 0 to tell frames apart.
Record edgeRecord(bool rising, int step, int tag) {
    Record record = flatRecord(0, 128);
    // The record is flat at 128 up to sample 1024 and shifted by step for the 25 samples after it.
    // The two halves of the window then differ in sum by 25 x step: 50 for a step of 2 and 500 for
    // a step of 20.
    for (int i = 1025; i <= 1049; ++i)
        setSample(record, Channel::Ch1, i, 128 + (rising ? step : -step));
    setSample(record, Channel::Ch2, 0, tag);
    return record;
}

class NoiseRejectTest : public CapturePathTest {
  protected:
    NoiseRejectTest() {
        routing.noiseReject = true;
        routing.triggerChannel = Channel::Ch1;
        routing.risingEdge = true;
    }
};

TEST_F(NoiseRejectTest, SecondAcceptedFrameAfterAPanelChangeFillsTheRing) {
    process(edgeRecord(true, 2, 1));  // accepted into slot 0
    EXPECT_EQ(ch2(frame(), 0), 1);
    // Filling all three slots keeps frames from before the change off the screen, since the slots
    // are shown in turn.
    process(edgeRecord(true, 2, 2));  // second since the change: all three slots
    for (const CaptureFrame& slot : buffers->noiseRejectRing()) EXPECT_EQ(ch2(slot, 0), 2);
    EXPECT_EQ(state.panel.CapturesSinceChange, 2);
}

TEST_F(NoiseRejectTest, RejectedFrameLeavesTheRingAndShowsTheNextSlot) {
    process(edgeRecord(true, 2, 1));
    process(edgeRecord(true, 2, 2));  // ring 2, 2, 2
    process(edgeRecord(true, 2, 3));  // same step: slot 2 only -> ring 2, 2, 3
    EXPECT_EQ(ch2(buffers->noiseRejectRing()[2], 0), 3);
    process(edgeRecord(false, 2, 9));  // falling on a rising trigger: rejected
    for (int s = 0; s < 3; ++s)
        EXPECT_NE(ch2(buffers->noiseRejectRing()[static_cast<size_t>(s)], 0), 9);
    // Read slot cycles 0, 1, 2, 0: the fourth frame shows slot 0.
    EXPECT_EQ(ch2(frame(), 0), 2);
    // These two rejected frames move the read slot on to 1 and then 2, though neither of them is
    // stored.
    process(edgeRecord(false, 2, 9));
    process(edgeRecord(false, 2, 9));
    EXPECT_EQ(ch2(frame(), 0), 3) << "slot 2, the newest accepted frame, comes round again";
}

TEST_F(NoiseRejectTest, SharpChangeOfTheStepRefillsTheRing) {
    process(edgeRecord(true, 2, 1));
    process(edgeRecord(true, 2, 2));
    // From the third accepted frame on, a frame with the same step goes into one slot, so the
    // refill that follows is caused by the step and not by the panel change.
    process(edgeRecord(true, 2, 3));
    process(edgeRecord(true, 20, 4));  // step 500 > 5 x 50
    for (const CaptureFrame& slot : buffers->noiseRejectRing()) EXPECT_EQ(ch2(slot, 0), 4);
}

TEST_F(NoiseRejectTest, RingSlotsCarryTheWholeFrame) {
    // Word 8192 travels through the ring with the rest of the frame.
    buffers->noiseRejectFrame()[8192] = 123;
    process(edgeRecord(true, 2, 1));
    EXPECT_EQ(buffers->noiseRejectRing()[0][8192], 123);
    EXPECT_EQ(frame()[8192], 123);
}

TEST(NoiseRejectRouting, AppliesOnlyToContinuousTriggeredChannelSources) {
    struct Case {
        uint8_t stopSingle, triggerOff, source;
        bool applies;
    };
    for (const Case& c : {Case{1, kTriggerOn, kTriggerSourceCh1, true},
                          Case{1, kTriggerOn, kTriggerSourceCh2, true},
                          Case{0, kTriggerOn, kTriggerSourceCh1, false},  // Single
                          Case{1, kTriggerOff, kTriggerSourceCh1, false},
                          Case{1, kTriggerOn, kTriggerSourceExt, false}}) {
        ScopeState state;
        // Noise reject is switched on in each case, so a false result comes from the one condition
        // in which that row differs from an accepted one.
        state.panel.NoiseReject = 1;
        state.panel.StopSingle = c.stopSingle;
        state.panel.TriggerOffCode = c.triggerOff;
        state.panel.TriggerSource = c.source;
        EXPECT_EQ(captureRouting(state).noiseReject, c.applies)
            << int(c.stopSingle) << " " << int(c.triggerOff) << " " << int(c.source);
    }
    ScopeState state;
    state.panel.Ch1NotGnd = 0;
    EXPECT_TRUE(captureRouting(state).ch1Grounded);
    // While a calibration runs, the samples of a grounded channel are left as measured and not
    // replaced by their mean.
    EXPECT_FALSE(captureRouting(state, /*calibrationRunning=*/true).ch1Grounded);
}

// --- Logic lanes --------------------------------------------------------------------------

TEST(LogicLanes, EachBitBecomesOneLaneWord) {
    auto words = std::make_unique<std::array<int32_t, kSampleWords>>();
    CaptureFrame frame{};
    frame.fill(7);
    (*words)[static_cast<size_t>(kCh1Offset + 1026)] = 0x81;
    (*words)[1026] = 0x02;
    // Output starts at sample 1024, and the source starts two words after the given position, at
    // 1026. Each source word gives eight samples, lowest bit first.
    expandLogicLanes(frame, *words, 1024);
    // A set bit adds 64 to its lane's level, and CH1 lies 128 above CH2: 160 or 224 for CH1, 32 or
    // 96 for CH2. 0x81 has bits 0 and 7 set, hence 224 at both ends.
    const int expected[8] = {224, 160, 160, 160, 160, 160, 160, 224};
    for (int b = 0; b < 8; ++b) EXPECT_EQ(ch1(frame, 1024 + b), expected[b]) << b;
    EXPECT_EQ(ch2(frame, 1024), 32);
    EXPECT_EQ(ch2(frame, 1025), 96);
    EXPECT_EQ(ch2(frame, 1023), 7) << "words below 1024 keep their values";
    // Source words 1026..4095 give 3070 x 8 outputs: far past 4090, so nothing is cleared.
    EXPECT_EQ(ch2(frame, 4095), 32);
}

TEST(LogicLanes, SourceRunningOutClearsTheRestOfBothHalves) {
    auto words = std::make_unique<std::array<int32_t, kSampleWords>>();
    words->fill(0xFF);
    CaptureFrame frame{};
    frame.fill(7);
    expandLogicLanes(frame, *words, 4090);  // sources 4092..4095: four groups
    // Four words give 32 samples, 1024 to 1055, here at the set level; 1056 is the first cleared
    // one.
    EXPECT_EQ(ch2(frame, 1024 + 31), 96);
    EXPECT_EQ(ch2(frame, 1024 + 32), 0);
    EXPECT_EQ(ch1(frame, 4095), 0);
    EXPECT_EQ(frame[8192], 7);
}

// --- Trigger correction ------------------------------------------------------------------

class TriggerCorrectionTest : public ::testing::Test {
  protected:
    TriggerCorrectionTest() {
        in.triggerOn = true;
        in.source = kTriggerSourceCh1;
        in.slope = kTriggerSlopeRising;
        in.triggerLevel = 100;  // target 155
        // The remembered source and slope match the input, so the first capture is not taken for a
        // change of settings, which would restart the count.
        capture.TrigCorrectionSource = in.source;
        capture.TrigCorrectionSlope = in.slope;
    }
    void setTriggerSample(int v) {
        for (int i = 1015; i < 1035; ++i) frame[static_cast<size_t>(kCh1Offset + i)] = v;
    }
    // Runs `n` captures; returns how many asked for a DAC update.
    int run(int n) {
        int updates = 0;
        for (int k = 0; k < n; ++k)
            updates += correctTriggerLevel(frame, in, capture, count, passes);
        return updates;
    }
    CaptureFrame frame{};
    TriggerCorrectionInput in;
    CaptureState capture;
    int32_t count = 0;
    int32_t passes = 0;
};

TEST_F(TriggerCorrectionTest, EveryFifthQualifyingCaptureCorrectsTowardTheTarget) {
    setTriggerSample(160);  // mean 160 > target + 2: the trigger fires late, raise
    EXPECT_EQ(run(4), 0);
    EXPECT_EQ(run(1), 1);
    EXPECT_EQ(capture.TrigCorrCh1Rising, 1);
    // With the first one these are ten corrections in 50 captures, but the value stops at 5. The
    // limit on passes then ends the corrections altogether.
    EXPECT_EQ(run(45), 9);
    EXPECT_EQ(capture.TrigCorrCh1Rising, 5) << "clamped to 5";
    EXPECT_EQ(passes, 10);
    EXPECT_EQ(run(50), 0) << "no correction after ten passes";
    setTriggerSample(150);
    EXPECT_EQ(run(5), 0);  // still ten passes: nothing
    EXPECT_EQ(capture.TrigCorrCh1Falling, 0);
}

TEST_F(TriggerCorrectionTest, NothingChangesWhileTheTriggerSampleIsFarFromTheTarget) {
    // 135 and 175 are both 20 away from the target of 155. Such captures are not even counted, so
    // the count stays 0 however many arrive.
    for (int v : {135, 175, 200}) {
        setTriggerSample(v);
        EXPECT_EQ(run(20), 0) << v;
        EXPECT_EQ(count, 0);
    }
    EXPECT_EQ(capture.TrigCorrCh1Rising, 0);
}

TEST_F(TriggerCorrectionTest, SteepEdgesAndSettingChangesRestartTheCount) {
    setTriggerSample(150);
    frame[kCh1Offset + 1025] = 160;  // jump of 10 on CH1: does not qualify
    EXPECT_EQ(run(10), 0);
    // A jump of 9 still qualifies, so the limit lies between 9 and 10.
    frame[kCh1Offset + 1025] = 159;
    EXPECT_EQ(run(4), 0);
    EXPECT_EQ(count, 4);
    // The level is moved one capture short of a correction. The next capture clears the flag and
    // the count without being counted itself, so five more are needed.
    capture.TriggerLevelMoved = 1;
    EXPECT_EQ(run(1), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(capture.TriggerLevelMoved, 0);
    EXPECT_EQ(run(5), 1);
    EXPECT_EQ(capture.TrigCorrCh1Rising, -1);  // mean 150 < target 155 - 2
}

// --- Short calibration read ----------------------------------------------------------------

TEST(ShortRead, MeanLevelsOfBothInputs) {
    std::array<uint8_t, kShortRecordBytes> bytes{};
    for (int i = 1; i < kShortRecordBytes; i += 2)
        bytes[static_cast<size_t>(i)] = 200;                                            // CH2 input
    for (int i = 2; i < kShortRecordBytes; i += 2) bytes[static_cast<size_t>(i)] = 80;  // CH1 input
    CaptureFrame frame{};
    // Unlike a full record, a short one is stored as it comes: 80 stays 80 and is not turned into
    // 175.
    decodeShortRecord(bytes, frame);
    EXPECT_EQ(ch2(frame, 0), 80) << "each input lands in the other channel's half";
    EXPECT_EQ(ch1(frame, 70), 200);
    // The CH1 half gives the high byte and the CH2 half the low one: 200 is 0xC8 and 80 is 0x50.
    EXPECT_EQ(shortReadLevels(frame), 0xC850);
}

}  // namespace
}  // namespace vaskoria

#include "recorder/scope/recorder_engine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>

#include "engine/core/command_stream.h"
#include "recorder/core/recorder_file_output.h"
#include "tests/recorder/recorder_rig.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::recorder::testing {
namespace {

using ::vaskoria::testing::SimCall;
using ::vaskoria::testing::SimMessage;
using ::vaskoria::testing::SimulatedScope;
using ::vaskoria::testing::TempDir;
using Sample = std::pair<uint8_t, uint8_t>;  // CH1, CH2 as the instrument sent them

// The instrument's signal: a ramp of simulated time (with a millisecond per start, as if each
// packet took that long), different in every packet. Every packet sent is logged.
class RecorderTest : public ::testing::Test {
  protected:
    explicit RecorderTest(bool connected = true) : r(connected) {
        r.rig.scope.recorderTime = [this] {
            return r.seconds() + 0.001 * r.rig.scope.recorderStarts();
        };
        r.rig.scope.recorderSignal = [this](double seconds) {
            const auto ms = static_cast<int>(seconds * 1000.0 + 0.5);
            const Sample s{static_cast<uint8_t>(10 + ms % 230),
                           static_cast<uint8_t>(240 - ms % 230)};
            sent.push_back(s);
            return SimulatedScope::RecorderSample{s.first, s.second};
        };
    }

    Sample entry(int i) const { return {r.rec.RecCh1Samples[i], r.rec.RecCh2Samples[i]}; }

    // Entries first..first+count-1 hold the packets sent from `from` on, in order.
    void expectEntriesFromPackets(int first, int count, std::size_t from) {
        ASSERT_GE(sent.size(), from + count);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(entry(first + i), sent[from + i]) << "entry " << first + i;
    }

    void expectEmptyFrom(int first) {
        for (int i = first; i <= scopeRecorderModel().scratchEnd(); ++i)
            ASSERT_EQ(entry(i), Sample(255, 255)) << "entry " << i;
    }

    RecorderRig r;
    std::vector<Sample> sent;
};

// The rows of an autosave file: row number, 255 - CH1, 255 - CH2.
std::vector<std::array<int, 3>> autosaveRows(const std::filesystem::path& file) {
    std::istringstream in(::vaskoria::testing::readFile(file));
    std::vector<std::array<int, 3>> rows;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (n <= 12) continue;
        if (line.empty()) break;
        std::array<int, 3> row{};
        std::istringstream fields(line);
        fields >> row[0] >> row[1] >> row[2];
        rows.push_back(row);
    }
    return rows;
}

TEST_F(RecorderTest, SingleAtOneSecondPerDivisionTakes2001SamplesAndStopsByItself) {
    r.engine.SpeedButtonSingleClick(true);
    EXPECT_EQ(r.rig.state.panel.TimeBaseCode, kRecorderTimeBaseCode);
    EXPECT_EQ(r.rig.state.panel.TriggerOffCode, 64);
    EXPECT_EQ(r.rig.scope.applied().modeRegister(), SimulatedScope::kRecorderModeRegister);
    EXPECT_EQ(r.rec.StatusText, kStatusRecording);
    EXPECT_TRUE(r.rec.controls.Locked);

    r.samples(2000);
    EXPECT_FALSE(r.rec.RecStopped);
    r.samples(1);

    EXPECT_TRUE(r.rec.RecStopped);
    EXPECT_FALSE(r.rec.timer.Enabled);
    EXPECT_NEAR(r.seconds(), 20.01, 1e-9);
    EXPECT_EQ(r.rec.TraceEnd, 2000);
    expectEntriesFromPackets(0, 2001, 0);
    expectEmptyFrom(2001);
    EXPECT_EQ(r.rec.StatusText, kStatusStopped);
    EXPECT_FALSE(r.rec.controls.SingleDown);
    EXPECT_FALSE(r.rec.controls.Locked);
    EXPECT_TRUE(r.window.warnings.empty());
    // A later tick of a timer that fired once more does nothing.
    r.samples(3);
    EXPECT_EQ(r.rec.SampleIndex, 2001);
}

TEST_F(RecorderTest, RunStartsEachScreenWithTheSampleTakenWhenTheLastWasFull) {
    r.engine.SpeedButtonRunClick(true);
    r.samples(2001);
    EXPECT_EQ(r.rec.SampleIndex, 2001);
    EXPECT_FALSE(r.screen.segments.empty());
    const int refreshes = r.screen.overlayRefreshes;

    r.samples(1);
    EXPECT_EQ(r.rec.SampleIndex, 1);
    EXPECT_EQ(entry(0), sent[2001]);
    EXPECT_EQ(r.screen.overlayRefreshes, refreshes + 1);  // the last screen's live traces go
    EXPECT_TRUE(r.screen.segments.empty());
    EXPECT_EQ(r.rec.LiveCh1Points.count, 0);
    EXPECT_EQ(r.rec.LiveColumn, 0);

    // Stopping right after the wrap leaves the end and the entries as they are.
    const auto ch1 = r.rec.RecCh1Samples;
    const auto ch2 = r.rec.RecCh2Samples;
    r.engine.SpeedButtonRunClick(false);
    EXPECT_TRUE(r.rec.RecStopped);
    EXPECT_EQ(r.rec.TraceEnd, 2000);
    EXPECT_EQ(r.rec.RecCh1Samples, ch1);
    EXPECT_EQ(r.rec.RecCh2Samples, ch2);
    EXPECT_TRUE(r.rig.state.lifecycle.DisplayStateBits & kRecordShownBit);
}

TEST_F(RecorderTest, StoppingARunAt500EndsTheTraceThereAndEmptiesTheRest) {
    r.engine.SpeedButtonSingleClick(true);
    r.samples(2001);  // a full record first, so the rest of the screen holds old samples
    sent.clear();
    r.engine.SpeedButtonRunClick(true);
    r.samples(500);
    r.engine.SpeedButtonRunClick(false);

    EXPECT_EQ(r.rec.TraceEnd, 499);
    expectEntriesFromPackets(0, 500, 0);
    expectEmptyFrom(500);
}

TEST_F(RecorderTest, TheFirstLiveSegmentStartsAtTheLeftEdgeAndIsDrawnAtSampleFour) {
    r.engine.SpeedButtonRunClick(true);
    r.samples(4);  // entries 0..3: column 0
    EXPECT_TRUE(r.screen.segments.empty());
    r.samples(1);
    ASSERT_EQ(r.screen.segments.size(), 2u);
    const LiveSegment ch2 = r.screen.segments[0];
    const LiveSegment ch1 = r.screen.segments[1];
    EXPECT_EQ(ch2.channel, 2);
    EXPECT_EQ(ch1.channel, 1);
    EXPECT_EQ(ch2.from.x, RecLeft + 1);
    EXPECT_EQ(ch2.from.y, RecTop + entry(1).second);
    EXPECT_EQ(ch2.to.x, RecLeft + 2);
    EXPECT_EQ(ch2.to.y, RecTop + entry(4).second);
    EXPECT_EQ(ch1.from.y, RecTop + entry(1).first);
    EXPECT_EQ(ch1.to.y, RecTop + entry(4).first);
    EXPECT_EQ(r.rec.LiveCh1Points.count, 1);

    // A channel switched off keeps being recorded; only its live trace stops.
    r.engine.channelOnClick(1, false);
    r.screen.segments.clear();
    r.samples(200);
    for (const auto& s : r.screen.segments) EXPECT_EQ(s.channel, 2);
    EXPECT_FALSE(r.screen.segments.empty());
    expectEntriesFromPackets(0, 205, 0);
    // The overlay's point lists never outgrow a screen's columns.
    r.samples(4000);
    EXPECT_LE(r.rec.LiveCh2Points.count, kLiveColumns);
}

TEST_F(RecorderTest, EverySampleReArmsTheInstrumentAndThenWritesItsDacs) {
    r.engine.SpeedButtonRunClick(true);
    r.rig.scope.clearMessages();
    r.samples(1);

    struct Seen {
        SimMessage::Kind kind;
        bool start;
        uint8_t dac;
    };
    std::vector<Seen> seen;
    for (const auto& m : r.rig.scope.messages())
        seen.push_back({m.kind, static_cast<bool>((m.words[1] >> 13) & 1), m.dacAddress});
    ASSERT_EQ(seen.size(), 7u);
    using K = SimMessage::Kind;
    EXPECT_EQ(seen[0].kind, K::ShortControl);  // start bit 0
    EXPECT_FALSE(seen[0].start);
    EXPECT_EQ(seen[1].kind, K::ShortControl);  // start bit 1: the next packet is asked for
    EXPECT_TRUE(seen[1].start);
    EXPECT_EQ(seen[2].kind, K::Dac);  // then Set_DACs: trigger and both offsets, words
    EXPECT_EQ(seen[3].dac, kDacCh1Offset);
    EXPECT_EQ(seen[4].dac, kDacCh2Offset);
    EXPECT_EQ(seen[5].kind, K::ShortControl);
    EXPECT_EQ(seen[6].kind, K::ShortControl);
    EXPECT_TRUE(seen[6].start);
    EXPECT_EQ(r.rig.scope.recorderStarts(), 2);  // the start's and this sample's re-arm
}

TEST_F(RecorderTest, NoDataWarnsAfterTheBoundedWaitAndKeepsOnlyWhatWasTaken) {
    TempDir dir;
    AutosaveFile file(masterRecorderProfile());
    ASSERT_TRUE(file.create(dir / "auto.txt"));
    r.engine.setAutosave(&file);
    r.engine.SpeedButtonRunClick(true);
    r.samples(300);

    r.rig.scope.setRecorderReply(SimulatedScope::RecorderReply::None);
    r.samples(1);  // this sample's packet was asked for with the last re-arm: it came
    const int polls = r.rig.scope.calls(SimCall::QueueStatus);
    r.samples(1);

    // The bounded wait, then the re-arm's look at the queue.
    EXPECT_EQ(r.rig.scope.calls(SimCall::QueueStatus) - polls, UsbPacketSource::kPacketPolls + 1);
    ASSERT_EQ(r.window.warnings, std::vector<std::string>{kNoDataWarning});
    EXPECT_TRUE(r.rec.RecStopped);
    EXPECT_FALSE(r.rec.timer.Enabled);
    // No row and no entry for the sample that never came.
    EXPECT_EQ(r.rec.SampleIndex, 301);
    EXPECT_EQ(r.rec.TraceEnd, 300);
    expectEntriesFromPackets(0, 301, 0);
    expectEmptyFrom(301);
    const auto rows = autosaveRows(dir / "auto.txt");
    ASSERT_EQ(rows.size(), 301u);
    EXPECT_EQ(rows.back(),
              (std::array<int, 3>{300, 255 - sent[300].first, 255 - sent[300].second}));
    // Later ticks do nothing.
    r.samples(5);
    EXPECT_EQ(r.rec.SampleIndex, 301);
}

TEST_F(RecorderTest, AnUnpluggedInstrumentEndsTheRecordingWithWhatWasTaken) {
    r.engine.SpeedButtonRunClick(true);
    r.samples(120);
    r.rig.scope.unplug();
    r.samples(2);
    EXPECT_TRUE(r.rec.RecStopped);
    EXPECT_EQ(r.window.warnings, std::vector<std::string>{kNoDataWarning});
    EXPECT_EQ(r.rec.TraceEnd, 119);
    expectEntriesFromPackets(0, 120, 0);
    expectEmptyFrom(120);
}

TEST_F(RecorderTest, ALatePacketIsWaitedForWithoutAWarning) {
    r.engine.SpeedButtonRunClick(true);
    r.rig.scope.setRecorderReply(SimulatedScope::RecorderReply::Late, 50);
    r.samples(3);
    EXPECT_TRUE(r.window.warnings.empty());
    EXPECT_EQ(r.rec.SampleIndex, 3);
    expectEntriesFromPackets(0, 3, 0);
}

TEST_F(RecorderTest, AStopDuringThePacketWaitEndsTheTickQuietly) {
    r.engine.SpeedButtonRunClick(true);
    r.samples(10);
    r.rig.scope.setRecorderReply(SimulatedScope::RecorderReply::Late, 1000);
    r.samples(1);  // asked for before the reply went late
    int steps = 0;
    r.rig.pump.onStep = [&] {
        if (++steps == 3) r.engine.SpeedButtonRunClick(false);
    };
    r.samples(1);
    EXPECT_TRUE(r.rec.RecStopped);
    EXPECT_TRUE(r.window.warnings.empty());
    EXPECT_EQ(r.rec.SampleIndex, 11);
    EXPECT_EQ(r.rec.TraceEnd, 10);
    EXPECT_LT(steps, 10);
}

TEST_F(RecorderTest, ATickDuringAnotherTicksWaitDoesNothing) {
    r.rig.scope.setRecorderReply(SimulatedScope::RecorderReply::Late, 20);
    r.engine.SpeedButtonRunClick(true);
    int nested = 0;
    r.rig.pump.onStep = [&] {
        ++nested;
        EXPECT_TRUE(r.engine.tickRunning());
        r.engine.tick(r.now + 10s);  // a burst of queued timer messages
    };
    r.samples(1);
    r.rig.pump.onStep = nullptr;
    EXPECT_GT(nested, 0);
    EXPECT_EQ(r.engine.samplesTaken(), 1);
    EXPECT_EQ(r.rec.SampleIndex, 1);
}

// Ticks early, late, coalesced and after a stall of several intervals: one fresh reading per
// interval of the schedule, and as many autosave rows.
TEST_F(RecorderTest, UnevenTicksGiveOneDistinctReadingPerInterval) {
    TempDir dir;
    AutosaveFile file(masterRecorderProfile());
    ASSERT_TRUE(file.create(dir / "auto.txt"));
    r.engine.setAutosave(&file);
    r.engine.timeButtonClick(timeRowOf("2s"));  // 20 ms per sample
    r.engine.SpeedButtonRunClick(true);

    const int offsets[] = {14, 27, 17, 0, 23, 21, 45, 3, 19, 157, 1, 0, 22, 18, 59, 20};
    int elapsed = 0;
    for (int ms : offsets) {
        r.tickAfter(std::chrono::milliseconds(ms));
        elapsed += ms;
        ASSERT_EQ(r.engine.samplesTaken(), elapsed / 20) << "after " << elapsed << " ms";
    }
    const int taken = elapsed / 20;
    EXPECT_EQ(r.rec.SampleIndex, taken);
    expectEntriesFromPackets(0, taken, 0);
    for (int i = 1; i < taken; ++i) EXPECT_NE(entry(i), entry(i - 1)) << "entry " << i;

    r.engine.SpeedButtonRunClick(false);
    const auto rows = autosaveRows(dir / "auto.txt");
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(taken));
    for (int i = 0; i < taken; ++i)
        EXPECT_EQ(rows[i], (std::array<int, 3>{i, 255 - entry(i).first, 255 - entry(i).second}));
}

TEST_F(RecorderTest, AVeryLongStallIsCaughtUpOverTheFollowingTicks) {
    r.engine.SpeedButtonRunClick(true);
    r.tickAfter(3s);  // 300 samples due
    EXPECT_EQ(r.engine.samplesTaken(), RecorderEngine::kMaxSamplesPerTick);
    r.tickAfter(10ms);
    r.tickAfter(10ms);
    r.tickAfter(10ms);
    EXPECT_EQ(r.engine.samplesTaken(), 303);
}

class DemoRecorderTest : public RecorderTest {
  protected:
    DemoRecorderTest() : RecorderTest(false) { r.engine.tee_demo_taulut(); }

    // The CH1 and CH2 entries a scaled table gives at a position in the period.
    static int scaled(int source, int divisor, int slider) {
        return std::clamp(source / divisor + 2 * slider + 128, 0, 255);
    }
};

TEST_F(DemoRecorderTest, DemoTracesRepeatEvery300SamplesWithoutTouchingTheDevice) {
    const int writes = r.rig.scope.calls(SimCall::Write);
    r.engine.SpeedButtonRunClick(true);
    r.samples(900);
    EXPECT_EQ(r.rig.scope.calls(SimCall::Write), writes);
    EXPECT_EQ(r.rig.scope.calls(SimCall::QueueStatus), 0);

    const auto& t = r.rec.DemoTables;
    for (int i = 0; i < 900; ++i) {
        ASSERT_EQ(entry(i).first, scaled(t[900 + i % 300], 100, 0)) << i;
        ASSERT_EQ(entry(i).second, scaled(t[600 + i % 300], 100, 0)) << i;
    }
    // The triangle runs from -50 down to -7550 and back; the CH2 source is a sum of three sines.
    EXPECT_EQ(t[900], -50);
    EXPECT_EQ(t[1050], -7550);
    EXPECT_EQ(t[1199], -100);
    EXPECT_EQ(t[600], 1500);
    EXPECT_NE(entry(0), entry(75));
}

TEST_F(DemoRecorderTest, DemoTracesFollowRangePositionAndTimeBase) {
    r.engine.rangeButtonClick(1, 2);  // CH1 0.5V: divisor 50
    r.engine.rangeButtonClick(2, 0);  // CH2 2V: divisor 200
    r.engine.positionChange(1, 20);
    r.engine.positionChange(2, -200);
    EXPECT_EQ(r.rec.controls.Slider[1], -128);
    r.engine.positionChange(2, -20);
    EXPECT_EQ(r.rec.RecCh1Ground, 168);
    EXPECT_EQ(r.rec.RecCh2Ground, 88);
    r.engine.timeButtonClick(timeRowOf("2s"));  // two table steps per sample
    EXPECT_EQ(r.rec.DemoStep, 2);

    r.engine.SpeedButtonRunClick(true);
    r.samples(300);
    const auto& t = r.rec.DemoTables;
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(entry(i).first, scaled(t[900 + (2 * i) % 300], 50, 20)) << i;
        ASSERT_EQ(entry(i).second, scaled(t[600 + (2 * i) % 300], 200, -20)) << i;
        ASSERT_EQ(entry(i), entry((i + 150) % 300)) << i;
    }
    EXPECT_EQ(r.screen.text(RecText::Demo), "DEMO");
}

// The engine records whatever instrument stands behind its sample source: a one-channel
// source that answers a few samples and then falls silent.
class ScriptedSource final : public RecorderSampleSource {
  public:
    void start() override { ++starts; }
    Outcome take(RowEntries& entries, const std::function<bool()>& stopped) override {
        ++takes;
        if (stopped()) return Outcome::Abandoned;
        if (takes > answers) return Outcome::Missing;
        entries[0] = static_cast<uint8_t>(100 + takes);  // CH2 left as it was
        return Outcome::Taken;
    }
    int answers = 5;
    int starts = 0;
    int takes = 0;
};

TEST(RecorderSampleSourceTest, SamplesComeFromTheSourceUntilItFallsSilent) {
    ScriptedSource source;
    RecorderRig r(true, &source);
    TempDir dir;
    AutosaveFile file(masterRecorderProfile());
    ASSERT_TRUE(file.create(dir / "auto.txt"));
    r.engine.setAutosave(&file);
    const int queuePolls = r.rig.scope.calls(SimCall::QueueStatus);

    r.engine.SpeedButtonRunClick(true);
    EXPECT_EQ(source.starts, 1);
    // While recording the screen names the file the rows go to.
    EXPECT_EQ(r.screen.text(RecText::SavingTo),
              "SAVING DATA TO FILE: " + (dir / "auto.txt.part").string());
    r.samples(8);
    EXPECT_EQ(r.screen.text(RecText::SavingTo), "");

    EXPECT_EQ(source.takes, 6);  // five answers, then the silence that ends the recording
    EXPECT_EQ(r.rig.scope.calls(SimCall::QueueStatus), queuePolls);  // no USB packet wanted
    EXPECT_EQ(r.window.warnings, std::vector<std::string>{kNoDataWarning});
    EXPECT_TRUE(r.rec.RecStopped);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r.rec.RecCh1Samples[i], 101 + i) << i;
        EXPECT_EQ(r.rec.RecCh2Samples[i], kNoSample) << i;
    }
    EXPECT_EQ(r.rec.RecCh1Samples[5], kNoSample);
    const auto rows = autosaveRows(dir / "auto.txt");
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[4], (std::array<int, 3>{4, 255 - 105, 0}));
}

}  // namespace
}  // namespace vaskoria::recorder::testing

/*
 * Drives LoggerEngine with clicks and timer ticks against a simulated recorder, in simulated time.
 * A click sends an output report to the recorder, the bus queues input reports as time advances,
 * and the next tick turns them into samples. Those end up in the shared LoggerState, as live
 * segments on the screen and, if chosen, as rows of an autosave. The tests read these ends, along
 * with the reports written and the messages shown. They cover the counter's pace, faults and
 * replugging, demo mode, screen restarts and autosave failures.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "logger/core/logger_engine.h"
#include "recorder/core/recorder_file.h"
#include "recorder/core/recorder_file_profile.h"
#include "tests/support/simulated_recorder.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::logger {
namespace {

using std::chrono::milliseconds;
using Bytes = std::vector<uint8_t>;

// Keeps the drawn segments per channel in drawing order, so front() is the first segment and
// back() the newest.
class RecordingScreen final : public LoggerScreenPort {
  public:
    int liveStarts = 0;
    int stored = 0;
    std::vector<std::pair<LivePoint, LivePoint>> segments[kChannels];
    void liveStart() override { ++liveStarts; }
    void liveSegment(int channel, LivePoint from, LivePoint to) override {
        segments[channel].push_back({from, to});
    }
    void showStored() override { ++stored; }
    void refresh() override {}
};

class RecordingWindow final : public LoggerWindowPort {
  public:
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    // The reply to the demo question; set it before the runClick that may ask.
    bool answer = false;
    int voltmeters = 0;
    void stateChanged() override {}
    bool askDemoMode(std::string_view q) override {
        questions.emplace_back(q);
        return answer;
    }
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
    void voltmeterDue() override { ++voltmeters; }
    void readoutsDue() override {}
};

// The engine over a simulated bus holding a foreign device, the recorder and a second recorder;
// time moves in 10 ms timer ticks.
struct Rig {
    // Members are built in this order, and the engine needs the state and the device to exist
    // before it. Its clock text is fixed and its number source gives 0, so demo signals repeat
    // exactly.
    testing::SimulatedHidBus bus;
    testing::SimulatedRecorder recorder{"/dev/hidraw2"};
    testing::SimulatedRecorder second{"/dev/hidraw3"};
    HidLoggerDevice device{bus};
    LoggerState state;
    RecordingScreen screen;
    RecordingWindow window;
    LoggerEngine engine{
        state, device, {[] { return std::string("1.1.2027\t12:00:00"); }, [](int) { return 0; }}};
    milliseconds now{0};

    // The foreign device is added first, so taking simply the first entry on the bus would pick
    // the wrong one.
    Rig() {
        bus.addForeign(0x046D, 0xC52B, "/dev/hidraw0");
        bus.addRecorder(recorder);
        bus.addRecorder(second);
        engine.connectScreen(screen);
        engine.connectWindow(window);
        // Comes last, when the bus is filled and the window connected. This search is what fills
        // the device listing.
        engine.devicesChanged();
    }
    // The bus advances before the tick, so the tick finds the reports of its own step waiting. A
    // longer step leaves several reports for one tick: 500 ms brings 50. A time that is no
    // multiple of the step is rounded up to the next whole step.
    void run(milliseconds time, milliseconds step = milliseconds(10)) {
        for (milliseconds t{0}; t < time; t += step) {
            bus.advance(step);
            now += step;
            engine.tick(now);
        }
    }
};

TEST(LoggerReports, GainPackingAndInputLayout) {
    struct Case {
        std::array<uint8_t, 4> codes;
        bool run;
        uint8_t byte2, byte3;
    };
    // The run flag is the top bit of byte 2: 0x9B and 0xAD have it, while 0x37 and 0x7F do not.
    const Case cases[] = {
        {{27, 11, 29, 13}, false, 0x37, 0xC5},  // 30 V, 15 V, 6 V, 3 V
        {{13, 13, 13, 13}, true, 0x9B, 0xC3},   // all 3 V, running
        {{27, 27, 27, 27}, false, 0x7F, 0xC7},
        {{29, 29, 29, 13}, true, 0xAD, 0xC5},
    };
    for (const auto& c : cases) {
        const auto r = buildOutputReport(c.codes, c.run);
        EXPECT_EQ(Bytes(r.begin(), r.end()), (Bytes{0, 5, c.byte2, c.byte3, 0, 0, 0, 0, 0}))
            << int(c.codes[0]) << " " << c.run;
    }
    // Six bytes are one too few: a report needs the leading byte, two counter bytes and four
    // channels.
    EXPECT_FALSE(parseInputReport(Bytes{0, 1, 2, 3, 4, 5}));
    const auto in = parseInputReport(Bytes{0, 0x34, 0x12, 1, 2, 3, 255});
    ASSERT_TRUE(in);
    // The counter's low byte comes first, so 0x34, 0x12 reads as 0x1234.
    EXPECT_EQ(in->counter, 0x1234);
    EXPECT_EQ(in->raw, (std::array<uint8_t, 4>{1, 2, 3, 255}));
}

TEST(LoggerEngine, UsesTheFirstRecorderAmongOthersAndStartsWithTheRecordedSequence) {
    Rig rig;
    EXPECT_EQ(rig.state.deviceListing,
              (std::vector<std::string>{"Orvanta", "Recorder/Logger", "Device VID=2b47 PID=4476",
                                        "Orvanta", "Recorder/Logger", "Device VID=2b47 PID=4476"}));
    rig.engine.rangeClick(1, 11);
    // Drops what was written up to here, so the list below holds just the reports of the Run
    // click.
    rig.recorder.written.clear();
    rig.engine.runClick(true, rig.now);
    // Run sends the ranges twice and then the same report with the run bit: 0x77 + 0x80 = 0xF7.
    const Bytes ranges{0, 5, 0x77, 0xC7, 0, 0, 0, 0, 0};
    const Bytes running{0, 5, 0xF7, 0xC7, 0, 0, 0, 0, 0};
    EXPECT_EQ(rig.recorder.written, (std::vector<Bytes>{ranges, ranges, running}));
    EXPECT_TRUE(rig.second.written.empty());

    // A range change mid-run reaches the recorder with the run bit set.
    rig.run(milliseconds(100));
    // Were the report built without the run bit, a range change would halt the recorder in the
    // middle of a recording.
    rig.engine.rangeClick(3, 13);
    EXPECT_TRUE(rig.recorder.running());
    EXPECT_EQ(rig.recorder.ranges(), (std::array<double, 4>{30, 15, 30, 3}));

    rig.engine.runClick(false, rig.now);
    rig.run(milliseconds(10));
    EXPECT_FALSE(rig.recorder.running());
    EXPECT_FALSE(rig.state.recording);
}

// A single run stops without a click. 1701 samples of 10 ms take 17.01 s, so the 20 s given here
// leave ample time for a failure to stop to show.
TEST(LoggerEngine, SingleAtOneSecondTakes1701SamplesAndStopsItself) {
    Rig rig;
    rig.recorder.volts = {15, 7.5, 0, 30};
    rig.engine.singleClick(true, rig.now);
    rig.run(milliseconds(20000));
    EXPECT_FALSE(rig.state.recording);
    EXPECT_EQ(rig.state.samplesTaken, 1701);
    EXPECT_EQ(rig.state.traceEnd, 1701);
    EXPECT_EQ(rig.state.lastStep, 272);
    EXPECT_EQ(rig.screen.segments[0].back().second.x, kOriginX + 543);
    // Entries are stored upside down: 15 V of 30 V is 127.5 of 255, rounded to 128 and kept as 255
    // - 128 = 127. So 0 V is stored as 255 and full range as 0.
    EXPECT_EQ(rig.state.sampleData[0][1700], 255 - 128);
    EXPECT_EQ(rig.state.sampleData[2][5], 255);
    EXPECT_EQ(rig.state.sampleData[3][5], 0);
    // 255 also marks an empty entry, so on its own it cannot be told from 0 V; samplesTaken gives
    // the limit.
    EXPECT_EQ(rig.state.sampleData[0][1701], 255);  // past the record
    EXPECT_EQ(rig.state.elapsedText(), "0 hr  00 min  17 sec");
}

TEST(LoggerEngine, ReportsQueuedBeforeTheStartAreNotRecorded) {
    Rig rig;
    rig.recorder.volts = {30, 30, 30, 30};
    // These 50 waiting reports carry 30 V, which would be stored as 0. One of them taken after the
    // start would show up against the expected 255.
    rig.run(milliseconds(500));  // reports pile up while idle
    rig.recorder.volts = {0, 0, 0, 0};
    rig.engine.runClick(true, rig.now);
    rig.run(milliseconds(100));
    // Without a minimum the loop could pass by checking no sample.
    ASSERT_GT(rig.state.samplesTaken, 5);
    for (int i = 0; i < rig.state.samplesTaken; ++i)
        EXPECT_EQ(rig.state.sampleData[0][i], 255) << i;
}

// At 10 s/div a sample is due every 10 counter ticks. Of the first 100 reports one sets the
// starting counter, and the 99 ticks after it give 9 samples. After the jump the first report
// gives one sample and the next 99 ticks give 9 more.
TEST(LoggerEngine, CounterRulesTakeEveryIntervalAcrossWrapAndJumps) {
    Rig rig;
    rig.engine.timeDivClick("10s");
    rig.recorder.counter = 65500;
    rig.engine.runClick(true, rig.now);
    rig.run(milliseconds(1000));  // the counter wraps on the way
    EXPECT_EQ(rig.state.samplesTaken, 9);
    rig.recorder.jumpCounter(5000);  // a jump gives one sample, then the pace goes on
    rig.run(milliseconds(1000));
    EXPECT_EQ(rig.state.samplesTaken, 9 + 10);
    rig.recorder.sendShortReport();  // a short report carries nothing and harms nothing
    rig.run(milliseconds(1000));
    EXPECT_EQ(rig.state.samplesTaken, 29);
    EXPECT_TRUE(rig.state.recording);
}

// The first report after Run gives the last counter (65530); at 10 ticks a sample the report
// with counter 4 is the next one taken, though 4 - 65530 is negative, and then 14.
TEST(LoggerEngine, TheCounterWrapTakesTheSampleTenTicksOn) {
    Rig rig;
    rig.engine.timeDivClick("10s");
    ASSERT_EQ(rig.state.timeDiv->sampleInterval, 10);
    rig.recorder.counter = 65530;
    rig.engine.runClick(true, rig.now);
    // The simulated counter belongs to the next report to be sent, so this stops with that report
    // still to come.
    auto runUpTo = [&](uint16_t counter) {  // every report before `counter`
        for (int i = 0; i < 100 && rig.recorder.counter != counter; ++i) rig.run(milliseconds(10));
        ASSERT_EQ(rig.recorder.counter, counter);
    };
    runUpTo(4);
    EXPECT_EQ(rig.state.samplesTaken, 0);
    // The voltage is present for this one report, so the stored value tells exactly which report
    // was taken. A sample one tick early or late would read 0 V.
    rig.recorder.volts[0] = 10;  // the report with counter 4 carries it
    rig.run(milliseconds(10));
    EXPECT_EQ(rig.state.samplesTaken, 1);
    // 10 V of 30 V is 85 of 255, stored as 170.
    EXPECT_EQ(rig.state.sampleData[0][0], 255 - 85) << "10 V of 30 V";
    rig.recorder.volts[0] = 0;
    runUpTo(14);
    EXPECT_EQ(rig.state.samplesTaken, 1);
    rig.run(milliseconds(10));
    EXPECT_EQ(rig.state.samplesTaken, 2);
}

TEST(LoggerEngine, RunAfterAHiddenRowRecordsAtOneSecond) {
    Rig rig;
    // Set directly, past timeDivClick, because the row is one that Run must not record at; Run
    // replaces it with 1 s.
    rig.state.timeDiv = timeDivRow("0.5s");  // as an opened file leaves it
    rig.engine.runClick(true, rig.now);
    EXPECT_EQ(rig.state.recordedTimeDiv, "1s");
    rig.run(milliseconds(1000));
    // 100 reports minus the first, which only sets the starting counter.
    EXPECT_EQ(rig.state.samplesTaken, 99);
}

TEST(LoggerEngine, AStalledWindowLosesNoSample) {
    Rig rig;
    rig.engine.runClick(true, rig.now);
    rig.run(milliseconds(100));
    const auto before = rig.state.samplesTaken;
    // The bus advances without a tick, so 200 reports wait. The next tick adds one more and must
    // take all 201, which works because samples are paced by the recorder's counter and not by the
    // time of the tick.
    rig.bus.advance(milliseconds(2000));  // the window is busy for two seconds
    rig.run(milliseconds(10));
    EXPECT_EQ(rig.state.samplesTaken, before + 201);
    EXPECT_TRUE(rig.state.recording);
}

TEST(LoggerEngine, DeviceFaultsStopTheRecordingAndSaySo) {
    // The time in `within` is the latest moment at which the fault must have stopped the
    // recording.
    struct Case {
        const char* name;
        std::function<void(Rig&)> fault;
        std::string_view message;
        milliseconds within;
    };
    const Case cases[] = {
        {"silent", [](Rig& r) { r.recorder.setSilent(true); }, LoggerEngine::kSilentMessage,
         milliseconds(2000)},
        {"unplugged", [](Rig& r) { r.recorder.unplug(); }, LoggerEngine::kUnpluggedMessage,
         milliseconds(10)},
        {"write refused",
         [](Rig& r) {
             // The fault strikes at the next write, so a range click follows at once to cause one.
             r.recorder.failNextWrite();
             r.engine.rangeClick(0, 13);
         },
         LoggerEngine::kWriteFailedMessage, milliseconds(10)},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.engine.runClick(true, rig.now);
        rig.run(milliseconds(300));
        c.fault(rig);
        // Runs to 10 ms before the limit. The silent recorder must still be tolerated at 1990 ms.
        // For the other two cases this runs no tick at all, and as the fault may already have
        // stopped the recording, the check lets them through.
        rig.run(c.within - milliseconds(10));
        EXPECT_TRUE(rig.state.recording || c.within == milliseconds(10)) << c.name;
        rig.run(milliseconds(10));
        EXPECT_FALSE(rig.state.recording) << c.name;
        EXPECT_EQ(rig.state.status, "Stopped") << c.name;
        // Comparing the whole list also demands that the message appears once and is not repeated
        // by later ticks.
        EXPECT_EQ(rig.window.messages, std::vector<std::string>{std::string(c.message)}) << c.name;
    }
}

TEST(LoggerEngine, ReplugIsFoundAgainAndRecordsAgain) {
    Rig rig;
    // Both recorders have to go, or the engine could turn to the second one and ask nothing.
    rig.recorder.unplug();
    rig.second.unplug();
    rig.engine.devicesChanged();
    EXPECT_TRUE(rig.state.deviceListing.empty());
    rig.window.answer = false;
    rig.engine.runClick(true, rig.now);
    EXPECT_EQ(rig.window.questions.size(), 1u);
    EXPECT_FALSE(rig.state.recording);

    rig.recorder.replug();
    rig.engine.devicesChanged();
    rig.engine.runClick(true, rig.now);
    rig.run(milliseconds(200));
    EXPECT_GT(rig.state.samplesTaken, 10);
    // One opening belongs to the rig's start and one to the return, so the old connection was not
    // simply used again.
    EXPECT_EQ(rig.recorder.opens(), 2);
}

TEST(LoggerEngine, NoRecorderAnsweredYesRecordsTheDemo) {
    Rig rig;
    rig.recorder.unplug();
    rig.second.unplug();
    rig.engine.devicesChanged();
    rig.window.answer = true;
    // Chosen on purpose to be overruled, since the demo has to set 1 s by itself.
    rig.engine.timeDivClick("2s");
    rig.engine.runClick(true, rig.now);
    EXPECT_TRUE(rig.state.demoMode);
    EXPECT_EQ(rig.state.timeDiv->caption, "1s");  // the demo starts at 1 s and 3 V
    EXPECT_EQ(rig.state.rangeCaption(0), "3V");
    rig.run(milliseconds(1000));
    // The demo takes no report to set a starting counter, so 1000 ms give the full 100 samples,
    // where a recorder would give 99.
    EXPECT_EQ(rig.state.samplesTaken, 100);
    const auto& demo = rig.engine.demoTables();
    for (int i = 0; i < 100; ++i) EXPECT_EQ(rig.state.sampleData[0][i], demo.entry(0, i)) << i;
    // In demo mode the next Run asks nothing.
    rig.engine.runClick(false, rig.now);
    rig.engine.runClick(true, rig.now);
    EXPECT_TRUE(rig.state.recording);
    EXPECT_EQ(rig.window.questions.size(), 1u);
}

TEST(LoggerDemo, TablesHoldTheSignalsAtEachRange) {
    DemoTables demo;
    // The number source returns n - 1 here, unlike the 0 used by the rig, so the limits below hold
    // for this source.
    demo.build([](int n) { return n - 1; });
    demo.scale({13, 13, 13, 13});
    int high = 0, low = 255;
    for (int i = 0; i < kDemoEntries; ++i) {
        high = std::max<int>(high, demo.entry(0, i));
        low = std::min<int>(low, demo.entry(0, i));
    }
    EXPECT_EQ(high, 251);
    EXPECT_NEAR(low, 151, 2);
    EXPECT_EQ(demo.entry(3, 10), 22);
    EXPECT_EQ(demo.entry(3, 160), 55);
    demo.scale({27, 27, 27, 27});
    // The signal stays the same while the range grows tenfold. Entry 10 is 255 - 22 = 233 steps
    // high at 3 V, so about 23 at 30 V, stored as 232. Entry 160 goes from 200 steps to 20, stored
    // as 235.
    EXPECT_EQ(demo.entry(3, 10), 232);
    EXPECT_EQ(demo.entry(3, 160), 235);
}

TEST(LoggerEngine, DemoAtTwoSecondsStepsTheTablesByTwo) {
    Rig rig;
    rig.engine.demoModeClick(true);
    rig.engine.timeDivClick("2s");
    rig.engine.runClick(true, rig.now);
    rig.run(milliseconds(200));
    // At 2 s/div a sample lasts 20 ms, so 200 ms give 10. Each skips one table entry, which keeps
    // the demo signal at its true speed.
    EXPECT_EQ(rig.state.samplesTaken, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(rig.state.sampleData[3][i], rig.engine.demoTables().entry(3, 2 * i));
}

// Run past the screen's end: entry 1701 is stored, the elapsed time starts again (no autosave)
// and the live drawing starts again at the left edge; a stop then ends the stored traces at the
// last entry taken, the entries after it up to 1702 empty.
TEST(LoggerEngine, RunPastTheScreenEndStartsAgainAtTheLeftEdge) {
    Rig rig;
    rig.engine.demoModeClick(true);
    rig.engine.runClick(true, rig.now);
    // 1702 samples of 10 ms, just enough to store entry 1701 and start over.
    rig.run(milliseconds(17020));
    ASSERT_EQ(rig.state.samplesTaken, 1702);
    EXPECT_EQ(rig.state.sampleData[0][1701], rig.engine.demoTables().entry(0, 1701));
    EXPECT_EQ(rig.screen.liveStarts, 2);
    EXPECT_LT(rig.state.elapsedTicks, 100);
    // Cleared so that front() is a segment drawn after the restart and not the first one of the
    // whole run.
    rig.screen.segments[0].clear();
    rig.run(milliseconds(5000));
    ASSERT_FALSE(rig.screen.segments[0].empty());
    EXPECT_EQ(rig.screen.segments[0].front().first.x, kOriginX + 1);
    rig.engine.runClick(false, rig.now);
    const int end = rig.state.sampleIndex;
    EXPECT_GT(end, 400);
    EXPECT_EQ(rig.state.traceEnd, end);
    for (int c = 0; c < kChannels; ++c)
        for (int i = end; i <= kScreenSamples + 2; ++i)
            ASSERT_EQ(rig.state.sampleData[c][i], 255) << c << " " << i;
}

// Demo mode sets the four ranges to 3 V and the time/div to 1 s; "2s" after a 1 s recording
// shows it at half width without touching it; leaving demo mode clears the traces.
TEST(LoggerEngine, DemoModeSwitchesAndZoomLeaveTheRecordAlone) {
    Rig rig;
    // The range and the time/div are first moved away from the demo's values, so the checks below
    // prove that demo mode sets them.
    rig.engine.rangeClick(0, 27);
    rig.engine.timeDivClick("10s");
    rig.engine.demoModeClick(true);
    EXPECT_EQ(rig.state.rangeCodes, (std::array<uint8_t, kChannels>{13, 13, 13, 13}));
    EXPECT_EQ(rig.state.timeDiv->caption, "1s");
    rig.engine.runClick(true, rig.now);
    rig.run(milliseconds(1000));
    rig.engine.runClick(false, rig.now);
    const auto recorded = rig.state.sampleData;
    rig.engine.timeDivClick("2s");
    // Half the width means twice as many samples in each drawing step, while the stored entries
    // stay as they are.
    EXPECT_EQ(rig.state.stepSamples, 12.5);
    EXPECT_EQ(rig.state.sampleData, recorded);
    rig.engine.demoModeClick(false);
    for (const auto& channel : rig.state.sampleData)
        EXPECT_TRUE(
            std::all_of(channel.begin(), channel.end(), [](uint8_t e) { return e == 255; }));
}

TEST(LoggerEngine, AnAutosavedHourHoldsTheInputs) {
    testing::TempDir dir;
    Rig rig;
    rig.recorder.volts = {15, 3, 0, 30};
    const auto file = dir / "hour.txt";
    rig.engine.chooseAutosave(file);
    // Neither name exists until Run. During the recording rows go to the .part file, which takes
    // the chosen name at the stop.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(dir / "hour.txt.part"));  // choosing touches nothing
    rig.engine.runClick(true, rig.now);
    rig.run(milliseconds(3600 * 1000), milliseconds(500));
    rig.engine.runClick(false, rig.now);
    // One hour holds 360000 reports of 10 ms, and the first only sets the starting counter.
    EXPECT_EQ(rig.state.rowCount, 360000 - 1);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(dir / "hour.txt.part"));

    auto read = recorder::RecorderDataFile::read(recorder::loggerRecorderProfile(), file);
    ASSERT_TRUE(std::holds_alternative<recorder::RecorderFileRead>(read));
    const auto& page = std::get<recorder::RecorderFileRead>(read).page;
    for (int i = 0; i < 1700; ++i) {
        ASSERT_EQ(page.entries[0][i], 255 - 128) << i;
        ASSERT_EQ(page.entries[3][i], 0) << i;
    }
    std::ifstream in(file);
    std::string line;
    // Reads past the 12 header lines, so `line` ends up holding row 0.
    for (int i = 0; i < 13; ++i) std::getline(in, line);
    // The row holds upright counts, not the inverted entries of the state, and its voltages are
    // computed back from them. 3 V of 30 V is 25.5, rounded to 26, and 26 / 255 * 30 = 3.059.
    EXPECT_EQ(line, "0\t128\t26\t0\t255\t0.00\t15.059\t3.059\t0.000\t30.000\r");
}

// The disk fills during an autosave (a file-size limit in a child process): the autosave ends
// with one message naming the file that keeps the rows, the recording goes on, and the file
// opens with the rows written before the failure.
TEST(LoggerEngine, AFullDiskEndsTheAutosaveButNotTheRecording) {
    testing::TempDir dir;
    const auto file = dir / "full.txt";
    // The size limit applies to a whole process, so a child takes it and the other tests keep
    // writing freely. Ignoring SIGXFSZ makes a write past the limit return an error instead of
    // killing the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{20000, 20000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Rig rig;
        rig.recorder.volts = {15, 3, 0, 30};
        rig.engine.chooseAutosave(file);
        rig.engine.runClick(true, rig.now);
        rig.run(milliseconds(10000), milliseconds(100));
        // The child reports through its exit code, since a failed EXPECT there would not reach the
        // parent. The state is read before the stop below, because the recording must still be
        // going after the autosave ended.
        const bool ok = rig.state.recording && rig.state.samplesTaken > 900 &&
                        rig.window.messages.size() == 1 &&
                        rig.window.messages[0].find("full.txt.part") != std::string::npos &&
                        rig.window.messages[0].find("keeps the rows") != std::string::npos &&
                        !rig.engine.autosaving();
        // The exit that follows skips destructors, so the child does not touch the temporary
        // folder that the parent is about to read.
        rig.engine.runClick(false, rig.now);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    // Waiting here guarantees that the child has finished with the file before it is opened below.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    auto read =
        recorder::RecorderDataFile::read(recorder::loggerRecorderProfile(), dir / "full.txt.part");
    ASSERT_TRUE(std::holds_alternative<recorder::RecorderFileRead>(read));
    const auto& page = std::get<recorder::RecorderFileRead>(read).page;
    // 20000 bytes at not quite 50 bytes a row hold about 400 rows, well short of the 999 samples
    // taken. The wide limits allow for rows lost in the last failed write.
    EXPECT_GT(page.recorded, 200);
    EXPECT_LT(page.recorded, 1000);
    for (int i = 0; i < page.recorded; ++i) ASSERT_EQ(page.entries[0][i], 255 - 128) << i;
}

}  // namespace
}  // namespace vaskoria::logger

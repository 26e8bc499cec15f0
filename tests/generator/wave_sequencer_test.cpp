// The wave sequencer's steps on a recording generator panel, in simulated time.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "generator/core/wave_sequencer.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

// Short names for the expected call lists. The switch has no default, so a compiler can warn when
// a range is added without a name.
std::string rangeName(SequencerPort::FrequencyRange range) {
    using R = SequencerPort::FrequencyRange;
    switch (range) {
        case R::R2M:
            return "2M";
        case R::R100k:
            return "100k";
        case R::R10k:
            return "10k";
        case R::R1k:
            return "1k";
        case R::R100:
            return "100";
        case R::R10:
            return "10";
        case R::R1:
            return "1";
        case R::R0_1:
            return "0.1";
    }
    // Reached only with a value outside the enumeration.
    return "?";
}

// Records every operation the sequencer presses, in order.
class RecordingPanel final : public SequencerPort {
  public:
    Calls calls;
    // Kept apart from calls, so a warning does not shift the positions that the tests index.
    Calls warnings;
    bool autoOffset = false;
    bool peakOffset = false;
    bool fileLoads = true;
    std::function<void()> onApply;  // runs inside Timer8Timer, as the panel's upload wait would

    void setScopeRunSingleEnabled(bool on) override { add(on ? "scope on" : "scope off"); }
    void showWarning(std::string_view text) override { warnings.emplace_back(text); }
    bool autoOffsetOn() const override { return autoOffset; }
    // A click toggles, as on a real button. The sequencer must therefore ask autoOffsetOn() first:
    // a click with the mode already off would switch it on.
    void GroundFixedNegativePeak1Click() override {
        autoOffset = !autoOffset;
        add("auto offset");
    }
    bool peakOffsetOn() const override { return peakOffset; }
    void FixedNegativePeak1Click() override {
        peakOffset = !peakOffset;
        add("peak offset");
    }
    void releaseWaveformButtons() override { add("release"); }
    void pressWaveform(Waveform w) override {
        add(w == Waveform::Sine ? "sine" : w == Waveform::Square ? "square" : "triangle");
    }
    void pressRange(FrequencyRange range) override { add("range " + rangeName(range)); }
    void set_fg(const GeneratorPanelPort::SetFg& values) override {
        // The stream's default format drops trailing zeros, so 400.0 is recorded as "400" and the
        // expected texts stay short.
        std::ostringstream text;
        text << "set_fg " << values.frequency << ' ' << values.offset << ' ' << values.amplitude;
        add(text.str());
    }
    void setGenOutputOff(bool off) override { add(off ? "output off" : "output on"); }
    void Disable() override { add("Disable"); }
    void Timer8Timer() override {
        // Recorded before onApply runs, so whatever the nested events cause stands after "apply"
        // in the list.
        add("apply");
        if (onApply) onApply();
    }
    void setSequenceLibFile(const std::string& path) override { add("lib " + path); }
    bool file3_count() override {
        add("file3_count");
        // The result decides the next call: the sequencer selects the library waveform only when
        // the file has loaded.
        return fileLoads;
    }
    void selectLibraryWaveform() override { add("library waveform"); }

    void add(std::string call) { calls.push_back(std::move(call)); }
    long count(const std::string& call) const {
        return std::count(calls.begin(), calls.end(), call);
    }
};

struct Rig {
    testing::TempDir dir;
    RecordingPanel panel;
    testing::FakeEventPump pump;
    // Declared last, because it is built on the panel, the pump and the folder names.
    WaveSequencer sequencer{panel, pump, {dir / "user", dir / "program"}};

    Rig() {
        std::filesystem::create_directories(dir / "user");
        std::filesystem::create_directories(dir / "program");
        testing::writeFile(dir / "user" / "burst01.lib", "0\r\n255\r\n");
        // Lies in the parent of both library folders. "../secret.lib" thus names a file that
        // exists, and refusing it cannot be mistaken for a missing file.
        testing::writeFile(dir / "secret.lib", "0\r\n255\r\n");
        // Writes each run of the event loop into the same list, which makes visible where between
        // the panel's operations events can come in.
        pump.onStep = [this] { panel.add("events"); };
    }
    void start(std::vector<std::string> table, bool repeat = false) {
        sequencer.setTable(std::move(table));
        sequencer.setRepeat(repeat);
        // run() only starts the step timer. The first line is carried out by the tick that
        // completes the first 50 ms.
        sequencer.run();
    }
    // The calls of the next tick.
    Calls tick(WaveSequencer::Ms elapsed) {
        // Only the calls of this tick are returned; those of earlier ticks are lost.
        panel.calls.clear();
        sequencer.tick(elapsed);
        return panel.calls;
    }
};

// What the end of a sequence does to the panel: the output goes off and the generator is disabled,
// and the oscilloscope's buttons are enabled again last.
const Calls kEnd = {"scope off", "release", "output off", "Disable", "scope on"};

TEST(WaveSequencer, StepsDriveThePanel) {
    struct Case {
        std::string line;
        Calls calls;  // between "scope off" and "scope on"
        WaveSequencer::Ms interval;
        bool waits;  // shows "Next Step"
    };
    // The rows also show the limits: offset stays within -5 to 5, amplitude within 0.1 to 10.
    // 5000000 Hz becomes 2000 on the "2M" range and 15000 Hz becomes 15 on "100k", so these two
    // take thousandths of the value. Functions 0 and 9 press no waveform button and so release
    // none. Time 0 leaves the interval at 50 ms with the timer stopped.
    const Case cases[] = {
        // 125.5 Hz lies in the "1k" range (100 Hz and up).
        {"1\t125.5\t-4.5\t7.5\t10",
         {"release", "output off", "Disable", "range 1k", "set_fg 125.5 -4.5 7.5", "output on",
          "sine", "events", "apply"},
         10000ms,
         false},
        {"2\t5000000\t0\t5\t0.5",
         {"release", "output off", "Disable", "range 2M", "set_fg 2000 0 5", "output on", "square",
          "events", "apply"},
         500ms,
         false},
        {"3\t0.005\t9\t20\t0",
         {"release", "output off", "Disable", "range 0.1", "set_fg 10 5 10", "output on",
          "triangle", "events", "apply"},
         50ms,
         true},
        {"0\t700\t0\t7\t10",
         {"range 1k", "set_fg 700 0 7", "output on", "events", "apply"},
         10000ms,
         false},
        {"9\t15000\t-7\t0\t2",
         {"range 100k", "set_fg 15 -5 0.1", "output on", "events", "apply"},
         2000ms,
         false},
        {"4\t400\t0\t8\t10\tburst01.lib",
         {"range 1k", "set_fg 400 0 8", "output on", "lib {user}/burst01.lib", "file3_count",
          "library waveform", "events", "apply", "events", "apply"},
         10000ms,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Rig rig;
        rig.start({c.line});
        Calls expected = {"scope off"};
        // Taken by copy, since the placeholder {user} is replaced by the folder of this rig, which
        // is known only now.
        for (std::string call : c.calls) {
            if (auto at = call.find("{user}"); at != std::string::npos)
                call.replace(at, 6, (rig.dir / "user").string());
            expected.push_back(call);
        }
        expected.push_back("scope on");
        EXPECT_EQ(rig.tick(50ms), expected);
        EXPECT_EQ(rig.sequencer.stepTimerRunning(), !c.waits);
        EXPECT_EQ(rig.sequencer.stepInterval(), c.interval);
        EXPECT_EQ(rig.sequencer.display().nextStepVisible, c.waits);
        EXPECT_TRUE(rig.panel.warnings.empty());
    }
}

TEST(WaveSequencer, OffsetModesAreSwitchedOffFirst) {
    Rig rig;
    // Both modes start switched on, so each must be clicked exactly once, before anything else is
    // set.
    rig.panel.autoOffset = rig.panel.peakOffset = true;
    rig.start({"0\t700\t0\t7\t10"});
    const Calls calls = rig.tick(50ms);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(Calls(calls.begin(), calls.begin() + 3),
              (Calls{"scope off", "auto offset", "peak offset"}));
}

TEST(WaveSequencer, LibraryNamesStayInTheLibraryFolders) {
    // The panel is never given a file name and file3_count is not called. The frequency and the
    // levels are still set, and the step is applied over the waveform that was there before.
    const Calls fallBack = {"scope off", "range 1k", "set_fg 400 0 8", "output on",
                            "apply",     "events",   "apply",          "scope on"};
    for (const char* name :
         {"../secret.lib", "/etc/passwd", "user/burst01.lib", "missing.lib", ""}) {
        SCOPED_TRACE(name);
        Rig rig;
        rig.start({std::string("4\t400\t0\t8\t10\t") + name});
        EXPECT_EQ(rig.tick(50ms), fallBack);
    }
    // A file that does not load is applied over the previous waveform.
    Rig rig;
    rig.panel.fileLoads = false;
    rig.start({"4\t400\t0\t8\t10\tburst01.lib"});
    const Calls calls = rig.tick(50ms);
    // The first five calls end with "lib" and the path, which depends on the temporary folder, so
    // the comparison starts behind them. "library waveform" is missing because the file did not
    // load.
    EXPECT_EQ(Calls(calls.begin() + 5, calls.end()),
              (Calls{"file3_count", "apply", "events", "apply", "scope on"}));
}

TEST(WaveSequencer, TimedStepsAndCountdown) {
    Rig rig;
    rig.start({"1\t100\t0\t5\t2", "2\t100\t0\t5\t1", "", "3\t100\t0\t5\t1"});
    // One millisecond short of the first step. Elapsed time adds up over ticks, so the next single
    // millisecond completes the 50.
    EXPECT_EQ(rig.tick(49ms), Calls{});
    rig.tick(1ms);
    EXPECT_EQ(rig.panel.count("sine"), 1);
    EXPECT_EQ(rig.sequencer.display().readouts,
              (std::array<std::string, 5>{"1", "100", "0", "5", "2"}));
    EXPECT_EQ(rig.sequencer.display().countdown, 2);
    EXPECT_FALSE(rig.sequencer.display().runEnabled);
    rig.tick(999ms);
    // The countdown falls only when a full second has passed, 999 ms are not enough.
    EXPECT_EQ(rig.sequencer.display().countdown, 2);
    rig.tick(1ms);
    EXPECT_EQ(rig.sequencer.display().countdown, 1);
    EXPECT_EQ(rig.sequencer.display().readouts[4], "1");
    EXPECT_EQ(rig.tick(999ms), Calls{});
    // Element 7 is the waveform in the steps of functions 1 to 3: "scope off", release, output
    // off, Disable, range, set_fg and output on come before it.
    EXPECT_EQ(rig.tick(1ms)[7], "square");
    // The empty line ends the table; the line after it is never reached.
    EXPECT_EQ(rig.tick(1000ms), kEnd);
    EXPECT_EQ(rig.sequencer.display().readouts[0], "0");
    EXPECT_TRUE(rig.sequencer.display().runEnabled);
    EXPECT_FALSE(rig.sequencer.stepTimerRunning());
    // The index of the empty line, counted from 0: the table ended there and not behind its last
    // line.
    EXPECT_EQ(rig.sequencer.lineIndex(), 2u);
}

TEST(WaveSequencer, TimeZeroWaitsForNextStep) {
    Rig rig;
    rig.start({"1\t100\t0\t5\t0", "2\t100\t0\t5\t0"});
    rig.tick(50ms);
    EXPECT_TRUE(rig.sequencer.display().nextStepVisible);
    // A whole minute passes without a call, because the step timer is stopped while the step
    // waits.
    EXPECT_EQ(rig.tick(60000ms), Calls{});
    rig.sequencer.nextStep();
    rig.sequencer.nextStep();  // a second press while the timer runs changes nothing
    EXPECT_EQ(rig.tick(50ms)[7], "square");
    rig.sequencer.nextStep();
    // No line is left, so the press leads to the end of the sequence.
    EXPECT_EQ(rig.tick(50ms), kEnd);
}

TEST(WaveSequencer, RepeatAndTheEndOfTheTable) {
    struct Case {
        const char* name;
        std::vector<std::string> table;
        bool repeat;
        int steps;  // sine steps applied over 3 ticks of a second
        Calls warnings;
        bool ended;
    };
    const std::string step = "1\t100\t0\t5\t1";
    const Case cases[] = {
        {"without repeat the table ends", {step, "end"}, false, 1, {}, true},
        {"repeat starts again", {step, "end"}, true, 3, {}, false},
        {"a short first line ends even with repeat", {"end", step}, true, 0, {}, true},
        {"a missing tab is reported, then repeat starts again",
         {step, "1 100 0 5 1"},
         true,
         3,
         {"Missing data or missing separator (Tab) on the line 2 of the input data.",
          "Missing data or missing separator (Tab) on the line 2 of the input data."},
         false},
        {"a number error ends the sequence",
         {step, "1\t100\tx\t5\t1", step},
         true,
         1,
         {"Error on line 2 of the input data."},
         true},
        {"a huge time is a number error",
         {"1\t100\t0\t5\t1e300"},
         false,
         0,
         {"Error on line 1 of the input data."},
         true},
        // Starting again would only repeat the warning for ever.
        {"repeat without any step ends",
         {"1 100 0 5 1", step},
         true,
         0,
         {"Missing data or missing separator (Tab) on the line 1 of the input data."},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.start(c.table, c.repeat);
        long sines = 0;
        for (auto elapsed : {50ms, 1000ms, 1000ms}) {
            const Calls calls = rig.tick(elapsed);
            sines += std::count(calls.begin(), calls.end(), "sine");
        }
        EXPECT_EQ(sines, c.steps);
        EXPECT_EQ(rig.panel.warnings, c.warnings);
        // The Run button and the step timer show the same fact from two sides: a sequence is
        // either ended with Run enabled or still going with the timer on.
        EXPECT_EQ(rig.sequencer.display().runEnabled, c.ended);
        EXPECT_EQ(rig.sequencer.stepTimerRunning(), !c.ended);
    }
}

TEST(WaveSequencer, ExitAndCloseEndTheSequence) {
    Rig rig;
    rig.start({"1\t100\t0\t5\t100"});
    rig.tick(50ms);
    rig.sequencer.exit();
    // The step has 100 seconds, but after exit() the next 50 ms are enough to end the sequence.
    EXPECT_EQ(rig.tick(50ms), kEnd);
    EXPECT_TRUE(rig.sequencer.stopped());

    // Running again after an exit must clear the stop, otherwise the next tick would only repeat
    // the end.
    rig.start({"1\t100\t0\t5\t100"});
    rig.tick(50ms);
    rig.panel.calls.clear();
    // Unlike exit(), close() switches the panel off before it returns, with no tick to follow.
    rig.sequencer.close();
    EXPECT_EQ(rig.panel.calls, kEnd);
    EXPECT_FALSE(rig.sequencer.stepTimerRunning());
}

TEST(WaveSequencer, AStepNeverStartsInsideAnother) {
    Rig rig;
    // Events that run while the panel applies deliver timer ticks and an "Exit".
    rig.panel.onApply = [&rig] {
        // 5000 ms would be enough for the next step, but a tick that arrives while a step is under
        // way must do nothing.
        rig.sequencer.tick(5000ms);
        rig.sequencer.exit();
        rig.sequencer.close();
    };
    rig.start({"1\t100\t0\t5\t0", "2\t100\t0\t5\t0"});
    const Calls first = rig.tick(50ms);
    // Exactly one "scope off" shows that neither the nested tick nor the nested close touched the
    // panel. A close carried out inside the step would have added a second.
    EXPECT_EQ(std::count(first.begin(), first.end(), "scope off"), 1);
    EXPECT_EQ(first.back(), "scope on");
    EXPECT_EQ(rig.panel.count("square"), 0);
    // Stopped during a step that would wait: the next tick ends the sequence.
    EXPECT_TRUE(rig.sequencer.stepTimerRunning());
    EXPECT_EQ(rig.tick(50ms), kEnd);
}

TEST(WaveSequencer, SerialLines) {
    Rig rig;
    // Set before the start, because in this mode the table handed to start() is discarded and
    // lines come only through receive().
    rig.sequencer.setSerialMode(true);
    rig.sequencer.setRepeat(true);  // has no effect on a serial sequence
    rig.start({"old line\t1\t2\t3\t4"});
    EXPECT_TRUE(rig.sequencer.table().empty());
    // Nothing received yet: the output goes off and the sequence waits for lines.
    EXPECT_EQ(rig.tick(50ms), kEnd);
    // Run stays disabled: the panel is off, but the sequence is still active and waiting for
    // lines.
    EXPECT_FALSE(rig.sequencer.display().runEnabled);

    // Half a line. It is kept until its end arrives, and the step timer does not start for it. The
    // next piece completes it to five fields with time 0.
    rig.sequencer.receive("1\t1000\t0\t5");
    EXPECT_FALSE(rig.sequencer.stepTimerRunning());
    rig.sequencer.receive("\t0\r\n");
    EXPECT_EQ(rig.tick(50ms)[7], "sine");
    // Time 0: no "Next Step", the next line goes on.
    EXPECT_FALSE(rig.sequencer.display().nextStepVisible);
    EXPECT_EQ(rig.tick(60000ms), Calls{});
    rig.sequencer.receive("2\t1000\t0\t5\t1\r\n4\t400\t0\t8\t0\t../secret.lib\r\n");
    EXPECT_EQ(rig.tick(50ms)[7], "square");
    const Calls library = rig.tick(1000ms);
    // Names received over the serial line are held to the same library folders as names from a
    // file.
    EXPECT_EQ(std::count(library.begin(), library.end(), "file3_count"), 0);
    // The table is used up after a timed step: output off, the table starts afresh.
    rig.sequencer.receive("3\t1000\t0\t5\t1\r");
    EXPECT_EQ(rig.tick(50ms)[7], "triangle");
    EXPECT_EQ(rig.tick(1000ms), kEnd);
    EXPECT_TRUE(rig.sequencer.table().empty());
    // With the table emptied and the index back at 0, the next line received is again the first
    // one.
    EXPECT_EQ(rig.sequencer.lineIndex(), 0u);
}

TEST(WaveSequencer, SerialTableStaysBounded) {
    Rig rig;
    rig.sequencer.setSerialMode(true);
    rig.start({});
    std::string flood;
    // More lines than the table keeps, in one piece. Those beyond kSerialTableMax are not stored.
    for (int i = 0; i < 3000; ++i) flood += "0\t1000\t0\t5\t100\r";
    rig.sequencer.receive(flood);
    EXPECT_EQ(rig.sequencer.table().size(), kSerialTableMax);
    rig.tick(50ms);
    // The first line ran at 50 ms and its time of 100 seconds is now over, so the second runs as
    // well.
    rig.tick(100000ms);  // two lines applied
    rig.sequencer.receive(flood);
    // Lines already applied make way for new ones, and the index moves back to 0 with them. The
    // table therefore never grows beyond its limit however long the peer goes on sending.
    EXPECT_EQ(rig.sequencer.table().size(), kSerialTableMax);
    EXPECT_EQ(rig.sequencer.lineIndex(), 0u);
}

}  // namespace
}  // namespace vaskoria

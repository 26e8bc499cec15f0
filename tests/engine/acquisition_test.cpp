// Run and Single acquisition against the simulated instrument, and in demo mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/acquisition.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/front_panel.h"
#include "tests/support/scope_rig.h"

namespace vaskoria {
namespace {

using testing::ScopeRig;
using testing::SimMessage;
using testing::SimSignal;

// Records what acquisition asks of the views, and the status texts shown.
class RecordingView : public AcquisitionPort {
  public:
    // One list for the calls of every method, so a test can compare their order and not just their
    // number.
    std::vector<std::string> calls;
    std::vector<std::string> statuses;
    // Runs inside SaveShareData, in the middle of a capture. Tests use it to act where no code of
    // theirs would otherwise get control, such as within a blocking Run.
    std::function<void()> onPublish;
    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    void putsataanko() override { calls.push_back("putsataanko"); }
    void poisto() override { calls.push_back("poisto"); }
    void piirrot() override { calls.push_back("piirrot"); }
    void rms_out() override { calls.push_back("rms_out"); }
    void measure() override { calls.push_back("measure"); }
    void spectrumCapture(bool continuous) override {
        calls.push_back(continuous ? "spectrum run" : "spectrum single");
    }
    void SaveShareData() override {
        calls.push_back("SaveShareData");
        if (onPublish) onPublish();
    }
    void showDemoSetName(std::string_view name) override { calls.push_back(std::string(name)); }
};

// Constant levels make a sample recognisable by its value alone, whatever its position: with (200,
// 40), a 200 in the frame came from CH1 and a 40 from CH2.
SimSignal flatSignal(uint8_t ch1, uint8_t ch2) {
    SimSignal s;
    s.ch1.assign(4096, ch1);
    s.ch2.assign(4096, ch2);
    return s;
}

// Bit 13 of the second word: 0x2000 gives true, 0xDFFF gives false.
bool startBitOf(const SimMessage& m) {
    return (m.words[1] >> 13) & 1;
}

// Drives the Run and Single machines by hand. No real timer exists here: a press calls the click
// handler, and the tick helpers call the timer handlers while the state says the timer is enabled.
// A test therefore decides exactly how far a machine gets before it looks at the state, the view's
// records or the messages the simulated scope received.
class AcquisitionTest : public ::testing::Test {
  protected:
    AcquisitionTest()
        : buffers(std::make_unique<CaptureBuffers>()),
          panel(dqu7700Profile(), rig.state, rig.device, rig.pump),
          acquisition(rig.state, *buffers, rig.device, panel, rig.pump) {
        acquisition.addView(view);
        // The listener hears of every control by name. Reading the Label3 caption at each notice
        // keeps the whole sequence of status texts, where a look at the end would show just the
        // last one.
        panel.controls().addListener([this](std::string_view name) {
            if (name == "Label3") view.statuses.push_back(panel.controls().caption("Label3"));
        });
    }
    // Connecting sends messages of its own; they are cleared so that a test counts just what
    // acquisition sends.
    void SetUp() override {
        ASSERT_TRUE(rig.connect());
        rig.scope.setSignal(flatSignal(200, 40));
        rig.scope.clearMessages();
    }

    ScopeState& state() { return rig.state; }
    // The handler takes no argument, so the button's position has to be set before the call, as
    // after a real click.
    void pressRun(bool down) {
        panel.controls().setDown("SpeedButtonRun", down);
        acquisition.SpeedButtonRunClick();
    }
    void pressSingle(bool down) {
        panel.controls().setDown("SpeedButtonSingle", down);
        acquisition.SpeedButtonSingleClick();
    }
    // Forwards Run ticks as the window's 20 ms timer would while it is enabled.
    void runTicks(int n) {
        // The flag is read again before each tick, so n is an upper limit: a machine that switches
        // its timer off gets no further ticks.
        for (int i = 0; i < n && state().acquisition.FastTimer1Enabled; ++i)
            acquisition.FastTimer1Timer();
    }
    void singleTicks(int n) {
        for (int i = 0; i < n && state().acquisition.FastTimer2Enabled; ++i)
            acquisition.FastTimer2Timer();
    }
    // Used by the tests that expect trigger correction or the trigger status texts.
    void triggerOn() {
        state().panel.TriggerOffCode = kTriggerOn;
        state().panel.TriggerLevel = 100;
    }

    // The panel and acquisition keep working with the rig's state, device and pump and with the
    // buffers, so those are declared first.
    ScopeRig rig;
    std::unique_ptr<CaptureBuffers> buffers;
    FrontPanel panel;
    Acquisition acquisition;
    RecordingView view;
};

// Holding the trigger splits the machine's work in two: arming and polling first, then one tick
// that does everything a finished capture needs.
TEST_F(AcquisitionTest, RunArmsReadsStoresAndRearmsInOrder) {
    rig.scope.holdTrigger(true);
    pressRun(true);
    EXPECT_TRUE(state().acquisition.FastTimer1Enabled);
    runTicks(3);  // arms, then polls: nothing triggered yet
    EXPECT_TRUE(rig.scope.armed());
    EXPECT_EQ(state().panel.AcquisitionIdle, 0);
    EXPECT_EQ(view.count("piirrot"), 0);
    EXPECT_EQ(view.statuses.back(), "Running");

    rig.scope.holdTrigger(false);  // the capture arrives
    // Both records are emptied so that the checks below see the completing tick and nothing of the
    // arming.
    view.calls.clear();
    rig.scope.clearMessages();
    runTicks(1);
    // The frame starts with CH2, and CH1 follows from kCh1Offset; hence 40 at index 0 and 200 at
    // the last CH1 sample.
    EXPECT_EQ(buffers->frame()[0], 40);
    EXPECT_EQ(buffers->frame()[kCh1Offset + 4095], 200);
    EXPECT_EQ(buffers->history().at(kCh1Offset, 0), 200);
    EXPECT_EQ(state().panel.HistoryCount, 1);
    // The old traces are erased before the new ones are drawn, and the data is published before
    // the drawing.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"poisto", "rms_out", "measure", "SaveShareData",
                                                    "piirrot"}));
    // End of the capture (bit 15 high), then the re-arm: start bit low, then high.
    const auto& messages = rig.scope.messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_TRUE(startBitOf(messages[0]));
    EXPECT_FALSE(startBitOf(messages[1]));
    EXPECT_TRUE(startBitOf(messages[2]));
    // The held capture is the first. The trigger is free now, so the re-arm in the same tick
    // already brings the second.
    EXPECT_EQ(rig.scope.capturesSent(), 2) << "re-armed: the next capture is on its way";
    EXPECT_EQ(state().acquisition.RunState, 1);

    runTicks(5);
    EXPECT_GE(state().panel.HistoryCount, 3) << "Run keeps capturing";
}

TEST_F(AcquisitionTest, TriggerCorrectionComesBetweenTheReadAndTheRearm) {
    triggerOn();
    rig.scope.setSignal(flatSignal(160, 40));  // 5 above the target 155: correct upward
    int published = 0;
    std::vector<SimMessage::Kind> sixth;
    view.onPublish = [&] {
        // Clearing at the fifth publication and copying at the sixth leaves exactly the messages
        // sent between the two. The copy is made inside the callback because more messages may
        // follow before Run ends.
        if (++published == 5) rig.scope.clearMessages();
        if (published == 6) {
            for (const auto& m : rig.scope.messages()) sixth.push_back(m.kind);
            state().panel.StopRun = 1;
        }
    };
    pressRun(true);
    // Twenty ticks are more than needed; the stop request at the sixth publication ends the run
    // earlier.
    runTicks(20);
    // The first capture takes note of the source and edge; captures 2..6 make one pass.
    using K = SimMessage::Kind;
    EXPECT_EQ(sixth, (std::vector<K>{K::LongControl, K::Dac, K::Dac, K::Dac, K::LongControl,
                                     K::LongControl, K::LongControl, K::LongControl}));
    EXPECT_EQ(state().capture.TrigCorrCh1Rising, 1);
}

TEST_F(AcquisitionTest, SilentTriggerShowsTheWaitAndStopEndsRun) {
    triggerOn();
    rig.scope.holdTrigger(true);
    pressRun(true);
    runTicks(2);
    EXPECT_TRUE(state().acquisition.Timer2Enabled);
    for (int s = 0; s < 3; ++s) {
        // Timer2 is called directly, once for each simulated second: 50 ticks of 20 ms make 1000
        // ms. By the third call the waiting text is shown and Timer2 has switched itself off.
        acquisition.Timer2Timer();
        runTicks(50);  // one second of 20 ms ticks
    }
    EXPECT_EQ(view.statuses.back(), "Waiting for trigger");
    EXPECT_FALSE(state().acquisition.Timer2Enabled);
    EXPECT_TRUE(state().acquisition.FastTimer1Enabled) << "still polling";

    rig.scope.holdTrigger(false);
    // One tick is enough to take the capture and put the status back, although Timer2 is already
    // off.
    runTicks(1);
    EXPECT_EQ(view.statuses.back(), "Running");

    // Another window asks Run to stop.
    state().panel.StopRun = 1;
    // Setting StopRun is just a request. The machine acts on it in a tick, so some ticks have to
    // follow.
    runTicks(3);
    EXPECT_FALSE(state().acquisition.FastTimer1Enabled);
}

TEST_F(AcquisitionTest, ReleasingRunStopsAndRestoresTheHistorySlider) {
    pressRun(true);
    EXPECT_FALSE(panel.controls().enabled("SpeedButtonSingle"));
    runTicks(4);
    pressRun(false);
    EXPECT_EQ(state().acquisition.RunState, 5);
    EXPECT_EQ(state().panel.AcquisitionIdle, 1);
    EXPECT_EQ(state().panel.StopRun, 1);
    EXPECT_EQ(view.statuses.back(), "Stopped");
    EXPECT_TRUE(panel.controls().enabled("SpeedButtonSingle"));
    EXPECT_TRUE(panel.controls().enabled("ScrollBar1"));
    EXPECT_EQ(panel.controls().position("ScrollBar1"), 1000);
    // Called directly, because runTicks would skip a disabled timer. A late tick must not start
    // the machine again.
    acquisition.FastTimer1Timer();  // a tick already queued
    EXPECT_FALSE(state().acquisition.FastTimer1Enabled);
}

TEST_F(AcquisitionTest, ReadoutsFollowEverySixthCaptureAtFastTimeBases) {
    // Counting from 0, the first readout falls on the sixth capture, which is what the integer
    // division below expects: 12 captures give 2 readouts, and so do 13.
    state().acquisition.ReadoutCounter = 0;
    pressRun(true);
    runTicks(2 + 12 * 2);
    const int captures = view.count("piirrot");
    EXPECT_EQ(view.count("rms_out"), captures / 6);

    view.calls.clear();
    // The unit is 10 ns, so 2000000 is 20 ms. At this speed readouts come with every capture, so
    // the two counts must match.
    state().panel.TimeDiv10ns = 2000000;  // 20 ms/div
    runTicks(10);
    EXPECT_EQ(view.count("rms_out"), view.count("piirrot"));
}

TEST_F(AcquisitionTest, SingleArmsOnceAndDoesNotRearm) {
    rig.scope.holdTrigger(true);
    pressSingle(true);
    EXPECT_EQ(state().panel.AcquisitionIdle, 0);
    EXPECT_EQ(state().panel.StopSingle, 0);
    singleTicks(4);
    EXPECT_EQ(view.statuses.back(), "Acquiring data");

    // Emptied after the arming, so the empty list checked below proves that completing a Single
    // sends nothing, unlike a Run capture, which sends three messages.
    rig.scope.clearMessages();
    rig.scope.holdTrigger(false);
    // Ten ticks leave room for a wrong re-arm to show up as a second capture.
    singleTicks(10);
    EXPECT_EQ(view.statuses.back(), "Ready");
    EXPECT_EQ(buffers->frame()[kCh1Offset], 200);
    EXPECT_EQ(rig.scope.capturesSent(), 1);
    EXPECT_TRUE(rig.scope.messages().empty()) << "no trigger correction and no re-arm";
    EXPECT_EQ(state().acquisition.SingleState, 5);
    EXPECT_FALSE(state().acquisition.FastTimer2Enabled);
    EXPECT_FALSE(panel.controls().down("SpeedButtonSingle"));
    EXPECT_EQ(state().panel.AcquisitionIdle, 1);
}

TEST_F(AcquisitionTest, SingleWithTheTriggerOnShowsWaitingThenTrigged) {
    triggerOn();
    pressSingle(true);
    singleTicks(3);
    // The whole list is compared, so a "Ready" or a repeated text would fail too.
    EXPECT_EQ(view.statuses, (std::vector<std::string>{"Waiting for trigger", "Trigged"}));
}

TEST_F(AcquisitionTest, CancelledSingleLeavesAcquisitionIdle) {
    rig.scope.holdTrigger(true);
    pressSingle(true);
    singleTicks(3);
    // Releasing the button ends the wait at once, with no tick in between.
    pressSingle(false);
    EXPECT_EQ(state().panel.AcquisitionIdle, 1);
    EXPECT_EQ(view.statuses.back(), "Stopped");
    EXPECT_FALSE(state().acquisition.FastTimer2Enabled);

    // And a stop request from another window ends a waiting Single too.
    pressSingle(true);
    singleTicks(2);
    // Unlike the release above, this request is seen in a tick, so ticks follow it.
    state().panel.StopSingle = 1;
    singleTicks(2);
    EXPECT_FALSE(state().acquisition.FastTimer2Enabled);
}

TEST_F(AcquisitionTest, AShortReadAbandonsTheCapture) {
    pressRun(true);
    runTicks(2);  // first capture
    const int shown = view.count("SaveShareData");
    const int stored = state().panel.HistoryCount;
    // The new level tells the captures apart: the frame must still show 200 after the short read,
    // and shows 10 after the next full one.
    rig.scope.setSignal(flatSignal(10, 10));
    rig.scope.shortReadOnce(100);
    runTicks(1);
    EXPECT_EQ(view.count("SaveShareData"), shown);
    EXPECT_EQ(state().panel.HistoryCount, stored);
    EXPECT_EQ(buffers->frame()[kCh1Offset], 200);
    // The traces were erased before the read. When it fails they are drawn again from the old
    // frame, or the screen would stay empty.
    EXPECT_EQ(view.calls.back(), "piirrot") << "the erased traces come back";
    runTicks(1);
    EXPECT_EQ(view.count("SaveShareData"), shown + 1) << "Run goes on with the next capture";
    EXPECT_EQ(buffers->frame()[kCh1Offset], 10);
}

TEST_F(AcquisitionTest, BlockingRunUntilAnotherWindowStopsIt) {
    int captures = 0;
    view.onPublish = [&] {
        // RunClick does not return until it is stopped, so the request has to come from within a
        // capture. The third capture is still stored, hence a history of 3.
        if (++captures == 3) state().panel.StopRun = 1;
    };
    acquisition.RunClick();
    EXPECT_EQ(captures, 3);
    EXPECT_EQ(state().panel.AcquisitionIdle, 1);
    EXPECT_EQ(view.statuses.back(), "Stopped");
    EXPECT_EQ(state().panel.HistoryCount, 3);
}

TEST_F(AcquisitionTest, BlockingRunWaitsForATriggerThroughThePump) {
    triggerOn();
    rig.scope.holdTrigger(true);
    int steps = 0;
    rig.pump.onStep = [&] {
        // While the blocking Run waits it keeps stepping the pump, and this hook is where the
        // trigger can be freed. An exact count of 100 shows that no further step is waited for
        // once the capture is there.
        if (++steps == 100) rig.scope.holdTrigger(false);
    };
    // Without this stop the call would go on capturing and never return.
    view.onPublish = [&] { state().panel.StopRun = 1; };
    acquisition.RunClick();
    EXPECT_EQ(steps, 100) << "waited through the pump until the trigger came";
    EXPECT_EQ(view.count("SaveShareData"), 1);
    EXPECT_EQ(state().panel.AcquisitionIdle, 1);
}

TEST_F(AcquisitionTest, BlockingSingleCapturesOnceOrGivesUp) {
    EXPECT_TRUE(acquisition.SingleClick());
    EXPECT_EQ(buffers->frame()[0], 40);
    EXPECT_EQ(rig.scope.capturesSent(), 1);
    EXPECT_EQ(state().panel.AcquisitionIdle, 1);

    rig.scope.holdTrigger(true);
    const auto before = rig.pump.now;
    EXPECT_FALSE(acquisition.SingleClick()) << "a silent device does not hold the caller";
    // Time is taken from the rig's pump. The limit is a lower bound: the call may not give up
    // earlier than kSingleWaitBase.
    EXPECT_GE(rig.pump.now - before, Acquisition::kSingleWaitBase);
    EXPECT_EQ(state().panel.AcquisitionIdle, 1);
}

TEST_F(AcquisitionTest, RunReadsSweepsAndDrawsEveryFifthIn1GsMode) {
    state().panel.EquivalentTimeMode = 1;
    state().panel.TimeDiv10ns = 1;
    pressRun(true);
    // Two ticks to start and two for each of ten sweeps.
    runTicks(2 + 10 * 2);
    EXPECT_GE(rig.scope.capturesSent(), 10);
    const int sweeps = state().panel.HistoryCount;
    EXPECT_GE(sweeps, 10) << "every sweep is recorded";
    // Integer division: 10 to 14 sweeps give 2 drawings, while the history counts each sweep.
    EXPECT_EQ(view.count("piirrot"), sweeps / 5);
}

// --- Every way of stopping ends the machine -------------------------------------------------

// A machine waiting for a trigger, and one way of stopping it. Afterwards the machine is over:
// its button is up, its timer off, its state 5, and AcquisitionIdle reads 1 (the close and
// other windows wait for that).
class AcquisitionStopTest;
// The forward declaration above is needed because the two types refer to each other: the case
// holds a function taking the fixture, and the fixture's parameter is the case.
struct StopCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    bool single;  // the Single machine waits; else Run
    std::function<void(AcquisitionStopTest&)> stop;
    // The history slider comes back (the blocking routines leave it to their caller).
    bool sliderBack = true;
};

// The using declarations make the base's protected members public. The lambdas in the case table
// are not members of the fixture and could not reach them otherwise.
class AcquisitionStopTest : public AcquisitionTest, public ::testing::WithParamInterface<StopCase> {
  public:
    using AcquisitionTest::acquisition;
    using AcquisitionTest::panel;
    using AcquisitionTest::pressRun;
    using AcquisitionTest::pressSingle;
    using AcquisitionTest::rig;
    using AcquisitionTest::state;
    using AcquisitionTest::view;
};

TEST_P(AcquisitionStopTest, TheMachineEndsAndAcquisitionIsIdle) {
    const StopCase& c = GetParam();
    // With the trigger held no capture can complete, so the machine is still waiting when the stop
    // comes, and the end cannot be a normal finish.
    rig.scope.holdTrigger(true);
    if (c.single) {
        pressSingle(true);
        singleTicks(3);
        ASSERT_TRUE(state().acquisition.FastTimer2Enabled);
    } else {
        pressRun(true);
        runTicks(3);
        ASSERT_TRUE(state().acquisition.FastTimer1Enabled);
    }
    ASSERT_EQ(state().panel.AcquisitionIdle, 0);

    c.stop(*this);
    // Some cases merely set a request that a tick must notice. For a machine that has already
    // ended, the helpers deliver nothing.
    singleTicks(3);
    runTicks(3);

    const auto& acq = state().acquisition;
    EXPECT_FALSE(panel.controls().down("SpeedButtonRun"));
    EXPECT_FALSE(panel.controls().down("SpeedButtonSingle"));
    // Both states are checked whichever machine was started, so the idle one must read 5 as well.
    EXPECT_EQ(acq.RunState, 5);
    EXPECT_EQ(acq.SingleState, 5);
    EXPECT_FALSE(acq.FastTimer1Enabled);
    EXPECT_FALSE(acq.FastTimer2Enabled);
    EXPECT_EQ(state().panel.AcquisitionIdle, 1);
    if (c.sliderBack) {
        EXPECT_TRUE(panel.controls().enabled("ScrollBar1"));
    }
}

// The cases cover button releases, requests through the state, a change of time base, stopAll, and
// a blocking routine taking over from the other machine.
const StopCase kStopCases[] = {
    {"SingleButtonReleased", true, [](AcquisitionStopTest& t) { t.pressSingle(false); }},
    {"SingleStoppedByTheClose", true,
     [](AcquisitionStopTest& t) {
         // What the close query sets; the Run button is not down, so no handler is pressed.
         t.state().panel.requestStop();
     }},
    {"SingleStoppedByTheGigasampleRange", true,
     [](AcquisitionStopTest& t) { t.panel.timeBaseClick(TimeBaseId::Et002us); }},
    {"SingleStoppedByABlockingRun", true,
     [](AcquisitionStopTest& t) {
         auto& test = t;
         // The blocking Run needs a capture to reach the publication that stops it; with the
         // trigger still held it would wait for ever.
         test.rig.scope.holdTrigger(false);
         test.view.onPublish = [&test] { test.state().panel.StopRun = 1; };
         test.acquisition.RunClick();
     },
     false},
    {"SingleStoppedForAProcedure", true, [](AcquisitionStopTest& t) { t.acquisition.stopAll(); }},
    {"RunButtonReleased", false, [](AcquisitionStopTest& t) { t.pressRun(false); }},
    {"RunStoppedForAProcedure", false,
     [](AcquisitionStopTest& t) {
         // Ends at once, before any further tick.
         t.acquisition.stopAll();
         EXPECT_EQ(t.state().acquisition.RunState, 5);
         EXPECT_EQ(t.state().panel.AcquisitionIdle, 1);
     }},
    {"RunStoppedByAnotherWindow", false,
     [](AcquisitionStopTest& t) { t.state().panel.StopRun = 1; }},
    {"RunStoppedByABlockingSingle", false,
     [](AcquisitionStopTest& t) {
         auto& test = t;
         // SingleClick returns true after a capture, so the trigger has to be free again.
         test.rig.scope.holdTrigger(false);
         EXPECT_TRUE(test.acquisition.SingleClick());
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(WaysOfStopping, AcquisitionStopTest, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AcquisitionTest, SingleStartingEndsRunButKeepsAcquisitionBusy) {
    rig.scope.holdTrigger(true);
    pressRun(true);
    runTicks(3);
    // The Single press takes over from Run. AcquisitionIdle must not pass to 1 on the way, because
    // other windows would take that for the end of all acquisition.
    pressSingle(true);
    EXPECT_EQ(state().acquisition.RunState, 5);
    EXPECT_FALSE(state().acquisition.FastTimer1Enabled);
    EXPECT_EQ(state().panel.AcquisitionIdle, 0) << "Single still acquires";
    EXPECT_FALSE(panel.controls().enabled("ScrollBar1"));

    // The close's own step for Run finds nothing left to end.
    acquisition.endRunMachine();
    EXPECT_EQ(state().panel.AcquisitionIdle, 0);
    rig.scope.holdTrigger(false);
    singleTicks(3);
    EXPECT_EQ(state().panel.AcquisitionIdle, 1);
}

// --- Leaving the 1 GS/s ranges while stopped ------------------------------------------------

TEST_F(AcquisitionTest, SingleAfterLeavingTheGigasampleRangeArmsInRealTime) {
    // Run in the 1 GS/s range puts the instrument into its equivalent-time setting. The time base
    // then changes while nothing is running, so it is up to the next arm to bring the real-time
    // setting back.
    panel.timeBaseClick(TimeBaseId::Et002us);
    pressRun(true);
    runTicks(6);  // 1 GS/s sweeps; each re-arm leaves the equivalent-time pair
    pressRun(false);
    panel.timeBaseClick(TimeBaseId::T2us);  // left while stopped

    rig.scope.clearMessages();
    pressSingle(true);
    singleTicks(5);
    EXPECT_EQ(rig.scope.rejectedArms(), 0);
    // Bit 15 high with bit 14 low is the real-time pair. They are read from what the instrument
    // applied, not from what the program meant to send.
    EXPECT_TRUE(rig.scope.applied().controlBit15());
    EXPECT_FALSE(rig.scope.applied().controlBit14());
    EXPECT_EQ(view.statuses.back(), "Trigged") << "the real-time capture came";

    // The blocking Single of another window arms the same way.
    EXPECT_TRUE(acquisition.SingleClick());
    EXPECT_EQ(rig.scope.rejectedArms(), 0);
}

// --- An abandoned Single read ----------------------------------------------------------------

TEST_F(AcquisitionTest, AnAbandonedSingleReadIsNeitherReadyNorCaptured) {
    rig.scope.setSignal(flatSignal(10, 10));
    rig.scope.shortReadOnce(100);
    // A false result covers a read that broke off as well as a trigger that did not come, so the
    // caller knows the frame holds nothing new.
    EXPECT_FALSE(acquisition.SingleClick()) << "nothing was read";
    EXPECT_NE(view.statuses.back(), "Ready");
    EXPECT_EQ(view.count("SaveShareData"), 0);
    EXPECT_EQ(state().panel.AcquisitionIdle, 1);

    // The same through the button.
    triggerOn();
    // Cleared so that the checks below cover the button's Single alone. The calls are not cleared:
    // their count of 0 at the end stands for both halves.
    view.statuses.clear();
    pressSingle(true);
    // The first short read used up its one shot, so another has to be set, before the tick that
    // reads.
    rig.scope.shortReadOnce(100);
    singleTicks(3);
    // With the trigger on, a good capture would show "Trigged"; an abandoned one has to go
    // straight to "Stopped".
    EXPECT_EQ(std::count(view.statuses.begin(), view.statuses.end(), "Trigged"), 0);
    EXPECT_EQ(view.statuses.back(), "Stopped");
    EXPECT_EQ(view.count("SaveShareData"), 0);
    EXPECT_EQ(state().panel.AcquisitionIdle, 1);
}

// --- Calibration reads -----------------------------------------------------------------

TEST_F(AcquisitionTest, ShortCalibrationReadGivesBothInputLevels) {
    // The short read keeps the ADC levels as sent (they fall as the voltage rises): CH1 input
    // at ADC level 80, CH2 input at 200.
    rig.scope.setSignal(flatSignal(255 - 80, 255 - 200));
    // CH2 is in the high byte and CH1 in the low one: 200 is 0xC8 and 80 is 0x50, together 0xC850.
    EXPECT_EQ(acquisition.reader().ReadBytes(), std::optional<uint16_t>(0xC850));
    // The program's mode flag is back at 0 after the read, although the instrument still has the
    // calibration setting applied.
    EXPECT_EQ(state().panel.CalibrationReadMode, 0);
    EXPECT_TRUE(rig.scope.applied().calibrationRead());
}

TEST_F(AcquisitionTest, ShortCalibrationReadFailsOnASilentDevice) {
    rig.scope.holdTrigger(true);
    const auto before = rig.pump.now;
    // Failure is an empty optional, so it cannot be mistaken for a pair of levels that are both 0.
    // The mode flag has to be cleared on this path too.
    EXPECT_EQ(acquisition.reader().ReadBytes(), std::nullopt);
    EXPECT_GE(rig.pump.now - before, CaptureReader::kShortReadLimit);
    EXPECT_EQ(state().panel.CalibrationReadMode, 0);
    EXPECT_EQ(acquisition.reader().Read_trigg(), 0);
    rig.scope.holdTrigger(false);
    // The result is 16, not 1, when a capture is ready; compare with 0 rather than with 1.
    EXPECT_EQ(acquisition.reader().Read_trigg(), 16);
}

// --- Demo mode -----------------------------------------------------------------------------

class DemoAcquisitionTest : public AcquisitionTest {
  protected:
    // Replaces the base SetUp without calling it, so no instrument is connected and no signal is
    // set. The samples come from the demo tables instead.
    void SetUp() override {
        state().flags.DemoMode = 1;
        acquisition.tee_demo_taulut();
        acquisition.tee_demo();
    }
};

TEST_F(DemoAcquisitionTest, PreparationSetsRangesPositionsAndTimeBase) {
    EXPECT_EQ(state().panel.Ch1VoltsDivCode, 27);
    // In units of 10 ns, 100000 is 1 ms/div, the speed at which the pacing test starts.
    EXPECT_EQ(state().panel.TimeDiv10ns, 100000);
    EXPECT_EQ(panel.controls().position("TrackBar1"), -20);
    EXPECT_EQ(state().demo.DemoTable[0], 198);
    // The recording view stores the set's name itself as the call.
    EXPECT_EQ(view.calls.back(), "DEMO 1");
}

TEST_F(DemoAcquisitionTest, RunIsPacedByTheTimeBase) {
    pressRun(true);
    runTicks(5);
    EXPECT_EQ(view.count("piirrot"), 0) << "1 ms/div: waits for one pacing tick";
    EXPECT_EQ(state().acquisition.Timer4IntervalMs, 2);
    // At this speed Run ticks alone do not complete a capture. One Timer4 tick releases it, and
    // the next Run tick takes it.
    acquisition.Timer4Timer();
    runTicks(1);
    EXPECT_EQ(view.count("piirrot"), 1);
    // DemoStart advances two for each table entry: a DemoStart of 6 would begin at entry 3.
    EXPECT_EQ(buffers->frame()[kCh1Offset], state().demo.DemoTable[state().demo.DemoStart / 2]);
    EXPECT_EQ(rig.scope.messages().size(), 0u) << "no device access in demo mode";

    // 0.5 ms/div and faster: no pacing.
    state().panel.TimeDiv10ns = 50000;
    // The count includes the paced capture above, so four ticks must bring at least two more.
    runTicks(4);
    EXPECT_GE(view.count("piirrot"), 3);
}

TEST_F(DemoAcquisitionTest, ExtTriggerNeverCompletesACapture) {
    state().panel.TriggerOffCode = kTriggerOn;
    state().panel.TriggerSource = kTriggerSourceExt;
    pressSingle(true);
    singleTicks(20);
    // Twenty ticks would be plenty for a demo capture, so the machine is really waiting and has
    // not just been slow.
    EXPECT_TRUE(state().acquisition.FastTimer2Enabled);
    EXPECT_EQ(view.count("piirrot"), 0);
    // The trigger setting is looked at again while waiting: switching it off lets the same Single
    // finish without a new press.
    state().panel.TriggerOffCode = kTriggerOff;
    singleTicks(2);
    EXPECT_EQ(view.count("piirrot"), 1);
}

TEST_F(DemoAcquisitionTest, PersistenceCountStopsRunAfterTheLastCapture) {
    panel.controls().setDown("SpeedButton23");
    state().screen.PersistenceAcquisitions = 3;
    state().screen.PersistenceCountdown = 3;
    // 0.5 ms/div needs no pacing, so Run ticks alone carry the captures and Timer4 plays no part.
    state().panel.TimeDiv10ns = 50000;
    pressRun(true);
    runTicks(20);
    // Twenty ticks could bring more than three captures, so an exact 3 shows that the countdown
    // ended Run, and not before the third was drawn.
    EXPECT_EQ(view.count("piirrot"), 3) << "the last capture is still drawn";
    EXPECT_FALSE(panel.controls().down("SpeedButtonRun"));
    EXPECT_EQ(state().acquisition.RunState, 5);
}

}  // namespace
}  // namespace vaskoria

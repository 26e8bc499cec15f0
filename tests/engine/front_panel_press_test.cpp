// Pressing controls by id: one press per user action, and a name that is no control of the
// panel is an error rather than a control made up on first use.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/core/control_ids.h"
#include "tests/engine/front_panel_fixture.h"
#include "tests/support/second_model_profile.h"

namespace vaskoria::testing {
namespace {

// Drives the front panel by control id, as a user would, and reads the outcome from the panel's
// controls and the program state. A press sets the control and runs its handler; an id the model
// does not have throws UnknownControl, and a control with no handler bound throws a logic_error.
// Handlers can also be bound and unbound from outside, as for Run. The one-channel fixture repeats
// such checks on a smaller model with button names of its own.
class FrontPanelPress : public FrontPanelFixture {
  protected:
    FrontPanelPress() { state.flags.NoNote = 1; }
};

TEST_F(FrontPanelPress, AnUnknownNameIsAnError) {
    PanelControls& controls = panel.controls();
    EXPECT_THROW(controls.setDown("SpeedButton99"), UnknownControl);
    EXPECT_THROW(controls.down("SpeedButon23"), UnknownControl);  // a misspelt persist button
    EXPECT_THROW(controls.setCaption("", "x"), UnknownControl);
    // Asked after the failed calls above, because a lookup that inserted missing ids would now
    // find the name.
    EXPECT_FALSE(controls.contains("SpeedButton99")) << "nothing was made up on the way";
    EXPECT_THROW(panel.press("SpeedButton99"), UnknownControl);
    EXPECT_THROW(panel.move("TrackBar9", 3), UnknownControl);
    EXPECT_THROW(panel.pressRange(1, 2), UnknownControl);  // no range has code 2
    // A control without a handler cannot be pressed either.
    EXPECT_THROW(panel.press(control::kCh1Label), std::logic_error);
    EXPECT_THROW(panel.press(control::kRun), std::logic_error) << "no acquisition bound it";
}

TEST_F(FrontPanelPress, EachPressSetsItsControlAsTheUserWouldAndRunsTheHandler) {
    struct Case {
        const char* what;
        std::function<void()> press;
        std::function<bool()> done;
    };
    // The cases share one panel and depend on this order: the second click needs SpeedButton7
    // already down, and the switch can go off because the case before turned it on.
    const Case cases[] = {
        {"a group button goes down", [&] { panel.press("SpeedButton7"); },
         [&] {
             return panel.controls().down("SpeedButton7") &&
                    !panel.controls().down("SpeedButton8") &&
                    state.panel.TriggerOffCode == kTriggerOn;
         }},
        {"a group button clicked again stays down", [&] { panel.press("SpeedButton7"); },
         [&] { return panel.controls().down("SpeedButton7"); }},
        {"a switch flips on", [&] { panel.press(control::kLogicAnalyzer); },
         [&] { return state.panel.LogicAnalyzerMode == 1; }},
        {"and off", [&] { panel.press(control::kLogicAnalyzer); },
         [&] { return state.panel.LogicAnalyzerMode == 0; }},
        {"a menu item that ticks itself", [&] { panel.press(control::kNoiseReject); },
         [&] { return state.panel.NoiseReject == 1; }},
        {"a slider", [&] { panel.move(control::kTriggerLevel, 200); },
         [&] { return state.panel.TriggerLevel == 200; }},
        {"an edit and Enter",
         [&] {
             panel.controls().setDown(control::kHoldoffCheck);
             panel.enter(control::kHoldoffEdit, "1,5");
         },
         [&] {
             // The decimal comma is accepted and the caption comes back with a point; 1.5 us is
             // 150 units of 10 ns.
             return state.panel.Holdoff10ns == 150 &&
                    panel.controls().caption(control::kHoldoffEdit) == "1.5";
         }},
        {"a volts/div button by range code", [&] { panel.pressRange(2, 14); },
         [&] {
             return state.panel.Ch2VoltsDivCode == 14 && panel.controls().down("SpeedButton50mv2");
         }},
        {"a time/div button by row", [&] { panel.pressTimeBase(TimeBaseId::T10us); },
         [&] {
             return state.panel.TimeBaseCode == 94 && panel.controls().down("SpeedButton10us");
         }},
        {"a probe", [&] { panel.press("x101"); }, [&] { return state.channels.Ch1ProbeX10 == 1; }},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message. The loop carries on after a failed check, so later
        // cases may fail in its wake.
        SCOPED_TRACE(c.what);
        c.press();
        EXPECT_TRUE(c.done());
    }
}

TEST_F(FrontPanelPress, ABoundHandlerRunsForItsControl) {
    int runs = 0;
    // The handler refers to a local counter while the panel belongs to the fixture and outlives
    // it, so the handler must not run after the test body.
    panel.bindHandler(control::kRun, [&] { ++runs; });
    panel.press(control::kRun);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(panel.controls().down(control::kRun)) << "Run toggles";
    // Asks for a given state instead of toggling, and still runs the handler: the count goes from
    // 1 to 2.
    panel.pressDown(control::kRun, false);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(panel.controls().down(control::kRun));
    panel.unbindHandler(control::kRun);
    EXPECT_THROW(panel.press(control::kRun), std::logic_error);
    EXPECT_THROW(panel.bindHandler("NoSuchControl", [] {}), UnknownControl);
}

// A model without a second channel or probes: what it lacks cannot be pressed; its own buttons
// run their actions.
class OneChannelPanel : public FrontPanelFixture {
  protected:
    // The base keeps a reference to the profile, so the profile must outlive the fixture.
    OneChannelPanel() : FrontPanelFixture(oneChannelModelProfile()) {}
};

TEST_F(OneChannelPanel, PressesOnlyWhatTheModelHas) {
    EXPECT_THROW(panel.pressRange(2, 27), UnknownControl);
    EXPECT_THROW(panel.pressAction(panel_action::probe(1, true)), UnknownControl);
    EXPECT_THROW(panel.press("SpeedButton_gnd1"), UnknownControl) << "a DQU7700 name";
    panel.press("CouplingGnd");
    // The flag is inverted: 0 means that CH1 is grounded.
    EXPECT_EQ(state.panel.Ch1NotGnd, 0);
    // Finds the button through its action, so the caller needs no model-specific id; the group
    // then releases SourceCh1.
    panel.pressAction(panel_action::triggerSource(kTriggerSourceExt));
    EXPECT_TRUE(panel.controls().down("SourceExt"));
    EXPECT_FALSE(panel.controls().down("SourceCh1"));
    EXPECT_EQ(state.panel.TriggerSource, kTriggerSourceExt);
}

}  // namespace
}  // namespace vaskoria::testing

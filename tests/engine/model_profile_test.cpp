// A second model drives the same front panel, settings file and remote block through its
// profile: the DQU7700's tables without the "1s" row (every later row one place earlier),
// under a section suffix of its own.

#include "engine/core/model_profile.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/front_panel_scope_link.h"
#include "engine/core/main_settings.h"
#include "platform/core/ini_file.h"
#include "tests/engine/front_panel_fixture.h"
#include "tests/support/second_model_profile.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::testing {
namespace {

// Checks that the profile lookups, the front panel, the remote link and the settings functions
// take their rows and section names from the ModelProfile they are handed. Two plain tests query
// the profile or pass it to the settings functions. The fixture tests build a panel on it, send
// presses in through the panel or the link, and read the outcome from the shared state, the
// controls and the link's own report.
const ModelProfile& secondModel() {
    return secondModelProfile();
}

TEST(ModelProfile, FindsRowsByIdControlHandlerAndCaption) {
    const ModelProfile& model = secondModel();
    ASSERT_EQ(model.timeBaseRows.size(), 26u);
    EXPECT_EQ(model.timeBase(TimeBaseId::T1s), nullptr);
    EXPECT_EQ(model.timeBaseControl(TimeBaseId::T1s), "");
    EXPECT_EQ(model.timeBaseIndex(TimeBaseId::T1ms), 8);
    // Control and handler names do not follow the captions: SpeedButton2ms is the 1 ms row, and
    // the 50ms handler below belongs to "20ms".
    EXPECT_EQ(model.timeBaseByControl("SpeedButton2ms")->id, TimeBaseId::T1ms);
    EXPECT_EQ(model.timeBaseByControl("SpeedButton13")->id, TimeBaseId::T05ms);  // a span
    EXPECT_EQ(model.timeBaseByControl("SpeedButton1s"), nullptr);
    EXPECT_EQ(model.timeBaseByHandler("peedButton50msClick")->caption, "20ms");
    // "0.2us" names a real-time and a 1 GS/s button: the real-time one comes first.
    EXPECT_EQ(model.timeBaseByCaption("0.2us")->id, TimeBaseId::T02us);
    // The argument is not a position: 6 yields index 8.
    EXPECT_EQ(model.rangeIndex(6), 8);
    EXPECT_FALSE(model.rangeIndex(2));
    EXPECT_EQ(model.rangeButton("SpeedButton50mv2")->channel, 2);
    EXPECT_EQ(model.rangeButton("SpeedButton50mv2")->index, 6);
    // The section name is the plain name plus the model's suffix, which keeps two models apart in
    // one settings file.
    EXPECT_EQ(model.section("Menu"), "Menu_7700B");
    EXPECT_EQ(dqu7700Profile().section("Calibration"), "Calibration_7700");
}

class SecondModelPanel : public FrontPanelFixture {
  protected:
    // The base fixture builds the panel on the second model first, so the flag is set before any
    // press in a test body.
    SecondModelPanel() : FrontPanelFixture(secondModel()) { state.flags.NoNote = 1; }
};

TEST_F(SecondModelPanel, HasNoOneSecondButtonsAndStartsAtOneMillisecond) {
    EXPECT_FALSE(panel.controls().contains("SpeedButton1s"));
    EXPECT_FALSE(panel.controls().contains("SpeedButton60Hz"));
    EXPECT_TRUE(panel.controls().down("SpeedButton2ms"));  // "1ms"
    EXPECT_TRUE(panel.controls().down("SpeedButton13"));   // "120k"

    // Pressing a control or row the model lacks throws, unlike timeBaseClick below, which ignores
    // it.
    EXPECT_THROW(panel.press("SpeedButton1s"), UnknownControl);
    EXPECT_THROW(panel.pressTimeBase(TimeBaseId::T1s), UnknownControl);

    // The handler of a row the model lacks changes nothing and sends nothing.
    panel.timeBaseClick(TimeBaseId::T2ms);
    // Drops whatever the 2 ms click sent, so the empty list checked below speaks for the T1s click
    // alone. Code 81 also differs from the 82 of the 1 ms starting row, so a fall back to the
    // default would show.
    scope.clearMessages();
    panel.timeBaseClick(TimeBaseId::T1s);
    EXPECT_EQ(state.panel.TimeBaseCode, 81);
    EXPECT_TRUE(scope.messages().empty());
}

TEST_F(SecondModelPanel, EveryButtonSelectsItsOwnRow) {
    struct Case {
        const char* control;
        const char* text;
        uint8_t code;
        // In units of 10 ns: 50000000 is 500 ms and 1000 is 10 us. The fast rows do not match
        // their captions: "0.2us" holds 250, which is 2.5 us.
        int32_t div10ns;
        uint8_t registerByte;
    };
    const Case cases[] = {
        {"SpeedButton500ms", "500ms", 5, 50000000, 0x64},
        {"SpeedButton2ms", "1ms", 82, 100000, 0x78},
        {"SpeedButton10us", "10us", 94, 1000, 0x40},
        {"SpeedButton02us", "0.2us", 0, 250, 0x00},
        {"SpeedButton31", "0.02us", 0, 1, 0x00},
    };
    // All cases run on one panel, so each press must also replace the button and values left by
    // the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        panel.press(c.control);
        EXPECT_TRUE(panel.controls().down(c.control));
        EXPECT_EQ(panel.controls().downInGroup(panel_group::kTimeDiv), c.control);
        EXPECT_EQ(state.panel.TimeBaseCode, c.code);
        EXPECT_EQ(state.panel.TimeDiv10ns, c.div10ns);
        EXPECT_EQ(state.display.TimeDivText, c.text);
        EXPECT_EQ(state.commandStream.TimeBaseRegister, c.registerByte);
    }
}

TEST_F(SecondModelPanel, TheFastRangesKeepTheirInterpolationAndTriggerPoint) {
    struct Case {
        const char* control;
        int interpolation;
        bool linearButton;  // "S/L" enabled
        int triggerPoint;   // ScrollBar2 after SpeedButton24
    };
    const Case cases[] = {
        {"SpeedButton02us", 1, true, 28},
        {"SpeedButton01us", 2, true, 24},
        {"SpeedButton1us", 0, false, 30},
        {"SpeedButton2ms", 0, false, 31},
    };
    for (const auto& c : cases) {
        panel.press(c.control);
        EXPECT_EQ(state.panel.InterpolationMode, c.interpolation);
        EXPECT_EQ(panel.controls().enabled("SpeedButton005us"), c.linearButton);
        // Runs after the press because the position it sets depends on the selected row, for
        // example 24 for SpeedButton01us and 31 for SpeedButton2ms.
        panel.SpeedButton24Click();
        EXPECT_EQ(panel.controls().position("ScrollBar2"), c.triggerPoint);
    }
}

TEST_F(SecondModelPanel, TheLogicAnalyzerDisablesTheFourEquivalentTimeButtons) {
    panel.timeBaseClick(TimeBaseId::T2ms);
    // DigiClick is called directly, so the button has to be put down by hand first.
    panel.controls().setDown("Digi");
    panel.DigiClick();
    for (const char* name : {"SpeedButton32", "SpeedButton33", "SpeedButton30", "SpeedButton31"})
        EXPECT_FALSE(panel.controls().enabled(name)) << name;
    EXPECT_TRUE(panel.controls().enabled("SpeedButton500ms"));
    EXPECT_EQ(state.panel.TimeBaseCode, 81) << "the time base down is applied again";
}

TEST_F(SecondModelPanel, TheRemoteBlockSelectsTheSameRangesByIndex) {
    FrontPanelScopeLink link(panel, {});
    // The remote index is not the row's place in the profile: 1 ms is 6 here but 8 from
    // timeBaseIndex.
    link.press({ScopePanelPress::Control::TimeDiv, 6});  // 1 ms/div
    EXPECT_EQ(state.panel.TimeBaseCode, 82);
    EXPECT_TRUE(panel.controls().down("SpeedButton2ms"));
    EXPECT_EQ(link.state().timeBaseCode, 82);
    link.press({ScopePanelPress::Control::TimeDiv, 16});  // 0.1 us/div at 1 GS/s
    EXPECT_TRUE(panel.controls().down("SpeedButton33"));
    EXPECT_EQ(link.state().gigasampleButton, 16);
}

TEST(SecondModelSettings, ReadsAndWritesTheModelsOwnSections) {
    TempDir dir;
    const auto file = dir.path() / "Oskira.ini";
    // Both models' sections hold Dot_Join and offs_1 with different values, so a read from the
    // wrong section shows up as 1 or 100.
    writeFile(file,
              "[Menu_7700]\nDot_Join=1\n"
              "[Menu_7700B]\nDot_Join=0\nHide_scope=1\n"
              "[Calibration_7700]\noffs_1=100\n[Calibration_7700B]\noffs_1=130\n"
              "[Colors_7700B]\nCh1=255\n[ScopeMainForm_7700B]\nProbe_CH1=10\n");
    IniFile ini(file);
    ScopeState s;
    readCreationSettings(ini, s, secondModel());
    readProbeSettings(ini, s, secondModel());
    EXPECT_EQ(s.display.DotJoin, 0);
    EXPECT_EQ(s.flags.HideScope, 1);
    EXPECT_EQ(s.calibration.offs_1, 130);
    EXPECT_EQ(s.colors.ColorCh1, 255u);
    EXPECT_EQ(s.channels.Ch1ProbeFactor, 10.0);

    s.lifecycle.StartupFinished = true;
    // The file has no offs_2 at all, so the 140 read back can only come from this write.
    s.calibration.offs_2 = 140;
    ASSERT_TRUE(writeCloseSettings(ini, s, secondModel()));
    // A second IniFile reads the file afresh instead of relying on what the first object holds.
    const IniFile again(file);
    EXPECT_EQ(again.readInteger("Calibration_7700B", "offs_2", 0), 140);
    EXPECT_EQ(again.readInteger("ScopeMainForm_7700B", "Probe_CH1", 0), 10);
    // The default is the opposite of the expected value, so a missing key fails the check.
    EXPECT_FALSE(again.readBool("Menu_7700B", "Dot_Join", true));
    // The other model's sections stay as they were.
    EXPECT_EQ(again.readInteger("Calibration_7700", "offs_1", 0), 100);
    // The default of -1 shows that the key is absent, not merely unchanged.
    EXPECT_EQ(again.readInteger("Calibration_7700", "offs_2", -1), -1);
    EXPECT_EQ(again.readInteger("Menu_7700", "HWdialog", -1), -1);
}

}  // namespace
}  // namespace vaskoria::testing

// Time/div, the 1 GS/s mode switch, the logic analyser and the Delay tab.

#include <gtest/gtest.h>

#include "tests/engine/front_panel_fixture.h"

namespace vaskoria::testing {
namespace {

// Clicks time/div rows and related controls and checks the state, texts, buttons and rate register
// that result. The table holds one row per profile entry in the same order, and the first test
// walks both side by side. Further tests cover the spectrum spans, the horizontal slider,
// interpolation, and entering and leaving the 1 GS/s mode, where trigger, buttons and relay bits
// change together. The last ones take typed delays from edit box to state to device, which
// receives them only while the trigger is on, and switch channels on and off.
struct TimeBaseCase {
    const char* caption;
    const char* control;
    const char* handler;
    const char* span;
    uint8_t code;
    // Counted in units of 10 ns, so 1 ms is 100000. The fastest rows stop following the time/div:
    // those at 50 MS/s share 250, and those at 1 GS/s hold 1, which the tests use to recognise the
    // mode.
    int32_t div10ns;
    // In each row with a rate, rate x time per division / pixels x zoom gives 50: 125 S/s x 1 s /
    // 5 x 2 = 50, and 1 GS/s x 0.02 us / 2 x 5 = 50. A new row can be checked the same way.
    int pixels;
    int zoom;
    const char* rate;  // "" keeps the previous one
    const char* text;
    // True from 2 us/div downwards, where the f5us offsets of both channels are added; on slower
    // rows they must return to 0.
    bool fastOffsets;
    uint8_t registerByte;
};

// The time/div table of the instrument, with the rate register byte each code selects.
constexpr TimeBaseCase kTimeBases[] = {
    {"1s", "SpeedButton1s", "SpeedButton1sClick", "60Hz", 16, 100000000, 5, 2, "125S/s", "1000ms",
     false, 0x65},
    {"500ms", "SpeedButton500ms", "SpeedButton500msClick", "120Hz", 5, 50000000, 5, 2, "250S/s",
     "500ms", false, 0x64},
    {"200ms", "SpeedButton200ms", "SpeedButton200msClick", "300Hz", 2, 20000000, 5, 2, "625S/s",
     "200ms", false, 0x63},
    {"100ms", "SpeedButton50us", "SpeedButton50usClick", "600Hz", 93, 10000000, 5, 2, "1.25kS/s",
     "100ms", false, 0x60},
    {"50ms", "SpeedButton01s", "SpeedButton01sClick", "1.2k", 64, 5000000, 5, 2, "2.5kS/s", "50ms",
     false, 0x61},
    {"20ms", "SpeedButton50ms", "peedButton50msClick", "3k", 65, 2000000, 5, 2, "6.25kS/s", "20ms",
     false, 0x62},
    {"10ms", "SpeedButton20ms", "SpeedButton20msClick", "6k", 66, 1000000, 5, 2, "12.5kS/s", "10ms",
     false, 0x70},
    {"5ms", "SpeedButton10ms", "SpeedButton10msClick", "12k", 80, 500000, 5, 2, "25kS/s", "5ms",
     false, 0x71},
    {"2ms", "SpeedButton5ms", "SpeedButton5msClick", "30k", 81, 200000, 5, 2, "62.5kS/s", "2ms",
     false, 0x72},
    {"1ms", "SpeedButton2ms", "SpeedButton2msClick", "60k", 82, 100000, 5, 2, "125kS/s", "1ms",
     false, 0x78},
    {"0.5ms", "SpeedButton1ms", "SpeedButton1msClick", "120k", 88, 50000, 5, 2, "250kS/s", "0.5ms",
     false, 0x79},
    {"0.2ms", "SpeedButton05ms", "SpeedButton05msClick", "300k", 89, 20000, 5, 2, "625kS/s",
     "0.2ms", false, 0x7A},
    {"0.1ms", "SpeedButton02ms", "SpeedButton02msClick", "0.6M", 90, 10000, 5, 2, "1.25MS/s",
     "0.1ms", false, 0x7C},
    {"50us", "SpeedButton01ms", "SpeedButton01msClick", "1.2M", 92, 5000, 5, 2, "2.5MS/s", "50us",
     false, 0x7D},
    {"20us", "SpeedButton20us", "SpeedButton20usClick", "3M", 85, 2000, 5, 2, "6.25MS/s", "20us",
     false, 0x7E},
    {"", "", "SpeedButton55Click", "6M", 94, 1000, 10, 2, "", "10us", false, 0x40},
    {"10us", "SpeedButton10us", "SpeedButton10usClick", "12M", 94, 1000, 5, 2, "12.5MS/s", "10us",
     false, 0x40},
    {"5us", "SpeedButton5us", "SpeedButton5usClick", "25M", 32, 500, 5, 2, "25MS/s", "5us", false,
     0x20},
    {"2us", "SpeedButton2us", "SpeedButton2usClick", "", 0, 250, 4, 2, "50MS/s", "2us", true, 0x00},
    {"1us", "SpeedButton1us", "SpeedButton1usClick", "", 0, 250, 2, 2, "50MS/s", "1us", true, 0x00},
    {"0.5us", "SpeedButton05us", "SpeedButton05usClick", "", 0, 250, 1, 2, "50MS/s", "0.5us", true,
     0x00},
    {"0.2us", "SpeedButton02us", "SpeedButton02usClick", "", 0, 250, 1, 5, "50MS/s", "0.2us", true,
     0x00},
    {"0.1us", "SpeedButton01us", "SpeedButton01usClick", "", 0, 250, 1, 10, "50MS/s", "0.1us", true,
     0x00},
    {"0.2us", "SpeedButton32", "SpeedButton200nsClick", "", 0, 1, 4, 1, "1GS/s", "0.2us", true,
     0x00},
    {"0.1us", "SpeedButton33", "SpeedButton100nsClick", "", 0, 1, 2, 1, "1GS/s", "0.1us", true,
     0x00},
    {"0.05us", "SpeedButton30", "SpeedButton50nsClick", "", 0, 1, 1, 1, "1GS/s", "0.05us", true,
     0x00},
    {"0.02us", "SpeedButton31", "SpeedButton20nsClick", "", 0, 1, 2, 5, "1GS/s", "0.02us", true,
     0x00},
};

class FrontPanelTimeBase : public FrontPanelFixture {
  protected:
    FrontPanelTimeBase() {
        // Two different non-zero offsets show a swap of the channels. NoNote suppresses the notice
        // on entering the 1 GS/s mode; the test that counts notices turns it back on.
        state.calibration.f5us_offs1 = 7;
        state.calibration.f5us_offs2 = 8;
        state.flags.NoNote = 1;
        state.display.ShowSampleRate = 1;
    }
    int piirrotCalls() const { return view.count("piirrot"); }
};

TEST_F(FrontPanelTimeBase, EveryRowSetsTheTimeBaseTextsAndRateRegister) {
    const auto& rows = dqu7700Profile().timeBaseRows;
    // The loop indexes both tables with one counter, so unequal lengths have to stop the test
    // before it reads past the shorter one.
    ASSERT_EQ(std::size(kTimeBases), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& c = kTimeBases[i];
        SCOPED_TRACE(c.handler);
        EXPECT_EQ(rows[i].handler, c.handler);
        EXPECT_EQ(rows[i].caption, c.caption);
        EXPECT_EQ(rows[i].control, c.control);
        EXPECT_EQ(rows[i].spanCaption, c.span);
        // Taken before the click, because the row without a rate must leave the text alone: after
        // 20 us/div it still shows 6.25MS/s.
        const std::string rateBefore = state.display.SampleRateText;

        panel.timeBaseClick(rows[i].id);
        EXPECT_EQ(state.panel.TimeBaseCode, c.code);
        EXPECT_EQ(state.panel.TimeDiv10ns, c.div10ns);
        EXPECT_EQ(state.panel.PixelsPerSample, c.pixels);
        EXPECT_EQ(state.panel.ZoomStep, c.zoom);
        EXPECT_EQ(state.display.TimeDivText, c.text);
        EXPECT_EQ(state.display.SampleRateText, *c.rate ? std::string(c.rate) : rateBefore);
        EXPECT_EQ(state.frontPanel.Ch1TimeBaseOffset, c.fastOffsets ? 7 : 0);
        EXPECT_EQ(state.frontPanel.Ch2TimeBaseOffset, c.fastOffsets ? 8 : 0);
        EXPECT_EQ(scope.applied().modeRegister(), c.registerByte);
        // One row has no button of its own, so there is nothing to find pressed.
        if (*c.control) {
            EXPECT_TRUE(panel.controls().down(c.control));
        }
        EXPECT_EQ(state.panel.EquivalentTimeMode, c.div10ns == 1 ? 1 : 0);
        EXPECT_EQ(view.drawnAt(state.display.geometry.ScreenX0 + 592).back(), c.text);
    }
}

// In spectrum mode the same row ids press the span buttons, and the two fastest spans sample one
// step faster than their time/div. 10 us/div then takes code 32 and 500 from the 5 us/div row, but
// with 10 pixels instead of 5.
TEST_F(FrontPanelTimeBase, SpectrumModeUsesTheSpanButtonsAndFasterSampling) {
    state.display.SpectrumMode = 1;
    panel.timeBaseClick(TimeBaseId::T20ms);
    EXPECT_TRUE(panel.controls().down("SpeedButton2"));  // "3k"
    EXPECT_EQ(state.panel.TimeDiv10ns, 2000000);

    panel.timeBaseClick(TimeBaseId::T10us);  // "12M" samples like 5 us/div
    EXPECT_EQ(state.panel.TimeBaseCode, 32);
    EXPECT_EQ(state.panel.TimeDiv10ns, 500);
    EXPECT_EQ(state.panel.PixelsPerSample, 10);
    panel.timeBaseClick(TimeBaseId::T5us);  // "25M" like 2 us/div
    EXPECT_EQ(state.panel.TimeBaseCode, 0);
    EXPECT_EQ(state.panel.TimeDiv10ns, 250);
    panel.timeBaseClick(TimeBaseId::Span6M);  // "6M" is the same in both modes
    EXPECT_EQ(state.panel.TimeBaseCode, 94);
    EXPECT_EQ(state.panel.TimeDiv10ns, 1000);
    EXPECT_TRUE(panel.controls().down("SpeedButton17"));
}

// The slider gets longer as the zoom grows, from 256 positions at 1 ms/div to 6400 at 0.1 us/div,
// while the view start stays at sample 1024.
TEST_F(FrontPanelTimeBase, HorizontalSliderRangeFollowsTheZoom) {
    panel.timeBaseClick(TimeBaseId::T1ms);
    EXPECT_EQ(panel.controls().get("ScrollBar2").minimum, -32);
    EXPECT_EQ(panel.controls().get("ScrollBar2").maximum, 224);
    EXPECT_EQ(state.panel.ViewStartSample, 1024);
    state.panel.TraceTimeDiv10ns = 250;  // a capture of this range is on screen
    panel.timeBaseClick(TimeBaseId::T01us);
    // With position 32 as origin and 0.02 x 32 = 0.64 samples per position, the ends work out to
    // samples 0 and 4096: 1024 - 1600 x 0.64 and 1024 + 4800 x 0.64.
    EXPECT_EQ(panel.controls().get("ScrollBar2").minimum, -1568);
    EXPECT_EQ(panel.controls().get("ScrollBar2").maximum, 4832);
    EXPECT_EQ(state.panel.ViewStartSample, 1024);

    // Position 40 is 8 beyond the origin at 32, so the view starts at 1024 + 5.12, stored as 1029.
    panel.controls().setPosition("ScrollBar2", 40);
    panel.ScrollBar2Change();  // 0.1 us/div: step 0.02 -> 8 x 0.02 x 32 = 5.12
    EXPECT_EQ(state.panel.ViewStartSample, 1029);
    state.panel.LogicAnalyzerMode = 1;
    // The slider has not moved, only the mode has. ViewStartSample returns to 1024 and the scroll
    // goes into CapturedViewStart instead.
    panel.ScrollBar2Change();  // the lanes scroll, the window stays
    EXPECT_EQ(state.panel.ViewStartSample, 1024);
    EXPECT_EQ(state.panel.CapturedViewStart, 1025);
}

TEST_F(FrontPanelTimeBase, StoppedTraceIsRedrawnOnlyWhileTheStretchIsModerate) {
    state.panel.TraceTimeDiv10ns = 100000;  // captured at 1 ms/div
    panel.timeBaseClick(TimeBaseId::T2ms);  // 2 ms/div: twice as wide
    // The step is the row's 5 pixels times the ratio of new to captured time/div: 5 x 200000 /
    // 100000 = 10. At 100 ms/div the ratio is 100, which gives 500.
    EXPECT_DOUBLE_EQ(state.panel.SampleStepPx, 10.0);
    EXPECT_EQ(piirrotCalls(), 1);
    // Dropping the first redraw makes the later count of 0 mean that the second click drew
    // nothing.
    view.calls.clear();
    panel.timeBaseClick(TimeBaseId::T100ms);  // 100 ms/div: 500 px per sample
    EXPECT_DOUBLE_EQ(state.panel.SampleStepPx, 500.0);
    EXPECT_EQ(piirrotCalls(), 0);
}

// InterpolationMode follows the range alone. The choice of linear is kept in DigitalDisplay, so
// the next range still gets mode 2. At 0.5 us/div the button is disabled and the mode is 0.
TEST_F(FrontPanelTimeBase, SineOrLinearInterpolationOnTheFastestRanges) {
    panel.timeBaseClick(TimeBaseId::T02us);
    EXPECT_EQ(state.panel.InterpolationMode, 1);
    EXPECT_TRUE(panel.controls().enabled("SpeedButton005us"));
    panel.controls().setDown("SpeedButton005us");
    panel.SpeedButton005usClick();
    EXPECT_EQ(state.panel.DigitalDisplay, 1);
    EXPECT_EQ(panel.controls().caption("Label3"), "Linear interpolation");
    panel.timeBaseClick(TimeBaseId::T01us);
    EXPECT_EQ(state.panel.InterpolationMode, 2);
    panel.timeBaseClick(TimeBaseId::T05us);
    EXPECT_FALSE(panel.controls().enabled("SpeedButton005us"));
    EXPECT_EQ(state.panel.InterpolationMode, 0);
    panel.timeBaseClick(TimeBaseId::Et002us);
    EXPECT_EQ(state.panel.InterpolationMode, 3);
}

// The target lies slightly left of position 32 and moves away as the range gets faster: 1 position
// at 1 ms/div, 8 at 0.1 us/div. In spectrum mode the button goes to 0 instead.
TEST_F(FrontPanelTimeBase, BackToTheTriggerPoint) {
    const std::pair<TimeBaseId, int> cases[] = {
        {TimeBaseId::T1ms, 31},  {TimeBaseId::T1us, 30},  {TimeBaseId::T05us, 30},
        {TimeBaseId::T02us, 28}, {TimeBaseId::T01us, 24},
    };
    for (const auto& [row, position] : cases) {
        panel.pressTimeBase(row);
        panel.SpeedButton24Click();
        EXPECT_EQ(panel.controls().position("ScrollBar2"), position);
    }
    state.display.SpectrumMode = 1;
    panel.SpeedButton24Click();
    EXPECT_EQ(panel.controls().position("ScrollBar2"), 0);
}

TEST_F(FrontPanelTimeBase, EnteringTheGigasampleModeOnceSwitchesTheTriggerOnAndWarnsOnce) {
    // Undoes the fixture's setting so that notices are counted.
    state.flags.NoNote = 0;
    panel.timeBaseClick(TimeBaseId::Et02us);
    // This click moves between two 1 GS/s ranges. The mode is already on, so neither the notice
    // nor the press of "On" may be repeated.
    panel.timeBaseClick(TimeBaseId::Et01us);
    EXPECT_EQ(services.notices, 1);
    EXPECT_EQ(view.count("t_viiva"), 1);  // "On" pressed once
    EXPECT_EQ(state.panel.TriggerOffCode, kTriggerOn);
    EXPECT_TRUE(panel.controls().down("SpeedButton7"));
    EXPECT_FALSE(panel.controls().enabled("SpeedButtonSingle"));
    EXPECT_FALSE(panel.controls().enabled("fft1"));
    EXPECT_FALSE(panel.controls().enabled("Digi"));
    EXPECT_FALSE(panel.controls().enabled("Autoset1"));
    // 0x58 is CH2's relay byte at 1 V/div. The mode adds bit 7, giving 0xD8, and leaving the mode
    // must take only that bit away.
    EXPECT_EQ(scope.applied().ch2RelayByte(), 0x58 | 0x80);  // the 1 GS/s relay bit

    panel.timeBaseClick(TimeBaseId::T1ms);
    EXPECT_EQ(state.panel.EquivalentTimeMode, 0);
    EXPECT_EQ(state.frontPanel.ReArmNormal, 0);  // Run is not down
    EXPECT_TRUE(panel.controls().enabled("SpeedButtonSingle"));
    EXPECT_TRUE(panel.controls().enabled("fft1"));
    EXPECT_TRUE(panel.controls().enabled("Digi"));
    EXPECT_EQ(scope.applied().ch2RelayByte(), 0x58);
}

// Leaving the mode during a run has to start the acquisition again with real-time sampling. The
// start bit must be seen to go from 0 to 1, so the last two control messages are compared as a
// pair.
TEST_F(FrontPanelTimeBase, LeavingTheGigasampleModeDuringRunRearmsForRealTime) {
    panel.timeBaseClick(TimeBaseId::Et005us);
    panel.controls().setDown("SpeedButtonRun");
    // Removes the messages from entering the mode, so that the words counted below belong to the
    // return to 0.5 ms/div.
    scope.clearMessages();
    panel.timeBaseClick(TimeBaseId::T05ms);
    EXPECT_EQ(state.frontPanel.ReArmNormal, 0);
    const auto words = controlMessages();
    // Guards the indexing from the end: with fewer than two messages, size() - 2 would wrap round
    // to a huge unsigned index.
    ASSERT_GE(words.size(), 4u);
    // After the DACs' two words: start bit 0, then start bit 1, real-time sampling bits.
    const auto& low = words[words.size() - 2];
    const auto& high = words.back();
    // Bit 13 of the second word is the start bit. ReArmNormal is already back at 0, so the request
    // was carried out within the click and not left pending.
    EXPECT_EQ((low[1] >> 13) & 1, 0);
    EXPECT_EQ((high[1] >> 13) & 1, 1);
    EXPECT_EQ((high[1] >> 14) & 3, 2);                            // bit 15 set, bit 14 clear
    EXPECT_FALSE(panel.controls().enabled("SpeedButtonSingle"));  // Run is still down
}

// Demo mode selects the same 1 GS/s row but with a zoom of 50 instead of 5 and interpolation 0
// instead of 3. The 0.1 us/div button of the 50 MS/s ranges must stay up.
TEST_F(FrontPanelTimeBase, DemoGigasampleRangeKeepsItsButtonAndDemoZoom) {
    state.flags.DemoMode = 1;
    panel.timeBaseClick(TimeBaseId::Et002us);
    EXPECT_TRUE(panel.controls().down("SpeedButton31"));
    EXPECT_FALSE(panel.controls().down("SpeedButton01us"));
    EXPECT_EQ(state.panel.EquivalentTimeMode, 1);
    EXPECT_EQ(state.panel.TimeDiv10ns, 1);
    EXPECT_EQ(state.panel.ZoomStep, 50);
    EXPECT_EQ(state.panel.InterpolationMode, 0);
    EXPECT_EQ(state.display.SampleRateText, "1GS/s");
    EXPECT_FALSE(services.calls.empty());  // the demo signals followed
}

TEST_F(FrontPanelTimeBase, LogicAnalyzerBoxSwitchesTheModeAndTheGigasampleRanges) {
    // Averaging is on beforehand so that switching to the logic analyser has to turn it off,
    // exactly once.
    state.panel.AveragingEnabled = 1;
    panel.controls().setDown("Digi");
    panel.DigiClick();
    EXPECT_EQ(state.panel.LogicAnalyzerMode, 1);
    EXPECT_EQ(state.panel.DigitalDisplay, 1);
    // Bit 7 of the CH1 relay byte carries the logic analyser mode; the 1 GS/s mode uses bit 7 of
    // the CH2 byte.
    EXPECT_EQ(scope.applied().ch1RelayByte() & 0x80, 0x80);
    EXPECT_TRUE(panel.controls().down("SpeedButton005us"));
    EXPECT_FALSE(panel.controls().enabled("SpeedButton32"));
    EXPECT_FALSE(panel.controls().enabled("SpeedButton31"));
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "averagingOff"), 1);

    panel.controls().setDown("Digi", false);
    panel.DigiClick();
    EXPECT_EQ(state.panel.LogicAnalyzerMode, 0);
    // Leaving the mode gives back the 1 GS/s buttons and clears the relay bit, but the display
    // stays on linear interpolation.
    EXPECT_EQ(state.panel.DigitalDisplay, 1);
    EXPECT_TRUE(panel.controls().enabled("SpeedButton32"));
    EXPECT_EQ(scope.applied().ch1RelayByte() & 0x80, 0);
}

// shown is the text the edit must hold afterwards and value the number stored and sent. They can
// differ: an unticked delay keeps its text but counts as 0.
struct DelayCase {
    const char* edit;
    const char* box;
    const char* typed;
    bool ticked;
    const char* shown;
    uint32_t value;
};

// Edit1 and Edit3 are in microseconds and stored in 10 ns steps, so 1.5 becomes 150; Edit4 is a
// plain count. Halves round to the even number: 1234.5 to 1234, 2.5 to 2 and 3.5 to 4. An event
// count below 1 becomes 0 even where rounding would give 1. The upper limits, 4200000000 steps and
// 4000000000 events, both fit in 32 unsigned bits.
TEST_F(FrontPanelTimeBase, DelayValuesAreValidatedShownAndSent) {
    panel.SpeedButton7Click();  // delays reach the device only with the trigger on
    const DelayCase cases[] = {
        {"Edit1", "CheckBox1", "1,5", true, "1.5", 150},
        {"Edit1", "CheckBox1", "50000000", true, "42000000", 4200000000u},
        {"Edit1", "CheckBox1", "7", false, "7", 0},  // unticked: 0 whatever the edit holds
        {"Edit1", "CheckBox1", "abc", true, "0", 0},
        {"Edit1", "CheckBox1", "inf", true, "0", 0},  // not finite: rejected
        {"Edit1", "CheckBox1", "nan", true, "0", 0},
        {"Edit1", "CheckBox1", "1e999", true, "0", 0},
        {"Edit3", "CheckBox2", "0.004", true, "0", 0},
        {"Edit3", "CheckBox2", "-3", true, "0", 0},
        {"Edit3", "CheckBox2", "12.345", true, "12.345", 1234},  // 1234.5 -> even
        {"Edit4", "CheckBox3", "2.5", true, "2", 2},
        {"Edit4", "CheckBox3", "3.5", true, "4", 4},
        {"Edit4", "CheckBox3", "5e9", true, "4000000000", 4000000000u},
        {"Edit4", "CheckBox3", "0.9", true, "0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.typed);
        panel.controls().setCaption(c.edit, c.typed);
        // The box is set before the read because one call takes text and tick together.
        panel.controls().setDown(c.box, c.ticked);
        panel.read_holdoff_delay();
        EXPECT_EQ(panel.controls().caption(c.edit), c.shown);
        const std::string edit = c.edit;
        // Stored and sent values are looked up separately, so a value that is correct in the state
        // but never reaches the device fails too.
        const uint32_t sent = edit == "Edit1"   ? scope.applied().holdoff10ns()
                              : edit == "Edit3" ? scope.applied().horizontalDelay10ns()
                                                : scope.applied().delayEventCount();
        const uint32_t held = edit == "Edit1"   ? state.panel.Holdoff10ns
                              : edit == "Edit3" ? state.panel.HorizontalDelay10ns
                                                : state.panel.DelayEventCount;
        EXPECT_EQ(held, c.value);
        EXPECT_EQ(sent, c.value);
    }
}

TEST_F(FrontPanelTimeBase, DelaysWaitForEnterAndAreNotSentWithTheTriggerOff) {
    panel.controls().setDown("CheckBox2");
    panel.controls().setCaption("Edit3", "10");
    // An ordinary key must leave the stored delay alone, so a half-typed number does not take
    // effect. Key 13 is Enter and applies the 10 us as 1000 steps.
    panel.delayEditKey('1');
    EXPECT_EQ(state.panel.HorizontalDelay10ns, 0u);
    panel.delayEditKey(13);
    EXPECT_EQ(state.panel.HorizontalDelay10ns, 1000u);
    EXPECT_EQ(scope.applied().horizontalDelay10ns(), 0u);  // trigger off: words 4..7 are 0
    // Switching the trigger on sends the delay already held in the state; nothing has to be typed
    // again.
    panel.SpeedButton7Click();
    EXPECT_EQ(scope.applied().horizontalDelay10ns(), 1000u);
}

TEST_F(FrontPanelTimeBase, TabSwitchShowsItsControlsAndAppliesTheDelays) {
    panel.controls().setDown("CheckBox1");
    panel.controls().setCaption("Edit1", "2");
    panel.controls().setPosition("TabControl1", 1);
    // Changing the tab reads the edits as Enter does: 2 us become 200 steps. The trigger is off
    // here, so the result is checked in the state and not on the device.
    panel.TabControl1Change();
    EXPECT_TRUE(panel.controls().visible("Edit1"));
    EXPECT_FALSE(panel.controls().visible("SpeedButton7"));
    EXPECT_EQ(state.panel.Holdoff10ns, 200u);
    panel.controls().setPosition("TabControl1", 0);
    panel.TabControl1Change();
    EXPECT_FALSE(panel.controls().visible("Edit1"));
    EXPECT_TRUE(panel.controls().visible("SpeedButton7"));
}

// Switching off the channel on show switches the other one on, in the state and on its button. It
// is tried from both sides, since each handler has to act on the opposite channel.
TEST_F(FrontPanelTimeBase, OneSpectrumChannelIsAlwaysShown) {
    state.display.SpectrumMode = 1;
    panel.controls().setDown("CH1on", false);
    panel.channelOnClick(1);
    EXPECT_EQ(state.display.Ch1On, 0);
    EXPECT_EQ(state.display.Ch2On, 1);
    EXPECT_TRUE(panel.controls().down("CH2on"));
    panel.controls().setDown("CH2on", false);
    panel.channelOnClick(2);
    EXPECT_EQ(state.display.Ch1On, 1);
    EXPECT_EQ(state.display.Ch2On, 0);
    EXPECT_TRUE(panel.controls().down("CH1on"));
}

TEST_F(FrontPanelTimeBase, ChannelSwitchGreysItsLabelAndWipesItsText) {
    panel.controls().setDown("CH1on", false);
    panel.channelOnClick(1);
    EXPECT_EQ(state.display.Ch1On, 0);
    EXPECT_EQ(panel.controls().get("LabelCh1").color, kColorGrey);
    // Switching back on restores the channel's own colour and draws its range text again, which
    // the last drawing at this position shows.
    panel.controls().setDown("CH1on", true);
    panel.channelOnClick(1);
    EXPECT_EQ(state.display.Ch1On, 1);
    EXPECT_EQ(panel.controls().get("LabelCh1").color, state.colors.ColorCh1);
    EXPECT_EQ(view.drawnAt(state.display.geometry.ScreenX0 + 10).back(), "1V");
}

}  // namespace
}  // namespace vaskoria::testing

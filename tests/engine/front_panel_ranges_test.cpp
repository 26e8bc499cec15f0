// Volts/div, probes, relay settling, coupling, trigger and positions, checked through what the
// simulated instrument decodes from the command stream.

#include <gtest/gtest.h>

#include "tests/engine/front_panel_fixture.h"

namespace vaskoria::testing {
namespace {

// Drives the panel's vertical and trigger controls and compares three results: the program state,
// the controls on screen, and what the simulated scope decoded from the bytes sent to it. A table
// of nine ranges supplies the expected codes, relay bytes and texts; its index is also the
// argument of rangeClick, so the rows must stay in panel order. The settling tests run on the
// pump's clock, with writes stamped by a hook and clicks injected during the wait. Later tests
// cover the probe factor, coupling, trigger level, positions and the message order of one apply.
// Settings carry over between the steps of a test.
struct RangeCase {
    const char* captionX1;
    const char* captionX10;
    const char* ch1Control;
    const char* ch2Control;
    // The code is not the row index: row 0 has code 1 and row 8 has code 6, so a code has to go
    // through rangeIndex before it can select a row.
    uint8_t code;
    // The two channels need different bytes for the same range, such as 0x24 and 0x48 for 2 V.
    // These are the values with DC coupling; GND and AC change bits in them.
    uint8_t ch1Relay;
    uint8_t ch2Relay;
    // The groups repeat as 0, 1, 2 down the table. Row 2 on CH1, for example, takes v15mv_offs1.
    int offsetGroup;  // 0 none, 1 v5_offs, 2 v15mv_offs
    const char* textX1;
    // The x10 text ends in a space that the x10 button caption lacks. The comparisons are exact,
    // so the space has to stay.
    const char* textX10;
};

// The instrument's range table, in panel order.
constexpr RangeCase kRanges[] = {
    {"2V", "20V", "SpeedButton28", "SpeedButton29", 1, 0x24, 0x48, 0, "2V", "20V "},
    {"1V", "10V", "SpeedButton15v1", "SpeedButton15v2", 27, 0x2C, 0x58, 1, "1V", "10V "},
    {"0.5V", "5V", "SpeedButton5v1", "SpeedButton5v2", 11, 0x6C, 0x59, 2, "0.5V", "5V "},
    {"0.2V", "2V", "SpeedButton1p5v1", "SpeedButton1p5v2", 29, 0x21, 0x44, 0, "0.2V", "2V "},
    {"0.1V", "1V", "SpeedButton05v1", "SpeedButton05v2", 13, 0x29, 0x54, 1, "0.1V", "1V "},
    {"50mV", "0.5V", "SpeedButton015v1", "SpeedButton015v2", 30, 0x69, 0x55, 2, "50mV", "0.5V "},
    {"20mV", "0.2V", "SpeedButton50mv1", "SpeedButton50mv2", 14, 0x22, 0x42, 0, "20mV", "0.2V "},
    {"10mV", "0.1V", "SpeedButton15mv1", "SpeedButton15mv2", 22, 0x2A, 0x52, 1, "10mV", "0.1V "},
    {"5mV", "50mV", "SpeedButton5mv1", "SpeedButton5mv2", 6, 0x6A, 0x53, 2, "5mV", "50mV "},
};

class FrontPanelRanges : public FrontPanelFixture {
  protected:
    FrontPanelRanges() {
        // Four different non-zero values, one of them negative, so that taking the other channel's
        // or the other group's offset changes the DAC byte and fails the test.
        state.calibration.v5_offs1 = 3;
        state.calibration.v5_offs2 = 4;
        state.calibration.v15mv_offs1 = -5;
        state.calibration.v15mv_offs2 = 6;
        // The hook runs before each simulated call and stamps the writes alone, so an entry of
        // writeTimes can be matched with the message of the same index.
        scope.beforeCall = [this](SimCall call) {
            if (call == SimCall::Write) writeTimes.push_back(pump.now);
        };
    }
    std::vector<std::chrono::milliseconds> writeTimes;
};

TEST_F(FrontPanelRanges, EveryRangeSetsCodeOffsetTextRelaysAndOffsetDac) {
    for (int channel : {1, 2}) {
        for (int i = 0; i < 9; ++i) {
            SCOPED_TRACE(std::string(kRanges[i].captionX1) + " CH" + std::to_string(channel));
            const auto& c = kRanges[i];
            panel.rangeClick(channel, i);
            const auto& cal = state.calibration;
            // The expected offset is chosen from the row's group and then the channel. Group 0 has
            // no calibration value and must reset the offset to 0 after a range that had one.
            const int32_t offset = c.offsetGroup == 0 ? 0
                                   : c.offsetGroup == 1
                                       ? (channel == 1 ? cal.v5_offs1 : cal.v5_offs2)
                                       : (channel == 1 ? cal.v15mv_offs1 : cal.v15mv_offs2);
            if (channel == 1) {
                EXPECT_EQ(state.panel.Ch1VoltsDivCode, c.code);
                EXPECT_EQ(state.frontPanel.Ch1RangeOffset, offset);
                EXPECT_EQ(state.display.Ch1VoltsDivText, c.textX1);
                EXPECT_EQ(scope.applied().ch1RelayByte(), c.ch1Relay);
                // The range offset is added to the middle value 124: 0.5 V on CH1 gives 124 - 5 =
                // 119, and the same range on CH2 gives 124 + 6 = 130.
                EXPECT_EQ(scope.applied().dac(kDacCh1Offset), static_cast<uint8_t>(124 + offset));
                EXPECT_TRUE(panel.controls().down(c.ch1Control));
            } else {
                EXPECT_EQ(state.panel.Ch2VoltsDivCode, c.code);
                EXPECT_EQ(state.frontPanel.Ch2RangeOffset, offset);
                EXPECT_EQ(state.display.Ch2VoltsDivText, c.textX1);
                EXPECT_EQ(scope.applied().ch2RelayByte(), c.ch2Relay);
                EXPECT_EQ(scope.applied().dac(kDacCh2Offset), static_cast<uint8_t>(124 + offset));
                EXPECT_TRUE(panel.controls().down(c.ch2Control));
            }
            EXPECT_EQ(panel.controls().caption(channel == 1 ? c.ch1Control : c.ch2Control),
                      c.captionX1);
        }
    }
}

// from and to are row indexes of kRanges, while viaCode is a range code and must be translated
// before use.
struct StepCase {
    int from;
    int to;
    int viaCode;  // 0: entered directly
};

// In these cases a change from offset group 2 to group 0 passes through the group 1 range between
// them, and the others go directly. Row 8 to row 6 therefore goes by way of row 7, whose code is
// 22.
TEST_F(FrontPanelRanges, RelaysStepThroughTheIntermediateRangeAndSettle) {
    const StepCase cases[] = {
        {8, 6, 22},  // 5 mV -> 20 mV passes 10 mV
        {7, 6, 0},   // 10 mV -> 20 mV directly
        {0, 6, 0},   // 2 V -> 20 mV directly
        {2, 0, 27},  // 0.5 V -> 2 V passes 1 V
        {3, 0, 0},   // 0.2 V -> 2 V directly
        {5, 3, 13},  // 50 mV -> 0.2 V passes 0.1 V
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(kRanges[c.from].captionX1) + " -> " + kRanges[c.to].captionX1);
        panel.rangeClick(1, c.from);
        // Messages and times are cleared together after the starting range is set. Otherwise index
        // 0 would still belong to the first click and the two lists would no longer match.
        scope.clearMessages();
        writeTimes.clear();
        panel.rangeClick(1, c.to);

        const auto kinds = messageKinds();
        // Stops the test here when nothing was sent, because front() on an empty container is
        // undefined.
        ASSERT_FALSE(kinds.empty());
        const auto& first = scope.messages().front();
        if (c.viaCode == 0) {
            EXPECT_EQ(kinds.front(), "dac0");  // straight to the DACs and the words
        } else {
            // Control words alone with the intermediate relays, then at least 50 ms, then the
            // DACs and the new range.
            const uint8_t viaRelay =
                kRanges[*dqu7700Profile().rangeIndex(static_cast<uint8_t>(c.viaCode))].ch1Relay;
            // words is read only after the kind is known to be a control message. Its first word
            // carries the CH1 relay byte in the high half, hence the shift by 8; for 5 mV to 20 mV
            // it must be 0x2A.
            ASSERT_EQ(first.kind, SimMessage::Kind::LongControl);
            EXPECT_EQ(first.words[0] >> 8, viaRelay);
            ASSERT_GE(kinds.size(), 2u);
            EXPECT_EQ(kinds[1], "dac0");
            EXPECT_GE(writeTimes[1] - writeTimes[0], std::chrono::milliseconds{50});
            EXPECT_EQ(state.frontPanel.RelaySettled, 1);
            EXPECT_FALSE(state.frontPanel.Timer6Enabled);
        }
        // Checked for direct and stepped changes alike: the intermediate relays must not remain in
        // force.
        EXPECT_EQ(scope.applied().ch1RelayByte(), kRanges[c.to].ch1Relay);
    }
}

TEST_F(FrontPanelRanges, AClickDuringSettlingIsAppliedWhenTheRelaysHaveSettled) {
    panel.rangeClick(1, 8);  // 5 mV
    int presses = 0;
    // The wait calls this repeatedly, so the counter lets the two presses happen once. They arrive
    // inside the outer press of the 20 mV button, which has not returned yet.
    duringWait = [&] {
        if (presses++ == 0) {
            panel.press("SpeedButton28");    // CH1 2 V while the relays step towards 20 mV
            panel.press("SpeedButton5mv2");  // and CH2 5 mV
        }
    };
    panel.press("SpeedButton50mv1");
    // The later click wins on CH1: the code is 1 for 2 V and not 14 for 20 mV, and the 20 mV
    // button is released again. The CH2 click must not be lost either.
    EXPECT_EQ(state.panel.Ch1VoltsDivCode, 1);
    EXPECT_EQ(state.panel.Ch2VoltsDivCode, 6);
    EXPECT_TRUE(panel.controls().down("SpeedButton28"));
    EXPECT_FALSE(panel.controls().down("SpeedButton50mv1"));
    EXPECT_EQ(scope.applied().ch1RelayByte(), 0x24);
    EXPECT_EQ(scope.applied().ch2RelayByte(), 0x53);
    EXPECT_EQ(state.display.Ch1VoltsDivText, "2V");
    EXPECT_EQ(state.display.Ch2VoltsDivText, "5mV");
}

// Without the timer nothing reports the relays as settled, so the wait has to end by its own count
// of 50 ms intervals. The new range is still applied afterwards.
TEST_F(FrontPanelRanges, SettlingEndsAtItsTimeLimitWhenNoTimerFires) {
    panel.rangeClick(1, 8);
    pump.onStep = nullptr;  // no Timer6 behind this panel
    const auto start = pump.now;
    panel.rangeClick(1, 6);
    // An exact comparison works because pump.now is simulated time and does not depend on the
    // speed of the machine.
    EXPECT_EQ(pump.now - start, std::chrono::milliseconds{50 * FrontPanel::kSettleLimitIntervals});
    EXPECT_EQ(state.panel.Ch1VoltsDivCode, 14);
    EXPECT_EQ(state.frontPanel.RelaySettled, 1);
    EXPECT_FALSE(state.frontPanel.Timer6Enabled);
}

// The warning belongs to the change from no x10 channel to one. Setting the second channel adds
// none, and once both are back at x1 the next x10 warns again.
TEST_F(FrontPanelRanges, X10ProbeRelabelsTheRangesAndWarnsOnceForTheFirstChannel) {
    panel.press("SpeedButton5v1");
    panel.probeClick(1, true);
    EXPECT_EQ(services.probeWarnings, 1);
    EXPECT_EQ(state.channels.Ch1ProbeFactor, 10.0);
    // A voltage factor of 10 is 20 x log10(10) = 20 dB.
    EXPECT_EQ(state.channels.Ch1ProbeDb, 20.0);
    EXPECT_EQ(state.display.Ch1VoltsDivText, "5V ");
    // CH1 is at x10 and CH2 still at x1, so the loop also shows that relabelling one channel
    // leaves the other's captions alone.
    for (const auto& c : kRanges) {
        EXPECT_EQ(panel.controls().caption(c.ch1Control), c.captionX10);
        EXPECT_EQ(panel.controls().caption(c.ch2Control), c.captionX1);
    }
    EXPECT_TRUE(panel.controls().down("x101"));
    EXPECT_FALSE(panel.controls().down("x11"));

    panel.probeClick(2, true);  // the second channel follows: no warning
    EXPECT_EQ(services.probeWarnings, 1);
    panel.probeClick(1, false);
    panel.probeClick(2, false);
    EXPECT_EQ(state.display.Ch1VoltsDivText, "0.5V");
    panel.probeClick(1, true);  // first channel to x10 again
    EXPECT_EQ(services.probeWarnings, 2);
    panel.probeClick(1, false);
    state.channels.ProbeWarningOff = 1;  // "Don't show this warning again"
    panel.probeClick(1, true);
    EXPECT_EQ(services.probeWarnings, 2);
}

TEST_F(FrontPanelRanges, AcRangeTextKeepsItsMarkAndAHiddenChannelGetsNoText) {
    // CH1's range text is drawn 10 pixels from the left edge of the screen area; the view is
    // searched by this x position.
    const int x = state.display.geometry.ScreenX0 + 10;
    panel.couplingClick(1, PanelCoupling::Ac);
    EXPECT_EQ(state.display.Ch1VoltsDivText, "1V~");
    panel.press("SpeedButton05v1");
    EXPECT_EQ(state.display.Ch1VoltsDivText, "0.1V~");
    EXPECT_EQ(view.drawnAt(x).back(), "0.1V~");

    state.display.Ch1On = 0;
    // Earlier drawings are dropped so that an empty result means the press drew nothing. The
    // stored text is still updated, ready for when the channel is shown again.
    view.texts.clear();
    panel.press("SpeedButton28");
    EXPECT_TRUE(view.drawnAt(x).empty());
    EXPECT_EQ(state.display.Ch1VoltsDivText, "2V~");
}

// Coupling is applied on top of the range's relay byte, with a different mask for each channel.
// The range is therefore set first, to give a known byte.
TEST_F(FrontPanelRanges, CouplingMasksReachTheRelayBytes) {
    panel.press("SpeedButton5v1");
    panel.couplingClick(1, PanelCoupling::Gnd);
    EXPECT_EQ(scope.applied().ch1RelayByte(), 0x78);  // (0x6C | 0x10) & 0xF8
    EXPECT_EQ(state.panel.Ch1NotGnd, 0);
    panel.press("SpeedButton29");
    panel.couplingClick(2, PanelCoupling::Ac);
    EXPECT_EQ(scope.applied().ch2RelayByte(), 0x08);  // 0x48 & 0x3F
    EXPECT_TRUE(panel.controls().down("SpeedButton__ac2"));
    EXPECT_FALSE(panel.controls().down("SpeedButton_dc2"));
}

// GND turns the trigger off but keeps the user's choice in TriggerWanted, and leaving GND restores
// it from there. With trigger wanted off, or with the EXT source, the coupling must not change the
// trigger.
TEST_F(FrontPanelRanges, GroundSwitchesAChannelTriggerOffAndBackOn) {
    panel.SpeedButton7Click();
    EXPECT_EQ(panel.controls().caption("Label3"), "Trigger on");
    EXPECT_FALSE(scope.applied().triggerOff());

    panel.couplingClick(2, PanelCoupling::Gnd);  // either channel, with a channel source
    EXPECT_EQ(state.panel.TriggerOffCode, kTriggerOff);
    EXPECT_EQ(state.frontPanel.TriggerWanted, 1);
    EXPECT_EQ(panel.controls().caption("Label3"), "Trigger off");
    EXPECT_TRUE(panel.controls().down("SpeedButton8"));
    EXPECT_TRUE(scope.applied().triggerOff());

    panel.couplingClick(2, PanelCoupling::Dc);
    EXPECT_EQ(state.panel.TriggerOffCode, kTriggerOn);
    EXPECT_TRUE(panel.controls().down("SpeedButton7"));
    EXPECT_FALSE(scope.applied().triggerOff());

    panel.triggerSourceClick(kTriggerSourceExt);  // EXT source: GND leaves the trigger on
    panel.couplingClick(1, PanelCoupling::Gnd);
    EXPECT_EQ(state.panel.TriggerOffCode, kTriggerOn);

    panel.SpeedButton8Click();  // trigger off: GND then AC does not switch it on
    panel.triggerSourceClick(kTriggerSourceCh1);
    panel.couplingClick(1, PanelCoupling::Gnd);
    panel.couplingClick(1, PanelCoupling::Ac);
    EXPECT_EQ(state.panel.TriggerOffCode, kTriggerOff);
}

// One slider setting and its DAC value. correction is the calibration for the chosen source and
// edge and is added to the result.
struct LevelCase {
    uint8_t source;
    bool rising;
    int position;
    int correction;
    int expected;
};

// Below the middle, 96 slider positions cover 93 - 49 = 44 DAC steps, so position 0 gives 93 - 128
// x 44 / 96, rounded to 34. EXT runs the other way with 2 steps per position: 50 - 2 x (p - 128),
// held within 0 to 255.
TEST_F(FrontPanelRanges, TriggerLevelSliderGivesTheTriggerDac) {
    const LevelCase cases[] = {
        {kTriggerSourceCh1, true, 128, 0, 93},    // the calibrated middle
        {kTriggerSourceCh1, true, 128, 2, 95},    // plus the edge's correction
        {kTriggerSourceCh1, true, 32, 0, 49},     // reaches the calibrated minimum
        {kTriggerSourceCh1, true, 0, 0, 34},      // a third further: 93 - round(58.67)
        {kTriggerSourceCh1, true, 254, 0, 148},   // 93 + round(55.125)
        {kTriggerSourceCh2, false, 128, -3, 90},  // falling-edge correction of CH2
        {kTriggerSourceExt, true, 128, 5, 50},    // EXT: no correction
        {kTriggerSourceExt, true, 0, 0, 255},     // 50 + 256, limited
        {kTriggerSourceExt, true, 254, 0, 0},     // 50 - 252, limited
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << int(c.source) << " " << c.rising << " p=" << c.position);
        // Clears the corrections left by the previous case. It also resets TriggerLevelMoved, so
        // the later check proves that this slider change set it.
        state.capture = {};
        if (c.source == kTriggerSourceCh1) state.capture.TrigCorrCh1Rising = c.correction;
        if (c.source == kTriggerSourceCh2) state.capture.TrigCorrCh2Falling = c.correction;
        if (c.source == kTriggerSourceCh1) panel.triggerSourceClick(kTriggerSourceCh1);
        if (c.source == kTriggerSourceCh2) panel.triggerSourceClick(kTriggerSourceCh2);
        if (c.source == kTriggerSourceExt) panel.triggerSourceClick(kTriggerSourceExt);
        c.rising ? panel.triggerEdgeClick(kTriggerSlopeRising)
                 : panel.triggerEdgeClick(kTriggerSlopeFalling);
        panel.controls().setPosition("TrackBar3", c.position);
        panel.TrackBar3Change();
        EXPECT_EQ(state.panel.TriggerDacValue, c.expected);
        EXPECT_EQ(state.panel.TriggerLevel, c.position);
        EXPECT_EQ(state.panel.InvertedTriggerLevel, 255 - c.position);
        EXPECT_EQ(state.capture.TriggerLevelMoved, 1);
        // EXT has a DAC address of its own, so the level has to be looked up where the selected
        // source sends it.
        const uint8_t address = c.source == kTriggerSourceExt ? kDacTriggerExt : kDacTrigger;
        EXPECT_EQ(scope.applied().dac(address), c.expected);
    }
}

// The middle is only 5 below 255, so the top of the slider asks for more than a byte holds.
// Without the limit the value would wrap to a small number, a level at the opposite end.
TEST_F(FrontPanelRanges, TriggerLevelBeyondTheDacRangeIsLimited) {
    state.calibration.trg_ch1_mid = 250;
    state.calibration.trg_ch1_max = 255;
    panel.controls().setPosition("TrackBar3", 254);
    panel.TrackBar3Change();
    EXPECT_EQ(state.panel.TriggerDacValue, 255);
}

TEST_F(FrontPanelRanges, PositionSliderSendsTheOffsetDacHeldInsideItsRange) {
    panel.controls().setPosition("TrackBar1", 50);
    panel.positionChange(1);
    // 124 + 50 = 174. The range offset of 3 is absent because no range was clicked; the fixture
    // only fills in the calibration.
    EXPECT_EQ(scope.applied().dac(kDacCh1Offset), 174);
    EXPECT_EQ(state.channels.Ch1OffsetBase, 174);

    // 200 + 127 = 327 is held at 255, and the stored position shrinks with it to 255 - 200 = 55,
    // so state and DAC agree.
    state.calibration.offs_1 = 200;
    panel.controls().setPosition("TrackBar1", 127);
    panel.positionChange(1);
    EXPECT_EQ(state.channels.Ch1PositionOffset, 55);
    EXPECT_EQ(scope.applied().dac(kDacCh1Offset), 255);

    // The lower end works the same way: 10 - 128 = -118 is held at 0, which leaves a position of
    // -10.
    state.calibration.offs_2 = 10;
    panel.controls().setPosition("TrackBar2", -128);
    panel.positionChange(2);
    EXPECT_EQ(state.channels.Ch2PositionOffset, -10);
    EXPECT_EQ(scope.applied().dac(kDacCh2Offset), 0);
}

TEST_F(FrontPanelRanges, PositionSliderMovesAStoppedTraceButNotDuringAutoset) {
    state.lifecycle.DisplayStateBits |= 4;  // a capture on screen
    panel.controls().setPosition("TrackBar1", 20);
    panel.positionChange(1);
    EXPECT_EQ(state.panel.Ch1FrozenShift, -20);
    EXPECT_EQ(view.count("poisto"), 1);

    // During autoset the DAC still follows the slider, 124 + 30 = 154, but the frozen trace keeps
    // the shift from position 20.
    state.panel.AutosetRunning = 1;
    panel.controls().setPosition("TrackBar1", 30);
    panel.positionChange(1);
    EXPECT_EQ(state.panel.Ch1FrozenShift, -20);
    EXPECT_EQ(scope.applied().dac(kDacCh1Offset), 154);
}

// Fixes the order of one complete apply. The two control messages differ in bit 15 of their second
// word, first 0 and then 1, so they can be neither merged nor swapped.
TEST_F(FrontPanelRanges, ApplyingSendsTheDacsThenTheWordsTwice) {
    panel.triggerEdgeClick(kTriggerSlopeFalling);
    const std::vector<std::string> expected{"dac0", "dac7", "dac5", "words", "words"};
    EXPECT_EQ(messageKinds(), expected);
    const auto words = controlMessages();
    EXPECT_EQ(words[0][1] >> 15, 0);
    EXPECT_EQ(words[1][1] >> 15, 1);
    EXPECT_TRUE(scope.applied().triggerSlopeBit());  // falling edge
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "readouts"), 1);
}

TEST_F(FrontPanelRanges, HandlersShowTheirChangesToListeners) {
    std::vector<std::string> changed;
    // The name arrives as a string_view and is copied into a string, because the view need not
    // stay valid after the callback.
    panel.controls().addListener([&](std::string_view name) { changed.emplace_back(name); });
    panel.press("SpeedButton50mv2");
    EXPECT_NE(std::find(changed.begin(), changed.end(), "SpeedButton50mv2"), changed.end());
    EXPECT_NE(std::find(changed.begin(), changed.end(), "SpeedButton15v2"),
              changed.end());  // released
}

}  // namespace
}  // namespace vaskoria::testing

#include <gtest/gtest.h>

#include "display/core/colour_sets.h"
#include "display/core/ground_level.h"
#include "engine/core/acquisition.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/command_stream.h"
#include "engine/core/control_ids.h"
#include "engine/core/ini_text.h"
#include "engine/core/settings_snapshot.h"
#include "recorder/core/recorder_file_output.h"
#include "recorder/scope/recorder_engine.h"
#include "recorder/scope/recorder_named_controls.h"
#include "tests/recorder/recorder_rig.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::recorder::testing {
namespace {

using ::vaskoria::testing::SimulatedScope;
using ::vaskoria::testing::TempDir;

// Records one Single screen at 1 s/div (2001 samples).
void recordOneScreen(RecorderRig& r) {
    r.engine.SpeedButtonSingleClick(true);
    r.samples(2001);
    ASSERT_TRUE(r.rec.RecStopped);
}

// A record taken at 1 s/div, viewed at another time/div: the stored trace is stretched or
// compressed (samples per 2-pixel point), the record itself stays the 10 ms one.
TEST(RecorderTimeBase, ARecordIsViewedStretchedOrCompressedAtAnotherTimePerDivision) {
    RecorderRig r(false);
    recordOneScreen(r);
    struct Case {
        const char* caption;
        double xScale;
        int samplesAcrossScreen;  // 320 points
    };
    const Case cases[] = {
        {"0.5s", 3.125, 1000},  // the first 1000 samples across the screen
        {"2s", 12.5, 4000},     // the 2000 samples fill the left half
        {"20ms", 0.125, 40},    // one division (16 points) covers 2 samples
        {"2000s", 12500.0, 4000000}, {"1s", 6.25, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        r.engine.timeButtonClick(timeRowOf(c.caption));
        EXPECT_DOUBLE_EQ(r.rec.RecXScale, c.xScale);
        EXPECT_DOUBLE_EQ(r.rec.RecXScale * 320, c.samplesAcrossScreen);
        EXPECT_EQ(r.rec.RecordedTimeValue, 500);
        EXPECT_EQ(r.screen.text(RecText::TimeDiv), c.caption);
        EXPECT_EQ(r.rec.RecTimeDivText, c.caption);
    }
}

TEST(RecorderTimeBase, FastTimeBasesRecordAtTenMillisecondsAndShowOneSecondMeanwhile) {
    RecorderRig r(false);
    r.engine.timeButtonClick(timeRowOf("20ms"));
    EXPECT_EQ(r.rec.timer.IntervalMs, 10);
    EXPECT_EQ(r.rec.RecTimeValue, 500);
    r.engine.SpeedButtonRunClick(true);
    EXPECT_EQ(r.screen.text(RecText::TimeDiv), "1s");
    EXPECT_EQ(r.rec.RecordedTimeDivText, "20ms");  // the file header keeps the choice
    // The time/div group is locked while recording.
    r.engine.timeButtonClick(timeRowOf("2000s"));
    EXPECT_EQ(r.rec.timer.IntervalMs, 10);
    r.samples(100);
    r.engine.SpeedButtonRunClick(false);
    EXPECT_EQ(r.screen.text(RecText::TimeDiv), "20ms");
    EXPECT_DOUBLE_EQ(r.rec.RecXScale, 0.125);

    // A slow time base takes one sample per interval of its own and no "1s" in between.
    r.engine.timeButtonClick(timeRowOf("100s"));
    EXPECT_EQ(r.rec.timer.IntervalMs, 1000);
    r.engine.SpeedButtonRunClick(true);
    EXPECT_EQ(r.screen.text(RecText::TimeDiv), "100s");
    r.tickAfter(std::chrono::milliseconds(999));
    EXPECT_EQ(r.engine.samplesTaken(), 0);
    r.tickAfter(std::chrono::milliseconds(1));
    EXPECT_EQ(r.engine.samplesTaken(), 1);
}

// Volts/div labels on the screen and in the data file: the x10 probe's label ends in a blank,
// AC coupling appends "~", GND shows no "~" but cuts the input.
TEST(RecorderChannels, LabelsFollowProbeAndCouplingOnScreenAndInTheFile) {
    RecorderRig r;
    r.rig.state.channels.Ch1ProbeX10 = 1;
    r.engine.rangeButtonClick(1, kDefaultRangeRow);
    EXPECT_EQ(r.screen.text(RecText::Ch1), "10V ");
    EXPECT_EQ(r.rig.state.panel.Ch1VoltsDivCode, 27);

    r.engine.couplingClick(2, RecCoupling::Ac);
    EXPECT_EQ(r.screen.text(RecText::Ch2), "1V~");
    EXPECT_EQ(r.rig.state.panel.Ch2AcCoupling, 1);
    EXPECT_EQ(r.rig.scope.applied().controlWords[0], r.rig.state.commandStream.ControlWords[0]);

    TempDir dir;
    AutosaveFile file(masterRecorderProfile());
    ASSERT_TRUE(file.create(dir / "auto.txt"));
    r.engine.setAutosave(&file);
    r.engine.SpeedButtonRunClick(true);
    r.samples(5);
    r.engine.SpeedButtonRunClick(false);
    EXPECT_TRUE(r.window.autosaveErrors.empty());
    const std::string text = ::vaskoria::testing::readFile(dir / "auto.txt");
    EXPECT_NE(text.find("10V "), std::string::npos);
    EXPECT_NE(text.find("1V~"), std::string::npos);

    r.engine.couplingClick(2, RecCoupling::Dc);
    EXPECT_EQ(r.screen.text(RecText::Ch2), "1V");
    EXPECT_EQ(r.rig.state.panel.Ch2AcCoupling, 0);
    r.engine.couplingClick(2, RecCoupling::Gnd);
    EXPECT_EQ(r.screen.text(RecText::Ch2), "1V");
    EXPECT_EQ(r.rig.state.panel.Ch2NotGnd, 0);
    EXPECT_EQ(r.rig.scope.applied().controlWords[0], r.rig.state.commandStream.ControlWords[0]);
}

TEST(RecorderChannels, RangeButtonsWriteCodeAndCalibratedOffset) {
    RecorderRig r;
    auto& cal = r.rig.state.calibration;
    cal.v5_offs2 = 3;
    cal.v15mv_offs2 = -4;
    struct Case {
        int row;
        uint8_t code;
        int32_t offset;
    };
    for (const Case c : {Case{0, 1, 0}, Case{4, 13, 3}, Case{8, 6, -4}, Case{6, 14, 0}}) {
        r.engine.rangeButtonClick(2, c.row);
        EXPECT_EQ(r.rig.state.panel.Ch2VoltsDivCode, c.code);
        EXPECT_EQ(r.rig.state.frontPanel.Ch2RangeOffset, c.offset);
        EXPECT_EQ(r.screen.text(RecText::Ch2), kRangeRows[c.row].caption);
        EXPECT_EQ(
            r.rig.scope.applied().dac(kDacCh2Offset),
            static_cast<uint8_t>(cal.offs_2 + c.offset + r.rig.state.channels.Ch2PositionOffset));
    }
}

// The offset DAC byte never leaves 0..255: a position that would drive it past is cut.
TEST(RecorderChannels, PositionsKeepTheOffsetDacByteInRange) {
    RecorderRig r;
    auto& cal = r.rig.state.calibration;
    struct Case {
        int32_t offs;
        int position;
        int32_t positionOffset;
        uint8_t dac;
    };
    const Case cases[] = {
        {200, 100, 55, 255},   // 300 is cut to 255
        {100, -128, -100, 0},  // -28 is raised to 0
        {124, 10, 10, 134},
        {124, 127, 127, 251},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        cal.offs_1 = c.offs;
        r.engine.positionChange(1, c.position);
        EXPECT_EQ(r.rec.RecCh1Position, c.position);
        EXPECT_EQ(r.rig.state.channels.Ch1PositionOffset, c.positionOffset);
        EXPECT_EQ(r.rec.RecCh1OffsetSum, c.offs + c.positionOffset);
        EXPECT_EQ(r.rig.scope.applied().dac(kDacCh1Offset), c.dac);
    }
}

TEST(RecorderChannels, GroundLevelsComeFromThePositionCalibration) {
    RecorderRig r;
    auto& cal = r.rig.state.calibration;
    // A line of slope 1/2 through (ad, pos): level = 2 x sum - 128.
    cal.Ch1_ad0 = 128, cal.Ch1_ad1 = 64, cal.Ch1_ad2 = 192;
    cal.Ch1_pos0 = 128, cal.Ch1_pos1 = 0, cal.Ch1_pos2 = 256;
    cal.offs_1 = 100;
    const int draws = r.screen.markerDraws[1];
    r.engine.positionChange(1, 5);
    EXPECT_EQ(r.rec.RecCh1Ground, 2 * 105 - 128);
    EXPECT_EQ(r.screen.markerDraws[1], draws + 2);  // erased at the old level, drawn at the new

    // An unusable calibration falls back to the program's own line.
    cal.Ch1_ad0 = cal.Ch1_ad1 = cal.Ch1_ad2 = 100;
    r.engine.positionChange(1, 6);
    EXPECT_EQ(r.rec.RecCh1Ground, *groundLevelFor(kFallbackPositionCalibration, 106));
}

// The recorder's slider and the oscilloscope's follow each other without looping.
TEST(RecorderSeam, PositionSlidersOfRecorderAndScopeFollowEachOther) {
    RecorderRig r;
    struct Services final : HeadlessPanelServices {
        RecorderEngine* engine = nullptr;
        int calls = 0;
        void recorderPosition(int channel, int position) override {
            ++calls;
            engine->scopePositionMoved(channel, position);
        }
    } services;
    services.engine = &r.engine;
    r.panel.setServices(services);

    r.engine.positionChange(2, 40);
    EXPECT_EQ(r.panel.controls().position(control::kCh2Position), 40);
    EXPECT_EQ(r.rig.state.channels.Ch2PositionSlider, 40);
    EXPECT_EQ(services.calls, 1);

    r.panel.move(control::kCh1Position, -30);
    EXPECT_EQ(r.rec.controls.Slider[0], -30);
    EXPECT_EQ(r.rec.RecCh1Position, -30);
    EXPECT_EQ(services.calls, 3);  // the scope's move, and its handler run again by the recorder
    r.panel.clearServices(&services);
}

TEST(RecorderSeam, OpeningPressesTheRecordersOwnRangesAndCouplings) {
    RecorderRig r;
    r.rec.controls.RangeRow = {3, 5};
    r.rec.controls.Coupling = {RecCoupling::Gnd, RecCoupling::Ac};
    r.rig.state.panel.Ch1VoltsDivCode = 11;  // what the oscilloscope had
    r.rig.state.panel.Ch1NotGnd = 1;
    r.engine.pressRecorderSettings();
    EXPECT_EQ(r.rig.state.panel.Ch1VoltsDivCode, 29);
    EXPECT_EQ(r.rig.state.panel.Ch2VoltsDivCode, 30);
    EXPECT_EQ(r.rig.state.panel.Ch1NotGnd, 0);
    EXPECT_EQ(r.rig.state.panel.Ch2AcCoupling, 1);
    EXPECT_EQ(r.screen.text(RecText::Ch1), "0.2V");
    EXPECT_EQ(r.screen.text(RecText::Ch2), "50mV~");
    EXPECT_EQ(r.rig.scope.applied().controlWords[0], r.rig.state.commandStream.ControlWords[0]);
}

// "Oscilloscope" after a recording at 20 ms/div: the oscilloscope's own time base, trigger
// mode, volts/div and coupling return; the recorder's own choices remain for the next opening.
TEST(RecorderSeam, HandingBackRestoresTheOscilloscopesOwnSettings) {
    RecorderRig r;
    auto& p = r.rig.state.panel;
    r.panel.press("SpeedButton5v1");  // CH1 0.5V
    r.panel.press("SpeedButton__ac2");
    r.panel.pressTimeBase(TimeBaseId::T2ms);
    const uint8_t scopeTimeBase = p.TimeBaseCode;
    const uint8_t scopeTrigger = p.TriggerOffCode;
    ASSERT_EQ(p.Ch1VoltsDivCode, 11);
    // The oscilloscope's "Transient Recorder" button.
    p.SavedTimeBaseCode = p.TimeBaseCode;
    p.SavedTriggerOffCode = p.TriggerOffCode;
    r.engine.pressRecorderSettings();
    r.engine.couplingClick(2, RecCoupling::Dc);
    r.engine.rangeButtonClick(1, 6);  // 20mV
    r.engine.timeButtonClick(timeRowOf("20ms"));
    r.engine.SpeedButtonRunClick(true);
    r.samples(50);
    r.engine.SpeedButtonRunClick(false);
    ASSERT_EQ(p.TimeBaseCode, kRecorderTimeBaseCode);

    r.engine.handBackToScope(false);
    EXPECT_EQ(p.TimeBaseCode, scopeTimeBase);
    EXPECT_EQ(p.TriggerOffCode, scopeTrigger);
    EXPECT_EQ(p.Ch1VoltsDivCode, 11);
    EXPECT_EQ(p.Ch2AcCoupling, 1);
    EXPECT_EQ(r.rig.state.lifecycle.SwitchingMode, 1);
    EXPECT_NE(r.rig.scope.applied().modeRegister(), SimulatedScope::kRecorderModeRegister);

    // Next opening: the recorder's choice again.
    r.engine.pressRecorderSettings();
    EXPECT_EQ(p.Ch1VoltsDivCode, 14);
    EXPECT_EQ(p.Ch2AcCoupling, 0);
    EXPECT_EQ(r.rec.RecTimeDivText, "20ms");
}

TEST(RecorderSeam, TheRecordersDefaultColoursHaveTheirOwnChannelColours) {
    RecorderRig r(false);
    auto& colors = r.rig.state.colors;
    colors.DefaultColorsChosen = 1;
    r.rig.state.display.NoMath = 0;  // a math mode changes the oscilloscope's trace pens only
    struct Case {
        uint8_t brightScreen;
        const std::array<uint32_t, 8>& set;
    };
    for (const Case& c : {Case{0, kRecorderLightSet}, Case{1, kRecorderDarkSet}}) {
        colors.BrightScreenDefaults = c.brightScreen;
        const int clears = r.screen.clears;
        r.engine.Colors2Click(false);
        EXPECT_EQ(coloursOf(colors), c.set);
        EXPECT_EQ(colors.Ch1TracePen, colors.Ch1XorPen);
        EXPECT_EQ(colors.Ch2TracePen, colors.Ch2XorPen);
        EXPECT_EQ(r.screen.clears, clears + 1);
    }
    EXPECT_NE(kRecorderLightSet, kBrightScreenSet);
    EXPECT_EQ(kRecorderLightSet[1], 0xFF0000u);
    EXPECT_EQ(kRecorderLightSet[2], 0x0000FFu);
}

// The oscilloscope's settings snapshot reaches the recorder's buttons by name: what one
// recorder wrote, a fresh one recalls, each button pressed through its handler.
TEST(RecorderSeam, SettingsSnapshotsWriteAndRecallTheRecordersButtons) {
    struct Hooks final : SnapshotHooks {
        explicit Hooks(RecorderEngine& engine) : named(engine) {}
        bool checked(std::string_view name) const override {
            return named.checked(name).value_or(false);
        }
        void setChecked(std::string_view name, bool on) override { named.setChecked(name, on); }
        void click(std::string_view handler) override {
            if (!named.click(handler)) others.emplace_back(handler);
        }
        int position(std::string_view name) const override {
            return named.position(name).value_or(0);
        }
        void setPosition(std::string_view name, int position) override {
            named.setPosition(name, position);
        }
        RecorderNamedControls named;
        std::vector<std::string> others;
    };

    RecorderRig before(false);
    before.engine.rangeButtonClick(1, 4);
    before.engine.rangeButtonClick(2, 7);
    before.engine.couplingClick(1, RecCoupling::Gnd);
    before.engine.couplingClick(2, RecCoupling::Ac);
    before.engine.positionChange(1, -17);
    before.engine.positionChange(2, 33);
    before.engine.channelOnClick(2, false);
    before.engine.timeButtonClick(timeRowOf("50s"));
    Hooks writer(before.engine);
    IniText ini;
    writeSnapshot(ini, before.panel, writer);

    RecorderRig after(false);
    CaptureBuffers buffers;
    Acquisition acquisition(after.rig.state, buffers, after.device, after.panel, after.rig.pump);
    Hooks reader(after.engine);
    recallSnapshot(ini, after.panel, acquisition, reader);

    EXPECT_EQ(after.rec.controls.RangeRow, (std::array<int, 2>{4, 7}));
    EXPECT_EQ(after.rec.controls.Coupling, (std::array{RecCoupling::Gnd, RecCoupling::Ac}));
    EXPECT_EQ(after.rec.RecCh1Position, -17);
    EXPECT_EQ(after.rec.RecCh2Position, 33);
    EXPECT_EQ(after.rec.RecCh2On, 0);
    EXPECT_EQ(after.rec.RecTimeDivText, "50s");
    EXPECT_EQ(after.rec.timer.IntervalMs, 500);
    EXPECT_EQ(after.rec.RecCh2Text, "10mV~");
    // The instrument buttons are the window's.
    EXPECT_NE(std::find(reader.others.begin(), reader.others.end(), "Rec.SpeedButton7Click"),
              reader.others.end());
}

}  // namespace
}  // namespace vaskoria::recorder::testing

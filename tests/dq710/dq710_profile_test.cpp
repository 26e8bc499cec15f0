// The DQ710's and M4460's profiles pressed through the front panel: every volts/div button and
// time/div row takes the model's own codes, sample period, drawing step, zoom step and
// calibration slot; the span buttons, sample rates, captions and window lists are the builds'.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/engine/front_panel_fixture.h"
#include "variants/dq710/core/dq710_panel.h"
#include "variants/dq710/core/dq710_profile.h"

namespace vaskoria::testing {
namespace {

using T = TimeBaseId;

// What one volts/div button must produce. The control names do not follow the captions ("3V" sits
// on SpeedButton05v1), so a row ties the two together and the code is what gets pressed.
struct RangeCase {
    const char* caption;
    const char* control;
    uint8_t code;
    // True for 1V, 0.1V and 10mV, which share the single V1 correction; the other three ranges
    // take 0.
    bool takesV1Correction;
    int fullScaleMv;  // eight divisions
};
const RangeCase kRanges[] = {
    {"3V", "SpeedButton05v1", 13, false, 24000}, {"1V", "SpeedButton02v1", 5, true, 8000},
    {"0.3V", "SpeedButton01v1", 9, false, 2400}, {"0.1V", "SpeedButton50mv1", 14, true, 800},
    {"30mV", "SpeedButton20mv1", 6, false, 240}, {"10mV", "SpeedButton10mv1", 10, true, 80},
};

// What one time/div row must produce. The id identifies the row, since the code cannot: the six
// rows from 4us to 0.1us all have code 0 and the same 32 MS/s.
struct RowCase {
    T id;
    const char* caption;
    const char* control;
    // Empty where the row has no span caption of its own. In this table a caption stands on the
    // slowest row of each sample rate.
    const char* span;
    uint8_t code;
    // The sample period in units of 1.25 ns, so the rate is 800000000 / timeValue: 25 gives 32
    // MS/s and 1000000 gives 800 S/s.
    int32_t timeValue;
    const char* rate;
    // Down to 1us, the samples in one division are 16 times this factor: 100ms at 800 S/s is 80 =
    // 16 * 5, and 1us at 32 MS/s is 32 = 16 * 2. The faster rows stay at 1.
    double stepFactor;
    int correction;  // 0 none, 20 f20us_offs, 10 f10us_offs, 4 f4us_offs
    int zoom;
    int interpolation;
    double rateHz;
};
// The rows run from slow to fast and are pressed in this order on one panel, so each press starts
// from the state the row before it left.
const RowCase kRows[] = {
    {T::T100ms, "100ms", "SpeedButton01s", "400Hz", 64, 1000000, "800S/s", 5, 0, 3, 0, 800},
    {T::T40ms, "40ms", "SpeedButton50ms", "", 65, 1000000, "800S/s", 2, 0, 3, 0, 800},
    {T::T20ms, "20ms", "SpeedButton20ms", "4kHz", 66, 100000, "8kS/s", 10, 0, 3, 0, 8000},
    {T::T10ms, "10ms", "SpeedButton10ms", "", 80, 100000, "8kS/s", 5, 0, 3, 0, 8000},
    {T::T4ms, "4ms", "SpeedButton5ms", "", 81, 100000, "8kS/s", 2, 0, 3, 0, 8000},
    {T::T2ms, "2ms", "SpeedButton2ms", "40kHz", 82, 10000, "80kS/s", 10, 0, 3, 0, 80000},
    {T::T1ms, "1ms", "SpeedButton1ms", "", 88, 10000, "80kS/s", 5, 0, 3, 0, 80000},
    {T::T04ms, "0.4ms", "SpeedButton05ms", "", 89, 10000, "80kS/s", 2, 0, 3, 0, 80000},
    {T::T02ms, "0.2ms", "SpeedButton02ms", "0.4MHz", 90, 1000, "800kS/s", 10, 0, 3, 0, 800000},
    {T::T01ms, "0.1ms", "SpeedButton01ms", "", 92, 1000, "800kS/s", 5, 0, 3, 0, 800000},
    {T::T40us, "40us", "SpeedButton50us", "", 93, 1000, "800kS/s", 2, 0, 3, 0, 800000},
    {T::T20us, "20us", "SpeedButton20us", "4MHz", 94, 100, "8MS/s", 10, 20, 3, 0, 8e6},
    {T::T10us, "10us", "SpeedButton10us", "8MHz", 32, 50, "16MS/s", 10, 10, 3, 0, 16e6},
    {T::T4us, "4us", "SpeedButton5us", "16MHz", 0, 25, "32MS/s", 8, 4, 3, 0, 32e6},
    {T::T2us, "2us", "SpeedButton2us", "", 0, 25, "32MS/s", 4, 4, 3, 0, 32e6},
    {T::T1us, "1us", "SpeedButton1us", "", 0, 25, "32MS/s", 2, 4, 3, 0, 32e6},
    {T::T04us, "0.4us", "SpeedButton05us", "", 0, 25, "32MS/s", 1, 4, 3, 3, 32e6},
    {T::T02us, "0.2us", "SpeedButton02us", "", 0, 25, "32MS/s", 1, 4, 5, 1, 32e6},
    {T::T01us, "0.1us", "SpeedButton01us", "", 0, 25, "32MS/s", 1, 4, 10, 2, 32e6},
};

class Dq710ProfilePanel : public FrontPanelFixture,
                          public ::testing::WithParamInterface<Dq710Model> {
  protected:
    // GetParam() can be used before the parameter base is constructed because it is static and
    // gtest sets the value before it creates the fixture.
    Dq710ProfilePanel() : FrontPanelFixture(dq710ModelProfile(GetParam())) {
        state.flags.NoNote = 1;
        auto& c = state.calibration;
        // The four corrections have different values, so an offset taken from the wrong slot shows
        // up as a wrong number.
        c.v5_offs1 = 11;     // V1_offs1
        c.f20us_offs1 = 20;  // f20us_offs
        c.f10us_offs1 = 10;  // f10us_offs
        c.f5us_offs1 = 4;    // f4us_offs
    }
    bool dq710() const { return GetParam() == Dq710Model::Dq710; }
};

TEST_P(Dq710ProfilePanel, EveryRangeTakesItsCodeAndTheOneRangeCorrection) {
    EXPECT_EQ(profile.voltsDivRanges.size(), 6u);
    // This has to come before the first press, because the loop moves the button.
    EXPECT_TRUE(panel.controls().down("SpeedButton02v1"));  // "1V" at start
    for (const RangeCase& r : kRanges) {
        SCOPED_TRACE(r.caption);
        panel.pressRange(1, r.code);
        EXPECT_TRUE(panel.controls().down(r.control));
        EXPECT_EQ(state.panel.Ch1VoltsDivCode, r.code);
        EXPECT_EQ(state.frontPanel.Ch1RangeOffset, r.takesV1Correction ? 11 : 0);
        // The table's expectation and the profile's own helper have to agree with what the press
        // stored.
        EXPECT_EQ(state.frontPanel.Ch1RangeOffset, dq710RangeOffset(state.calibration, r.code));
        EXPECT_EQ(state.display.Ch1VoltsDivText, r.caption);
        // Volts per division times 8 divisions times 1000 gives millivolts: 0.3 becomes 2400. The
        // rounding absorbs that 0.3 has no exact binary form.
        EXPECT_EQ(std::lround(profile.range(r.code)->voltsPerDiv * 8000), r.fullScaleMv);
    }
    // Code 5 is valid on channel 1, so the channel is what gets refused here; in the next line it
    // is the code.
    EXPECT_THROW(panel.pressRange(2, 5), UnknownControl);  // one channel
    EXPECT_THROW(panel.pressRange(1, 27), UnknownControl);
}

TEST_P(Dq710ProfilePanel, EveryRowTakesTheModelsTimeUnitsAndCorrection) {
    EXPECT_EQ(profile.timeBaseRows.size(), 19u);
    EXPECT_TRUE(panel.controls().down("SpeedButton1ms"));  // "1ms" at start
    for (const RowCase& r : kRows) {
        SCOPED_TRACE(r.caption);
        const TimeBaseRow* row = profile.timeBase(r.id);
        // The row is dereferenced below, so a missing one ends the test at once instead of failing
        // a single check.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->timeValue, r.timeValue);
        EXPECT_EQ(row->sampleStepFactor, r.stepFactor);
        EXPECT_EQ(row->spanCaption, r.span);
        EXPECT_EQ(profile.sampleRateHz(r.code), r.rateHz);
        EXPECT_DOUBLE_EQ(800000000.0 / row->timeValue, r.rateHz);

        // The checks above read the profile's tables; those from here on read what the press put
        // into the panel and the state.
        panel.pressTimeBase(r.id);
        EXPECT_EQ(panel.controls().downInGroup(panel_group::kTimeDiv), r.control);
        EXPECT_EQ(state.panel.TimeBaseCode, r.code);
        EXPECT_EQ(state.panel.ZoomStep, r.zoom);
        EXPECT_EQ(state.display.TimeDivText, r.caption);
        EXPECT_EQ(state.display.SampleRateText, r.rate);
        EXPECT_EQ(state.panel.InterpolationMode, r.interpolation);
        // Linear interpolation can be chosen only where the step factor is 1, which is 0.4us and
        // faster.
        EXPECT_EQ(panel.controls().enabled(control::kLinearInterpolation), r.stepFactor == 1.0);
        // The M4460 takes no time-base correction on any row.
        EXPECT_EQ(state.frontPanel.Ch1TimeBaseOffset, dq710() ? r.correction : 0);
    }
    // A control named SpeedButton50ms does exist, but it belongs to the 40ms row; the id T50ms has
    // no row.
    EXPECT_THROW(panel.pressTimeBase(T::T50ms), UnknownControl);  // no 5-type rows
    EXPECT_THROW(panel.pressTimeBase(T::Et01us), UnknownControl);
}

TEST_P(Dq710ProfilePanel, TheBuildsCaptionsButtonsAndWindows) {
    EXPECT_EQ(profile.section("Calibration"), dq710() ? "Calibration_710" : "Calibration_4460");
    EXPECT_EQ(profile.mainCaption, "Oscilloscope");
    EXPECT_EQ(profile.captions.hardwareChoice, dq710() ? "DQ710" : "M4460");
    EXPECT_EQ(profile.features.channels, 1);
    // GND only on the DQ710; never a probe, source or second channel button.
    EXPECT_EQ(panel.controls().contains("SpeedButton10"), dq710());
    // Nothing has been pressed in this test, so these three are the start positions.
    EXPECT_TRUE(panel.controls().down("SpeedButton4"));  // "DC"
    EXPECT_TRUE(panel.controls().down("SpeedButton8"));  // trigger "OFF"
    EXPECT_TRUE(panel.controls().down("SpeedButton5"));  // rising edge
    for (const PanelButton& b : profile.controls) {
        EXPECT_NE(b.action.kind, PanelActionKind::Probe) << b.name;
        EXPECT_NE(b.action.kind, PanelActionKind::TriggerSource) << b.name;
        EXPECT_NE(b.action.channel, 2) << b.name;
    }
    // 33 windows with the main window and the annotation window made twice; 32 on the M4460,
    // which has no "Extended calibration time" window.
    EXPECT_EQ(profile.hasWindow(ProgramWindow::CalibrationTime), dq710());
    EXPECT_FALSE(profile.hasWindow(ProgramWindow::CalibrationResults));
    EXPECT_FALSE(profile.hasWindow(ProgramWindow::RemoteControl));
    EXPECT_FALSE(profile.hasWindow(ProgramWindow::BigScreen));
    // This depends on the order of the window list, not just on its contents.
    EXPECT_EQ(profile.windows.back(), ProgramWindow::FunctionGenerator);
    // The suffix is reachable through the traits and through the profile, and both must name the
    // same settings sections.
    EXPECT_EQ(dq710Traits(GetParam()).sectionSuffix, profile.sectionSuffix);
}

INSTANTIATE_TEST_SUITE_P(Models, Dq710ProfilePanel,
                         ::testing::Values(Dq710Model::Dq710, Dq710Model::M4460),
                         [](const auto& info) {
                             // gtest appends this to the test name, so it must be unique and hold
                             // only letters, digits and underscores.
                             return std::string(info.param == Dq710Model::Dq710 ? "DQ710"
                                                                                : "M4460");
                         });

}  // namespace
}  // namespace vaskoria::testing

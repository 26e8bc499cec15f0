// The front panel on the volts/div and time/div rows of the parallel-port models: a 1.5-5 model
// with eight ranges, four calibration slots and the 1 GS/s rows, and a single-channel model with
// 4 and 40 rows and its own time units. Every row is pressed through the panel and must take
// its own codes, its own calibration slot and its own interpolation, whatever the DQU7700 does
// on a row of the same caption.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/front_panel_fixture.h"

namespace vaskoria::testing {
namespace {

using K = TimeBaseKind;
using O = TimeBaseOffsetGroup;
using R = RangeOffsetGroup;
using T = TimeBaseId;

struct RowSpec {
    T id;
    const char* caption;
    const char* control;
    K kind;
    uint8_t code;
    int32_t div10ns;
    uint16_t step;
    uint8_t zoom;
    const char* rate;
    O slot;
    uint8_t interpolation;
    int32_t timeValue;
    double stepFactor;
};

TimeBaseRow makeRow(const RowSpec& s) {
    return {.id = s.id,
            .caption = s.caption,
            .control = s.control,
            .handler = "",
            .spanCaption = "",
            .spanControl = "",
            .kind = s.kind,
            .timeBaseCode = s.code,
            .timeDiv10ns = s.div10ns,
            .pixelsPerSample = s.step,
            .zoom = s.zoom,
            .demoZoom = s.zoom,
            .sampleRateText = s.rate,
            .screenText = s.caption,
            .spectrumValues = false,
            .spectrumTimeBaseCode = 0,
            .spectrumTimeDiv10ns = 0,
            .spectrumPixelsPerSample = 0,
            .interpolationMode = s.interpolation,
            .secondsPerDiv = s.div10ns * 1e-8,
            .timeBaseOffset = s.slot,
            .triggerPointPosition = 31,
            .timeValue = s.timeValue,
            .sampleStepFactor = s.stepFactor};
}

struct RangeSpec {
    uint8_t code;
    const char* caption;
    const char* ch1;
    const char* ch2;
    R slot;
    double volts;
};

VoltsDivRange makeRange(const RangeSpec& s) {
    const bool milli = s.volts < 0.1;
    return {s.code,    s.caption, s.caption, s.caption,
            s.caption, s.ch1,     s.ch2,     s.ch1,
            s.ch2,     0,         0,         s.slot,
            0,         0,         s.volts,   milli ? s.volts * 1000 : s.volts,
            milli,     0};
}

// The 1.5-5 model: its 50 MS/s "5us" row is a real-time row with a time-base correction, the
// 20us and 10us rows have corrections of their own, and "5mV" has a slot of its own.
const RangeSpec kLargeRanges[] = {
    {27, "15V", "L1_15V", "L2_15V", R::None, 15.0},
    {11, "5V", "L1_5V", "L2_5V", R::V5, 5.0},
    {29, "1.5V", "L1_1.5V", "L2_1.5V", R::None, 1.5},
    {13, "0.5V", "L1_0.5V", "L2_0.5V", R::V5, 0.5},
    {30, "0.15V", "L1_0.15V", "L2_0.15V", R::None, 0.15},
    {14, "50mV", "L1_50mV", "L2_50mV", R::V5, 0.05},
    {22, "15mV", "L1_15mV", "L2_15mV", R::V15mV, 0.015},
    {6, "5mV", "L1_5mV", "L2_5mV", R::V5mV, 0.005},
};
const RowSpec kLargeRows[] = {
    {T::T100ms, "100ms", "L_100ms", K::RealTime, 93, 10000000, 5, 2, "1.25kS/s", O::None, 0, 0, 0},
    {T::T50ms, "50ms", "L_50ms", K::RealTime, 64, 5000000, 5, 2, "2.5kS/s", O::None, 0, 0, 0},
    {T::T1ms, "1ms", "L_1ms", K::RealTime, 82, 100000, 5, 2, "125kS/s", O::None, 0, 0, 0},
    {T::T20us, "20us", "L_20us", K::RealTime, 85, 2000, 5, 2, "6.25MS/s", O::F20us, 0, 0, 0},
    {T::T10us, "10us", "L_10us", K::RealTime, 32, 500, 10, 2, "25MS/s", O::F10us, 0, 0, 0},
    {T::T5us, "5us", "L_5us", K::FastRealTime, 0, 250, 10, 2, "50MS/s", O::F5us, 0, 0, 0},
    {T::T2us, "2us", "L_2us", K::FastRealTime, 0, 250, 4, 2, "50MS/s", O::F5us, 0, 0, 0},
    {T::T02us, "0.2us", "L_0.2us", K::FastRealTime, 0, 250, 1, 5, "50MS/s", O::F5us, 1, 0, 0},
    {T::T01us, "0.1us", "L_0.1us", K::FastRealTime, 0, 250, 1, 10, "50MS/s", O::F5us, 2, 0, 0},
    {T::Et02us, "0.2us", "L_ET0.2us", K::EquivalentTime, 0, 1, 4, 1, "1GS/s", O::F5us, 0, 0, 0},
    {T::Et005us, ".05us", "L_ET.05us", K::EquivalentTime, 0, 1, 1, 1, "1GS/s", O::F5us, 0, 0, 0},
    {T::Et002us, ".02us", "L_ET.02us", K::EquivalentTime, 0, 1, 2, 5, "1GS/s", O::F5us, 3, 0, 0},
};

// The single-channel model: no 5 and 50 rows but 4 and 40 ones, its sample period in 1.25 ns,
// "1V"-type ranges on the V5 slot, and the "0.4us" row interpolated as well.
const RangeSpec kSmallRanges[] = {
    {13, "3V", "S1_3V", "S2_3V", R::None, 3.0},
    {5, "1V", "S1_1V", "S2_1V", R::V5, 1.0},
    {9, "0.3V", "S1_0.3V", "S2_0.3V", R::None, 0.3},
    {14, "0.1V", "S1_0.1V", "S2_0.1V", R::V5, 0.1},
    {6, "30mV", "S1_30mV", "S2_30mV", R::None, 0.03},
    {10, "10mV", "S1_10mV", "S2_10mV", R::V5, 0.01},
};
const RowSpec kSmallRows[] = {
    {T::T100ms, "100ms", "S_100ms", K::RealTime, 64, 10000000, 5, 3, "800S/s", O::None, 0, 1000000,
     5},
    {T::T40ms, "40ms", "S_40ms", K::RealTime, 65, 4000000, 5, 3, "800S/s", O::None, 0, 1000000, 2},
    {T::T4ms, "4ms", "S_4ms", K::RealTime, 81, 400000, 5, 3, "8kS/s", O::None, 0, 100000, 2},
    {T::T1ms, "1ms", "S_1ms", K::RealTime, 88, 100000, 5, 3, "80kS/s", O::None, 0, 10000, 5},
    {T::T04ms, "0.4ms", "S_0.4ms", K::RealTime, 89, 40000, 5, 3, "80kS/s", O::None, 0, 10000, 2},
    {T::T40us, "40us", "S_40us", K::RealTime, 93, 4000, 5, 3, "800kS/s", O::None, 0, 1000, 2},
    {T::T20us, "20us", "S_20us", K::RealTime, 94, 2000, 5, 3, "8MS/s", O::F20us, 0, 100, 10},
    {T::T10us, "10us", "S_10us", K::RealTime, 32, 1000, 5, 3, "16MS/s", O::F10us, 0, 50, 10},
    {T::T4us, "4us", "S_4us", K::FastRealTime, 0, 400, 5, 3, "32MS/s", O::F5us, 0, 25, 8},
    {T::T2us, "2us", "S_2us", K::FastRealTime, 0, 200, 5, 3, "32MS/s", O::F5us, 0, 25, 4},
    {T::T04us, "0.4us", "S_0.4us", K::FastRealTime, 0, 40, 5, 3, "32MS/s", O::F5us, 3, 25, 1},
    {T::T02us, "0.2us", "S_0.2us", K::FastRealTime, 0, 20, 5, 5, "32MS/s", O::F5us, 1, 25, 1},
    {T::T01us, "0.1us", "S_0.1us", K::FastRealTime, 0, 10, 5, 10, "32MS/s", O::F5us, 2, 25, 1},
};

struct ModelRows {
    std::vector<VoltsDivRange> ranges;
    std::vector<TimeBaseRow> rows;
    ModelProfile profile;
};

template <size_t NR, size_t NT>
ModelRows& modelOf(const RangeSpec (&ranges)[NR], const RowSpec (&rows)[NT], uint8_t defaultCode) {
    auto* m = new ModelRows;  // lives as long as the test process, as a profile does
    for (const auto& r : ranges) m->ranges.push_back(makeRange(r));
    for (const auto& r : rows) m->rows.push_back(makeRow(r));
    m->profile = dqu7700Profile();
    m->profile.model = "Other";
    m->profile.sectionSuffix = "_other";
    m->profile.voltsDivRanges = m->ranges;
    m->profile.defaultVoltsDivCode = defaultCode;
    m->profile.timeBaseRows = m->rows;
    m->profile.defaultTimeBase = T::T1ms;
    m->profile.remoteTimeBases = {};
    return *m;
}

const ModelProfile& largeModel() {
    static ModelRows& m = modelOf(kLargeRanges, kLargeRows, 11);
    return m.profile;
}
const ModelProfile& smallModel() {
    static ModelRows& m = modelOf(kSmallRanges, kSmallRows, 5);
    return m.profile;
}

// Each calibration slot holds a value of its own on each channel.
void distinctSlots(CalibrationState& cal) {
    cal.v5_offs1 = 2, cal.v5_offs2 = -2;
    cal.v15mv_offs1 = 4, cal.v15mv_offs2 = -4;
    cal.v5mv_offs1 = 6, cal.v5mv_offs2 = -6;
    cal.f20us_offs1 = 3, cal.f20us_offs2 = -3;
    cal.f10us_offs1 = 5, cal.f10us_offs2 = -5;
    cal.f5us_offs1 = 7, cal.f5us_offs2 = -7;
}

class OtherModelPanel : public FrontPanelFixture {
  protected:
    explicit OtherModelPanel(const ModelProfile& model) : FrontPanelFixture(model) {
        state.flags.NoNote = 1;
        distinctSlots(state.calibration);
    }

    template <size_t N>
    void pressEveryRange(const RangeSpec (&ranges)[N]) {
        for (int channel : {1, 2}) {
            for (const auto& r : ranges) {
                SCOPED_TRACE(std::string(r.caption) + " CH" + std::to_string(channel));
                panel.pressRange(channel, r.code);
                const bool ch1 = channel == 1;
                EXPECT_TRUE(panel.controls().down(ch1 ? r.ch1 : r.ch2));
                EXPECT_EQ(ch1 ? state.panel.Ch1VoltsDivCode : state.panel.Ch2VoltsDivCode, r.code);
                EXPECT_EQ(ch1 ? state.frontPanel.Ch1RangeOffset : state.frontPanel.Ch2RangeOffset,
                          calibrationOffset(state.calibration, r.slot, channel));
                EXPECT_EQ(ch1 ? state.display.Ch1VoltsDivText : state.display.Ch2VoltsDivText,
                          r.caption);
            }
        }
    }

    template <size_t N>
    void pressEveryRow(const RowSpec (&rows)[N]) {
        for (const auto& r : rows) {
            SCOPED_TRACE(r.control);
            panel.pressTimeBase(r.id);
            EXPECT_EQ(panel.controls().downInGroup(panel_group::kTimeDiv), r.control);
            EXPECT_EQ(panel.downTimeBaseRow()->id, r.id);
            EXPECT_EQ(state.panel.TimeBaseCode, r.code);
            EXPECT_EQ(state.panel.TimeDiv10ns, r.div10ns);
            EXPECT_EQ(state.panel.PixelsPerSample, r.step);
            EXPECT_EQ(state.display.TimeDivText, r.caption);
            EXPECT_EQ(state.display.SampleRateText, r.rate);
            EXPECT_EQ(state.frontPanel.Ch1TimeBaseOffset,
                      calibrationOffset(state.calibration, r.slot, 1));
            EXPECT_EQ(state.frontPanel.Ch2TimeBaseOffset,
                      calibrationOffset(state.calibration, r.slot, 2));
            EXPECT_EQ(state.panel.EquivalentTimeMode, r.kind == K::EquivalentTime ? 1 : 0);
            // Fast rows interpolate (the 1 GS/s ones only on the instrument); only the
            // interpolated real-time rows offer "S/L".
            EXPECT_EQ(state.panel.InterpolationMode, r.interpolation);
            EXPECT_EQ(panel.controls().enabled(control::kLinearInterpolation),
                      r.interpolation != 0 && r.kind != K::EquivalentTime);
        }
    }
};

class LargeModelPanel : public OtherModelPanel {
  protected:
    LargeModelPanel() : OtherModelPanel(largeModel()) {}
};
class SmallModelPanel : public OtherModelPanel {
  protected:
    SmallModelPanel() : OtherModelPanel(smallModel()) {}
};

TEST_F(LargeModelPanel, EveryRangeAndRowTakesItsOwnCodesAndCalibrationSlot) {
    EXPECT_TRUE(panel.controls().down("L1_5V"));
    EXPECT_TRUE(panel.controls().down("L_1ms"));
    EXPECT_FALSE(panel.controls().contains("SpeedButton2ms"));  // no DQU7700 button
    pressEveryRange(kLargeRanges);
    pressEveryRow(kLargeRows);
    // Back from 1 GS/s to real time, and to a row the DQU7700 has with other values.
    panel.pressTimeBase(T::T10us);
    EXPECT_EQ(state.panel.EquivalentTimeMode, 0);
    EXPECT_EQ(state.panel.TimeBaseCode, 32);
    EXPECT_EQ(state.frontPanel.Ch1TimeBaseOffset, 5);
}

TEST_F(LargeModelPanel, ARowTheModelLacksIsRefused) {
    EXPECT_THROW(panel.pressTimeBase(T::T500ms), UnknownControl);
    EXPECT_THROW(panel.pressTimeBase(T::T4us), UnknownControl);
    EXPECT_THROW(panel.pressRange(1, 1), UnknownControl);  // the DQU7700's "2V"
    EXPECT_EQ(largeModel().timeBaseByCaption(".05us")->id, T::Et005us);
}

TEST_F(SmallModelPanel, EveryRangeAndRowTakesItsOwnCodesAndCalibrationSlot) {
    pressEveryRange(kSmallRanges);
    pressEveryRow(kSmallRows);
    // The row keeps the model's own time units for its handlers.
    const TimeBaseRow* row = smallModel().timeBase(T::T40ms);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->timeValue, 1000000);
    EXPECT_EQ(row->sampleStepFactor, 2.0);
    EXPECT_EQ(smallModel().timeBase(T::T50ms), nullptr);
}

}  // namespace
}  // namespace vaskoria::testing

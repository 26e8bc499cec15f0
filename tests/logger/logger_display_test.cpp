#include "logger/core/logger_display.h"

#include <gtest/gtest.h>

#include "logger/core/logger_engine.h"

namespace vaskoria::logger {
namespace {

TEST(LoggerPens, DefaultsAsWrittenAndDerivedPensShowTheColour) {
    const LoggerPens pens = LoggerPens::defaults();
    EXPECT_EQ(pens.channel, (std::array<uint32_t, 4>{0x800000, 0x800080, 0, 0x008000}));
    EXPECT_EQ(pens.timeMarker, 0x000080u);
    LoggerColors colors;
    colors.background = 0x203040;
    colors.channel = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456};
    const LoggerPens derived = LoggerPens::forColors(colors, false);
    for (int c = 0; c < kChannels; ++c)
        EXPECT_EQ(drawnColor(derived.channel[c], colors.background), colors.channel[c]);
    EXPECT_EQ(drawnColor(derived.timeMarker, colors.background), colors.timeMarker);
    EXPECT_EQ(LoggerPens::forColors(colors, true), LoggerPens::defaults());
    EXPECT_EQ(drawnColor(LoggerPens::black().channel[0], 0xFFFFFF), 0u);  // black on white
}

TEST(LoggerVoltmeter, DigitsHoldsAndOverrange) {
    EXPECT_EQ(VoltmeterPanel::digitsOf(6.25), (std::array<int, 4>{0, 6, 2, 5}));
    EXPECT_EQ(VoltmeterPanel::digitsOf(29.999), (std::array<int, 4>{3, 0, 0, 0}));
    EXPECT_EQ(VoltmeterPanel::digitsOf(0.0), (std::array<int, 4>{0, 0, 0, 0}));

    VoltmeterPanel panel;
    panel.setMaxChecked(true);
    panel.setMinChecked(true);
    panel.update(6.25, false, "12:00:00   1.1.2027");
    EXPECT_EQ(panel.maxLabel, "6.25V\t12:00:00   1.1.2027");
    EXPECT_EQ(panel.minLabel, "6.25V\t12:00:00   1.1.2027");
    // Equal values change nothing: strictly greater or smaller is needed.
    panel.update(6.25, false, "12:00:01   1.1.2027");
    EXPECT_EQ(panel.maxLabel, "6.25V\t12:00:00   1.1.2027");
    EXPECT_EQ(panel.minLabel, "6.25V\t12:00:00   1.1.2027");
    panel.update(7.0, false, "12:00:02   1.1.2027");
    EXPECT_EQ(panel.maxHold, 7.0);
    EXPECT_EQ(panel.minHold, 6.25);
    // Overrange: four bars, the holds untouched.
    panel.update(30.0, true, "12:00:03   1.1.2027");
    EXPECT_TRUE(panel.overrange);
    EXPECT_EQ(panel.digits, (std::array<int, 4>{0, 7, 0, 0}));
    EXPECT_EQ(panel.maxHold, 7.0);
    // Unchecking resets the hold (the label stays), so checking again takes the next value.
    panel.setMaxChecked(false);
    EXPECT_EQ(panel.maxLabel, "7.00V\t12:00:02   1.1.2027");
    panel.setMaxChecked(true);
    panel.update(1.0, false, "12:00:04   1.1.2027");
    EXPECT_EQ(panel.maxLabel, "1.00V\t12:00:04   1.1.2027");
    EXPECT_FALSE(panel.overrange);

    EXPECT_EQ(valueReadout(6.25, 53), "6.25V");
    EXPECT_EQ(valueReadout(15.0, 255), "----V");
}

TEST(LoggerMarkers, TimeAndVoltageReadouts) {
    LoggerState state;
    LoggerMarkers m;
    struct Case {
        const char* timeDiv;
        MarkerMode mode;
        int t1, t2;
        int pageOffset;
        int64_t pageEnd;
        const char* text;
    };
    const Case cases[] = {
        {"10s", MarkerMode::VoltsAndTimeDifference, kOriginX + 100, kOriginX + 132, 0, 1700,
         "dt: 10.00s"},
        // One marker out of view on a live 1 s/div record: the time from the start.
        {"1s", MarkerMode::VoltsAndTime, -600, kOriginX + 64, 0, 1700, "t: 2.00s"},
        // On the third page of a file, scrolled by 100 samples.
        {"1s", MarkerMode::VoltsAndTime, -600, kOriginX + 64, 100, 5100, "t: 37.00s"},
        // A row below 1 s: a division is its numeral, the offset counted at 100 samples/s.
        {"50ms", MarkerMode::VoltsAndTimeDifference, kOriginX, kOriginX + 64, 0, 1700,
         "t: 100.00ms"},
        {"0.5s", MarkerMode::VoltsAndTime, -600, kOriginX + 32, 0, 3400, "t: 17.50s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        state.timeDiv = timeDivRow(c.timeDiv);
        state.refTimeDivValue = state.timeDiv->timeDivValue;
        state.pageOffset = c.pageOffset;
        m.mode = c.mode;
        m.t1 = c.t1;
        m.t2 = c.t2;
        EXPECT_EQ(timeReadout(state, m, c.pageEnd), c.text);
    }
    // 1 s/div recorded, shown at 2 s/div: the offset is counted at the recorded interval.
    state.timeDiv = timeDivRow("2s");
    state.refTimeDivValue = 500;
    state.pageOffset = 0;
    m.mode = MarkerMode::VoltsAndTime;
    m.t1 = -600;
    m.t2 = kOriginX + 32;
    EXPECT_EQ(timeReadout(state, m, 3400), "t: 19.00s");

    // The voltage read-out follows the lowest-numbered channel that is on.
    state.rangeCodes = {27, 13, 27, 27};
    m.v1 = kOriginY + 16;
    m.v2 = kOriginY + 48;
    EXPECT_EQ(voltReadout(state, m), "dV: 3.75V");
    state.channelOn[0] = false;
    EXPECT_EQ(firstChannelOn(state), 1);
    EXPECT_EQ(voltReadout(state, m), "dV: 0.38V");
    m.v1 = 0;  // out of view: counted from the top edge
    EXPECT_EQ(voltReadout(state, m), "dV: 0.56V");
}

TEST(LoggerMarkers, DraggingTakesTheNearerMarkerWithinTheGraticule) {
    LoggerMarkers m;
    m.setMode(MarkerMode::VoltsAndTimeDifference);
    EXPECT_EQ(m.t1, kOriginX + 16);
    // Nearer to V1 (5 px) than to T1 (50 px): the voltage marker moves, clamped to the grid.
    m.press(kOriginX + 66, kOriginY + 21);
    EXPECT_EQ(m.grabbed, LoggerMarkers::Grab::V1);
    m.move(0, -50);
    EXPECT_EQ(m.v1, kOriginY);
    m.release();
    EXPECT_EQ(m.grabbed, LoggerMarkers::Grab::None);
    // Equal distances take the time marker; T2 only when strictly nearer.
    m.press(kOriginX + 520, kOriginY + 232);
    EXPECT_EQ(m.grabbed, LoggerMarkers::Grab::T2);
    m.move(kOriginX + 900, 0);
    EXPECT_EQ(m.t2, kOriginX + 544);
    m.release();

    // In t mode the first time marker is out of view and is not moved when taken.
    m.setMode(MarkerMode::VoltsAndTime);
    EXPECT_EQ(m.t1, -600);
    m.t2 = kOriginX + 544;
    m.press(-590, kOriginY + 128);
    EXPECT_EQ(m.grabbed, LoggerMarkers::Grab::T1);
    m.move(kOriginX + 40, kOriginY + 128);
    EXPECT_EQ(m.t1, -600);
    m.release();
    EXPECT_EQ(m.t1, 0);
    // Nothing is taken while the markers are off.
    m.setMode(MarkerMode::Off);
    m.press(kOriginX + 10, kOriginY + 10);
    EXPECT_EQ(m.grabbed, LoggerMarkers::Grab::None);
}

}  // namespace
}  // namespace vaskoria::logger

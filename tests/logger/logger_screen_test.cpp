// The recorder/logger's screen on the shared recorder screen: its profile's pens as written,
// the marker read-outs on its 1700-sample screens, the dragging rules for a marker out of view,
// its texts and value read-outs, and the whole picture held to a stored one.

#include "logger/render/logger_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "logger/core/logger_screen_profile.h"
#include "tests/support/golden_image.h"
#include "tests/support/gui_app.h"

namespace vaskoria::logger {
namespace {

using recorder::MarkerMode;

struct LoggerScreenRig {
    bool app = (testing::ensureGuiApp(), true);
    LoggerScreenDrawing drawing;
    recorder::RecorderScreen screen{loggerScreenProfile(), drawing};
    std::array<std::vector<uint8_t>, kChannels> entries;

    LoggerScreenRig() {
        for (int c = 0; c < kChannels; ++c) {
            auto& e = entries[size_t(c)];
            e.assign(kChannelEntries, 0);
            for (int i = 0; i <= kScreenSamples; ++i)
                e[size_t(i)] = uint8_t(20 + 60 * c + (i * (c + 3)) % 50);
            auto& view = screen.model().channel(c + 1);
            view.entries = e;
            view.voltsPerDiv = 30.0 / 8;
            view.rangeText = QStringLiteral("30V");
        }
        auto& m = screen.model();
        m.timeDivText = QStringLiteral("1s");
        m.sampleRateText = QStringLiteral("100S/s    ");
        m.sampleRateShown = true;
        screen.redrawAll();
    }
    void readoutsOf(const char* timeDiv, int timeDivValue, int recordedValue, int pageOffset,
                    int64_t pageEnd) {
        auto& m = screen.model();
        m.timeDivText = QString::fromLatin1(timeDiv);
        m.timeValue = timeDivValue;
        m.recordedTimeValue = recordedValue;
        m.scrollOffset = pageOffset;
        m.nextRow = pageEnd;
    }
};

TEST(LoggerScreen, DefaultPensAsWrittenDerivedPensShowTheColours) {
    const auto& profile = loggerScreenProfile();
    EXPECT_EQ(profile.defaultPens.channel,
              (std::array<uint32_t, 4>{0x800000, 0x800080, 0x000000, 0x008000}));
    EXPECT_EQ(profile.defaultPens.timeMarker, 0x000080u);
    EXPECT_EQ(profile.originX, 10);
    EXPECT_EQ(profile.originY, 20);
    EXPECT_EQ(profile.markerRight, 555);
    EXPECT_EQ(profile.markerBottom, 277);
    EXPECT_EQ(profile.gridWidth(), 544);

    LoggerScreenRig rig;
    // The screen font: 8 points, 11 pixels at 96 dots per inch, as on the oscilloscope screen.
    EXPECT_EQ(rig.screen.canvas().fontPixelSize(), 11);
    // The default colours draw with the pens as written, not the ones derived from them.
    rig.screen.setColours(profile.colours, true);
    EXPECT_EQ(rig.screen.pens().channel[1], 0x800080u);
    LoggerColors colors;
    colors.background = 0x203040;
    colors.channel = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456};
    rig.screen.setColours(screenColours(colors), false);
    for (int c = 0; c < kChannels; ++c)
        EXPECT_EQ(recorder::notXorPen(rig.screen.pens().channel[size_t(c)], colors.background),
                  colors.channel[size_t(c)]);
    // A stored trace in not-xor mode shows the channel's colour on the background.
    rig.screen.redrawAll();
    const int x = rig.screen.geometry().left + 40;
    const int y = rig.screen.geometry().top + rig.entries[2][size_t(20 * 6.25)];
    EXPECT_EQ(rig.screen.image().pixel(x, y), toPixel(colors.channel[2]));
}

TEST(LoggerScreen, MarkerReadoutsOnTheLoggersScreens) {
    LoggerScreenRig rig;
    auto& screen = rig.screen;
    const int l = screen.geometry().left;
    struct Case {
        const char* timeDiv;
        int timeDivValue;
        int recordedValue;
        MarkerMode mode;
        int t1, t2;
        int pageOffset;
        int64_t pageEnd;
        const char* text;
    };
    const Case cases[] = {
        {"10s", 5000, 5000, MarkerMode::VoltsAndTimeDifference, l + 100, l + 132, 0, 1700,
         "dt: 10.00s"},
        // One marker out of view on a live 1 s/div record: the time from the start.
        {"1s", 500, 500, MarkerMode::VoltsAndTime, -600, l + 64, 0, 1700, "t: 2.00s"},
        // On the third page of a file, scrolled by 100 samples.
        {"1s", 500, 500, MarkerMode::VoltsAndTime, -600, l + 64, 100, 5100, "t: 37.00s"},
        // A row below 1 s: a division is its numeral, the offset counted at 100 samples/s.
        {"50ms", 500, 500, MarkerMode::VoltsAndTimeDifference, l, l + 64, 0, 1700, "dt: 100.00ms"},
        {"0.5s", 500, 500, MarkerMode::VoltsAndTime, -600, l + 32, 0, 3400, "t: 17.50s"},
        // 1 s/div recorded, shown at 2 s/div: the offset counts the recorded interval.
        {"2s", 1000, 500, MarkerMode::VoltsAndTime, -600, l + 32, 0, 3400, "t: 19.00s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        rig.readoutsOf(c.timeDiv, c.timeDivValue, c.recordedValue, c.pageOffset, c.pageEnd);
        screen.setMarkerMode(c.mode);
        screen.setMarkers(c.t1, c.t2, screen.voltMarkerY(0), screen.voltMarkerY(1));
        EXPECT_EQ(screen.timeMarkerText().toStdString(), c.text);
    }

    // The voltage read-out follows the lowest-numbered channel that is on, without levels.
    const int t = screen.geometry().top;
    screen.model().channel(2).voltsPerDiv = 3.0 / 8;
    screen.setMarkers(l + 16, l + 528, t + 16, t + 48);
    EXPECT_EQ(screen.voltMarkerText().toStdString(), "dV: 3.75V");
    screen.model().channel(1).on = false;
    screen.redrawAll();
    EXPECT_EQ(screen.voltMarkerText().toStdString(), "dV: 0.38V");
    screen.setMarkers(l + 16, l + 528, 0, t + 48);  // out of view: counted from the top edge
    EXPECT_EQ(screen.voltMarkerText().toStdString(), "dV: 0.56V");
}

TEST(LoggerScreen, AMarkerOutOfViewStaysThereWhenTaken) {
    LoggerScreenRig rig;
    auto& screen = rig.screen;
    const int l = screen.geometry().left;
    const int t = screen.geometry().top;
    screen.setMarkerMode(MarkerMode::VoltsAndTimeDifference);
    // Nearer to V1 (5 px) than to T1 (50 px): the voltage marker moves, clamped to the grid.
    screen.dso_down(l + 66, t + 21);
    EXPECT_EQ(screen.dragKind(), 3);
    screen.mouseMove(0, -50);
    EXPECT_EQ(screen.voltMarkerY(0), t);
    screen.dso_up();
    // Equal distances take the time marker; T2 only when strictly nearer; clamped at 544.
    screen.dso_down(l + 520, t + 232);
    EXPECT_EQ(screen.dragKind(), 2);
    screen.mouseMove(l + 900, 0);
    EXPECT_EQ(screen.timeMarkerX(1), l + 544);
    screen.dso_up();

    // In t mode the first time marker is out of view: taken, it is not moved, and goes to 0.
    screen.setMarkerMode(MarkerMode::VoltsAndTime);
    EXPECT_EQ(screen.timeMarkerX(0), -600);
    screen.dso_down(-590, t + 128);
    EXPECT_EQ(screen.dragKind(), 1);
    screen.mouseMove(l + 40, t + 128);
    EXPECT_EQ(screen.timeMarkerX(0), -600);
    screen.dso_up();
    EXPECT_EQ(screen.timeMarkerX(0), 0);
    EXPECT_EQ(screen.timeMarkerText().left(3).toStdString(), "t: ");
    // Nothing is taken while the markers are off.
    screen.setMarkerMode(MarkerMode::Off);
    screen.dso_down(l + 10, t + 10);
    EXPECT_FALSE(screen.dragging());
}

// Four channels with their range captions and value read-outs, the time/div caption with
// "/Div.", the sample rate, DEMO, the autosave texts, both marker kinds and an annotation; no
// ground markers at the left edge.
TEST(LoggerScreen, TheLoggersScreenPicture) {
    LoggerScreenRig rig;
    auto& screen = rig.screen;
    auto& m = screen.model();
    const char* ranges[] = {"30V", "15V", "6V", "3V"};
    const char* values[] = {"12.50V", "----V", "0.75V", "2.99V"};
    for (int c = 1; c <= kChannels; ++c) {
        m.channel(c).rangeText = QString::fromLatin1(ranges[c - 1]);
        m.channel(c).valueReadout = QString::fromLatin1(values[c - 1]);
    }
    m.valueReadoutsShown = true;
    m.demo = true;
    m.scrollOffset = 200;
    m.xScale = 3.125;
    rig.drawing.autosaveFile = QStringLiteral("/data/run.txt");
    screen.setColours(loggerScreenProfile().colours, true);
    auto& note = screen.note();
    note.shown = true;
    note.x = 300;
    note.y = 200;
    note.lines = {QStringLiteral("Boiler 3")};
    screen.setMarkerMode(MarkerMode::VoltsAndTimeDifference);
    EXPECT_FALSE(screen.groundDrawn(1));
    testing::expectGoldenImage(__FILE__, "logger_screen", screen.image());
    // Printing: black on white, a grey grid, no DEMO and no autosave texts.
    rig.drawing.blackWhite = true;
    m.demo = false;
    m.printColours = true;
    screen.setColours({0xFFFFFF, {0, 0, 0, 0}, 0x808080, 0x808080, 0}, false);
    screen.redrawAll();
    testing::expectGoldenImage(__FILE__, "logger_screen_print", screen.image());
}

}  // namespace
}  // namespace vaskoria::logger

// The oscilloscope's recorder screen pixel for pixel: a fixed scene drawn on the shared screen
// must equal its stored picture in tests/recorder/golden/.

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "recorder/render/recorder_screen.h"
#include "tests/support/golden_image.h"
#include "tests/support/gui_app.h"

namespace vaskoria::recorder {
namespace {

void expectGoldenImage(const std::string& name, const QImage& image) {
    testing::expectGoldenImage(__FILE__, name, image);
}

// Two recorded channels, scrolled and shifted, with ground digits, both marker kinds in dt mode
// (one dragged), the texts of a demo recording and an opaque annotation.
TEST(RecorderScreenGolden, TheOscilloscopesRecorderScreen) {
    testing::ensureGuiApp();
    std::vector<uint8_t> ch1(2003, 255);
    std::vector<uint8_t> ch2(2003, 255);
    for (int i = 0; i < 2000; ++i) {
        ch1[size_t(i)] = uint8_t(60 + (i * 7) % 120);
        ch2[size_t(i)] = uint8_t(230 - (i % 40));
    }
    RecorderScreen screen;
    auto& m = screen.model();
    m.channel(1).entries = ch1;
    m.channel(2).entries = ch2;
    m.scrollOffset = 300;
    m.channel(2).shift = 5;
    m.channel(1).ground = 90;
    m.channel(2).ground = 200;
    m.channel(1).rangeText = QStringLiteral("0.5V");
    m.channel(2).rangeText = QStringLiteral("20mV");
    m.timeDivText = QStringLiteral("2s");
    m.sampleRateText = QStringLiteral("50S/s");
    m.sampleRateShown = true;
    m.demo = true;
    m.channel(1).voltsPerDiv = 0.5;
    m.channel(2).voltsPerDiv = 20;
    m.channel(2).unit = QStringLiteral("mV");
    auto& note = screen.note();
    note.shown = true;
    note.x = 200;
    note.y = 150;
    note.lines = {QStringLiteral("Pump on"), QStringLiteral("valve 2")};
    screen.redrawAll();
    screen.setMarkerMode(MarkerMode::VoltsAndTimeDifference);
    screen.dso_down(screen.geometry().left + 20, screen.geometry().top + 128);
    screen.mouseMove(screen.geometry().left + 100, 0);
    screen.dso_up();
    expectGoldenImage("scope_recorder_screen", screen.image());

    // Bright grid, channel 2 off, the live overlay with a segment.
    screen.setBrightGrid(true);
    screen.model().channel(2).on = false;
    screen.redrawAll();
    screen.paintbox_1();
    screen.liveSegment(1, 30, 60, 200, 90);
    expectGoldenImage("scope_recorder_screen_live", screen.shownImage());
}

}  // namespace
}  // namespace vaskoria::recorder

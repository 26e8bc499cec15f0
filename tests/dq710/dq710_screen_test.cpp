// The one-channel screen of the DQ710 builds, rendered by the real main window: only CH1's
// volts/div text, trace and ground marker and one Autoset button; nothing of a second channel,
// also after Run, the spectrum face and back. The time/div and sample-rate texts stand on the
// top row inside the picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include "display/render/raster_canvas.h"
#include "display/render/scope_screen.h"
#include "engine/core/control_ids.h"
#include "scope/ui/screen_host.h"
#include "tests/dq710/dq710_demo_window.h"

namespace vaskoria {
namespace {

class Dq710Screen : public ::testing::TestWithParam<Dq710Model>, public testing::Dq710DemoWindow {
  protected:
    Dq710Screen() : Dq710DemoWindow(GetParam()) {}

    // Pixels of `colour` in the rectangle (the whole screen by default).
    int count(uint32_t colour, int x0 = 0, int y0 = 0, int w = -1, int h = -1) {
        const RasterCanvas& canvas = form->screenHost->screen().canvas();
        if (w < 0) w = canvas.width();
        if (h < 0) h = canvas.height();
        int n = 0;
        for (int y = y0; y < y0 + h && y < canvas.height(); ++y)
            for (int x = x0; x < x0 + w && x < canvas.width(); ++x)
                if (canvas.pixel(x, y) == colour) ++n;
        return n;
    }
    void runDemo(int ticks) {
        engine.SpeedButtonRunClick(true);
        for (int i = 0; i < ticks && state().acquisition.FastTimer1Enabled; ++i) {
            pump.now += std::chrono::milliseconds(20);
            engine.acquisition().FastTimer1Timer();
        }
        engine.SpeedButtonRunClick(false);
    }
};

TEST_P(Dq710Screen, OnlyTheOneChannelIsDrawn) {
    // One Autoset button, the channel's.
    EXPECT_NE(form->findChild<QPushButton*>(QStringLiteral("Autoset1")), nullptr);
    EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("Autoset2")), nullptr);
    const auto& colours = state().colors;
    const int x0 = state().display.geometry.ScreenX0;
    EXPECT_EQ(state().display.Ch2On, 0);
    // CH1's "1V" is on the text line; no CH2 text beside it, no CH2 ground marker anywhere.
    EXPECT_GT(count(colours.ColorCh1, x0 + 10, 0, 50, 16), 0);
    EXPECT_EQ(count(colours.ColorCh2), 0);

    runDemo(10);
    EXPECT_EQ(count(colours.ColorCh2), 0);
    ASSERT_TRUE(click(control::kSpectrumAnalyzer));
    ASSERT_TRUE(click(control::kOscilloscope));
    EXPECT_EQ(state().display.Ch2On, 0);
    EXPECT_EQ(count(colours.ColorCh2), 0);
    EXPECT_GT(count(colours.ColorCh1, x0 + 10, 0, 50, 16), 0);
}

// The time/div text at ScreenX0 + 432 and, with "&Sample Rate" ticked, the sample-rate text at
// ScreenX0 + 342 on the top row: the marker-coloured pixels right of the CH1 text are exactly
// those of the texts written on a blank picture, through changes of time base (after which the
// demo writes its set's name at + 307 again, over the start of the rate).
TEST_P(Dq710Screen, TheTimeDivAndSampleRateTextsStandInsideThePicture) {
    const RasterCanvas& canvas = form->screenHost->screen().canvas();
    ASSERT_EQ(canvas.width(), 520);
    const ScreenColors& colours = state().colors;
    const uint32_t marker = colours.ColorTimeMarker;
    const int x0 = state().display.geometry.ScreenX0;
    const auto topRowMatches = [&](const QString& timeDiv, const QString& rate,
                                   bool demoNameLast) -> ::testing::AssertionResult {
        RasterCanvas expected(canvas.width(), canvas.height());
        expected.drawText(timeDiv, x0 + 432, 3, marker, colours.ColorBackground);
        if (!rate.isEmpty()) expected.drawText(rate, x0 + 342, 3, marker, colours.ColorBackground);
        if (demoNameLast)
            expected.drawText(QStringLiteral("DEMO 1"), x0 + 307, 3, colours.ColorBrightGrid,
                              colours.ColorBackground);
        int drawn = 0, differ = 0;
        for (int y = 0; y < 17; ++y)
            for (int x = x0 + 300; x < canvas.width(); ++x) {
                const bool there = expected.pixel(x, y) == marker;
                drawn += there;
                differ += there != (canvas.pixel(x, y) == marker);
            }
        if (drawn > 20 && differ == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << differ << " of " << drawn << " pixels differ; the time/div text is \""
               << state().display.TimeDivText << "\"";
    };
    EXPECT_TRUE(topRowMatches("1ms", "", true));
    ASSERT_TRUE(click(engine.profile().timeBaseByCaption("0.2ms")->control));
    EXPECT_TRUE(topRowMatches("0.2ms", "", true));
    auto* sampleRate = form->findChild<QAction*>(QStringLiteral("SampleRate1"));
    ASSERT_NE(sampleRate, nullptr);
    sampleRate->trigger();
    ASSERT_EQ(state().display.ShowSampleRate, 1);
    EXPECT_TRUE(topRowMatches("0.2ms", "800kS/s", false));
    ASSERT_TRUE(click(engine.profile().timeBaseByCaption("20ms")->control));
    EXPECT_TRUE(topRowMatches("20ms", "8kS/s", true));
}

INSTANTIATE_TEST_SUITE_P(Models, Dq710Screen,
                         ::testing::Values(Dq710Model::Dq710, Dq710Model::M4460),
                         [](const auto& info) {
                             return std::string(info.param == Dq710Model::Dq710 ? "DQ710"
                                                                                : "M4460");
                         });

}  // namespace
}  // namespace vaskoria

// The one-channel screen of the DQ710 builds, rendered by the real main window: only CH1's
// volts/div text, trace and ground marker and one Autoset button; nothing of a second channel,
// also after Run, the spectrum face and back.
#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Models, Dq710Screen,
                         ::testing::Values(Dq710Model::Dq710, Dq710Model::M4460),
                         [](const auto& info) {
                             return std::string(info.param == Dq710Model::Dq710 ? "DQ710"
                                                                                : "M4460");
                         });

}  // namespace
}  // namespace vaskoria

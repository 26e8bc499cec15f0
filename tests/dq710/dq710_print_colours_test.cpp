// The DQ710 screen kept as a picture ("&Save Image..." of the real main window, demo mode):
// drawn again in the print colours (white ground, silver grid and border, black trace) for the
// file, and back in the screen's own colours afterwards.
#include <gtest/gtest.h>

#include <QImage>

#include "display/render/scope_screen.h"
#include "display/render/small_screen_render.h"
#include "scope/ui/screen_host.h"
#include "scope/ui/screen_images_host.h"
#include "tests/dq710/dq710_demo_window.h"

namespace vaskoria {
namespace {

class Dq710PrintColours : public ::testing::Test, public testing::Dq710DemoWindow {
  protected:
    Dq710PrintColours() : Dq710DemoWindow(Dq710Model::Dq710) {}
};

QRgb rgb(uint32_t bgr) {
    return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

TEST_F(Dq710PrintColours, TheSavedPictureIsInThePrintColoursAndTheScreenReturns) {
    engine.SpeedButtonRunClick(true);
    for (int i = 0; i < 3 && state().acquisition.FastTimer1Enabled; ++i) {
        pump.now += std::chrono::milliseconds(20);
        engine.acquisition().FastTimer1Timer();
    }
    engine.SpeedButtonRunClick(false);
    ScopeScreen& screen = form->screenHost->screen();
    const QImage before = screen.image().copy();
    const auto points = screen.tracePoints().valid();
    ASSERT_GT(points.size(), 10u);

    const auto file = dir / "screen.bmp";
    form->imagesHost->chooseFile = [&](const ImageDialogRequest&) {
        return QString::fromStdString(file.string());
    };
    form->imagesHost->SaveClick();
    const QImage saved(QString::fromStdString(file.string()));
    ASSERT_FALSE(saved.isNull());
    const int x0 = state().display.geometry.ScreenX0, y0 = state().display.geometry.ScreenY0;
    EXPECT_EQ(saved.pixel(5, 5), qRgb(255, 255, 255));
    const QRgb silver = rgb(small_screen::kPrintGridPen);
    EXPECT_EQ(saved.pixel(x0 + 48 * 3, y0 + 16), silver);  // a grid line
    EXPECT_EQ(saved.pixel(x0 + 100, y0 - 1), silver);      // the border
    int black = 0;
    for (const TracePoint& p : points)
        if (p.y > y0 && p.y < y0 + 255) black += saved.pixel(p.x, p.y) == qRgb(0, 0, 0);
    EXPECT_GT(black, int(points.size()) / 2) << "the trace is black";

    // The screen is back in its own colours, with its own pens.
    EXPECT_EQ(state().display.PrintColors, 0);
    EXPECT_EQ(screen.image().pixel(5, 5), before.pixel(5, 5));
    EXPECT_NE(screen.image().pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(state().colors.Ch1TracePen, state().colors.Ch1XorPen);
}

}  // namespace
}  // namespace vaskoria

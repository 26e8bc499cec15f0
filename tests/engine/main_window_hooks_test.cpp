// The services the front panel asks of the main window, on the real window in demo mode:
// the window connects every one, and a span pressed again after a stopped spectrum capture
// redraws the spectrum instead of leaving the screen empty.

#include <gtest/gtest.h>

#include <QApplication>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "display/render/scope_screen.h"
#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "platform/core/no_device_link.h"
#include "platform/ui/qt_event_pump.h"
#include "scope/core/scope_core.h"
#include "scope/ui/acquisition_host.h"
#include "scope/ui/front_panel_widget.h"
#include "scope/ui/main_window.h"
#include "scope/ui/probe_warning_dialog.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/screen_host.h"
#include "scope/ui/spectrum_host.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;
using testing::writeFile;

class MainWindowHooks : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    MainWindowHooks() {
        windows.Form12 = &warnings;
        auto env = testing::headlessEnvironment(dir.path());
        testing::writeDemoSettings(env);
        form = std::make_unique<testing::QuietMainWindow>(engine, windows, env);
        form->Timer3Timer();
        form->Timer3Timer();
    }
    ~MainWindowHooks() override {
        if (engine.frontPanel().controls().down("SpeedButtonRun"))
            form->acquisitionHost->pressRun(false);
    }

    // Pixels of the CH1 colour inside the graticule: the spectrum trace on the background.
    int ch1Pixels() {
        const auto& g = engine.state().display.geometry;
        const RasterCanvas& canvas = form->screenHost->screen().canvas();
        int n = 0;
        for (int y = g.ScreenY0; y <= g.ScreenY0 + 256; ++y)
            for (int x = g.ScreenX0; x <= g.ScreenX0 + 650; ++x)
                n += canvas.pixel(x, y) == engine.state().colors.ColorCh1;
        return n;
    }

    TempDir dir;
    NoDeviceLink link;
    QtEventPump pump;
    ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
    TForm12 warnings;
    ScopeWindows windows;
    std::unique_ptr<testing::QuietMainWindow> form;
};

TEST_F(MainWindowHooks, TheWindowServesTheCorePanelRequests) {
    ASSERT_TRUE(engine.state().lifecycle.StartupFinished);
    EXPECT_FALSE(form->bigScreenVisible());
    // The x10 probe shows the "Warnings" window through the core's window port.
    auto* x10 = qobject_cast<QToolButton*>(form->frontPanelWidget->control("x101"));
    ASSERT_NE(x10, nullptr);
    x10->click();
    EXPECT_TRUE(warnings.isVisible());
}

TEST_F(MainWindowHooks, TheCurrentSpanPressedAfterAStoppedCaptureKeepsTheSpectrum) {
    ScopeState& state = engine.state();
    form->spectrumHost->fft1->click();
    ASSERT_EQ(state.display.SpectrumMode, 1);
    form->acquisitionHost->pressRun(true);
    ASSERT_TRUE(
        pump.waitUntil([&] { return state.spectrum.FftRefresh == 0 && ch1Pixels() > 50; }, 5s));
    form->acquisitionHost->pressRun(false);
    const int shown = ch1Pixels();
    ASSERT_GT(shown, 50);
    EXPECT_TRUE(engine.spectrum().spectrumOfCurrentTimeBase());

    // "120k", the span that is down, pressed again.
    auto* span = qobject_cast<QToolButton*>(form->frontPanelWidget->control("SpeedButton13"));
    ASSERT_NE(span, nullptr);
    ASSERT_TRUE(span->isChecked());
    span->click();
    EXPECT_EQ(ch1Pixels(), shown);

    // Another span: the capture on screen belongs to the old one, so the screen waits for
    // the next capture.
    auto* other = qobject_cast<QToolButton*>(form->frontPanelWidget->control("SpeedButton12"));
    ASSERT_NE(other, nullptr);
    other->click();
    EXPECT_FALSE(engine.spectrum().spectrumOfCurrentTimeBase());
    EXPECT_EQ(ch1Pixels(), 0);
}

}  // namespace
}  // namespace vaskoria

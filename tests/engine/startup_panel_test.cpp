// The main window's start-up on a real window, headless: the stored probe, the first-run
// ranges, the trace centring and the creation's controls reach the front panel as clicks
// would, and the instrument buttons take the logic analyser off.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "display/render/scope_screen.h"
#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "platform/core/no_device_link.h"
#include "scope/core/scope_core.h"
#include "scope/ui/acquisition_host.h"
#include "scope/ui/main_window.h"
#include "scope/ui/probe_warning_dialog.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/screen_host.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::TempDir;
using testing::writeFile;

// The main window with its modal boxes answered and, when asked, an instrument that answers
// the detection.
class StartupForm : public testing::QuietMainWindow {
  public:
    using QuietMainWindow::QuietMainWindow;

    bool deviceAttached = false;

    // The attached instrument is only pretended: nothing to calibrate against.
    void calibrate() override {}
    void detectDevice(ScopeState& state) override {
        if (!deviceAttached) return TForm1::detectDevice(state);
        state.lifecycle.DeviceMissing = 0;
    }
};

class StartupPanelTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    StartupPanelTest() { windows.Form12 = &warnings; }

    void writeSettings(const std::string& text) {
        std::filesystem::create_directories(dir.path() / "config");
        writeFile(dir.path() / "config" / "Oskira.ini", text);
    }

    // The window's creation.
    StartupForm& create() {
        auto env = testing::headlessEnvironment(dir.path());
        form = std::make_unique<StartupForm>(engine, windows, env);
        return *form;
    }

    // Both ticks of the start-up timer.
    void startUp() {
        form->Timer3Timer();
        form->Timer3Timer();
        ASSERT_TRUE(state().lifecycle.StartupFinished);
    }

    ScopeState& state() { return engine.state(); }
    PanelControls& controls() { return engine.frontPanel().controls(); }

    TempDir dir;
    NoDeviceLink link;
    testing::FakeEventPump pump;
    ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
    TForm12 warnings;
    ScopeWindows windows;
    std::unique_ptr<StartupForm> form;
};

TEST_F(StartupPanelTest, AStoredX10ProbeEndsTheStartUpWithItsButtonDownAndNoWarning) {
    writeSettings("[ScopeMainForm_7700]\nProbe_CH1=10\n[Hardware]\nDemoMode=1\n");
    create();
    startUp();

    EXPECT_TRUE(controls().down("x101"));
    EXPECT_FALSE(controls().down("x11"));
    EXPECT_EQ(state().channels.Ch1ProbeX10, 1);
    EXPECT_EQ(state().channels.Ch1ProbeFactor, 10.0);
    EXPECT_EQ(controls().caption("SpeedButton15v1"), "10V");
    EXPECT_EQ(controls().caption("SpeedButton28"), "20V");
    EXPECT_EQ(state().display.Ch1VoltsDivText, "10V ");
    EXPECT_FALSE(warnings.isVisible());

    // CH2 keeps its x1 probe.
    EXPECT_TRUE(controls().down("x12"));
    EXPECT_EQ(state().channels.Ch2ProbeX10, 0);
    EXPECT_EQ(controls().caption("SpeedButton15v2"), "1V");
    EXPECT_EQ(state().display.Ch2VoltsDivText, "1V");
}

TEST_F(StartupPanelTest, TheFirstRunWithTheInstrumentPressesOneVoltAndOneMillisecond) {
    writeSettings("[ScopeMainForm_7700]\nProbe_CH2=10\n");
    create().deviceAttached = true;
    // Other ranges than the first run's, as a recalled snapshot would leave them.
    engine.frontPanel().press("SpeedButton5v1");
    engine.frontPanel().press("SpeedButton50mv2");
    engine.frontPanel().timeBaseClick(TimeBaseId::T2ms);
    ASSERT_NE(state().panel.TimeBaseCode,
              dqu7700Profile().timeBase(TimeBaseId::T1ms)->timeBaseCode);
    startUp();

    ASSERT_FALSE(form->messages.empty());
    EXPECT_EQ(form->messages.front(), kCalibrationNotice);
    EXPECT_EQ(state().flags.DemoMode, 0);
    EXPECT_EQ(state().flags.HWdialog, 0);
    EXPECT_EQ(state().panel.Ch1VoltsDivCode, dqu7700Profile().defaultVoltsDivCode);
    EXPECT_EQ(state().panel.Ch2VoltsDivCode, dqu7700Profile().defaultVoltsDivCode);
    EXPECT_TRUE(controls().down("SpeedButton15v1"));
    EXPECT_TRUE(controls().down("SpeedButton15v2"));
    EXPECT_EQ(state().display.Ch1VoltsDivText, "1V");
    EXPECT_EQ(state().display.Ch2VoltsDivText, "10V ");  // its stored x10 probe
    EXPECT_EQ(state().panel.TimeBaseCode,
              dqu7700Profile().timeBase(TimeBaseId::T1ms)->timeBaseCode);
    EXPECT_TRUE(controls().down("SpeedButton2ms"));
    EXPECT_EQ(state().display.TimeDivText, "1ms");
}

TEST_F(StartupPanelTest, TracesOffCentreMoveTheirPositionSlidersOneStepPerPass) {
    writeSettings("[Hardware]\nDemoMode=1\n");
    create();
    // Demo mode keeps the position levels, so every one of the five passes steps.
    state().channels.Ch1PositionLevel = 120;
    state().channels.Ch2PositionLevel = 140;
    startUp();
    // The demo tables place the traces at -20 and 20; then five steps toward the centre.
    EXPECT_EQ(controls().position("TrackBar1"), -20 + 5);
    EXPECT_EQ(controls().position("TrackBar2"), 20 - 5);
    // The sliders' handler ran: the channel positions follow the sliders.
    EXPECT_EQ(state().channels.Ch1PositionSlider, -20 + 5);
    EXPECT_EQ(state().channels.Ch2PositionSlider, 20 - 5);
}

TEST_F(StartupPanelTest, CreationLeavesTheTimersOffAndTheTriggerOff) {
    writeSettings("[Hardware]\nDemoMode=1\n");
    create();
    EXPECT_FALSE(form->acquisitionHost->Timer2->isActive());
    EXPECT_FALSE(form->acquisitionHost->Timer4->isActive());
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_TRUE(form->Timer3->isActive());
    EXPECT_EQ(controls().caption("Label3"), "Trigger off");
}

TEST_F(StartupPanelTest, TheRecorderButtonTakesTheLogicAnalyzerOff) {
    writeSettings("[Hardware]\nDemoMode=1\n");
    create();
    startUp();
    const auto equivalent = dqu7700Profile().timeBaseControl(TimeBaseId::Et02us);
    controls().setDown("Digi");
    engine.frontPanel().DigiClick();
    ASSERT_EQ(state().panel.LogicAnalyzerMode, 1);
    ASSERT_FALSE(controls().enabled(equivalent));

    form->SpeedButton27Click();
    EXPECT_FALSE(controls().down("Digi"));
    EXPECT_EQ(state().panel.LogicAnalyzerMode, 0);
    EXPECT_TRUE(controls().enabled(equivalent));
}

// The rows the white text covers inside the given columns and rows.
int whiteRows(const RasterCanvas& canvas, int x, int y, int width, int height) {
    int first = -1;
    int last = -1;
    for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + width; ++col)
            if (canvas.pixel(col, row) == 0xFFFFFF) {
                if (first < 0) first = row;
                last = row;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

TEST_F(StartupPanelTest, ANoticeIsWrittenInWhiteInTheLargerFont) {
    writeSettings("[Hardware]\nDemoMode=1\n");
    create();
    startUp();
    const auto& g = state().display.geometry;
    RasterCanvas& canvas = form->screenHost->screen().canvas();
    const int normalFont = canvas.fontPixelSize();

    form->drawNotice("No spectrum analyzer functions.", g.ScreenX0 + 10, g.ScreenY0 + 100);
    form->drawScreenText("No spectrum analyzer functions.", g.ScreenX0 + 10, g.ScreenY0 + 150,
                         0xFFFFFF);

    const int notice = whiteRows(canvas, g.ScreenX0 + 10, g.ScreenY0 + 100, 300, 40);
    const int normal = whiteRows(canvas, g.ScreenX0 + 10, g.ScreenY0 + 150, 300, 40);
    EXPECT_GT(normal, 0);
    EXPECT_GT(notice, normal);
    EXPECT_EQ(canvas.fontPixelSize(), normalFont);
}

}  // namespace
}  // namespace vaskoria

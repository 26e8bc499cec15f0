// The program's windows as the program makes them (the main window first, the others after
// it): Fine Tune reaches the generator panel's trims and the extended calibration wait is
// connected, although both are made after the main window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSlider>

#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "generator/core/generator_panel.h"
#include "generator/ui/generator_panel_window.h"
#include "platform/core/no_device_link.h"
#include "scope/core/scope_core.h"
#include "scope/ui/calibration_time_window.h"
#include "scope/ui/fine_tune_dialog.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_program.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

TEST(ProgramWindows, FineTuneAndTheExtendedWaitAreConnectedAfterTheMainWindow) {
    testing::ensureGuiApp();
    testing::TempDir dir;
    auto env = testing::headlessEnvironment(dir.path());
    testing::writeDemoSettings(env);
    NoDeviceLink link;
    testing::FakeEventPump pump;
    ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
    ScopeProgram program(engine, env);
    ScopeWindows& windows = program.windows();
    ASSERT_NE(windows.Form8, nullptr);
    ASSERT_NE(windows.Form9, nullptr);
    EXPECT_TRUE(static_cast<bool>(windows.Form9->onClose));
    const auto& et = engine.state().equivalentTime;
    EXPECT_EQ(et.EtHighEdge, 150);
    EXPECT_EQ(et.EtLowEdge, 50);

    windows.Form1->createGeneratorPanel();
    ASSERT_NE(windows.Form1_fgen, nullptr);
    windows.Form8->TrackBar1->setValue(0);
    windows.Form8->Button1->click();
    windows.Form8->TrackBar2->setValue(6);
    windows.Form8->Button2->click();
    EXPECT_EQ(windows.Form1_fgen->core().state().GenGainTrim, 7);
    EXPECT_EQ(windows.Form1_fgen->core().state().GenOffsetTrim, 3);
}

}  // namespace
}  // namespace vaskoria

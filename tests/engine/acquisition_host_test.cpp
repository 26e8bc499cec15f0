// The main window's Run and Single buttons and timers on a real event loop, in demo mode.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "platform/ui/qt_event_pump.h"
#include "scope/core/scope_core.h"
#include "scope/ui/acquisition_host.h"
#include "tests/support/gui_app.h"
#include "tests/support/headless_ports.h"
#include "tests/support/simulated_scope.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;

// Builds the engine in demo mode around a simulated instrument and hangs the host's buttons and
// menus on bare widgets that no test shows. Demo tables and the demo set are prepared before the
// buttons exist, so a click can start capturing at once. Member order matters: the host takes
// references into the engine, and the engine is built from the scope and the pump, so host stays
// last and is destroyed first.
class AcquisitionHostTest : public ::testing::Test {
  protected:
    // Runs before the first fixture is constructed, because the QWidget and QMenu members need a
    // living QApplication.
    static void SetUpTestSuite() { testing::ensureGuiApp(); }
    AcquisitionHostTest()
        : engine(usbScopeBackEnd(scope, dqu7700Profile()), pump, dqu7700Profile()),
          host(engine.acquisition(), engine.state(), engine.frontPanel().controls(), nullptr) {
        engine.connectScreen(screenPort);
        engine.connectWindow(windowPort);
        engine.state().flags.DemoMode = 1;
        engine.acquisition().tee_demo_taulut();
        engine.acquisition().tee_demo();
        host.buildButtons(&area);
        host.buildMenus(&options, &view);
    }
    ScopeState& state() { return engine.state(); }

    testing::SimulatedScope scope;
    QtEventPump pump;
    ScopeCore engine;
    testing::RecordingScreenPort screenPort;
    testing::RecordingWindowPort windowPort;
    QWidget area;
    QMenu options;
    QMenu view;
    AcquisitionHost host;
};

TEST_F(AcquisitionHostTest, RunButtonDrivesLiveDemoCapturesThroughTheTimers) {
    host.SpeedButtonRun->click();
    EXPECT_TRUE(host.FastTimer1->isActive());
    EXPECT_EQ(host.FastTimer1->interval(), 20);
    EXPECT_FALSE(host.SpeedButtonSingle->isEnabled());
    // The pump runs the real event loop here, so the host's own timers make the captures. Five
    // seconds is an upper limit; the wait ends at the fifth history entry.
    EXPECT_TRUE(pump.waitUntil([&] { return state().panel.HistoryCount >= 5; }, 5s));
    EXPECT_EQ(engine.frontPanel().controls().caption("Label3"), "Running");

    host.SpeedButtonRun->click();  // released
    EXPECT_FALSE(host.SpeedButtonRun->isChecked());
    EXPECT_FALSE(host.FastTimer1->isActive());
    EXPECT_TRUE(host.SpeedButtonSingle->isEnabled());
    EXPECT_EQ(state().panel.AcquisitionIdle, 1);
}

TEST_F(AcquisitionHostTest, SingleButtonTakesOneCaptureAndPopsUp) {
    host.SpeedButtonSingle->click();
    EXPECT_TRUE(host.SpeedButtonSingle->isChecked());
    // Nothing clicks the button a second time: it comes up by itself when the capture is over, so
    // its checked state serves as the end signal.
    EXPECT_TRUE(pump.waitUntil([&] { return !host.SpeedButtonSingle->isChecked(); }, 5s));
    EXPECT_EQ(state().panel.HistoryCount, 1);
    EXPECT_FALSE(host.FastTimer2->isActive());
    EXPECT_EQ(engine.frontPanel().controls().caption("Label3"), "Ready");
}

TEST_F(AcquisitionHostTest, AverageMenuMarksTheChosenItem) {
    // Relies on the average submenu being the first entry of the options menu.
    QMenu* average = options.actions().front()->menu();
    ASSERT_NE(average, nullptr);
    EXPECT_EQ(average->title(), "Average...");
    const auto items = average->actions();
    ASSERT_EQ(items.size(), 8);
    EXPECT_TRUE(items[0]->isChecked());  // "Off"
    items[3]->trigger();                 // "8"
    // The count is the value on the label, not the index: item 3 gives 8. The marks are exclusive,
    // so choosing it also clears "Off".
    EXPECT_EQ(state().panel.AverageCount, 8);
    EXPECT_TRUE(items[3]->isChecked());
    EXPECT_FALSE(items[0]->isChecked());

    host.ClearDisplayonRunSingleClick1->trigger();
    EXPECT_EQ(state().panel.ClearDisplay, 1);
    EXPECT_TRUE(host.ClearDisplayonRunSingleClick1->isChecked());
}

}  // namespace
}  // namespace vaskoria

// Run and Single on the real main window over the simulated instrument: what stops them from
// outside the acquisition (the close, the hardware setup, the shut-down power-off, the link's
// recovery) presses the real handlers, so both machines end and AcquisitionIdle reads 1.

#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/instrument_identity.h"
#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "scope/core/scope_core.h"
#include "scope/ui/acquisition_host.h"
#include "scope/ui/hardware_setup_dialog.h"
#include "scope/ui/main_window.h"
#include "scope/ui/probe_warning_dialog.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/simulated_scope.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::SimCall;
using testing::TempDir;

class AcquisitionWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    AcquisitionWindowTest() {
        windows.Form12 = &warnings;
        windows.BtnBottomDlg = &setupDialog;
    }

    void SetUp() override {
        auto env = testing::headlessEnvironment(dir.path());
        form = std::make_unique<testing::QuietMainWindow>(engine, windows, env);

        // The instrument is found and configured, as at start-up.
        ASSERT_TRUE(testing::connectSimulatedScope(*form, state(), scope, env));

        // The window's 20 ms timers, as they would fire while a wait pumps messages.
        pump.onStep = [this] { fireAcquisitionTimers(); };
    }

    void fireAcquisitionTimers() {
        if (state().acquisition.FastTimer1Enabled) engine.acquisition().FastTimer1Timer();
        if (state().acquisition.FastTimer2Enabled) engine.acquisition().FastTimer2Timer();
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) fireAcquisitionTimers();
    }

    // Run (or Single) waiting for a trigger that does not come.
    void waitingRun() {
        scope.holdTrigger(true);
        form->acquisitionHost->pressRun(true);
        ticks(3);
        ASSERT_TRUE(state().acquisition.FastTimer1Enabled);
        ASSERT_EQ(state().panel.AcquisitionIdle, 0);
    }
    void waitingSingle() {
        scope.holdTrigger(true);
        form->acquisitionHost->pressSingle(true);
        ticks(3);
        ASSERT_TRUE(state().acquisition.FastTimer2Enabled);
        ASSERT_EQ(state().panel.AcquisitionIdle, 0);
    }

    // Both machines over, their buttons up, acquisition idle.
    void expectStopped(const char* after) {
        SCOPED_TRACE(after);
        const auto& acq = state().acquisition;
        EXPECT_EQ(acq.RunState, 5);
        EXPECT_EQ(acq.SingleState, 5);
        EXPECT_FALSE(acq.FastTimer1Enabled);
        EXPECT_FALSE(acq.FastTimer2Enabled);
        EXPECT_FALSE(form->acquisitionHost->SpeedButtonRun->isChecked());
        EXPECT_FALSE(form->acquisitionHost->SpeedButtonSingle->isChecked());
        EXPECT_EQ(state().panel.AcquisitionIdle, 1);
    }

    ScopeState& state() { return engine.state(); }

    TempDir dir;
    testing::SimulatedScope scope;
    testing::FakeEventPump pump;
    ScopeCore engine{usbScopeBackEnd(scope, dqu7700Profile()), pump, dqu7700Profile()};
    TForm12 warnings;
    TBtnBottomDlg setupDialog{dqu7700Profile().captions};
    ScopeWindows windows;
    std::unique_ptr<testing::QuietMainWindow> form;
};

TEST_F(AcquisitionWindowTest, ACloseWhileSingleWaitsForATriggerCompletesOnTheRetry) {
    waitingSingle();
    EXPECT_FALSE(form->close()) << "refused while Single acquires";
    ticks(1);  // the Single tick sees the stop request
    expectStopped("the stop request of the close");
    form->Timer1Timer();
    EXPECT_NE(state().lifecycle.ShutdownStage, 0) << "the retry closed the window";
}

TEST_F(AcquisitionWindowTest, HardwareSetupAndItsRadioButtonsPressBothHandlers) {
    waitingRun();
    bool insideDialog = false;
    QTimer::singleShot(0, &setupDialog, [&] {
        insideDialog = true;
        expectStopped("the setup's first step");
        // Single started while the dialog is open; choosing the hardware ends it.
        form->acquisitionHost->pressSingle(true);
        EXPECT_EQ(state().panel.AcquisitionIdle, 0);
        setupDialog.RadioButton1->click();  // "DQU7700"
        expectStopped("the radio button");
        form->acquisitionHost->pressRun(true);
        ticks(2);
        setupDialog.RadioButton2->click();  // "None = Demo mode"
        expectStopped("the other radio button");
        setupDialog.accept();
    });
    form->Hardware1Click();
    EXPECT_TRUE(insideDialog);
    EXPECT_EQ(state().flags.DemoMode, 1);
}

TEST_F(AcquisitionWindowTest, ThePowerOffOfTheCloseEndsRunAndSingle) {
    waitingRun();
    state().lifecycle.ShutdownStage = 1;
    engine.backEnd().powerOff();
    expectStopped("the power-off");
}

TEST_F(AcquisitionWindowTest, TheLinkRecoveryStopsAcquisitionBeforeReloadingTheFpga) {
    waitingRun();
    // The error box of the failing call is answered as soon as it shows.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    answer.start(5);
    scope.failCall(SimCall::QueueStatus, FtStatusCode::IoError);
    scope.holdTrigger(false);
    ticks(1);  // the poll fails; the recovery is posted
    const int opensBefore = scope.opens();
    for (int i = 0; i < 20 && scope.opens() == opensBefore; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    answer.stop();

    ASSERT_GT(scope.opens(), opensBefore) << "the recovery ran";
    EXPECT_TRUE(scope.fpgaConfigured());
    EXPECT_EQ(scope.pollsInBitBang(), 0) << "no capture poll while the FPGA loads";
    expectStopped("the recovery");
}

}  // namespace
}  // namespace vaskoria

// Calibration, autoset and Fine Tune on the real main window over the simulated instrument:
// Options "Calibrate" runs to its end and shows the results list, the Autoset button sets the
// panel and starts Run, Fine Tune's sliders reach the generator panel's trims, and the
// extended calibration wait ends Run before anything else.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/autoset.h"
#include "engine/core/calibration.h"
#include "engine/core/instrument_identity.h"
#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "generator/core/generator_panel.h"
#include "generator/ui/generator_panel_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/calibration_results_dialog.h"
#include "scope/ui/calibration_time_window.h"
#include "scope/ui/fine_tune_dialog.h"
#include "scope/ui/hardware_setup_dialog.h"
#include "scope/ui/main_window.h"
#include "scope/ui/probe_warning_dialog.h"
#include "scope/ui/scope_windows.h"
#include "tests/engine/procedure_fixture.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/simulated_scope.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::TempDir;

// Builds engine, dialogs and main window over a simulated instrument and connects them in SetUp.
// Calibration runs to its end inside the menu action, stepped through the pump, while autoset goes
// on after the click and needs processUntil to let the window's timers run.
class CalibrationWindowTest : public ::testing::Test {
  protected:
    // Widgets need an application object, and the dialogs are fixture members, so it has to exist
    // before the first fixture is constructed.
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    // The table must hold its dialogs before SetUp hands it to the main window.
    CalibrationWindowTest() {
        windows.Form12 = &warnings;
        windows.BtnBottomDlg = &setupDialog;
        windows.BtnBottomDlg_33 = &results;
        windows.Form8 = &fineTune;
        windows.Form9 = &extendedWait;
    }

    void SetUp() override {
        auto env = testing::headlessEnvironment(dir.path());
        form = std::make_unique<testing::QuietMainWindow>(engine, windows, env);
        form->stopStartupTimer();  // the instrument is connected here instead

        state().folders.UserDataFolder = dir.path();
        ASSERT_TRUE(testing::connectSimulatedScope(*form, state(), scope, env));
        scope.useAnalogModel({});
        scope.analogModel().ch1.dacZero = 131;
    }
    // A test may leave Run on. The click handler acts on the button's new position, so the button
    // is released first; both steps happen while the engine and the simulated instrument still
    // exist.
    ~CalibrationWindowTest() override {
        if (engine.frontPanel().controls().down("SpeedButtonRun")) {
            engine.frontPanel().controls().setDown("SpeedButtonRun", false);
            engine.acquisition().SpeedButtonRunClick();
        }
    }

    ScopeState& state() { return engine.state(); }
    // Lets the window's timers run until `done` or a generous limit.
    template <class F>
    void processUntil(F done) {
        // Reaching the limit ends the wait without a failure, so the caller has to check the state
        // afterwards.
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    TempDir dir;
    testing::SimulatedScope scope;
    testing::FakeEventPump pump;
    ScopeCore engine{usbScopeBackEnd(scope, dqu7700Profile()), pump, dqu7700Profile()};
    TForm12 warnings;
    TBtnBottomDlg setupDialog{dqu7700Profile().captions};
    TBtnBottomDlg_33 results{dqu7700Profile().captions};
    TForm8 fineTune;
    TForm9 extendedWait;
    ScopeWindows windows;
    // Declared last so that it is destroyed first, before the engine and the dialogs it uses.
    std::unique_ptr<testing::QuietMainWindow> form;
};

TEST_F(CalibrationWindowTest, CalibrateRunsToItsEndAndShowsTheResults) {
    form->Calibrate1->trigger();
    EXPECT_FALSE(form->calibration().running());
    EXPECT_NEAR(state().calibration.offs_1, 131, 1);
    EXPECT_EQ(state().flags.HWdialog, 0);
    ASSERT_FALSE(form->messages.empty());
    EXPECT_EQ(form->messages.front(), kCalibrationNotice);
    EXPECT_EQ(form->messages.back(), std::string(kCalibrationSucceededMessage));
    EXPECT_TRUE(results.isVisible());
    const QString list = results.Memo1->toPlainText();
    // toPlainText() gives "\n" between lines, where the log file has "\r\n".
    EXPECT_TRUE(list.startsWith(QStringLiteral("Calibration results:\n\nCH1 offset at 2V/div")));
    EXPECT_TRUE(list.contains(QStringLiteral("EXT Trigger middle")));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Calibration.log"));
    EXPECT_TRUE(form->centralWidget()->isEnabled());
    EXPECT_EQ(state().panel.Ch1VoltsDivCode, dqu7700Profile().defaultVoltsDivCode);
}

// The "please wait" panels show their texts in white while a procedure runs and in navy after.
TEST_F(CalibrationWindowTest, PanelTextsAreWhiteDuringAProcedureAndNavyAfter) {
    const QColor white(0xFF, 0xFF, 0xFF), navy(0x00, 0x00, 0x80);
    // Gathers the different text colours of the labels inside the named frame. A result equal to a
    // one-colour set therefore means that labels were found and that they all share that colour.
    const auto textColours = [this](const char* panel) {
        std::set<QRgb> colours;
        for (const QLabel* label :
             form->findChild<QFrame*>(QString::fromLatin1(panel))->findChildren<QLabel*>())
            colours.insert(label->palette().color(QPalette::WindowText).rgb());
        return colours;
    };
    const std::set<QRgb> allWhite{white.rgb()}, allNavy{navy.rgb()};
    EXPECT_EQ(textColours("Panel5"), allNavy);
    std::set<QRgb> during;
    // trigger() returns only after the calibration is over, so the colours are sampled from inside
    // the run. isHidden() asks about the panel itself, whether or not the main window is on
    // screen. If the panel is not shown at all, the set stays empty and the comparison below
    // fails.
    pump.onStep = [&] {
        if (!form->findChild<QFrame*>(QStringLiteral("Panel5"))->isHidden())
            for (QRgb c : textColours("Panel5")) during.insert(c);
    };
    form->Calibrate1->trigger();
    // The hook refers to local variables, and the pump outlives them.
    pump.onStep = nullptr;
    EXPECT_EQ(during, allWhite);
    EXPECT_EQ(textColours("Panel5"), allNavy);

    scope.analogModel().ch1.input = testing::sine(1000, 2.0);
    form->Autoset1->click();
    EXPECT_EQ(textColours("Panel1"), allWhite);
    processUntil([&] { return !form->autoset().running(); });
    EXPECT_EQ(textColours("Panel1"), allNavy);
}

TEST_F(CalibrationWindowTest, CalibrateInDemoModeDoesNothing) {
    state().flags.DemoMode = 1;
    // Connecting the instrument in SetUp may already have written to it, so the count is compared
    // with its value here and not with zero.
    const int writes = scope.calls(testing::SimCall::Write);
    form->Calibrate1->trigger();
    EXPECT_TRUE(form->messages.empty());
    EXPECT_FALSE(results.isVisible());
    EXPECT_EQ(scope.calls(testing::SimCall::Write), writes);
}

TEST_F(CalibrationWindowTest, AutosetButtonSetsThePanelAndStartsRun) {
    scope.analogModel().ch1.input = testing::sine(1000, 2.0);
    ASSERT_TRUE(form->Autoset1->isEnabled());
    form->Autoset1->click();
    EXPECT_FALSE(form->centralWidget()->isEnabled()) << "the window waits for autoset";
    EXPECT_FALSE(form->close()) << "the close waits for autoset";
    // Keeps a repeated close from ending the window while processUntil runs the timers.
    form->stopCloseRetryTimer();
    processUntil([&] { return !form->autoset().running(); });
    ASSERT_FALSE(form->autoset().running());
    EXPECT_EQ(state().panel.Ch1VoltsDivCode, 11);  // 0.5 V/div
    EXPECT_EQ(state().panel.TimeDiv10ns, 50000);   // 0.5 ms/div
    EXPECT_EQ(state().panel.TriggerOffCode, kTriggerOn);
    EXPECT_TRUE(engine.frontPanel().controls().down("SpeedButtonRun"));
    EXPECT_TRUE(form->centralWidget()->isEnabled());
    EXPECT_TRUE(form->messages.empty());
}

TEST_F(CalibrationWindowTest, FineTuneSlidersGiveTheGeneratorTrims) {
    state().flags.DemoMode = 1;  // the panel sends nothing
    form->createGeneratorPanel();
    ASSERT_NE(windows.Form1_fgen, nullptr);
    const auto& gen = windows.Form1_fgen->core().state();
    struct Case {
        int gainPosition, offsetPosition, gainTrim, offsetTrim;
    };
    // The gain trim is 7 minus the slider position and stops at 0, so positions 7 and 8 both give
    // 0. The offset trim is the position minus 3: 0 gives -3 and 6 gives 3.
    for (const Case& c :
         {Case{0, 0, 7, -3}, Case{4, 3, 3, 0}, Case{7, 6, 0, 3}, Case{8, 2, 0, -1}}) {
        fineTune.TrackBar1->setValue(c.gainPosition);
        fineTune.Button1->click();
        fineTune.TrackBar2->setValue(c.offsetPosition);
        fineTune.Button2->click();
        EXPECT_EQ(gen.GenGainTrim, c.gainTrim) << c.gainPosition;
        EXPECT_EQ(gen.GenOffsetTrim, c.offsetTrim) << c.offsetPosition;
    }
}

TEST_F(CalibrationWindowTest, ExtendedWaitStopsRunAndCalibratesOnlyWhenOnePending) {
    for (const bool pending : {false, true}) {
        // Both rounds use the same window, so the texts of the round before must go.
        form->messages.clear();
        state().flags.ExtendCalTime = 1;
        state().flags.HWdialog = pending ? 1 : 0;
        engine.frontPanel().controls().setDown("SpeedButtonRun", true);
        engine.acquisition().SpeedButtonRunClick();
        // Puts the wait just short of its end, so the test need not go through the steps before
        // it.
        state().acquisition.ExtendedCalStep = 149;
        // Run ticks until the wait's last step has ended it.
        processUntil([&] {
            // The loop plays the part of the run's timer: it calls the handler by hand for as long
            // as the state says that the timer is enabled.
            if (state().acquisition.FastTimer1Enabled) engine.acquisition().FastTimer1Timer();
            return state().flags.ExtendCalTime == 0;
        });
        EXPECT_EQ(state().flags.ExtendCalTime, 0);
        EXPECT_FALSE(engine.frontPanel().controls().down("SpeedButtonRun"));
        EXPECT_EQ(state().acquisition.RunState, 5);
        if (pending) {
            ASSERT_FALSE(form->messages.empty());
            EXPECT_EQ(form->messages.front(), kCalibrationNotice);
            EXPECT_EQ(form->messages.back(), std::string(kCalibrationSucceededMessage));
            EXPECT_EQ(state().flags.HWdialog, 0);
            // Started from the menu, the calibration ends at the default range; after the wait the
            // range is this one instead.
            EXPECT_EQ(state().panel.Ch1VoltsDivCode, 11);  // 0.5 V/div after the wait
        } else {
            EXPECT_TRUE(form->messages.empty()) << "no calibration without one pending";
        }
    }
}

}  // namespace
}  // namespace vaskoria

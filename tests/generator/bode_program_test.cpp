// The circuit analyser inside the oscilloscope program's main window: the ports and hooks the
// window connects, in demo mode without an oscilloscope behind it.

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/scope_core.h"
#include "engine/ui/scope_windows.h"
#include "engine/ui/tform1.h"
#include "generator/ui/tbode_plot.h"
#include "generator/ui/tbtnbottomdlg1_fgen.h"
#include "generator/ui/tbtnbottomdlg_2.h"
#include "generator/ui/tbtnbottomdlg_21.h"
#include "generator/ui/tform_9bode.h"
#include "generator/ui/tokbottomdlg_1.h"
#include "generator/ui/tokrightdlg_1.h"
#include "generator/ui/tokrightdlg_2.h"
#include "platform/core/no_device_link.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

class BodeInProgram : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }
    BodeInProgram() {
        windows.Bode_plot = bode.get();
        windows.BtnBottomDlg_2 = &colours;
        windows.BtnBottomDlg_21 = &traceColours;
        windows.OKBottomDlg_1 = &info;
        windows.OKRightDlg_1 = &wait;
        windows.OKRightDlg_2 = &step;
        windows.form_9bode = &addText;
        windows.BtnBottomDlg1_fgen = &moreFunctions;
        auto env = testing::headlessEnvironment(dir.path());
        testing::writeDemoSettings(env);
        form = std::make_unique<testing::QuietMainWindow>(engine, windows, env);
        form->Timer3Timer();
        form->Timer3Timer();
        bode->message = [](const QString&, const QString&) {};
    }
    ~BodeInProgram() override { form.reset(); }

    testing::TempDir dir;
    NoDeviceLink link;
    testing::FakeEventPump pump;
    ScopeCore engine{link, pump};
    ScopeWindows windows;
    TBtnBottomDlg_2 colours;
    TBtnBottomDlg_21 traceColours;
    TOKBottomDlg_1 info;
    TOKRightDlg_1 wait;
    TOKRightDlg_2 step;
    Tform_9bode addText;
    TBtnBottomDlg1_fgen moreFunctions;
    std::unique_ptr<TBode_plot> bode = std::make_unique<TBode_plot>();
    std::unique_ptr<testing::QuietMainWindow> form;
};

TEST_F(BodeInProgram, ScopeRangeAndProbeReachTheVRangeButtons) {
    engine.frontPanel().rangeClick(1, 5);  // 50mV
    EXPECT_TRUE(bode->vRangeButtons[5]->isChecked());
    engine.frontPanel().x101Click();
    EXPECT_EQ(bode->vRangeButtons[0]->text(), QStringLiteral("20V"));
    engine.frontPanel().x11Click();
    EXPECT_EQ(bode->vRangeButtons[0]->text(), QStringLiteral("2V"));
}

TEST_F(BodeInProgram, SweepWithoutAScopeDrivesTheGeneratorPanelAndTheRecorderStopsIt) {
    engine.state().flags.NoScope = 1;
    bode->SpeedButton1->click();
    ASSERT_TRUE(engine.state().generator.BodeRunning);
    for (int i = 0; i < 10; ++i) bode->tickSweep();
    EXPECT_GT(bode->table.size(), 2u);
    EXPECT_EQ(bode->table[1], "10.0\t2.000\t6.000");  // the reading without a scope: 2.0 V
    form->stopAndHideBodePlot();
    EXPECT_FALSE(engine.state().generator.BodeRunning);
    EXPECT_FALSE(bode->settings.BodeRunning);
    EXPECT_FALSE(bode->isVisible());
}

}  // namespace
}  // namespace vaskoria

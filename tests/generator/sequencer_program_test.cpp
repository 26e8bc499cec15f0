// The wave sequencer inside the oscilloscope program: the main window makes the generator panel,
// whose Tools "Wave &Sequence" shows the program's sequencer, connected to the panel; a step
// disables the scope's Run and Single buttons while it is applied.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "generator/ui/communication_settings_dialog.h"
#include "generator/ui/generator_about_box.h"
#include "generator/ui/generator_panel_window.h"
#include "generator/ui/generator_speed_dialog.h"
#include "generator/ui/more_functions_dialog.h"
#include "generator/ui/sequencer_window.h"
#include "platform/core/no_device_link.h"
#include "scope/core/scope_core.h"
#include "scope/ui/acquisition_host.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

TEST(SequencerInProgram, ToolsMenuShowsTheConnectedSequencerAndAStepHoldsTheScopeButtons) {
    testing::ensureGuiApp();
    testing::TempDir dir;
    std::filesystem::create_directories(dir / "config");
    std::ofstream(dir / "config" / "Oskira.ini") << "[Hardware]\nDemoMode=1\n";
    NoDeviceLink link;
    testing::FakeEventPump pump;
    ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
    ScopeWindows windows;
    TBtnBottomDlg1_fgen moreFunctions;
    TAboutBox_fgen about;
    TBtnBottomDlg_fgen speed;
    TForm900 sequencer;
    TCommFrm commSettings;
    windows.BtnBottomDlg1_fgen = &moreFunctions;
    windows.AboutBox_fgen = &about;
    windows.BtnBottomDlg_fgen = &speed;
    windows.Form900 = &sequencer;
    windows.CommFrm = &commSettings;
    auto env = testing::headlessEnvironment(dir.path());
    auto form = std::make_unique<testing::QuietMainWindow>(engine, windows, env);
    form->Timer3Timer();
    form->Timer3Timer();

    EXPECT_FALSE(sequencer.connected());
    form->SpeedButton25->click();  // "Function Generator"
    ASSERT_NE(windows.Form1_fgen, nullptr);
    EXPECT_TRUE(sequencer.connected());
    windows.Form1_fgen->WaveSequence1->trigger();
    EXPECT_TRUE(sequencer.isVisible());
    // In this program the sequence-file dialogs start in the user data folder.
    const std::filesystem::path userData = engine.state().folders.UserDataFolder;
    std::filesystem::create_directories(userData);
    std::filesystem::path start;
    sequencer.fileSink = [&](bool, const std::filesystem::path& folder) {
        start = folder;
        return std::optional<std::filesystem::path>();
    };
    sequencer.Button2->click();  // "Open..."
    EXPECT_EQ(start, userData);

    QToolButton* run = form->acquisitionHost->SpeedButtonRun;
    QToolButton* single = form->acquisitionHost->SpeedButtonSingle;
    int heldDuringApply = 0;
    pump.onStep = [&] {
        if (!run->isEnabled() && !single->isEnabled()) ++heldDuringApply;
    };
    sequencer.Memo1->setPlainText(QStringLiteral("3\t1500\t0\t2\t0\n"));
    sequencer.Button1->click();
    QElapsedTimer waited;
    waited.start();
    while (sequencer.readouts[1]->text() != QStringLiteral("1500") && waited.elapsed() < 5000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(sequencer.readouts[1]->text(), QStringLiteral("1500"));
    EXPECT_TRUE(windows.Form1_fgen->SpeedButton12->isChecked());  // triangle
    EXPECT_GT(heldDuringApply, 0);
    EXPECT_TRUE(run->isEnabled());
    EXPECT_TRUE(single->isEnabled());
    EXPECT_TRUE(sequencer.Button4->isVisible());  // time 0 from a table: "Next Step"

    // The panel goes first at the program's end: the sequencer lets go of it.
    pump.onStep = nullptr;
    sequencer.Button3->click();
    form.reset();
    EXPECT_FALSE(sequencer.connected());
}

}  // namespace
}  // namespace vaskoria

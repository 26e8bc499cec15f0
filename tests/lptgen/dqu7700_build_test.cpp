// The DQU7700 build through its real windows, headless: its own profile (no 1 s/div row, the
// generator's port panels, width thresholds at 1, no generator link) with the parallel-port
// generator on a recording port in front of the simulated DG71/M4419, as main.cpp assembles it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "display/ui/big_screen_control_strip.h"
#include "display/ui/big_screen_window.h"
#include "engine/core/model_profile.h"
#include "engine/core/settings_snapshot.h"
#include "engine/core/usb_back_end.h"
#include "generator/core/bode_tables.h"
#include "generator/ui/bode_window.h"
#include "generator/ui/generator_panel_window.h"
#include "generator/ui/sequencer_window.h"
#include "generator/ui/wave_editor_window.h"
#include "platform/core/ini_file.h"
#include "platform/core/link_blocks.h"
#include "platform/core/no_device_link.h"
#include "scope/core/scope_core.h"
#include "scope/ui/hardware_setup_dialog.h"
#include "scope/ui/main_window.h"
#include "scope/ui/remote_control_window.h"
#include "scope/ui/scope_program.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/simulated_parallel_generator.h"
#include "tests/support/temp_dir.h"
#include "variants/lptgen/core/lpt_generator_device.h"

namespace vaskoria {
namespace {

// One run of the program: the engine, its windows and the generator maker of main.cpp.
struct Program {
    // `serve`: the shared blocks are opened before the windows, as the program does.
    Program(const ModelProfile& profile, const StartupEnvironment& env,
            testing::RecordingParallelPort& port, bool serve = false)
        : engine(usbScopeBackEnd(link, profile), pump, profile),
          program(serve ? opened(engine) : engine, env) {
        if (auto* bode = windows().Bode_plot) bode->setProfile(bode::kDqu7700Bode);
        program.windows().Form1->setGeneratorDeviceMaker(
            [this, &port](GeneratorState& generator, const GeneratorScopePort&, EventPump&) {
                panelState = &generator;
                return std::make_unique<LptGeneratorDevice>(
                    generator, port, engine.state().lifecycle.PortDriverError, &engine.measurer());
            });
    }
    void start() {
        program.showMainWindow();
        windows().Form1->Timer3Timer();
        windows().Form1->Timer3Timer();
        ASSERT_TRUE(engine.state().lifecycle.StartupFinished);
    }
    ScopeWindows& windows() { return program.windows(); }
    ScopeState& state() { return engine.state(); }
    static ScopeCore& opened(ScopeCore& engine) {
        engine.openSharedBlocks();
        return engine;
    }

    NoDeviceLink link;
    testing::FakeEventPump pump;
    GeneratorState* panelState = nullptr;  // the panel's, once made
    ScopeCore engine;
    ScopeProgram program;
};

class Dqu7700Build : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }
    Dqu7700Build() {
        env = testing::headlessEnvironment(dir.path());
        // Message boxes (the demo-mode notice) are answered at once.
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        answer.start(0);
    }
    void settings(const std::string& text) { testing::writeFile(oskira(), text); }
    std::filesystem::path oskira() const { return env.settingsDir / "Oskira.ini"; }
    std::unique_ptr<Program> run(const ModelProfile& profile = dqu7700LptProfile(),
                                 bool serve = false) {
        return std::make_unique<Program>(profile, env, port, serve);
    }

    testing::TempDir dir;
    testing::RuntimeDir runtime;
    StartupEnvironment env;
    QTimer answer;
    testing::SimulatedParallelGenerator sim;
    testing::RecordingParallelPort port{sim};
};

TEST(Dqu7700Profile, IsTheUsbBuildsWithoutTheOneSecondRow) {
    const ModelProfile& usb = dqu7700Profile();
    const ModelProfile& lpt = dqu7700LptProfile();
    EXPECT_EQ(lpt.timeBase(TimeBaseId::T1s), nullptr);
    EXPECT_EQ(lpt.timeBaseByControl("SpeedButton60Hz"), nullptr);
    EXPECT_FALSE(lpt.sampleRateHz(16).has_value());
    EXPECT_EQ(usb.sampleRateHz(16), 125.0);
    // Every other row, rate, range and remote index is the USB build's.
    ASSERT_EQ(lpt.timeBaseRows.size() + 1, usb.timeBaseRows.size());
    for (const TimeBaseRow& row : usb.timeBaseRows) {
        if (row.id == TimeBaseId::T1s) continue;
        const TimeBaseRow* same = lpt.timeBase(row.id);
        ASSERT_NE(same, nullptr) << row.caption;
        EXPECT_EQ(same->caption, row.caption);
        EXPECT_EQ(same->timeBaseCode, row.timeBaseCode);
        EXPECT_EQ(lpt.sampleRateHz(row.timeBaseCode), usb.sampleRateHz(row.timeBaseCode));
    }
    EXPECT_EQ(lpt.voltsDivRanges.size(), usb.voltsDivRanges.size());
    EXPECT_EQ(lpt.remoteTimeBases.size(), usb.remoteTimeBases.size());
    EXPECT_EQ(lpt.mainCaption, "Oscilloscope DQU7700");
}

TEST_F(Dqu7700Build, ThePanelAndTheSnapshotHaveNoOneSecondTimeBase) {
    settings("[Hardware]\nDemoMode=1\n");
    const auto r = run();
    r->start();
    QStringList captions;
    for (QToolButton* b : r->windows().Form1->findChildren<QToolButton*>()) captions << b->text();
    EXPECT_TRUE(captions.contains("500ms"));
    EXPECT_FALSE(captions.contains("1s"));
    EXPECT_FALSE(captions.contains("60Hz"));
    r->windows().Form1->saveLastSettings();
    std::filesystem::path last;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        if (entry.path().filename() == dqu7700LptProfile().files.lastSettings) last = entry.path();
    ASSERT_FALSE(last.empty());
    const IniFile snapshot(last);
    EXPECT_TRUE(snapshot.hasKey("Time", "500ms"));
    EXPECT_TRUE(snapshot.hasKey("Time", "1ms"));
    EXPECT_FALSE(snapshot.hasKey("Time", "1s"));
}

TEST_F(Dqu7700Build, TheHardwareDialogsAddressAndSpeedAndTheWidthThresholdsAreSaved) {
    settings("[Hardware]\nDemoMode=1\n");
    {
        const auto r = run();
        EXPECT_EQ(r->state().display.Ch1WidthThreshold, 1);
        EXPECT_EQ(r->state().display.Ch2WidthThreshold, 1);
        r->start();
        TBtnBottomDlg* dialog = r->windows().BtnBottomDlg;
        // "Hardware &Setup...": the oscilloscope (which opens the speed choices), "Slow" and
        // the address 278; what follows (the instrument not found) is answered at once.
        answer.stop();
        bool shown = false;
        QTimer::singleShot(0, [&] {
            shown = dialog->isVisible();
            EXPECT_TRUE(dialog->Panel1->isVisible());
            EXPECT_TRUE(dialog->Panel3->isVisible());
            dialog->RadioButton1->click();
            dialog->RadioButton4->click();
            dialog->ComboBox1->setEditText("278");
            answer.start(0);
            dialog->accept();
        });
        r->windows().Form1->Hardware1->trigger();
        EXPECT_TRUE(shown);
        r->windows().Form1->close();
    }
    const IniFile ini(oskira());
    EXPECT_EQ(ini.readInteger("Hardware", "LPT4", 0), 0x278);
    EXPECT_EQ(ini.readInteger("Menu_7700", "LPT_Speed_Slow", 0), 1);
    EXPECT_EQ(ini.readInteger("Menu_7700", "Ch1WidthThreshold", 0), 1);
    EXPECT_EQ(ini.readInteger("Menu_7700", "Ch2WidthThreshold", 0), 1);

    // Read back at the next start, the dialog shows them.
    const auto again = run();
    EXPECT_EQ(again->state().flags.LptCustomAddress, 0x278);
    EXPECT_EQ(again->state().flags.LptSpeedSlow, 1);
    TBtnBottomDlg* dialog = again->windows().BtnBottomDlg;
    dialog->preset(again->state());
    EXPECT_TRUE(dialog->RadioButton4->isChecked());
    EXPECT_EQ(dialog->ComboBox1->currentText(), "278");

    // The USB build hides the panels and keeps its own thresholds.
    const auto usb = run(dqu7700Profile());
    EXPECT_FALSE(usb->windows().BtnBottomDlg->Panel1->isVisibleTo(usb->windows().BtnBottomDlg));
    EXPECT_EQ(dqu7700Profile().defaultWidthThreshold, 5);
}

TEST_F(Dqu7700Build, AMaximizedMainWindowKeepsThePlacesOfItsNormalState) {
    settings("[Hardware]\nDemoMode=1\n[ScopeMainForm_7700]\nTop=123\nLeft=45\n");
    for (const ModelProfile* profile : {&dqu7700LptProfile(), &dqu7700Profile()}) {
        {
            const auto r = run(*profile);
            r->start();
            r->windows().Form1->move(300, 200);
            r->windows().Form1->setWindowState(Qt::WindowMaximized);
            r->windows().Form1->close();
        }
        const IniFile ini(oskira());
        EXPECT_EQ(ini.readInteger("ScopeMainForm_7700", "Top", 0) == 123,
                  profile->placesOnlyInNormalState)
            << profile->model;
        settings("[Hardware]\nDemoMode=1\n[ScopeMainForm_7700]\nTop=123\nLeft=45\n");
    }
}

// Outside demo mode the "Function Generator" button makes the panel and leaves it as its
// creation left it: no first connection and no second stop sequence.
TEST_F(Dqu7700Build, TheGeneratorButtonMakesTheParallelPortPanelDirectly) {
    settings("[Hardware]\nDemoMode=1\n");
    const auto r = run();
    r->start();
    r->state().flags.DemoMode = 0;  // no oscilloscope answered; the generator is there
    r->windows().Form1->SpeedButton25Click();
    ASSERT_NE(r->windows().Form1_fgen, nullptr);
    EXPECT_EQ(r->state().lifecycle.GeneratorCreated, 1);
    EXPECT_EQ(r->state().generator.HW_Gen, 71);
    EXPECT_EQ(sim.stops(), 1) << port.describe();  // the creation's
    EXPECT_TRUE(sim.faults().empty());
    // The panel's model reaches the circuit analyser, the wave editor and the sequencer.
    EXPECT_EQ(r->windows().Bode_plot->helpFile, "DG71.chm");
    r->windows().Form1_fgen->close();
}

// The panel's companions take this generator's limits: a sequencer step of 1.5 MHz plays at the
// sequencer's 1 MHz in the "1M" range, the wave editor notes 32000 points, and both name
// "DG71.chm".
TEST_F(Dqu7700Build, TheSequencerAndTheWaveEditorTakeThisGeneratorsLimits) {
    settings("[Hardware]\nDemoMode=1\n");
    const auto r = run();
    r->start();
    r->state().flags.DemoMode = 0;
    ScopeWindows& w = r->windows();
    w.Form1->SpeedButton25Click();
    ASSERT_NE(w.Form1_fgen, nullptr);

    TForm900* sequencer = w.Form900;
    ASSERT_TRUE(sequencer && sequencer->connected());
    EXPECT_EQ(sequencer->sequencer()->maxFrequency(), 1000000);
    w.Form1_fgen->WaveSequence1->trigger();
    const int loadsBefore = sim.loads();
    sequencer->Memo1->setPlainText("1\t1500000\t0\t2\t0\n");
    sequencer->Button1->click();
    sequencer->sequencer()->tick(sequencer->sequencer()->stepInterval());
    ASSERT_NE(r->panelState, nullptr);
    const GeneratorState& generator = *r->panelState;
    EXPECT_EQ(generator.GenRangeCode, 8);
    EXPECT_EQ(generator.GenFrequency[0], 1000);  // kHz
    ASSERT_GT(sim.loads(), loadsBefore) << port.describe();
    EXPECT_EQ(32769 - sim.words().startField(), 32) << "N: 32 MHz / 32";
    EXPECT_TRUE(sim.faults().empty());
    sequencer->Button3->click();

    TWave_editor1* editor = w.Wave_editor1;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Label5->text().toStdString(), "Data points max. 32000");
    QString help;
    editor->message = [&help](QMessageBox::Icon, const QString& text) { help = text; };
    editor->Help1->trigger();
    EXPECT_TRUE(help.contains("DG71.chm")) << help.toStdString();
    w.Form1_fgen->close();
}

// The port that main.cpp could not open: outside demo mode the start-up leaves the generator out.
TEST_F(Dqu7700Build, APortThatCannotBeHadDisablesTheGeneratorButtons) {
    settings("[Hardware]\nDemoMode=0\n[Menu_7700]\nHWdialog=0\n");
    const auto r = run();
    r->state().lifecycle.PortDriverError = 1;
    r->start();
    EXPECT_EQ(r->state().flags.NoGenerator, 1);
    int buttons = 0;
    for (QToolButton* b : r->windows().Form1->findChildren<QToolButton*>())
        if (b->text() == "Function Generator" || b->text() == "Circuit Analyzer") {
            ++buttons;
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        }
    EXPECT_EQ(buttons, 2);
}

TEST_F(Dqu7700Build, HideOscilloscopeTakesTheBigScreenWithIt) {
    settings("[Hardware]\nDemoMode=1\n");
    const auto r = run();
    r->start();
    ScopeWindows& w = r->windows();
    w.Form1->GrSpeedButton1Click();  // the big screen
    ASSERT_TRUE(w.Form10->isVisible() && w.Form11->isVisible());
    w.Form1->SpeedButton25Click();
    TForm1_fgen* panel = w.Form1_fgen;
    ASSERT_NE(panel, nullptr);
    panel->HideOscilloscope1->trigger();
    EXPECT_FALSE(w.Form1->isVisible());
    EXPECT_FALSE(w.Form10->isVisible());
    EXPECT_FALSE(w.Form11->isVisible());
    EXPECT_EQ(r->state().flags.HideScope, 1);
    panel->HideOscilloscope1->trigger();
    EXPECT_TRUE(w.Form10->isVisible());
    EXPECT_TRUE(w.Form11->isVisible());
    EXPECT_FALSE(w.Form1->isVisible());
    EXPECT_EQ(r->state().flags.HideScope, 0);
    // Closing the panel leaves the big screen up and the main window hidden.
    panel->close();
    EXPECT_TRUE(w.Form10->isVisible());
    EXPECT_FALSE(w.Form1->isVisible());
}

// No "ShareGenvoData" and no poll of it in this build.
TEST_F(Dqu7700Build, ServesNoGeneratorLink) {
    settings("[Hardware]\nDemoMode=1\n");
    for (const ModelProfile* profile : {&dqu7700LptProfile(), &dqu7700Profile()}) {
        const bool usb = profile == &dqu7700Profile();
        const auto r = run(*profile, true);
        r->start();
        SharedBlocks* blocks = r->engine.sharedBlocks();
        ASSERT_NE(blocks, nullptr);
        EXPECT_EQ(blocks->GenLinkView != nullptr, usb) << profile->model;
        TForm1* form = r->windows().Form1;
        EXPECT_EQ(form->Timer5 != nullptr && form->Timer5->isActive(), usb) << profile->model;

        // The remote-control interpreter serves all the same.
        SharedBlock& link = *blocks->ScopeLinkView;
        link.setWord(TScopeLinkBlock::kArgument, 16);
        link.setWord(TScopeLinkBlock::kCommand, TScopeLinkBlock::Cmd::kTimeDiv);
        r->windows().Formx1->FastTimer1Timer();
        EXPECT_EQ(link.word(TScopeLinkBlock::kCommand), 0);
        EXPECT_EQ(r->state().panel.EquivalentTimeMode, 1);
        r->windows().Form1->close();
    }
}

}  // namespace
}  // namespace vaskoria

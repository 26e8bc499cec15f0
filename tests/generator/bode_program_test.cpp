// The circuit analyser inside the oscilloscope program's main window: the ports and hooks the
// window connects, in demo mode without an oscilloscope behind it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "generator/ui/bode_add_text_dialog.h"
#include "generator/ui/bode_colour_dialog.h"
#include "generator/ui/bode_frequency_step_dialog.h"
#include "generator/ui/bode_info_box.h"
#include "generator/ui/bode_trace_colours_dialog.h"
#include "generator/ui/bode_wait_time_dialog.h"
#include "generator/ui/bode_window.h"
#include "generator/ui/generator_panel_window.h"
#include "generator/ui/more_functions_dialog.h"
#include "generator/ui/sequencer_window.h"
#include "generator/ui/wave_editor_window.h"
#include "platform/core/ini_file.h"
#include "platform/core/no_device_link.h"
#include "scope/core/scope_core.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

// Builds the main window on an engine with no device behind it and hands it the analyser and its
// dialogs through ScopeWindows. The tests then act on one side, the engine, panel or analyser, and
// look for the effect on the other. Member order matters: engine is constructed from link and
// pump, and the constructor body needs the widgets to exist.
class BodeInProgram : public ::testing::Test {
  protected:
    // Qt needs its application object before the first widget, and this runs before the fixture's
    // widget members are constructed.
    static void SetUpTestSuite() { testing::ensureGuiApp(); }
    BodeInProgram() {
        // The pointers are filled in before the main window is built, because it receives windows
        // in its constructor.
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
        // The timer's handler is called directly, so the tests do not depend on a running event
        // loop.
        form->Timer3Timer();
        form->Timer3Timer();
        // Swallows messages so that no box can hold up a test; one that cares about them installs
        // its own recorder.
        bode->message = [](const QString&, const QString&) {};
    }
    // The main window goes first, while the windows, dialogs and engine it was given still exist.
    ~BodeInProgram() override { form.reset(); }

    testing::TempDir dir;
    NoDeviceLink link;
    testing::FakeEventPump pump;
    ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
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
    // The click enters through the engine's front panel, not the analyser, so the checked button
    // proves the connection made by the main window.
    engine.frontPanel().rangeClick(1, 5);  // 50mV
    EXPECT_TRUE(bode->vRangeButtons[5]->isChecked());
    engine.frontPanel().probeClick(1, true);
    // A x10 probe multiplies the captions: 2V becomes 20V and returns when the probe is switched
    // back.
    EXPECT_EQ(bode->vRangeButtons[0]->text(), QStringLiteral("20V"));
    engine.frontPanel().probeClick(1, false);
    EXPECT_EQ(bode->vRangeButtons[0]->text(), QStringLiteral("2V"));
}

// Start with a frozen shift: the traces are erased, both shifts go to 0, the capture is drawn
// again, in that order.
TEST_F(BodeInProgram, StartErasesAndRedrawsAFrozenShift) {
    // Notes the shift at the moment of each call, so the log shows both the order of the calls and
    // that the shift was cleared between them.
    struct Screen : AcquisitionPort {
        std::vector<std::string> calls;
        const ScopeState* state = nullptr;
        void poisto() override {
            calls.push_back("erase " + std::to_string(state->panel.Ch1FrozenShift));
        }
        void piirrot() override {
            calls.push_back("draw " + std::to_string(state->panel.Ch1FrozenShift));
        }
    } screen;
    screen.state = &engine.state();
    engine.acquisition().addView(screen);
    engine.state().flags.NoScope = 1;
    engine.state().panel.Ch1FrozenShift = 12;
    engine.state().panel.Ch2FrozenShift = -4;
    bode->SpeedButton1->click();
    // screen is a local object, so it is taken off the engine's views before the test returns.
    engine.acquisition().removeView(screen);
    ASSERT_GE(screen.calls.size(), 2u);
    EXPECT_EQ(screen.calls[0], "erase 12");
    EXPECT_EQ(screen.calls[1], "draw 0");
    EXPECT_EQ(engine.state().panel.Ch2FrozenShift, 0);
    bode->SpeedButton2->click();
    bode->tickSweep();
}

// The analyser's file dialogs start in the user's data folder.
TEST_F(BodeInProgram, FileDialogsStartInTheUserDataFolder) {
    ASSERT_TRUE(bode->dataFolder);
    // Rules out that the comparison below passes on two empty strings.
    EXPECT_FALSE(engine.state().folders.UserDataFolder.empty());
    EXPECT_EQ(bode->dataFolder(), engine.state().folders.UserDataFolder);
}

TEST_F(BodeInProgram, SweepWithoutAScopeDrivesTheGeneratorPanelAndTheRecorderStopsIt) {
    engine.state().flags.NoScope = 1;
    bode->SpeedButton1->click();
    ASSERT_TRUE(engine.state().generator.BodeRunning);
    // Ticks are made by hand; ten are enough for the header and at least two points.
    for (int i = 0; i < 10; ++i) bode->tickSweep();
    EXPECT_GT(bode->table.size(), 2u);
    EXPECT_EQ(bode->table[1], "10.0\t2.000\t6.000");  // the reading without a scope: 2.0 V
    form->stopAndHideBodePlot();
    // The running flag exists twice, in the engine's generator state and in the analyser's own
    // settings, and stopping must clear both.
    EXPECT_FALSE(engine.state().generator.BodeRunning);
    EXPECT_FALSE(bode->settings.BodeRunning);
    EXPECT_FALSE(bode->isVisible());
}

// The generator's settings file keeps the analyser's colours, place and "Phase Plot": read
// when the panel is made (bounded: a colour beyond 24 bits or not a number is the default),
// written back by the panel's close.
TEST_F(BodeInProgram, ColoursPlaceAndPhasePlotLiveInTheGeneratorSettingsFile) {
    const auto file = dir.path() / "config" / "FGen7700.ini";
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the panel reads it. 16777216 is 0x1000000, one more than the largest 24-bit colour.
    std::ofstream(file) << "[MainForm]\nStatus=1\n"
                           "[Bode_Plotter]\nTop=40\nLeft=30\nWidth=800\nHeight=500\n"
                           "[Menu]\nPhase_Plot=1\n"
                           "[Colors]\nBackground=0\nGrid=255\nV_Marker=16777216\n"
                           "Trace_2=blue\nTrace_5=65280\n";
    ::setenv("VASKORIA_CONFIG_DIR", (dir.path() / "config").c_str(), 1);
    std::vector<QString> boxes;
    bode->message = [&](const QString& title, const QString&) { boxes.push_back(title); };
    // The settings are read inside this call, so the file and the variable naming its folder must
    // be in place first.
    form->createGeneratorPanel();
    ASSERT_NE(windows.Form1_fgen, nullptr);

    EXPECT_EQ(bode->settings.BodeColBackground, 0u);
    EXPECT_EQ(bode->settings.BodeColGrid, 255u);
    EXPECT_EQ(bode->settings.BodeColVMarker, 0xFF0000u);      // beyond 24 bits: the default
    EXPECT_EQ(bode->settings.BodeTraceColors[1], 0xFF0000u);  // not a number: the default
    EXPECT_EQ(bode->settings.BodeTraceColors[4], 0x00FF00u);
    EXPECT_EQ(bode->pens.vMarker, bode::markerPen(0, 0xFF0000));
    // Red is 0 on black and 255 on the default white, so the pixel shows that the image was
    // redrawn with the stored colour.
    EXPECT_EQ(qRed(bode->image.pixel(2, 2)), 0) << "drawn on the background read";
    EXPECT_TRUE(bode->settings.BodePhasePlot);
    EXPECT_TRUE(bode->PhasePlot1->isChecked());
    EXPECT_TRUE(bode->Markersfph1->isEnabled());
    EXPECT_TRUE(boxes.empty()) << "no information box for a stored choice";
    EXPECT_EQ(bode->QWidget::geometry(), QRect(30, 40, 800, 500));

    bode->settings.BodeColTrace = 0x123456;
    // The item is ticked at this point, so triggering it unticks it and the file must end up with
    // 0.
    bode->PhasePlot1->trigger();  // unticked
    bode->setGeometry(12, 34, 700, 460);
    windows.Form1_fgen->close();
    ::unsetenv("VASKORIA_CONFIG_DIR");

    // Opened after the close, which does the writing. The fallback -1 differs from the expected
    // values, so a missing key shows up.
    IniFile ini(file);
    EXPECT_EQ(ini.readInteger("Colors", "Trace", -1), 0x123456);
    EXPECT_EQ(ini.readInteger("Colors", "V_Marker", -1), 0xFF0000);
    EXPECT_EQ(ini.readInteger("Colors", "Background", -1), 0);
    // The unusable text blue is replaced in the file by the default that was used for it.
    EXPECT_EQ(ini.readInteger("Colors", "Trace_2", -1), 0xFF0000);
    EXPECT_EQ(ini.readInteger("Menu", "Phase_Plot", -1), 0);
    EXPECT_EQ(ini.readInteger("Bode_Plotter", "Left", -1), 12);
    EXPECT_EQ(ini.readInteger("Bode_Plotter", "Top", -1), 34);
    EXPECT_EQ(ini.readInteger("Bode_Plotter", "Width", -1), 700);
    EXPECT_EQ(ini.readInteger("Bode_Plotter", "Height", -1), 460);
}

// The wave editor's and the wave sequencer's places live in the generator's settings file too:
// applied when the panel is made, written back by its close.
TEST_F(BodeInProgram, EditorAndSequencerPlacesLiveInTheGeneratorSettingsFile) {
    const auto file = dir.path() / "config" / "FGen7700.ini";
    std::ofstream(file) << "[MainForm]\nStatus=1\n"
                           "[Wave_Editor]\nTop=60\nLeft=70\nWidth=500\nHeight=300\n"
                           "[Wave_Sequence]\nTop=80\nLeft=90\nWidth=450\nHeight=280\n";
    ::setenv("VASKORIA_CONFIG_DIR", (dir.path() / "config").c_str(), 1);
    TWave_editor1 editor;
    TForm900 sequencer;
    windows.Wave_editor1 = &editor;
    windows.Form900 = &sequencer;
    form->createGeneratorPanel();
    ASSERT_NE(windows.Form1_fgen, nullptr);
    EXPECT_EQ(editor.geometry(), QRect(70, 60, 500, 300));
    EXPECT_EQ(sequencer.geometry(), QRect(90, 80, 450, 280));

    editor.setGeometry(11, 22, 510, 310);
    sequencer.setGeometry(33, 44, 460, 290);
    windows.Form1_fgen->close();
    ::unsetenv("VASKORIA_CONFIG_DIR");
    // editor and sequencer are destroyed at the end of the body, before the fixture lets go of the
    // main window, so the shared pointers are cleared first.
    windows.Wave_editor1 = nullptr;
    windows.Form900 = nullptr;

    IniFile ini(file);
    EXPECT_EQ(ini.readInteger("Wave_Editor", "Left", -1), 11);
    EXPECT_EQ(ini.readInteger("Wave_Editor", "Top", -1), 22);
    EXPECT_EQ(ini.readInteger("Wave_Editor", "Width", -1), 510);
    EXPECT_EQ(ini.readInteger("Wave_Editor", "Height", -1), 310);
    EXPECT_EQ(ini.readInteger("Wave_Sequence", "Left", -1), 33);
    EXPECT_EQ(ini.readInteger("Wave_Sequence", "Top", -1), 44);
    EXPECT_EQ(ini.readInteger("Wave_Sequence", "Width", -1), 460);
    EXPECT_EQ(ini.readInteger("Wave_Sequence", "Height", -1), 290);
}

// A settings file that may not be read gives the analyser its defaults and is never replaced.
TEST_F(BodeInProgram, AnUnreadableGeneratorSettingsFileStaysAsItWas) {
    const auto file = dir.path() / "config" / "FGen7700.ini";
    const std::string kept = "[Colors]\nBackground=0\n[Menu]\nPhase_Plot=1\n";
    std::ofstream(file) << kept;
    // Write permission stays, so an unwanted save would succeed and change the contents checked
    // below.
    std::filesystem::permissions(file, std::filesystem::perms::owner_write);
    ::setenv("VASKORIA_CONFIG_DIR", (dir.path() / "config").c_str(), 1);
    form->createGeneratorPanel();
    ASSERT_NE(windows.Form1_fgen, nullptr);
    EXPECT_EQ(bode->settings.BodeColBackground, 0xFFFFFFu);
    EXPECT_FALSE(bode->PhasePlot1->isChecked());
    // Gives the close something new to save; without a change an equal file would prove little.
    bode->settings.BodeColGrid = 0x00FFFF;
    windows.Form1_fgen->close();
    ::unsetenv("VASKORIA_CONFIG_DIR");
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::ifstream in(file);
    const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(now, kept);
}

// The generator panel's "&Bode Plotter" shows the analyser.
TEST_F(BodeInProgram, ThePanelsBodePlotterItemShowsTheAnalyser) {
    form->createGeneratorPanel();
    ASSERT_NE(windows.Form1_fgen, nullptr);
    // Makes sure that the item, not the creation of the panel, brings the analyser up.
    ASSERT_FALSE(bode->isVisible());
    windows.Form1_fgen->BodePlot1->trigger();
    EXPECT_TRUE(bode->isVisible());
    bode->hide();
}

}  // namespace
}  // namespace vaskoria

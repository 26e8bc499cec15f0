// The main window's side of the generator panel: the one interface through which the panel
// reaches the oscilloscope (folders, flags, the main window, the recorder, "Logic Analyzer",
// Fine Tune), the panel's handle, and the instrument-button steps that make and start it.
#include <QToolButton>

#include "display/ui/big_screen_control_strip.h"
#include "display/ui/big_screen_window.h"
#include "generator/ui/bode_window.h"
#include "generator/ui/generator_panel_host.h"
#include "generator/ui/generator_panel_window.h"
#include "generator/ui/wave_editor_window.h"
#include "platform/core/folders.h"
#include "recorder/ui/recorder_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/acquisition_host.h"
#include "scope/ui/fine_tune_dialog.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"

namespace vaskoria {

namespace {

// Adapts the main window to the port the generator panel calls, and makes, starts and silences
// that panel. generatorHost() builds the panel's host on first use, giving it this adapter and the
// device maker held at that moment, so setGeneratorDeviceMaker() belongs before anything that
// calls generatorHost(). createGeneratorPanel() then stores the panel in windows_.Form1_fgen,
// which startGenerator() and generatorOutputOff() test before they act. In the other direction,
// calls from the panel arrive here and go on to the engine's state or to whichever windows exist.
class GeneratorScopeOfTForm1 final : public GeneratorScopePort {
  public:
    explicit GeneratorScopeOfTForm1(TForm1& form) : form_(form) {}

    std::filesystem::path programDir() const override { return state().folders.ProgramDir; }
    std::filesystem::path settingsDir() const override { return vaskoria::settingsDir(); }
    std::filesystem::path settingsFolder() const override { return state().folders.SettingsFolder; }
    bool demoMode() const override { return state().flags.DemoMode != 0; }
    bool hideScope() const override { return state().flags.HideScope != 0; }
    void setHideScope(bool hide) override { form_.engine().state().flags.HideScope = hide ? 1 : 0; }
    bool noScope() const override { return state().flags.NoScope != 0; }
    void showScopeWindow(bool show) override {
        // Without this profile flag only the main window is shown or hidden; Form10 and Form11 are
        // left alone.
        if (!form_.engine().profile().hideScopeTakesBigScreen) {
            form_.setVisible(show);
            return;
        }
        const ScopeWindows& w = form_.windows();
        const bool bigScreen = state().display.BigScreenOn != 0;
        // Hiding covers all three windows whatever BigScreenOn says. The casts give the list one
        // common pointer type, and null or already hidden windows are skipped.
        if (!show) {
            for (QWidget* window : {static_cast<QWidget*>(&form_), static_cast<QWidget*>(w.Form10),
                                    static_cast<QWidget*>(w.Form11)})
                if (window && window->isVisible()) window->hide();
        } else if (bigScreen && w.Form10 && w.Form11) {
            // Both windows must exist for this branch. With BigScreenOn set but Form10 or Form11
            // null, the main window is shown instead, so a request to show always brings something
            // up.
            w.Form10->show();
            w.Form11->show();
        } else {
            form_.show();
        }
    }
    void closeScopeWindow() override { form_.close(); }
    bool recorderVisible() const override {
        return form_.windows().Form1_rec && form_.windows().Form1_rec->isVisible();
    }
    void clearLogicAnalyzer() override { form_.engine().clearLogicAnalyzer(); }
    void showFineTune() override {
        if (TForm8* fineTune = form_.windows().Form8) fineTune->show();
    }
    void setFineTunePositions(int gainPosition, int offsetPosition) override {
        if (TForm8* fineTune = form_.windows().Form8)
            fineTune->setPositions(gainPosition, offsetPosition);
    }
    void setFineTuneGainScale(const GenFineTuneGainScale& scale) override {
        if (TForm8* fineTune = form_.windows().Form8)
            fineTune->setGainScale(scale.positions, scale.defaultPosition,
                                   QString::fromLatin1(scale.lowLabel),
                                   QString::fromLatin1(scale.highLabel));
    }
    void setRunSingleEnabled(bool enabled) override { form_.engine().setRunSingleEnabled(enabled); }
    bool generatorCreated() const override { return state().lifecycle.GeneratorCreated != 0; }
    void setGeneratorCreated(bool created) override {
        form_.engine().state().lifecycle.GeneratorCreated = created ? 1 : 0;
    }
    void showWaveEditor() override {
        TWave_editor1* editor = form_.windows().Wave_editor1;
        if (!editor) return;  // a test program without the editor window
        // The editor gets the generator's state before it is shown. The pointer leads into what
        // the host provides and passes no ownership; generatorHost() builds the host here if
        // nothing has needed it yet.
        editor->setGenerator(&form_.generatorHost().state());
        editor->show();
        // show() alone does not bring an already open editor to the front, hence the raise and the
        // activation.
        editor->raise();
        editor->activateWindow();
    }
    void closeWaveEditorAndCircuitAnalyser() override {
        if (TWave_editor1* editor = form_.windows().Wave_editor1) editor->close();
        if (TBode_plot* bode = form_.windows().Bode_plot) bode->close();
    }
    void showCircuitAnalyser() override {
        form_.showBodePlot();
        // The pointer is looked up after showBodePlot(), so a window that call may have put in
        // place is found too. The annotation is placed last, even when there is no such window.
        if (TBode_plot* bode = form_.windows().Bode_plot) bode->tekstit();
        form_.placeBodeAnnotation();
    }
    void circuitAnalyserSettingsRead(const GeneratorFileValues& values) override {
        if (TBode_plot* bode = form_.windows().Bode_plot) bode->takeStoredSettings(values);
    }
    void circuitAnalyserSettingsToWrite(GeneratorFileValues& values, bool placeToo) override {
        if (TBode_plot* bode = form_.windows().Bode_plot)
            bode->giveStoredSettings(values, placeToo);
    }

  private:
    // Read-only view for the getters. Setters go through engine().state() instead, because they
    // need the mutable state.
    const ScopeState& state() const { return form_.engine().state(); }
    TForm1& form_;
};

}  // namespace

GeneratorPanelHost& TForm1::generatorHost() {
    // Built once and then reused. The adapter keeps a reference to this window, so the host must
    // not be used after the window is gone.
    if (!generatorPanel_)
        generatorPanel_ = std::make_unique<GeneratorPanelHost>(
            engine_.state().generator, std::make_unique<GeneratorScopeOfTForm1>(*this),
            engine_.pump(), generatorDeviceMaker_);
    return *generatorPanel_;
}

void TForm1::setGeneratorDeviceMaker(GeneratorDeviceMaker maker) {
    generatorDeviceMaker_ = std::move(maker);
}

void TForm1::createGeneratorPanel() {
    // A second call while the panel exists changes nothing, which also keeps the destroyed handler
    // below connected once per panel. That handler nulls the pointer, so a later call can make a
    // new panel.
    if (windows_.Form1_fgen != nullptr) return;
    // The sequencer's file dialogs start in the user data folder, or where the platform
    // starts them (an empty folder) in the builds that keep them out of it.
    const std::filesystem::path sequencerFolder = engine_.profile().sequencerDialogsInUserData
                                                      ? engine_.state().folders.UserDataFolder
                                                      : std::filesystem::path();
    // These window pointers are read now, so the dialogs and the editor have to be in windows_
    // before this step.
    windows_.Form1_fgen = generatorHost().create(GeneratorPanelWindows{
        windows_.BtnBottomDlg1_fgen, windows_.AboutBox_fgen, windows_.BtnBottomDlg_fgen,
        windows_.Form900, sequencerFolder, windows_.Wave_editor1});
    if (TBode_plot* bode = windows_.Bode_plot; bode && generatorHost().profile())
        bode->helpFile = generatorHost().profile()->helpFile;
    // The handle deletes the panel when the main window goes first.
    connect(windows_.Form1_fgen, &QObject::destroyed, this,
            [&windows = windows_] { windows.Form1_fgen = nullptr; });
}

void TForm1::startGenerator() {
    // Does nothing when createGeneratorPanel() has not run or the panel has already been
    // destroyed.
    if (windows_.Form1_fgen) windows_.Form1_fgen->startup();
}

void TForm1::generatorOutputOff() {
    if (windows_.Form1_fgen) windows_.Form1_fgen->Disable();
}

}  // namespace vaskoria

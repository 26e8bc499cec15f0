/*
 * Creates the windows that a model's profile lists, keeps their pointers in one ScopeWindows table
 * and deletes them in reverse order at the end. The constructor makes the main window first, runs
 * the list through handle, and then lets the main window connect to windows that exist by that
 * time. handle serves both making and freeing, so a window is freed through the same slot it was
 * stored in. Closing the main window deletes it, which clears its slot and ends the event loop;
 * the destructor then frees the rest.
 */
#include "scope/ui/scope_program.h"

#include <QApplication>

#include "display/ui/add_text_dialog.h"
#include "display/ui/big_screen_control_strip.h"
#include "display/ui/big_screen_window.h"
#include "display/ui/colour_dialog.h"
#include "display/ui/persistence_options_dialog.h"
#include "display/ui/second_print_preview.h"
#include "display/ui/threshold_options_dialog.h"
#include "display/ui/waveform_parameters_window.h"
#include "generator/ui/bode_add_text_dialog.h"
#include "generator/ui/bode_colour_dialog.h"
#include "generator/ui/bode_frequency_step_dialog.h"
#include "generator/ui/bode_info_box.h"
#include "generator/ui/bode_trace_colours_dialog.h"
#include "generator/ui/bode_wait_time_dialog.h"
#include "generator/ui/bode_window.h"
#include "generator/ui/communication_settings_dialog.h"
#include "generator/ui/generator_about_box.h"
#include "generator/ui/generator_panel_window.h"
#include "generator/ui/generator_speed_dialog.h"
#include "generator/ui/more_functions_dialog.h"
#include "generator/ui/sequencer_window.h"
#include "generator/ui/wave_editor_window.h"
#include "recorder/ui/recorder_about_box.h"
#include "recorder/ui/recorder_add_text_dialog.h"
#include "recorder/ui/recorder_file_error_dialog.h"
#include "recorder/ui/recorder_print_preview.h"
#include "recorder/ui/recorder_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/about_box.h"
#include "scope/ui/calibration_results_dialog.h"
#include "scope/ui/calibration_time_window.h"
#include "scope/ui/file_error_dialog.h"
#include "scope/ui/fine_tune_dialog.h"
#include "scope/ui/hardware_setup_dialog.h"
#include "scope/ui/main_window.h"
#include "scope/ui/no_hardware_dialog.h"
#include "scope/ui/print_preview_window.h"
#include "scope/ui/probe_warning_dialog.h"
#include "scope/ui/remote_control_window.h"
#include "scope/ui/sampling_notice_dialog.h"

namespace vaskoria {

namespace {

// The length is passed explicitly because a string_view need not end in a null character.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A window freed at the end leaves a null pointer behind: the main window, freed last, still
// looks at the others while it goes.
template <class Window>
void drop(Window*& window) {
    // The pointer comes in by reference, so the null is written into ScopeWindows itself and not
    // into a copy. Deleting a null pointer does nothing, so a window that was never made, or is
    // already gone, can be dropped again.
    delete window;
    window = nullptr;
}

// Makes (make = true) or frees one window of the build.
void handle(ScopeWindows& w, ProgramWindow window, const ModelProfile& profile, bool make) {
    // create is called only when making, so freeing a window constructs nothing. Making overwrites
    // the slot without looking at it, so a profile must list a window no more than once, or the
    // first one would be lost. Deleting needs the complete class of each window, which the
    // includes above provide.
    const auto one = [make](auto*& slot, auto create) {
        if (make)
            slot = create();
        else
            drop(slot);
    };
    const ModelProfile::Captions& captions = profile.captions;
    using W = ProgramWindow;
    // There is no default branch, so a compiler that checks switches over enumerations can point
    // out a window that was added without a case here.
    switch (window) {
        case W::About:
            return one(w.AboutBox, [&] { return new TAboutBox(captions); });
        case W::HardwareSetup:
            // The generator port panels are set before the dialog reaches its slot, so whoever
            // finds the pointer gets a dialog already adapted to the model.
            return one(w.BtnBottomDlg, [&] {
                auto* dialog = new TBtnBottomDlg(captions);
                dialog->showGeneratorPortPanels(profile.generatorPortPanels);
                return dialog;
            });
        case W::NoHardware:
            return one(w.BtnBottomDlg1,
                       [&] { return new TBtnBottomDlg1(captions.noHardwareLines); });
        case W::SamplingNotice:
            return one(w.BtnBottomDlg3, [] { return new TBtnBottomDlg3; });
        case W::Colours:
            return one(w.BtnBottomDlg2, [] { return new TBtnBottomDlg2; });
        case W::PrintPreview:
            return one(w.PreviewForm, [] { return new TPreviewForm; });
        case W::FileError:
            return one(w.Form5, [] { return new TForm5; });
        case W::FineTune:
            return one(w.Form8, [] { return new TForm8; });
        case W::MoreFunctions:
            return one(w.BtnBottomDlg1_fgen, [] { return new TBtnBottomDlg1_fgen; });
        case W::GeneratorAbout:
            return one(w.AboutBox_fgen, [] { return new TAboutBox_fgen; });
        case W::WaveEditor:
            return one(w.Wave_editor1, [] { return new TWave_editor1; });
        case W::CircuitAnalyser:
            return one(w.Bode_plot, [] { return new TBode_plot; });
        case W::CircuitAnalyserPreview:
            return one(w.Preview_1Form, [] { return new TPreview_1Form; });
        case W::CircuitAnalyserColours:
            return one(w.BtnBottomDlg_2, [] { return new TBtnBottomDlg_2; });
        case W::CircuitAnalyserTraces:
            return one(w.BtnBottomDlg_21, [] { return new TBtnBottomDlg_21; });
        case W::CircuitAnalyserInfo:
            return one(w.OKBottomDlg_1, [] { return new TOKBottomDlg_1; });
        case W::WaitTime:
            return one(w.OKRightDlg_1, [] { return new TOKRightDlg_1; });
        case W::FrequencyStep:
            return one(w.OKRightDlg_2, [] { return new TOKRightDlg_2; });
        case W::RecorderFileError:
            return one(w.Form5_rec, [] { return new TForm5_rec; });
        case W::RecorderPrintPreview:
            return one(w.PreviewForm_rec, [] { return new TPreviewForm_rec; });
        case W::RecorderAbout:
            return one(w.AboutBox_rec, [&] { return new TAboutBox_rec(qs(captions.about)); });
        case W::CalibrationResults:
            return one(w.BtnBottomDlg_33, [&] { return new TBtnBottomDlg_33(captions); });
        case W::Recorder:
            return one(w.Form1_rec, [] { return new TForm1_rec; });
        case W::RecorderAddText:
            return one(w.form_9rec, [] { return new Tform_9rec; });
        case W::AddText:
            return one(w.Form_9, [] { return new TForm_9; });
        case W::CircuitAnalyserAddText:
            return one(w.form_9bode, [] { return new Tform_9bode; });
        case W::GeneratorSpeed:
            return one(w.BtnBottomDlg_fgen, [] { return new TBtnBottomDlg_fgen; });
        case W::Sequencer:
            return one(w.Form900, [] { return new TForm900; });
        case W::CommunicationSettings:
            return one(w.CommFrm, [] { return new TCommFrm; });
        case W::CalibrationTime:
            return one(w.Form9, [] { return new TForm9; });
        case W::WaveformParameters:
            return one(w.Form_99, [] { return new TForm_99; });
        case W::BigScreen:
            return one(w.Form10, [] { return new TForm10; });
        case W::BigScreenControls:
            // The strip's constructor takes no caption, so the title is taken from the profile
            // here.
            return one(w.Form11, [&] {
                auto* strip = new TForm11;
                strip->setWindowTitle(qs(profile.mainCaption));
                return strip;
            });
        case W::ProbeWarning:
            return one(w.Form12, [] { return new TForm12; });
        // The main window hands the "DQ-I/O" window its interpreter once start-up has settled
        // that this copy is the one that runs (TForm1::startServing).
        case W::RemoteControl:
            return one(w.Formx1, [] { return new TFormx1; });
        case W::ThresholdOptions:
            return one(w.OKBottomDlg, [] { return new TOKBottomDlg; });
        case W::PersistenceOptions:
            return one(w.OKRightDlg, [] { return new TOKRightDlg; });
        // Listing this window in a profile makes nothing at start-up. If it is listed, the
        // destructor's second pass over it finds a null slot and does nothing.
        case W::FunctionGenerator:
            // Made on first use; freed first.
            if (!make) drop(w.Form1_fgen);
            return;
    }
}

}  // namespace

// A QApplication must exist before this runs, because Qt allows widgets only after it. profile_ is
// a reference, so the engine's profile has to stay alive as long as this object.
ScopeProgram::ScopeProgram(ScopeCore& engine, StartupEnvironment environment,
                           RecorderBuild recorder)
    : profile_(engine.profile()) {
    // The application's name, not its display name: a display name would be appended to every
    // window title, and other programs rely on the main window's exact caption.
    QApplication::setApplicationName(qs(profile_.captions.application));
    // The program ends when its main window has been freed, whichever windows stay open.
    QApplication::setQuitOnLastWindowClosed(false);
    // While TForm1's constructor runs, every slot in windows_ is still null, Form1 included, since
    // the assignment happens after the constructor returns. Work that needs another window has to
    // wait for the connect calls below.
    windows_.Form1 = new TForm1(engine, windows_, std::move(environment));
    // Closing the window now deletes it instead of hiding it, so its slot would dangle without the
    // handler below.
    windows_.Form1->setAttribute(Qt::WA_DeleteOnClose);
    // The signal comes from the QObject destructor, when the TForm1 part is already gone, so the
    // handler clears the pointer and does not touch the window. Capturing this is valid because
    // the main window is deleted at the latest in this object's destructor. The quit call is what
    // ends the program, as the rule about the last closed window is switched off above.
    QObject::connect(windows_.Form1, &QObject::destroyed, [this] {
        windows_.Form1 = nullptr;
        QCoreApplication::quit();
    });
    // The profile's order is the creation order, and the destructor walks the same list backwards.
    for (ProgramWindow window : profile_.windows) handle(windows_, window, profile_, true);
    // The connect calls follow the loop because the slots are filled only there. A window that the
    // profile leaves out still has a null slot at this point.
    windows_.Form1->connectPreviews();
    // The recorder takes its place beside the oscilloscope once its windows exist.
    windows_.Form1->setRecorderBuild(std::move(recorder));
    // The recorder build has to be handed over first, so the two recorder calls keep this order.
    windows_.Form1->connectRecorder();
    windows_.Form1->connectCalibrationWindows();
}

// With a list of A, B, C the windows go in the order C, B, A, after the generator panel. If the
// user closed the main window, Form1 is already null and the last drop does nothing; otherwise it
// is deleted here and its destroyed handler still runs, while windows_ is alive.
ScopeProgram::~ScopeProgram() {
    handle(windows_, ProgramWindow::FunctionGenerator, profile_, false);
    for (auto it = profile_.windows.rbegin(); it != profile_.windows.rend(); ++it)
        handle(windows_, *it, profile_, false);
    drop(windows_.Form1);
}

// Nothing happens once the main window has been closed and its slot cleared.
void ScopeProgram::showMainWindow() {
    if (!windows_.Form1) return;
    const ScopeCore& engine = windows_.Form1->engine();
    // The window stays hidden only when both conditions hold: with HideScope set on a model whose
    // hideScopeHidesMainWindow is false, it is shown all the same.
    if (!engine.state().flags.HideScope || !engine.profile().hideScopeHidesMainWindow)
        windows_.Form1->show();
}

}  // namespace vaskoria

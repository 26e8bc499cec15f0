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

ScopeProgram::ScopeProgram(ScopeCore& engine, StartupEnvironment environment) {
    // The application's name, not its display name: a display name would be appended to every
    // window title, and other programs rely on the main window's exact caption.
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    // The program ends when its main window has been freed, whichever windows stay open.
    QApplication::setQuitOnLastWindowClosed(false);
    windows_.Form1 = new TForm1(engine, windows_, std::move(environment));
    windows_.Form1->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(windows_.Form1, &QObject::destroyed, [this] {
        windows_.Form1 = nullptr;
        QCoreApplication::quit();
    });
    windows_.AboutBox = new TAboutBox;
    windows_.BtnBottomDlg = new TBtnBottomDlg;
    windows_.BtnBottomDlg1 = new TBtnBottomDlg1;
    windows_.BtnBottomDlg3 = new TBtnBottomDlg3;
    windows_.BtnBottomDlg2 = new TBtnBottomDlg2;
    windows_.PreviewForm = new TPreviewForm;
    windows_.Form5 = new TForm5;
    windows_.Form8 = new TForm8;
    windows_.BtnBottomDlg1_fgen = new TBtnBottomDlg1_fgen;
    windows_.AboutBox_fgen = new TAboutBox_fgen;
    windows_.Wave_editor1 = new TWave_editor1;
    windows_.Bode_plot = new TBode_plot;
    windows_.Preview_1Form = new TPreview_1Form;
    windows_.BtnBottomDlg_2 = new TBtnBottomDlg_2;
    windows_.BtnBottomDlg_21 = new TBtnBottomDlg_21;
    windows_.OKBottomDlg_1 = new TOKBottomDlg_1;
    windows_.OKRightDlg_1 = new TOKRightDlg_1;
    windows_.OKRightDlg_2 = new TOKRightDlg_2;
    windows_.Form5_rec = new TForm5_rec;
    windows_.PreviewForm_rec = new TPreviewForm_rec;
    windows_.AboutBox_rec = new TAboutBox_rec;
    windows_.BtnBottomDlg_33 = new TBtnBottomDlg_33;
    windows_.Form1_rec = new TForm1_rec;
    windows_.form_9rec = new Tform_9rec;
    windows_.Form_9 = new TForm_9;
    windows_.form_9bode = new Tform_9bode;
    windows_.BtnBottomDlg_fgen = new TBtnBottomDlg_fgen;
    windows_.Form900 = new TForm900;
    windows_.CommFrm = new TCommFrm;
    windows_.Form9 = new TForm9;
    windows_.Form_99 = new TForm_99;
    windows_.Form10 = new TForm10;
    windows_.Form11 = new TForm11;
    windows_.Form12 = new TForm12;
    windows_.Formx1 = new TFormx1;
    // The main window hands the "DQ-I/O" window its interpreter once start-up has settled that
    // this copy is the one that runs (TForm1::startServing).
    windows_.OKBottomDlg = new TOKBottomDlg;
    windows_.OKRightDlg = new TOKRightDlg;
    windows_.Form1->connectPreviews();
    // The recorder takes its place beside the oscilloscope once its windows exist.
    windows_.Form1->connectRecorder();
    windows_.Form1->connectCalibrationWindows();
}

namespace {
// A window freed at the end leaves a null pointer behind: the main window, freed last, still
// looks at the others while it goes.
template <class Window>
void drop(Window*& window) {
    delete window;
    window = nullptr;
}
}  // namespace

ScopeProgram::~ScopeProgram() {
    drop(windows_.Form1_fgen);
    drop(windows_.OKRightDlg);
    drop(windows_.OKBottomDlg);
    drop(windows_.Formx1);
    drop(windows_.Form12);
    drop(windows_.Form11);
    drop(windows_.Form10);
    drop(windows_.Form_99);
    drop(windows_.Form9);
    drop(windows_.CommFrm);
    drop(windows_.Form900);
    drop(windows_.BtnBottomDlg_fgen);
    drop(windows_.form_9bode);
    drop(windows_.Form_9);
    drop(windows_.form_9rec);
    drop(windows_.Form1_rec);
    drop(windows_.BtnBottomDlg_33);
    drop(windows_.AboutBox_rec);
    drop(windows_.PreviewForm_rec);
    drop(windows_.Form5_rec);
    drop(windows_.OKRightDlg_2);
    drop(windows_.OKRightDlg_1);
    drop(windows_.OKBottomDlg_1);
    drop(windows_.BtnBottomDlg_21);
    drop(windows_.BtnBottomDlg_2);
    drop(windows_.Preview_1Form);
    drop(windows_.Bode_plot);
    drop(windows_.Wave_editor1);
    drop(windows_.AboutBox_fgen);
    drop(windows_.BtnBottomDlg1_fgen);
    drop(windows_.Form8);
    drop(windows_.Form5);
    drop(windows_.PreviewForm);
    drop(windows_.BtnBottomDlg2);
    drop(windows_.BtnBottomDlg3);
    drop(windows_.BtnBottomDlg1);
    drop(windows_.BtnBottomDlg);
    drop(windows_.AboutBox);
    drop(windows_.Form1);
}

void ScopeProgram::showMainWindow() {
    if (windows_.Form1 && !windows_.Form1->engine().state().flags.HideScope) windows_.Form1->show();
}

}  // namespace vaskoria

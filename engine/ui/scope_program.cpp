/*
 * Creates the application's windows, joins them to the main window and frees them at the end. The
 * table `windows_` is the shared state: the constructor fills it, the main window receives it when
 * it is made, and the destructor empties it. Closing the main window deletes it, clears its entry
 * and ends the event loop, so later code must expect that entry to be null. The other windows get
 * no parent here, so their lifetime rests on the destructor.
 */
#include "engine/ui/scope_program.h"

#include <QApplication>

#include "display/ui/tbtnbottomdlg2.h"
#include "display/ui/tform10.h"
#include "display/ui/tform11.h"
#include "display/ui/tform_9.h"
#include "display/ui/tform_99.h"
#include "display/ui/tokbottomdlg.h"
#include "display/ui/tokrightdlg.h"
#include "display/ui/tpreview_1form.h"
#include "engine/core/scope_core.h"
#include "engine/ui/taboutbox.h"
#include "engine/ui/tbtnbottomdlg.h"
#include "engine/ui/tbtnbottomdlg1.h"
#include "engine/ui/tbtnbottomdlg3.h"
#include "engine/ui/tbtnbottomdlg_33.h"
#include "engine/ui/tform1.h"
#include "engine/ui/tform12.h"
#include "engine/ui/tform5.h"
#include "engine/ui/tform8.h"
#include "engine/ui/tform9.h"
#include "engine/ui/tformx1.h"
#include "engine/ui/tpreviewform.h"
#include "generator/ui/taboutbox_fgen.h"
#include "generator/ui/tbode_plot.h"
#include "generator/ui/tbtnbottomdlg1_fgen.h"
#include "generator/ui/tbtnbottomdlg_2.h"
#include "generator/ui/tbtnbottomdlg_21.h"
#include "generator/ui/tbtnbottomdlg_fgen.h"
#include "generator/ui/tcommfrm.h"
#include "generator/ui/tform1_fgen.h"
#include "generator/ui/tform900.h"
#include "generator/ui/tform_9bode.h"
#include "generator/ui/tokbottomdlg_1.h"
#include "generator/ui/tokrightdlg_1.h"
#include "generator/ui/tokrightdlg_2.h"
#include "generator/ui/twave_editor1.h"
#include "recorder/ui/taboutbox_rec.h"
#include "recorder/ui/tform1_rec.h"
#include "recorder/ui/tform5_rec.h"
#include "recorder/ui/tform_9rec.h"
#include "recorder/ui/tpreviewform_rec.h"

namespace vaskoria {

// The main window comes first, before the other entries of `windows_` are filled, so its own
// constructor must not count on them. Whatever needs the other windows waits for the connect calls
// at the end.
ScopeProgram::ScopeProgram(ScopeCore& engine, StartupEnvironment environment) {
    // The application's name, not its display name: a display name would be appended to every
    // window title, and other programs rely on the main window's exact caption.
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    // The program ends when its main window has been freed, whichever windows stay open.
    QApplication::setQuitOnLastWindowClosed(false);
    windows_.Form1 = new TForm1(engine, windows_, std::move(environment));
    // Qt deletes the window itself once a close is accepted; a refused close leaves it alive and
    // its entry valid.
    windows_.Form1->setAttribute(Qt::WA_DeleteOnClose);
    // `destroyed` is sent from the QObject destructor, when the TForm1 part is already gone, so
    // the handler may only clear the entry and must not call the window. It also runs when the
    // destructor below deletes a main window that was never closed; `this` and `windows_` are
    // still valid then.
    QObject::connect(windows_.Form1, &QObject::destroyed, [this] {
        windows_.Form1 = nullptr;
        QCoreApplication::quit();
    });
    // From here on no parent is passed, so closing or freeing the main window does not delete
    // these windows. A window added here also needs its `drop` at the mirrored place in the
    // destructor.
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
    // These connections come after the last window has been made, so the main window finds the
    // entries of `windows_` filled when it looks them up.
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
    // The entry keeps its old value while the window's destructor runs and becomes null only
    // afterwards. Deleting null does nothing, so an entry that is already cleared can be dropped
    // again.
    delete window;
    window = nullptr;
}
}  // namespace

// Frees the windows in the reverse order of their creation, ending with the main window. After a
// normal close `Form1` is already null and its `drop` has no effect; otherwise the main window
// goes here, with the other entries dropped above already null.
ScopeProgram::~ScopeProgram() {
    // The constructor does not fill this entry, so it has no counterpart there; a null here is
    // simply passed over.
    drop(windows_.Form1_fgen);
    drop(windows_.OKRightDlg);
    drop(windows_.OKBottomDlg);
    // TForm1::startServing may have given this window a pointer to a server that the main window
    // owns, so it has to go while the main window, if still there, keeps that server alive.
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
    // With `HideScope` set the main window exists but stays hidden, and the program runs on, since
    // it does not quit on the last closed window. The null test covers a main window that has
    // already been freed.
    if (windows_.Form1 && !windows_.Form1->engine().state().flags.HideScope) windows_.Form1->show();
}

}  // namespace vaskoria

#include "variants/dq710/ui/dq710_windows.h"

#include "engine/core/scope_state.h"
#include "engine/core/screen_colors.h"
#include "generator/ui/bode_frequency_step_dialog.h"
#include "generator/ui/bode_wait_time_dialog.h"
#include "generator/ui/bode_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/calibration_time_window.h"
#include "scope/ui/data_files_host.h"
#include "scope/ui/hardware_setup_dialog.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/screen_host.h"
#include "scope/ui/screen_images_host.h"
#include "variants/dq710/ui/dq710_dialogs_ui.h"

namespace vaskoria {

namespace {

// What the "Extended calibration time" wait does to the oscilloscope: its timer starts Run,
// its close stops Run and calibrates the one channel.
class CalibrationWaitHandlers final : public dq710::CalibrationWaitPort {
  public:
    CalibrationWaitHandlers(TForm1& form, TForm9& window)
        : form_(form), window_(window), engine_(form.engine()) {}

    void pressRun() override { engine_.SpeedButtonRunClick(true); }
    void releaseRun() override {
        engine_.releaseRunButton();
        engine_.state().panel.requestStop();
    }
    void hideWaitWindow() override { window_.hide(); }
    // Nothing is sent to an instrument in demo mode, which the hardware setup may have chosen
    // during the wait.
    void calibrate() override {
        if (!engine_.state().flags.DemoMode) form_.calibrate();
    }
    void applyPosition() override { engine_.positionSliderChanged(1); }
    void calibrationDone() override { engine_.state().lifecycle.RecPositionsStale = 1; }
    void clearCalibrationRequest() override {
        if (!engine_.state().flags.DemoMode) engine_.state().flags.HWdialog = 0;
    }
    void pressOneMillisecond() override { engine_.frontPanel().pressTimeBase(TimeBaseId::T1ms); }

  private:
    TForm1& form_;
    TForm9& window_;
    ScopeCore& engine_;
};

}  // namespace

Dq710Windows::Dq710Windows(ScopeWindows& windows, const bode::BodeProfile& analyser,
                           GeneratorDeviceMaker generator)
    : windows_(windows), colours_(std::make_unique<dq710::TBtnBottomDlg2>()) {
    // The oscilloscope's own port: its address and speed are chosen in the hardware setup.
    if (windows.BtnBottomDlg)
        windows.BtnBottomDlg->showPortPanels(QStringLiteral("LPT Port Address"),
                                             QStringLiteral("Communication Speed:"));
    if (windows.OKRightDlg_1) dq710::adaptWaitTimeDialog(*windows.OKRightDlg_1);
    if (windows.OKRightDlg_2) dq710::adaptFrequencyStepDialog(*windows.OKRightDlg_2);
    if (windows.Bode_plot) windows.Bode_plot->setProfile(analyser);
    if (windows.PreviewForm) {
        delete windows.PreviewForm;
        windows.PreviewForm = new dq710::TPreviewForm;
    }
    if (TForm1* form = windows.Form1) {
        form->setGeneratorDeviceMaker(std::move(generator));
        if (form->dataFilesHost) form->dataFilesHost->drawNoteLinesWhole(true);
        // Pictures are bitmaps, opened from and saved into the "data" folder.
        if (form->imagesHost) form->imagesHost->useImageFiles({true, "data"});
        if (form->screenHost)
            form->screenHost->colourDialog = [dialog = colours_.get()](ScreenColors& colors) {
                const uint32_t background = colors.ColorBackground;
                dialog->ColorDialogAccepted = false;
                dialog->attach(colors);
                dialog->exec();
                if (!dialog->ColorDialogAccepted) colors.ColorBackground = background;
            };
        // The DQ710's wait window replaces the shared wait's start and close.
        if (TForm9* window = windows.Form9) {
            waitHandlers_ = std::make_unique<CalibrationWaitHandlers>(*form, *window);
            wait_ = std::make_unique<dq710::CalibrationWaitWindow>(
                *window, form->engine().state().flags.ExtendCalTime, *waitHandlers_);
            window->onStart = [wait = wait_.get()] { wait->showAndStart(); };
        }
    }
}

Dq710Windows::~Dq710Windows() {
    if (TForm9* window = windows_.Form9; window && wait_) {
        window->onStart = nullptr;
        window->onClose = nullptr;
    }
}

}  // namespace vaskoria

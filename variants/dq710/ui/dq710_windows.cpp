#include "variants/dq710/ui/dq710_windows.h"

#include "engine/core/screen_colors.h"
#include "generator/ui/bode_frequency_step_dialog.h"
#include "generator/ui/bode_wait_time_dialog.h"
#include "generator/ui/bode_window.h"
#include "scope/ui/data_files_host.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/screen_host.h"
#include "scope/ui/screen_images_host.h"
#include "variants/dq710/ui/dq710_dialogs_ui.h"

namespace vaskoria {

Dq710Windows::Dq710Windows(ScopeWindows& windows, const bode::BodeProfile& analyser,
                           GeneratorDeviceMaker generator)
    : colours_(std::make_unique<dq710::TBtnBottomDlg2>()) {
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
    }
}

Dq710Windows::~Dq710Windows() = default;

}  // namespace vaskoria

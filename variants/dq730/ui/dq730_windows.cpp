/*
 * Fits existing windows with the DQ730's analyser profile, colour defaults and data loader, once
 * at construction, passing over those that were not created.
 */
#include "variants/dq730/ui/dq730_windows.h"

#include "display/ui/colour_dialog.h"
#include "generator/ui/bode_window.h"
#include "scope/ui/data_files_host.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"

namespace vaskoria {

Dq730Windows::Dq730Windows(ScopeCore& core, ScopeWindows& windows,
                           const bode::BodeProfile& analyser)
    : dataLoader_(core), handlers_(core) {
    if (windows.Bode_plot) windows.Bode_plot->setProfile(analyser);
    if (windows.BtnBottomDlg2) windows.BtnBottomDlg2->useOneDefaultSet();
    // The host is given this object's own loader, hence the lifetime rule in the header.
    if (windows.Form1 && windows.Form1->dataFilesHost)
        windows.Form1->dataFilesHost->useDataLoader(dataLoader_);
}

}  // namespace vaskoria

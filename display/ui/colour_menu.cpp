/*
 * Runs the colour dialog on the live screen colours, then applies the result to the screen however
 * the dialog was closed.
 */
#include "display/ui/colour_menu.h"

#include "display/core/colour_choice.h"
#include "display/core/screen_menu.h"
#include "display/render/scope_screen.h"
#include "display/ui/colour_dialog.h"

namespace vaskoria {

void showColourDialog(TBtnBottomDlg2& dialog, ScreenColors& colors,
                      const std::function<void(TBtnBottomDlg2&)>& showModal) {
    // Saved beforehand because picks write straight into `colors`.
    const uint32_t background = colors.ColorBackground;
    // The dialog object is reused, so an earlier "OK" must not count for this showing.
    dialog.ColorDialogAccepted = false;
    dialog.attach(colors);
    if (showModal) showModal(dialog);
    if (!dialog.ColorDialogAccepted) colors.ColorBackground = background;
}

void Colors1Click(const ColourMenu& menu) {
    ScopeState& state = menu.screen.state();
    showColourDialog(menu.dialog, state.colors, menu.showModal);
    ScreenMenu screenMenu(state, menu.screen.controls(), menu.screen);
    applyChosenColours(state, menu.screen.controls(), menu.screen, screenMenu,
                       menu.screen.profile().screen, menu.recorderColours);
}

}  // namespace vaskoria

#pragma once
// Options > "&Colors...": shows the colour dialog modally; the colours chosen are then applied
// by the core (applyChosenColours), which derives the pens again, redraws the screen in the new
// colours and hands the colours to the transient recorder.

#include <functional>

namespace vaskoria {

class ScopeScreen;
class TBtnBottomDlg2;
struct ScreenColors;

// The dialog on `colors`; the background stays as it was unless the dialog was accepted.
void showColourDialog(TBtnBottomDlg2& dialog, ScreenColors& colors,
                      const std::function<void(TBtnBottomDlg2&)>& showModal);

struct ColourMenu {
    ScopeScreen& screen;
    TBtnBottomDlg2& dialog;
    // Shows the dialog modally (exec() in the program; tests press its buttons instead).
    std::function<void(TBtnBottomDlg2&)> showModal;
    // The recorder window's own colour routine, run after its colours have been copied.
    std::function<void()> recorderColours;
};

// The dialog, then the chosen colours applied to `menu.screen`.
void Colors1Click(const ColourMenu& menu);

}  // namespace vaskoria

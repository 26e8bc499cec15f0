#pragma once
// Options > "&Colors...": shows the colour dialog modally, then derives the pens again,
// redraws the screen in the new colours and hands the colours to the transient recorder.

#include <functional>

namespace vaskoria {

class ScopeScreen;
class TBtnBottomDlg2;

struct ColourMenu {
    ScopeScreen& screen;
    TBtnBottomDlg2& dialog;
    // Shows the dialog modally (exec() in the program; tests press its buttons instead).
    std::function<void(TBtnBottomDlg2&)> showModal;
    // The recorder window's own colour routine, run after its colours have been copied.
    std::function<void()> recorderColours;
};

void Colors1Click(const ColourMenu& menu);

}  // namespace vaskoria

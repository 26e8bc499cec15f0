/*
 * Makes a dialog whose constructor does no more than title it.
 */
#include "generator/ui/tbtnbottomdlg_fgen.h"

namespace vaskoria {

TBtnBottomDlg_fgen::TBtnBottomDlg_fgen(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Function Generator"));
}

}  // namespace vaskoria

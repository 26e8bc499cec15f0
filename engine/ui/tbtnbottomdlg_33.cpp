/*
 * Captions the dialog at construction; without a parent, its creator frees it.
 */
#include "engine/ui/tbtnbottomdlg_33.h"

namespace vaskoria {

TBtnBottomDlg_33::TBtnBottomDlg_33(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Calibration Results"));
}

}  // namespace vaskoria

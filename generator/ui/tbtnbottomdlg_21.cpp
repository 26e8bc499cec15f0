/*
 * Makes a dialog with a fixed title, owned by its parent.
 */
#include "generator/ui/tbtnbottomdlg_21.h"

namespace vaskoria {

TBtnBottomDlg_21::TBtnBottomDlg_21(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Color"));
}

}  // namespace vaskoria

/*
 * Makes a dialog that gets its title and nothing else here.
 */
#include "generator/ui/tbtnbottomdlg_2.h"

namespace vaskoria {

TBtnBottomDlg_2::TBtnBottomDlg_2(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Color"));
}

}  // namespace vaskoria

/*
 * Builds an empty colour dialog with just its title set.
 */
#include "display/ui/tbtnbottomdlg2.h"

namespace vaskoria {

TBtnBottomDlg2::TBtnBottomDlg2(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Color"));
}

}  // namespace vaskoria

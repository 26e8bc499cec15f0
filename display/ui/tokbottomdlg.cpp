/*
 * Builds an empty threshold dialog with just its title set.
 */
#include "display/ui/tokbottomdlg.h"

namespace vaskoria {

TOKBottomDlg::TOKBottomDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Threshold Options"));
}

}  // namespace vaskoria

/*
 * Makes a dialog carrying the plotter's title, owned by its parent.
 */
#include "generator/ui/tokbottomdlg_1.h"

namespace vaskoria {

TOKBottomDlg_1::TOKBottomDlg_1(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Bode Plotter"));
}

}  // namespace vaskoria

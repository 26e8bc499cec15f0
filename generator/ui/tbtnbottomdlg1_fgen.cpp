/*
 * Makes a titled dialog; a given parent owns and deletes it.
 */
#include "generator/ui/tbtnbottomdlg1_fgen.h"

namespace vaskoria {

TBtnBottomDlg1_fgen::TBtnBottomDlg1_fgen(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("More Functions"));
}

}  // namespace vaskoria

/*
 * Sets only the caption, which does not identify this dialog uniquely.
 */
#include "engine/ui/tbtnbottomdlg1.h"

namespace vaskoria {

TBtnBottomDlg1::TBtnBottomDlg1(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Oscilloscope"));
}

}  // namespace vaskoria

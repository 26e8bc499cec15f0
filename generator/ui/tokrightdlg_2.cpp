/*
 * Makes a titled dialog; the constructor neither takes nor stores a step.
 */
#include "generator/ui/tokrightdlg_2.h"

namespace vaskoria {

TOKRightDlg_2::TOKRightDlg_2(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Frequency Step"));
}

}  // namespace vaskoria

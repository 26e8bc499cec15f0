/*
 * Makes a dialog that sets its title and reads no value.
 */
#include "generator/ui/tokrightdlg_1.h"

namespace vaskoria {

TOKRightDlg_1::TOKRightDlg_1(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Wait Time"));
}

}  // namespace vaskoria

/*
 * Builds an empty persistence dialog with just its title set.
 */
#include "display/ui/tokrightdlg.h"

namespace vaskoria {

TOKRightDlg::TOKRightDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Persistence Options"));
}

}  // namespace vaskoria

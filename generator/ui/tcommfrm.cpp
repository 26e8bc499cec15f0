/*
 * Makes the settings dialog with its title; no port is touched.
 */
#include "generator/ui/tcommfrm.h"

namespace vaskoria {

TCommFrm::TCommFrm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Communication Settings"));
}

}  // namespace vaskoria

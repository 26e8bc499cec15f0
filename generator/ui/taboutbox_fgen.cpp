/*
 * Makes a dialog that sets its title and adds no controls.
 */
#include "generator/ui/taboutbox_fgen.h"

namespace vaskoria {

TAboutBox_fgen::TAboutBox_fgen(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Function generator"));
}

}  // namespace vaskoria

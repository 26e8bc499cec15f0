/*
 * Captions the dialog; a parent, if given, owns and frees it.
 */
#include "engine/ui/taboutbox.h"

namespace vaskoria {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Oscilloscope"));
}

}  // namespace vaskoria

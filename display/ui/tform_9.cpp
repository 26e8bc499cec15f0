/*
 * Builds an empty text dialog with just its title set.
 */
#include "display/ui/tform_9.h"

namespace vaskoria {

TForm_9::TForm_9(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Add Text"));
}

}  // namespace vaskoria

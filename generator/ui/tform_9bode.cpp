/*
 * Makes a titled dialog that adds no input field of its own.
 */
#include "generator/ui/tform_9bode.h"

namespace vaskoria {

Tform_9bode::Tform_9bode(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Add Text"));
}

}  // namespace vaskoria

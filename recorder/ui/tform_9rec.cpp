/*
 * Sets the dialog's window title and adds no widgets.
 */
#include "recorder/ui/tform_9rec.h"

namespace vaskoria {

Tform_9rec::Tform_9rec(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Add Text"));
}

}  // namespace vaskoria

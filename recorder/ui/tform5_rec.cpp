/*
 * Sets the dialog's window title and adds no widgets.
 */
#include "recorder/ui/tform5_rec.h"

namespace vaskoria {

TForm5_rec::TForm5_rec(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("File Error"));
}

}  // namespace vaskoria

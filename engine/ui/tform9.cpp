/*
 * Sets the dialog title and leaves showing it to callers.
 */
#include "engine/ui/tform9.h"

namespace vaskoria {

TForm9::TForm9(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Extended calibration time"));
}

}  // namespace vaskoria

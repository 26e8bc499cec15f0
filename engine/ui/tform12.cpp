/*
 * Captions the warning dialog; showing it is left to other code.
 */
#include "engine/ui/tform12.h"

namespace vaskoria {

TForm12::TForm12(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Warnings"));
}

}  // namespace vaskoria

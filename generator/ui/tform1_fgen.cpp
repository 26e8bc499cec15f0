/*
 * Makes a top-level window and titles it; no controls are added.
 */
#include "generator/ui/tform1_fgen.h"

namespace vaskoria {

TForm1_fgen::TForm1_fgen(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Function Generator"));
}

}  // namespace vaskoria

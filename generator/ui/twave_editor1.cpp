/*
 * Makes a main window for the editor and sets just its title.
 */
#include "generator/ui/twave_editor1.h"

namespace vaskoria {

TWave_editor1::TWave_editor1(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Wave Editor"));
}

}  // namespace vaskoria

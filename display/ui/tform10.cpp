/*
 * Builds an empty main window with just its title set.
 */
#include "display/ui/tform10.h"

namespace vaskoria {

TForm10::TForm10(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Oscilloscope"));
}

}  // namespace vaskoria

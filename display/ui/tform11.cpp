/*
 * Builds an empty main window that sets only its title.
 */
#include "display/ui/tform11.h"

namespace vaskoria {

TForm11::TForm11(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Oscilloscope DQU7700"));
}

}  // namespace vaskoria

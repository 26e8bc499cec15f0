/*
 * Makes a main window and gives it the sequencer's fixed title.
 */
#include "generator/ui/tform900.h"

namespace vaskoria {

TForm900::TForm900(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Wave Sequence"));
}

}  // namespace vaskoria

/*
 * Builds an empty parameters window with just its title set.
 */
#include "display/ui/tform_99.h"

namespace vaskoria {

TForm_99::TForm_99(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Waveform Parameters"));
}

}  // namespace vaskoria

/*
 * Sets only the title; the constructor itself neither shows nor minimizes.
 */
#include "engine/ui/tformx1.h"

namespace vaskoria {

TFormx1::TFormx1(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("DQ-I/O"));
}

}  // namespace vaskoria

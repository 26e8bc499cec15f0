/*
 * Sets the window title; a non-null parent owns the window.
 */
#include "engine/ui/tform8.h"

namespace vaskoria {

TForm8::TForm8(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Fine Tune"));
}

}  // namespace vaskoria

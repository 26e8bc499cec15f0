/*
 * Constructs the main window with just a title; without a parent, no QObject deletes it.
 */
#include "recorder/ui/tform1_rec.h"

namespace vaskoria {

TForm1_rec::TForm1_rec(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Transient Recorder"));
}

}  // namespace vaskoria

#include "engine/ui/tform1.h"

namespace vaskoria {

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Oscilloscope DQU7700"));
    resize(800, 600);
}

}  // namespace vaskoria

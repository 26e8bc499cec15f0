/*
 * Sets the error window's caption, whatever file error it later reports.
 */
#include "engine/ui/tform5.h"

namespace vaskoria {

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("File Error"));
}

}  // namespace vaskoria

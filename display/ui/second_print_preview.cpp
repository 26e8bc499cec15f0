/*
 * Builds an empty print preview dialog with just its title set.
 */
#include "display/ui/second_print_preview.h"

namespace vaskoria {

TPreview_1Form::TPreview_1Form(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Print Preview"));
}

}  // namespace vaskoria

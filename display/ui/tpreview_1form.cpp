/*
 * Builds an empty preview dialog with just its title set.
 */
#include "display/ui/tpreview_1form.h"

namespace vaskoria {

TPreview_1Form::TPreview_1Form(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Print Preview"));
}

}  // namespace vaskoria

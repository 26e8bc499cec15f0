#include "engine/ui/tpreviewform.h"

namespace vaskoria {

TPreviewForm::TPreviewForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Print Preview"));
}

}  // namespace vaskoria

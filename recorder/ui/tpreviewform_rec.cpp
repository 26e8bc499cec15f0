#include "recorder/ui/tpreviewform_rec.h"

namespace vaskoria {

TPreviewForm_rec::TPreviewForm_rec(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Print Preview"));
}

}  // namespace vaskoria

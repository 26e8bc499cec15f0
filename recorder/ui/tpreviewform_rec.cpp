/*
 * Prepares a preview with the recorder's print layout and caption label.
 */
#include "recorder/ui/tpreviewform_rec.h"

namespace vaskoria {

TPreviewForm_rec::TPreviewForm_rec(QWidget* parent) : PrintPreview(kRecorderPrintLayout, parent) {
    Label2 = captionLabel();
}

}  // namespace vaskoria

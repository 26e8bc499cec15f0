/*
 * Sets up the shared print preview with the recorder's page layout.
 */
#include "recorder/ui/recorder_print_preview.h"

namespace vaskoria {

TPreviewForm_rec::TPreviewForm_rec(QWidget* parent) : PrintPreview(kRecorderPrintLayout, parent) {
    Label2 = captionLabel();
}

}  // namespace vaskoria

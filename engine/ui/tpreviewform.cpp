/*
 * Builds the preview from the scope print layout under the parent.
 */
#include "engine/ui/tpreviewform.h"

namespace vaskoria {

TPreviewForm::TPreviewForm(QWidget* parent) : PrintPreview(kScopePrintLayout, parent) {
    Label3 = captionLabel();
}

}  // namespace vaskoria

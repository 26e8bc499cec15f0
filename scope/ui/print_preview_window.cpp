#include "scope/ui/print_preview_window.h"

namespace vaskoria {

TPreviewForm::TPreviewForm(QWidget* parent) : PrintPreview(kScopePrintLayout, parent) {
    Label3 = captionLabel();
}

}  // namespace vaskoria

/*
 * Hands a page layout, kScopePrintLayout by default, to PrintPreview and keeps its caption label
 * in Label3.
 */
#include "scope/ui/print_preview_window.h"

namespace vaskoria {

TPreviewForm::TPreviewForm(QWidget* parent) : TPreviewForm(kScopePrintLayout, parent) {}

TPreviewForm::TPreviewForm(const PrintLayout& layout, QWidget* parent)
    : PrintPreview(layout, parent) {
    Label3 = captionLabel();
}

}  // namespace vaskoria

#pragma once
// "Print Preview" of the oscilloscope: the screen picture (the big screen's while that window
// is shown) on the printer's page, the caption under it and, on portrait pages, the waveform
// parameters.

#include "platform/print/print_preview.h"

namespace vaskoria {

class TPreviewForm : public PrintPreview {
    Q_OBJECT
  public:
    explicit TPreviewForm(QWidget* parent = nullptr);

    QLabel* Label3 = nullptr;  // the caption on the page

  protected:
    // A model's preview with its own page layout.
    TPreviewForm(const PrintLayout& layout, QWidget* parent);
};

}  // namespace vaskoria

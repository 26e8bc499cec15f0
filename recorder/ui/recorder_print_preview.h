#pragma once
// "Print Preview" of the transient recorder: the recorder's screen picture on the printer's
// page with the caption under it. The recorder window hands over its picture and shows the
// preview from its print command.

#include "platform/print/print_preview.h"

namespace vaskoria {

class TPreviewForm_rec : public PrintPreview {
    Q_OBJECT
  public:
    explicit TPreviewForm_rec(QWidget* parent = nullptr);

    // The recorder's screen picture; a null image when the recorder shows none.
    void setRecorderImage(std::function<QImage()> image) { sourceImage = std::move(image); }

    QLabel* Label2 = nullptr;  // the caption on the page
};

}  // namespace vaskoria

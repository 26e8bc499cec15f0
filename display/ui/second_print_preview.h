#pragma once

#include <QDialog>

namespace vaskoria {

// "Print Preview": a second print window for the scope image.
class TPreview_1Form : public QDialog {
    Q_OBJECT
  public:
    explicit TPreview_1Form(QWidget* parent = nullptr);
};

}  // namespace vaskoria

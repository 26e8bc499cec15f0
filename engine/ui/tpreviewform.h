#pragma once

#include <QDialog>

namespace vaskoria {

// "Print Preview": scope print preview.
class TPreviewForm : public QDialog {
    Q_OBJECT
  public:
    explicit TPreviewForm(QWidget* parent = nullptr);
};

}  // namespace vaskoria

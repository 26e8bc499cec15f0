#pragma once

#include <QDialog>

namespace vaskoria {

// "Print Preview": recorder print preview.
class TPreviewForm_rec : public QDialog {
    Q_OBJECT
  public:
    explicit TPreviewForm_rec(QWidget* parent = nullptr);
};

}  // namespace vaskoria

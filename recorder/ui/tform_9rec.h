#pragma once

#include <QDialog>

namespace vaskoria {

// "Add Text": recorder annotation dialog.
class Tform_9rec : public QDialog {
    Q_OBJECT
  public:
    explicit Tform_9rec(QWidget* parent = nullptr);
};

}  // namespace vaskoria

#pragma once

#include <QDialog>

namespace vaskoria {

// "Add Text": circuit-analyser annotation dialog.
class Tform_9bode : public QDialog {
    Q_OBJECT
  public:
    explicit Tform_9bode(QWidget* parent = nullptr);
};

}  // namespace vaskoria

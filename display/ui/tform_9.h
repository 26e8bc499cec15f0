#pragma once

#include <QDialog>

namespace vaskoria {

// "Add Text": scope annotation dialog.
class TForm_9 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm_9(QWidget* parent = nullptr);
};

}  // namespace vaskoria

#pragma once

#include <QDialog>

namespace vaskoria {

// "Warnings": x10-probe warning.
class TForm12 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm12(QWidget* parent = nullptr);
};

}  // namespace vaskoria

#pragma once

#include <QDialog>

namespace vaskoria {

// "Extended calibration time": calibration wait window.
class TForm9 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm9(QWidget* parent = nullptr);
};

}  // namespace vaskoria

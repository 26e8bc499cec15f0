#pragma once

#include <QDialog>

namespace vaskoria {

// "Frequency Step": circuit-analyser frequency-step dialog.
class TOKRightDlg_2 : public QDialog {
    Q_OBJECT
  public:
    explicit TOKRightDlg_2(QWidget* parent = nullptr);
};

}  // namespace vaskoria

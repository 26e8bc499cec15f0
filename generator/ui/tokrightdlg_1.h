#pragma once

#include <QDialog>

namespace vaskoria {

// "Wait Time": circuit-analyser wait-time dialog.
class TOKRightDlg_1 : public QDialog {
    Q_OBJECT
  public:
    explicit TOKRightDlg_1(QWidget* parent = nullptr);
};

}  // namespace vaskoria

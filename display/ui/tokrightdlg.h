#pragma once

#include <QDialog>

namespace vaskoria {

// "Persistence Options": persistence options dialog.
class TOKRightDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TOKRightDlg(QWidget* parent = nullptr);
};

}  // namespace vaskoria

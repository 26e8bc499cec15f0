#pragma once

#include <QDialog>

namespace vaskoria {

// "Threshold Options": measurement threshold dialog.
class TOKBottomDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TOKBottomDlg(QWidget* parent = nullptr);
};

}  // namespace vaskoria

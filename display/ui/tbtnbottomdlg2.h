#pragma once

#include <QDialog>

namespace vaskoria {

// "Color": scope colour dialog.
class TBtnBottomDlg2 : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg2(QWidget* parent = nullptr);
};

}  // namespace vaskoria

#pragma once

#include <QDialog>

namespace vaskoria {

// "Color": circuit-analyser colour dialog.
class TBtnBottomDlg_2 : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg_2(QWidget* parent = nullptr);
};

}  // namespace vaskoria

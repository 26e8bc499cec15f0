#pragma once

#include <QDialog>

namespace vaskoria {

// "Calibration Results": calibration result list.
class TBtnBottomDlg_33 : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg_33(QWidget* parent = nullptr);
};

}  // namespace vaskoria

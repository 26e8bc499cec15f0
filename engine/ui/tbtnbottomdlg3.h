#pragma once

#include <QDialog>

namespace vaskoria {

// "Oscilloscope": 1 GS/s mode notice.
class TBtnBottomDlg3 : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg3(QWidget* parent = nullptr);
};

}  // namespace vaskoria

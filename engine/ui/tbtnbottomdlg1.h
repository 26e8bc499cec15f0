#pragma once

#include <QDialog>

namespace vaskoria {

// "Oscilloscope": "No hardware response!" message window.
class TBtnBottomDlg1 : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg1(QWidget* parent = nullptr);
};

}  // namespace vaskoria

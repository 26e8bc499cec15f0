#pragma once

#include <QDialog>

namespace vaskoria {

// "Oscilloscope": hardware setup dialog.
class TBtnBottomDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg(QWidget* parent = nullptr);
};

}  // namespace vaskoria

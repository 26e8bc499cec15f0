#pragma once

#include <QDialog>

namespace vaskoria {

// "Function Generator": generator port-speed dialog.
class TBtnBottomDlg_fgen : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg_fgen(QWidget* parent = nullptr);
};

}  // namespace vaskoria

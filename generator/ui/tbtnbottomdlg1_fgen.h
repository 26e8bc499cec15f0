#pragma once

#include <QDialog>

namespace vaskoria {

// "More Functions": generator dialog.
class TBtnBottomDlg1_fgen : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg1_fgen(QWidget* parent = nullptr);
};

}  // namespace vaskoria

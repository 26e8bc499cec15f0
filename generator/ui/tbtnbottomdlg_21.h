#pragma once

#include <QDialog>

namespace vaskoria {

// "Color": circuit-analyser trace colours.
class TBtnBottomDlg_21 : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg_21(QWidget* parent = nullptr);
};

}  // namespace vaskoria

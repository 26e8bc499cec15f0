#pragma once
// "Oscilloscope": the "No hardware response!" window, shown when a detection finds no
// instrument. OK closes it.

#include <QDialog>

class QPushButton;

namespace vaskoria {

class TBtnBottomDlg1 : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg1(QWidget* parent = nullptr);

    QPushButton* OKBtn = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace vaskoria

#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace vaskoria {

// "Function Generator": the parallel-port speed dialog ("Normal" or "Slow"). The panel connects
// the radio buttons to its model and shows the dialog modally.
class TBtnBottomDlg_fgen : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg_fgen(QWidget* parent = nullptr);

    QRadioButton* RadioButton1 = nullptr;  // "Normal"
    QRadioButton* RadioButton2 = nullptr;  // "Slow"
    QPushButton* OKBtn = nullptr;
};

}  // namespace vaskoria

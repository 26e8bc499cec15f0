#pragma once

#include <QDialog>

namespace vaskoria {

// "Bode Plotter": circuit-analyser information box.
class TOKBottomDlg_1 : public QDialog {
    Q_OBJECT
  public:
    explicit TOKBottomDlg_1(QWidget* parent = nullptr);
};

}  // namespace vaskoria

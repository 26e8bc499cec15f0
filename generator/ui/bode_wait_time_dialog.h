#pragma once

#include <QComboBox>
#include <QDialog>
#include <functional>

namespace vaskoria {

// "Wait Time": circuit-analyser wait-time dialog (not modal); `changed` gets the row.
class TOKRightDlg_1 : public QDialog {
    Q_OBJECT
  public:
    explicit TOKRightDlg_1(QWidget* parent = nullptr);
    QComboBox* ComboBox1;
    std::function<void(int row)> changed;
};

}  // namespace vaskoria

#pragma once

#include <QComboBox>
#include <QDialog>
#include <functional>

namespace vaskoria {

// "Frequency Step": circuit-analyser frequency-step dialog (not modal). `changed` gets the
// row (-1 for a typed text) and the box's text.
class TOKRightDlg_2 : public QDialog {
    Q_OBJECT
  public:
    explicit TOKRightDlg_2(QWidget* parent = nullptr);
    QComboBox* ComboBox1;
    std::function<void(int row, const std::string& text)> changed;
    void selectRow(int row) { ComboBox1->setCurrentIndex(row); }
};

}  // namespace vaskoria

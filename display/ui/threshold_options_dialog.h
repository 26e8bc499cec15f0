#pragma once
// "Threshold Options": the rise/fall thresholds ("10% / 90%", "20% / 80%") and the width and
// duty-cycle threshold (5 % .. 95 %) of each channel. A change is stored at once; the next
// measurement uses it.

#include <QDialog>

class QComboBox;

namespace vaskoria {

struct DisplayState;

class TOKBottomDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TOKBottomDlg(QWidget* parent = nullptr);

    // The state that keeps the four choices; the lists show its values (out-of-range values
    // from the settings file show the nearest entry).
    void attach(DisplayState& display);

    QComboBox* ComboBox1 = nullptr;  // CH1 rise/fall
    QComboBox* ComboBox2 = nullptr;  // CH2 rise/fall
    QComboBox* ComboBox3 = nullptr;  // CH1 width
    QComboBox* ComboBox4 = nullptr;  // CH2 width

    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void ComboBox4Change();
    void GrSpeedButton1Click();  // "OK"

  private:
    DisplayState* display_ = nullptr;
};

}  // namespace vaskoria

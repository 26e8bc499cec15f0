#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace vaskoria {

struct SettingsFlags;

// "Oscilloscope": the notice shown, modally, when the 1 GS/s sampling mode is entered.
class TBtnBottomDlg3 : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg3(QWidget* parent = nullptr);

    // The flags NoNote and NoNoteSession that the two check boxes set.
    void bind(SettingsFlags& flags) { flags_ = &flags; }

    void CheckBox1Click();       // "During this session"
    void CheckBox2Click();       // "Never"
    void GrSpeedButton1Click();  // "OK"

    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QPushButton* GrSpeedButton1 = nullptr;

  private:
    SettingsFlags* flags_ = nullptr;
};

}  // namespace vaskoria

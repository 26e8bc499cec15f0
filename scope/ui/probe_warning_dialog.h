#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vaskoria {

struct ChannelState;

// "Warnings": the safety warning shown when the first channel goes to a x10 probe. Not modal;
// stays on top.
class TForm12 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm12(QWidget* parent = nullptr);

    // The probe state whose ProbeWarningOff the check box sets.
    void bind(ChannelState& channels) { channels_ = &channels; }

    void CheckBox1Click();
    void SpeedButton29Click();

    QLabel* Image1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;        // "Don't show this warning again during this session."
    QPushButton* SpeedButton29 = nullptr;  // "OK"

  private:
    ChannelState* channels_ = nullptr;
};

}  // namespace vaskoria

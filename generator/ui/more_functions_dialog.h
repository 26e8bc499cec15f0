#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vaskoria {

// "More Functions": the less common waveforms and the repetition (burst) mode of the generator
// panel. The panel connects its controls; closing by the frame only hides it.
class TBtnBottomDlg1_fgen : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg1_fgen(QWidget* parent = nullptr);

    QToolButton* SpeedButton1 = nullptr;  // "Sine(x)/x"
    QToolButton* SpeedButton2 = nullptr;  // "Noise"
    QToolButton* SpeedButton3 = nullptr;  // "Sweep"
    QToolButton* SpeedButton4 = nullptr;  // "Library waveforms"
    QToolButton* SpeedButton5 = nullptr;  // "+DC"
    QToolButton* SpeedButton6 = nullptr;  // "-DC"
    QCheckBox* repe1 = nullptr;           // "Repetition interval:"
    QLineEdit* Edit10 = nullptr;          // interval in ms
    QLabel* Label26 = nullptr;            // "ms"
    QPushButton* BitBtn1 = nullptr;       // "Close"
    // A generator without the repetition mode: its controls are not shown.
    void setRepetitionShown(bool shown);
    // A fixed client area of the generator model; 0 x 0 keeps the size the controls need.
    void setClientSize(int width, int height);
};

}  // namespace vaskoria

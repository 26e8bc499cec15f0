#pragma once

#include <QMainWindow>
#include <functional>

class QPushButton;
class QSlider;

namespace vaskoria {

// "Fine Tune": the generator's amplitude and square-wave offset trims. Each "Apply" hands the
// trims of both sliders to the generator panel, which makes and uploads the waveform again.
class TForm8 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm8(QWidget* parent = nullptr);

    QSlider* TrackBar1 = nullptr;    // "Voltage Amplitude", 0..8
    QSlider* TrackBar2 = nullptr;    // "Square Wave Offset Voltage", 0..6
    QPushButton* Button1 = nullptr;  // "Apply" (amplitude)
    QPushButton* Button2 = nullptr;  // "Apply" (offset)
    QPushButton* Button3 = nullptr;  // "Close"

    // The generator panel's trims: gain 0..7, offset -3..3. Unset: Apply does nothing.
    std::function<void(int gainTrim, int offsetTrim)> applyTrims;
    // The generator's stored trims, as its settings give them.
    void setPositions(int gainPosition, int offsetPosition);

    void Button1Click();
    void Button2Click();

  private:
    int gainTrim_ = 3;
    int offsetTrim_ = 0;
};

}  // namespace vaskoria

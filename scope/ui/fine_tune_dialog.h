#pragma once

#include <QMainWindow>
#include <functional>

class QLabel;
class QPushButton;
class QSlider;

namespace vaskoria {

// "Fine Tune": the generator's amplitude and square-wave offset trims. Each "Apply" hands the
// trims of both sliders to the generator panel, which makes and uploads the waveform again.
class TForm8 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm8(QWidget* parent = nullptr);

    QSlider* TrackBar1 = nullptr;    // "Voltage Amplitude", 0..8 (the USB generator)
    QSlider* TrackBar2 = nullptr;    // "Square Wave Offset Voltage", 0..6
    QPushButton* Button1 = nullptr;  // "Apply" (amplitude)
    QPushButton* Button2 = nullptr;  // "Apply" (offset)
    QPushButton* Button3 = nullptr;  // "Close"

    // The generator panel's trims as the sliders' positions: the amplitude slider's last
    // applied position and the offset slider's. Unset: Apply does nothing.
    std::function<void(int gainPosition, int offsetPosition)> applyPositions;
    // The generator's stored trims, as its settings give them.
    void setPositions(int gainPosition, int offsetPosition);
    // The amplitude slider of the generator the panel drives: 0..positions between the labels.
    void setGainScale(int positions, int defaultPosition, const QString& low, const QString& high);

    void Button1Click();
    void Button2Click();

  private:
    QLabel* gainLow_ = nullptr;
    QLabel* gainHigh_ = nullptr;
    int gainPosition_;
    int offsetPosition_;
};

}  // namespace vaskoria

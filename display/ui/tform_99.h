#pragma once

#include <QMainWindow>

namespace vaskoria {

// "Waveform Parameters": waveform parameters window.
class TForm_99 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm_99(QWidget* parent = nullptr);
};

}  // namespace vaskoria

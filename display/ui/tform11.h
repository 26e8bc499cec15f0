#pragma once

#include <QMainWindow>

namespace vaskoria {

// "Oscilloscope DQU7700": big-screen control panel.
class TForm11 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm11(QWidget* parent = nullptr);
};

}  // namespace vaskoria

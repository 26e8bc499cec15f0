#pragma once

#include <QMainWindow>

namespace vaskoria {

// "Oscilloscope": big-screen display.
class TForm10 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm10(QWidget* parent = nullptr);
};

}  // namespace vaskoria

#pragma once

#include <QMainWindow>

namespace vaskoria {

// "Fine Tune": USB device routines and generator trim.
class TForm8 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm8(QWidget* parent = nullptr);
};

}  // namespace vaskoria

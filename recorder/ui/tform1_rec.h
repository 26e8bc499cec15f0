#pragma once

#include <QMainWindow>

namespace vaskoria {

// "Transient Recorder": transient recorder window.
class TForm1_rec : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm1_rec(QWidget* parent = nullptr);
};

}  // namespace vaskoria

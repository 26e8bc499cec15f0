#pragma once

#include <QMainWindow>

namespace vaskoria {

// "DQ-I/O": remote-control server window, kept minimized.
class TFormx1 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TFormx1(QWidget* parent = nullptr);
};

}  // namespace vaskoria

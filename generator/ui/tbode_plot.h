#pragma once

#include <QMainWindow>

namespace vaskoria {

// "Bode Plotter": circuit analyser.
class TBode_plot : public QMainWindow {
    Q_OBJECT
  public:
    explicit TBode_plot(QWidget* parent = nullptr);
};

}  // namespace vaskoria

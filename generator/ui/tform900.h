#pragma once

#include <QMainWindow>

namespace vaskoria {

// "Wave Sequence": wave sequencer.
class TForm900 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm900(QWidget* parent = nullptr);
};

}  // namespace vaskoria

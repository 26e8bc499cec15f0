#pragma once

#include <QMainWindow>

namespace vaskoria {

// "Function Generator": function-generator panel, created on first use.
class TForm1_fgen : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm1_fgen(QWidget* parent = nullptr);
};

}  // namespace vaskoria

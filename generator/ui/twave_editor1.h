#pragma once

#include <QMainWindow>

namespace vaskoria {

// "Wave Editor": wave editor.
class TWave_editor1 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TWave_editor1(QWidget* parent = nullptr);
};

}  // namespace vaskoria

#pragma once

#include <QMainWindow>

namespace vaskoria {

// The oscilloscope main window.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
};

}  // namespace vaskoria

#pragma once

#include <QDialog>

namespace vaskoria {

// "Oscilloscope": About box.
class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox(QWidget* parent = nullptr);
};

}  // namespace vaskoria

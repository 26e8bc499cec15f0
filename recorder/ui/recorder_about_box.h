#pragma once

#include <QDialog>

namespace vaskoria {

// "Transient Recorder": recorder About box.
class TAboutBox_rec : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox_rec(QWidget* parent = nullptr);
};

}  // namespace vaskoria

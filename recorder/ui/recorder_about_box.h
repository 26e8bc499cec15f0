#pragma once

#include <QDialog>
#include <QString>

namespace vaskoria {

// "Transient Recorder": recorder About box. `instrument` is the build's line naming its
// instrument (the oscilloscope's About line); none when empty.
class TAboutBox_rec : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox_rec(const QString& instrument = QString(), QWidget* parent = nullptr);
};

}  // namespace vaskoria

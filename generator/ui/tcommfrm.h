#pragma once

#include <QDialog>

namespace vaskoria {

// "Communication Settings": serial-port settings dialog of the wave sequencer.
class TCommFrm : public QDialog {
    Q_OBJECT
  public:
    explicit TCommFrm(QWidget* parent = nullptr);
};

}  // namespace vaskoria

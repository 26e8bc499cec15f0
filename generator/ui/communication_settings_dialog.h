#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "platform/serial/serial_port.h"

class QComboBox;
class QPushButton;

namespace vaskoria {

// "Communication Settings": the wave sequencer's serial port and line settings. The ports are
// the system's (ttyS0, ttyUSB0, ...); a name can also be typed.
class TCommFrm : public QDialog {
    Q_OBJECT
  public:
    explicit TCommFrm(QWidget* parent = nullptr);

    // Shows `ports` and selects `current` (added when it is not among them) and `settings`.
    void setChoice(const std::vector<SerialPortInfo>& ports, const std::string& current,
                   const SerialSettings& settings);
    std::string portName() const;
    // The line settings chosen; every other field as `base`.
    SerialSettings settings(SerialSettings base) const;

    QComboBox* PortCombo = nullptr;
    QComboBox* BaudCombo = nullptr;
    QComboBox* DataBitsCombo = nullptr;
    QComboBox* StopBitsCombo = nullptr;
    QComboBox* ParityCombo = nullptr;
    QComboBox* FlowControlCombo = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

// "ttyUSB0,9600,8,N,1": port, baud rate, data bits, first letter of the parity, stop bits.
std::string serialSettingsText(const std::string& port, const SerialSettings& settings);

}  // namespace vaskoria

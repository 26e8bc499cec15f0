#pragma once
// The serial port and port lister on QSerialPort and QSerialPortInfo. The port lives on the
// GUI thread: Qt's notifier hands received bytes over there, so callbacks need no lock.

#include <QObject>
#include <QSerialPort>
#include <memory>

#include "platform/serial/serial_port.h"

namespace vaskoria {

class QtSerialPort final : public QObject, public SerialPort {
    Q_OBJECT
  public:
    QtSerialPort();
    ~QtSerialPort() override;

    bool open(const std::string& name, const SerialSettings& settings, std::string& error) override;
    bool isOpen() const override;
    void close() override;
    void write(std::span<const uint8_t> bytes) override;
    std::size_t bytesToWrite() const override;
    void setReceiveHandler(ReceiveHandler handler) override;

  private:
    void readAvailable();

    QSerialPort port_;
    ReceiveHandler handler_;
    std::unique_ptr<ReceiveFramer> framer_;
    std::size_t readLimit_ = 8192;
};

class QtSerialPortLister final : public SerialPortLister {
  public:
    std::vector<SerialPortInfo> availablePorts() override;
};

}  // namespace vaskoria

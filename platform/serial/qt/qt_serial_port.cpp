/*
 * Drives a QSerialPort for the program and lists the ports that can be opened. open() sets up the
 * line and builds a framer from the settings; from then on readyRead leads to readAvailable, which
 * feeds the bytes to framer_ and hands what it delivers to handler_. Bytes that arrive while no
 * handler is set are dropped, so set it before data is expected. Reading and writing both rely on
 * a running Qt event loop.
 */
#include "platform/serial/qt/qt_serial_port.h"

#include <sys/ioctl.h>

#include <QSerialPortInfo>
#include <algorithm>
#include <filesystem>

namespace vaskoria {

namespace {

QString deviceName(const std::string& name) {
    // A name with a slash is taken as a full path; "ttyUSB0" becomes "/dev/ttyUSB0".
    if (name.find('/') != std::string::npos) return QString::fromStdString(name);
    return QStringLiteral("/dev/") + QString::fromStdString(name);
}

QSerialPort::DataBits dataBits(uint8_t bits) {
    switch (bits) {
        case 5:
            return QSerialPort::Data5;
        case 6:
            return QSerialPort::Data6;
        case 7:
            return QSerialPort::Data7;
        // Not just 8 but also a value outside 5 to 8 ends up as eight data bits; the other
        // conversions below fall back to a default in the same way.
        default:
            return QSerialPort::Data8;
    }
}

QSerialPort::Parity parity(SerialParity p) {
    switch (p) {
        case SerialParity::Odd:
            return QSerialPort::OddParity;
        case SerialParity::Even:
            return QSerialPort::EvenParity;
        case SerialParity::Mark:
            return QSerialPort::MarkParity;
        case SerialParity::Space:
            return QSerialPort::SpaceParity;
        default:
            return QSerialPort::NoParity;
    }
}

QSerialPort::StopBits stopBits(SerialStopBits s) {
    switch (s) {
        case SerialStopBits::OneAndHalf:
            return QSerialPort::OneAndHalfStop;
        case SerialStopBits::Two:
            return QSerialPort::TwoStop;
        default:
            return QSerialPort::OneStop;
    }
}

QSerialPort::FlowControl flowControl(SerialFlowControl f) {
    switch (f) {
        case SerialFlowControl::Hardware:
            return QSerialPort::HardwareControl;
        case SerialFlowControl::Software:
            return QSerialPort::SoftwareControl;
        default:
            return QSerialPort::NoFlowControl;
    }
}

// The /dev/serial/by-id name that leads to `device`, or nothing.
std::string byIdName(const std::string& device) {
    std::error_code ec;
    const std::filesystem::path folder("/dev/serial/by-id");
    // With an error code given, a folder that does not exist yields an empty range instead of an
    // exception, and the name stays empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code resolve;
        // The entries are symbolic links, so each is resolved before comparing. A link that cannot
        // be resolved gives an empty path, which matches no real device.
        if (std::filesystem::canonical(entry.path(), resolve).string() == device)
            return entry.path().filename().string();
    }
    return {};
}

}  // namespace

QtSerialPort::QtSerialPort() {
    QObject::connect(&port_, &QSerialPort::readyRead, this, [this] { readAvailable(); });
}

QtSerialPort::~QtSerialPort() {
    close();
}

bool QtSerialPort::open(const std::string& name, const SerialSettings& settings,
                        std::string& error) {
    // An open port is left as it is: the new name and settings are ignored, so close it first to
    // change them.
    if (port_.isOpen()) return true;
    port_.setPortName(deviceName(name));
    if (!port_.open(QIODevice::ReadWrite)) {
        error = "cannot open " + name + "\r" + port_.errorString().toStdString();
        return false;
    }
    // The chain stops at the first setting refused, so errorString() below speaks of that one.
    const bool set = port_.setBaudRate(settings.baud) &&
                     port_.setDataBits(dataBits(settings.dataBits)) &&
                     port_.setParity(parity(settings.parity)) &&
                     port_.setStopBits(stopBits(settings.stopBits)) &&
                     port_.setFlowControl(flowControl(settings.flowControl));
    if (!set) {
        error = "cannot set up " + name + "\r" + port_.errorString().toStdString();
        // Closed again so that isOpen() does not report a port that is only partly set up.
        port_.close();
        return false;
    }
    // At least 1, because QSerialPort takes a read buffer size of 0 as unlimited: a queueIn of 0
    // or -5 gives 1.
    readLimit_ = static_cast<std::size_t>(std::max(settings.queueIn, 1));
    port_.setReadBufferSize(readLimit_);
    framer_ =
        std::make_unique<ReceiveFramer>(settings.receiveMode, settings.terminator, readLimit_);
    // Drops bytes that were waiting in the buffers, so the first delivery starts with data
    // received from here on.
    port_.clear();
    return true;
}

bool QtSerialPort::isOpen() const {
    return port_.isOpen();
}

void QtSerialPort::close() {
    if (!port_.isOpen()) return;
    port_.close();
    if (framer_) framer_->clear();
}

void QtSerialPort::write(std::span<const uint8_t> bytes) {
    if (!port_.isOpen() || bytes.empty()) return;
    port_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

std::size_t QtSerialPort::bytesToWrite() const {
    if (!port_.isOpen()) return 0;
    // Bytes the driver holds count too: a close is meant for a device that has all of them.
    int driverQueue = 0;
    // When the driver cannot tell, its share counts as 0. With 100 bytes in Qt's buffer and 20 in
    // the driver the result is 120.
    if (::ioctl(static_cast<int>(port_.handle()), TIOCOUTQ, &driverQueue) != 0 || driverQueue < 0)
        driverQueue = 0;
    return static_cast<std::size_t>(port_.bytesToWrite()) + static_cast<std::size_t>(driverQueue);
}

void QtSerialPort::setReceiveHandler(ReceiveHandler handler) {
    handler_ = std::move(handler);
}

void QtSerialPort::readAvailable() {
    // Read before the checks, so the limited buffer is emptied even when nobody takes the bytes;
    // left full, it would stop further reading.
    const QByteArray bytes = port_.readAll();
    if (!handler_ || !framer_ || !port_.isOpen()) return;
    std::string delivery;
    if (framer_->take(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                      delivery))
        handler_(delivery);
}

std::vector<SerialPortInfo> QtSerialPortLister::availablePorts() {
    std::vector<SerialPortInfo> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        QSerialPort probe(info);
        // Being listed means that an open for reading and writing has just succeeded. Another
        // program can still take the port before open() is called.
        if (!probe.open(QIODevice::ReadWrite)) continue;  // missing or in use
        probe.close();
        SerialPortInfo port;
        port.portName = info.portName().toStdString();
        port.systemLocation = info.systemLocation().toStdString();
        port.description = info.description().toStdString();
        port.byIdName = byIdName(port.systemLocation);
        ports.push_back(std::move(port));
    }
    return ports;
}

}  // namespace vaskoria

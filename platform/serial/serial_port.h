#pragma once
// A serial port as the generator link uses it: opened by name with its line settings, bytes
// written without waiting, received bytes handed to a callback on the GUI thread (raw, or cut
// at a terminator), and a port lister that names each port's device. The real ports are
// QSerialPort and QSerialPortInfo (qt_serial_port.h); tests use a pseudo-terminal.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vaskoria {

enum class SerialParity : uint8_t { None, Odd, Even, Mark, Space };
enum class SerialStopBits : uint8_t { One, OneAndHalf, Two };
enum class SerialFlowControl : uint8_t { None, Hardware, Software };
enum class SerialReceiveMode : uint8_t { Raw, Terminator };

struct SerialSettings {
    int32_t baud = 9600;
    uint8_t dataBits = 8;
    SerialParity parity = SerialParity::None;
    SerialStopBits stopBits = SerialStopBits::One;
    SerialFlowControl flowControl = SerialFlowControl::None;
    int32_t queueIn = 8192;   // most bytes kept unread
    int32_t queueOut = 8192;  // driver queue asked for; writes are not cut to it
    SerialReceiveMode receiveMode = SerialReceiveMode::Terminator;
    std::string terminator = "\r\n";
};

class SerialPort {
  public:
    using ReceiveHandler = std::function<void(std::string_view)>;
    virtual ~SerialPort() = default;

    // Opens `name` (a device path, or a name under /dev) with `settings`; does nothing and
    // returns true when already open. On failure the port stays closed and `error` says why.
    virtual bool open(const std::string& name, const SerialSettings& settings,
                      std::string& error) = 0;
    virtual bool isOpen() const = 0;
    // Closes at once; bytes still queued are dropped (see bytesToWrite).
    virtual void close() = 0;
    // Queues the bytes and returns; a write on a closed port is dropped.
    virtual void write(std::span<const uint8_t> bytes) = 0;
    // Bytes written but not yet handed to the device.
    virtual std::size_t bytesToWrite() const = 0;
    virtual void setReceiveHandler(ReceiveHandler handler) = 0;
};

struct SerialPortInfo {
    std::string portName;        // as opened: "ttyUSB0"
    std::string systemLocation;  // "/dev/ttyUSB0"
    std::string description;     // the device's product text
    std::string byIdName;        // its name in /dev/serial/by-id, when it has one
};

class SerialPortLister {
  public:
    virtual ~SerialPortLister() = default;
    // The ports present now that can be opened for reading and writing.
    virtual std::vector<SerialPortInfo> availablePorts() = 0;
};

// The terminator's text form: "#" and the decimal code of each byte ("#13#10").
std::string terminatorText(std::string_view terminator);
// Parses the text form; an empty result or a part that is not a byte value gives an error text
// and no terminator.
struct TerminatorParse {
    std::string terminator;
    std::string error;
};
TerminatorParse parseTerminator(std::string_view text);

// What a receive event hands on: raw mode passes each event's bytes as they are; terminator
// mode gathers bytes and hands on the text up to and including the first terminator, one
// delivery per event. The gathered bytes are bounded by `limit`; the oldest are dropped.
class ReceiveFramer {
  public:
    ReceiveFramer(SerialReceiveMode mode, std::string terminator, std::size_t limit)
        : mode_(mode), terminator_(std::move(terminator)), limit_(limit) {}
    // The delivery for one event, or nothing.
    bool take(std::string_view bytes, std::string& delivery);
    void clear() { buffer_.clear(); }

  private:
    SerialReceiveMode mode_;
    std::string terminator_;
    std::size_t limit_;
    std::string buffer_;
};

}  // namespace vaskoria

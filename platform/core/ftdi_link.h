#pragma once
// The USB oscilloscope is an FTDI interface chip in front of the instrument's FPGA. FtdiLink is
// the one seam between the program and that chip: the small set of driver operations the
// program uses, each answering with a driver status code. The real link (platform/ftdi) runs on
// libftdi1; tests put a simulated instrument behind the same interface.
//
// One link holds at most one open device, as the program works on one shared handle. Opening
// while a device is open is refused with DeviceNotOpened, so a caller that re-detects closes
// the old handle first. Every call is made on the GUI thread and returns when it is done;
// reads wait at most the time limit they are given.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vaskoria {

// Driver status codes (the numbering the instrument's driver uses; callers and messages rely on
// it). Values above 6 may come from a driver; they have no text of their own.
enum class FtStatusCode : uint32_t {
    Ok = 0,
    InvalidHandle = 1,
    DeviceNotFound = 2,
    DeviceNotOpened = 3,
    IoError = 4,
    InsufficientResources = 5,
    InvalidParameter = 6,
};

// The text the error reporter appends to a failing call's name, e.g. " - Device Not Found.".
// Empty for Ok; " - Driver Error <n>." for a code without a text of its own.
std::string ftStatusText(FtStatusCode status);

// Purge flags: which of the chip's buffers to empty.
inline constexpr uint8_t kFtPurgeRx = 1;
inline constexpr uint8_t kFtPurgeTx = 2;

// Bit modes for setBitMode.
inline constexpr uint8_t kFtBitModeReset = 0;
inline constexpr uint8_t kFtBitModeAsyncBitBang = 1;

// Longest serial number text handed to or taken from the driver.
inline constexpr std::size_t kFtSerialMaxLength = 49;

class FtdiLink {
  public:
    virtual ~FtdiLink() = default;

    // Number of FTDI devices attached now.
    virtual FtStatusCode deviceCount(uint32_t& count) = 0;
    // Serial number of the device at `index` of the current list (0..count-1). On failure
    // `serial` is left unchanged.
    virtual FtStatusCode serialNumber(uint32_t index, std::string& serial) = 0;

    // Opens the device whose serial number equals `serial` exactly (at most
    // kFtSerialMaxLength characters are used).
    virtual FtStatusCode openBySerial(std::string_view serial) = 0;
    virtual FtStatusCode close() = 0;
    virtual bool isOpen() const = 0;

    virtual FtStatusCode reset() = 0;
    // Empties the chip's buffers named by `mask` (kFtPurgeRx, kFtPurgeTx); purging RX also
    // empties the link's own receive buffer.
    virtual FtStatusCode purge(uint8_t mask) = 0;
    // Bytes received from the device and not read yet.
    virtual FtStatusCode queueStatus(uint32_t& bytes) = 0;

    // Reads up to `dest.size()` bytes, waiting at most `limit` for them; `got` is the number
    // actually read (fewer than asked when the limit passes first).
    virtual FtStatusCode read(std::span<uint8_t> dest, std::chrono::milliseconds limit,
                              std::size_t& got) = 0;
    // Writes `data`; `written` is the number of bytes the chip took.
    virtual FtStatusCode write(std::span<const uint8_t> data, std::size_t& written) = 0;

    virtual FtStatusCode setLatencyTimer(uint8_t milliseconds) = 0;
    // USB transfer sizes in bytes (receive, transmit).
    virtual FtStatusCode setUsbParameters(uint32_t inTransferSize, uint32_t outTransferSize) = 0;
    virtual FtStatusCode setResetPipeRetryCount(uint32_t count) = 0;
    // `mask`: pins driven as outputs; `mode`: kFtBitModeReset or kFtBitModeAsyncBitBang.
    virtual FtStatusCode setBitMode(uint8_t mask, uint8_t mode) = 0;
    // Instantaneous states of the eight data-bus pins.
    virtual FtStatusCode getBitMode(uint8_t& pins) = 0;
};

}  // namespace vaskoria

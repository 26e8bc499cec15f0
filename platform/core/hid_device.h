#pragma once
// USB HID devices (the four-channel recorder is one). HidBus lists the attached devices and
// opens one; an open HidDevice hands over the input reports received since it was opened and
// takes output reports. The real bus (platform/hid) runs on hidapi's hidraw back-end with one
// I/O thread per open device; tests put simulated devices behind the same interface.
//
// Every report, in either direction, starts with its report id at byte 0: 0 for a device
// whose reports are not numbered. The real device restores that byte on input, where the
// system leaves it out for unnumbered reports, so callers see one layout for every device.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vaskoria {

// The USB identity of the four-channel recorder (the logger and the launcher look for it).
inline constexpr uint16_t kRecorderVendorId = 0x2B47;
inline constexpr uint16_t kRecorderProductId = 0x4476;

struct HidDeviceInfo {
    std::string path;  // what HidBus::open takes; unique among the attached devices
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string manufacturer;
    std::string product;
    std::string serialNumber;
};

class HidDevice {
  public:
    virtual ~HidDevice() = default;

    // Length of the device's input reports including the id byte.
    virtual std::size_t inputReportLength() const = 0;

    // Moves the oldest report received and not yet taken into `report` (byte 0 = report id).
    // False when none is waiting. Reports wait in order; none is lost while the caller is busy.
    virtual bool takeReport(std::vector<uint8_t>& report) = 0;

    // Discards every report received so far, also those the system still holds for this
    // handle, so that the next report taken was sent after this call.
    virtual void drain() = 0;

    // Queues an output report (byte 0 = report id). False when the device is gone. A write
    // that the device then refuses sets writeFailed().
    virtual bool write(std::span<const uint8_t> report) = 0;

    // The device was unplugged or stopped answering reads; nothing more will come.
    virtual bool lost() const = 0;
    // A queued write was refused or written short. Stays set.
    virtual bool writeFailed() const = 0;
};

class HidBus {
  public:
    virtual ~HidBus() = default;

    // The attached HID devices with these ids (0 matches any), in the system's order.
    // Opens nothing.
    virtual std::vector<HidDeviceInfo> enumerate(uint16_t vendorId, uint16_t productId) = 0;

    // Opens the device listed as `info`; null when it is gone or cannot be opened.
    virtual std::unique_ptr<HidDevice> open(const HidDeviceInfo& info) = 0;
};

// What a report descriptor says of the reports: whether they carry report ids, and the
// longest input report in bytes including the id byte (1 when it declares no input).
struct HidReportLayout {
    bool numbered = false;
    std::size_t inputReportLength = 1;
};

// Reads a HID report descriptor (outside input: any bytes give a bounded answer).
HidReportLayout parseHidReportDescriptor(std::span<const uint8_t> descriptor);

// Puts an input report as the system delivered it into the common layout (byte 0 = id).
std::vector<uint8_t> normaliseHidInputReport(std::span<const uint8_t> received, bool numbered);

}  // namespace vaskoria

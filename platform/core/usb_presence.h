#pragma once
// Which USB instruments are plugged in, counted without opening any of them: FTDI devices
// (the USB oscilloscope and others on the same chip), CP210x serial bridges (the USB
// generator) and the four-channel recorder on HID.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/core/ftdi_link.h"
#include "platform/core/hid_device.h"

namespace vaskoria {

class UsbPresence {
  public:
    virtual ~UsbPresence() = default;
    // Number of FTDI devices, with the driver's status.
    virtual FtStatusCode ftdiCount(uint32_t& count) = 0;
    virtual std::size_t cp210xCount() = 0;
    virtual std::size_t recorderCount() = 0;
};

// USB interfaces bound to the kernel's cp210x driver, as listed below `sysfsRoot`
// (normally "/sys"): the driver's folder holds one entry per bound interface, named after it
// ("1-1.4:1.0"). No such folder (driver not loaded, no sysfs) counts 0.
std::size_t countCp210xInterfaces(const std::filesystem::path& sysfsRoot);

// The recorders among the HID devices `bus` lists: any listed device with the recorder's
// vendor and product id counts, wherever it stands in the list.
std::size_t countRecorders(HidBus& bus);

// The system's counts: the FTDI count of `ftdi`, the cp210x interfaces of `sysfsRoot` and the
// recorders on `hid`.
class SystemUsbPresence final : public UsbPresence {
  public:
    SystemUsbPresence(FtdiLink& ftdi, std::filesystem::path sysfsRoot, HidBus& hid);

    FtStatusCode ftdiCount(uint32_t& count) override { return ftdi_.deviceCount(count); }
    std::size_t cp210xCount() override { return countCp210xInterfaces(sysfsRoot_); }
    std::size_t recorderCount() override { return countRecorders(hid_); }

  private:
    FtdiLink& ftdi_;
    std::filesystem::path sysfsRoot_;
    HidBus& hid_;
};

}  // namespace vaskoria

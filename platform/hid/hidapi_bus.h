#pragma once
// The real HID bus on hidapi's hidraw back-end. Each open device has one I/O thread, the only
// one that touches its hidapi handle (hidapi is not thread-safe per device): it reads with a
// short time limit, queues every report for the caller, and writes the queued output reports
// between reads. The report descriptor is read from sysfs to learn whether reports carry ids.

#include "platform/core/hid_device.h"

namespace vaskoria {

class HidapiBus final : public HidBus {
  public:
    HidapiBus();
    ~HidapiBus() override;
    HidapiBus(const HidapiBus&) = delete;
    HidapiBus& operator=(const HidapiBus&) = delete;

    std::vector<HidDeviceInfo> enumerate(uint16_t vendorId, uint16_t productId) override;
    std::unique_ptr<HidDevice> open(const HidDeviceInfo& info) override;
};

// The layout of the hidraw node's report descriptor (/sys/class/hidraw/<node>/device/
// report_descriptor); unnumbered reports of up to 64 bytes when it cannot be read. Only a
// path of the form /dev/hidraw<N> is looked up.
HidReportLayout hidrawReportLayout(const std::string& devicePath,
                                   const std::string& sysfsRoot = "/sys");

}  // namespace vaskoria

/*
 * Counts instruments from two listings: the entry names in a sysfs driver folder and the ids a HID
 * bus reports.
 */
#include "platform/core/usb_presence.h"

#include <string>
#include <utility>

namespace vaskoria {

namespace {
// An interface entry: "<bus>-<port path>:<configuration>.<interface>".
bool isInterfaceName(const std::string& name) {
    // Other entries of a driver's folder, such as "bind" or "module", fail this test; "1-1.4:1.0"
    // passes by its leading digit, "-" and ":".
    return !name.empty() && name.front() >= '0' && name.front() <= '9' &&
           name.find('-') != std::string::npos && name.find(':') != std::string::npos;
}
}  // namespace

std::size_t countCp210xInterfaces(const std::filesystem::path& sysfsRoot) {
    std::error_code ec;
    std::filesystem::directory_iterator entries(sysfsRoot / "bus" / "usb" / "drivers" / "cp210x",
                                                ec);
    // With the error_code overload a missing folder arrives here as an error instead of an
    // exception.
    if (ec) return 0;
    std::size_t count = 0;
    // The entries are links to the interfaces' folders; only their names are looked at.
    for (; !ec && entries != std::filesystem::directory_iterator(); entries.increment(ec))
        if (isInterfaceName(entries->path().filename().string())) ++count;
    return count;
}

std::size_t countRecorders(HidBus& bus) {
    std::size_t count = 0;
    // Ids 0, 0 ask for every device, so the recorder is picked out here.
    for (const auto& device : bus.enumerate(0, 0))
        if (device.vendorId == kRecorderVendorId && device.productId == kRecorderProductId) ++count;
    return count;
}

SystemUsbPresence::SystemUsbPresence(FtdiLink& ftdi, std::filesystem::path sysfsRoot, HidBus& hid)
    : ftdi_(ftdi), sysfsRoot_(std::move(sysfsRoot)), hid_(hid) {}

}  // namespace vaskoria

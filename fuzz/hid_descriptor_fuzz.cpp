// A HID report descriptor read from sysfs: any bytes give a layout whose input report length
// stays within the class's bound (one id byte and at most 4096 data bytes).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/core/hid_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const auto layout = vaskoria::parseHidReportDescriptor(std::span(data, size));
    if (layout.inputReportLength < 1 || layout.inputReportLength > 4097) std::abort();
    const auto report = vaskoria::normaliseHidInputReport(std::span(data, size), layout.numbered);
    if (report.size() != size + (layout.numbered ? 0 : 1)) std::abort();
    return 0;
}

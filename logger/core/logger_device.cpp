/*
 * Passes reports to and from the one open recorder, and answers false or does nothing while none
 * is open; rescan() alone opens and replaces it, so it must run before the first report.
 */
#include "logger/core/logger_device.h"

#include <cstdio>

namespace vaskoria::logger {

bool HidLoggerDevice::send(const OutputReport& report) {
    return device_ && device_->write(report);
}

bool HidLoggerDevice::takeReport(std::vector<uint8_t>& report) {
    return device_ && device_->takeReport(report);
}

void HidLoggerDevice::drain() {
    if (device_) device_->drain();
}

bool HidLoggerDevice::rescan() {
    auto now = bus_.enumerate(kRecorderVendorId, kRecorderProductId);
    const bool samePaths =
        now.size() == found_.size() &&
        std::equal(now.begin(), now.end(), found_.begin(),
                   [](const auto& a, const auto& b) { return a.path == b.path; });
    // Nothing is reopened while the paths are unchanged and the open recorder is not lost. If
    // recorders are listed but none could be opened, each call tries again and returns true
    // although the list is the same.
    if (samePaths && !(device_ && device_->lost()) && (device_ || now.empty())) return false;
    // The old device object is destroyed before open() is called, as the same path may be opened
    // again.
    device_.reset();
    found_ = std::move(now);
    // The first recorder listed is used; the others are only listed.
    for (const auto& info : found_) {
        if ((device_ = bus_.open(info))) break;
    }
    return true;
}

std::vector<std::string> HidLoggerDevice::listing() const {
    std::vector<std::string> lines;
    for (const auto& info : found_) {
        char ids[48];
        std::snprintf(ids, sizeof ids, "Device VID=%x PID=%x", info.vendorId, info.productId);
        lines.push_back(info.manufacturer);
        lines.push_back(info.product);
        lines.push_back(ids);
    }
    return lines;
}

}  // namespace vaskoria::logger

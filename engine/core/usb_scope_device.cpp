#include "engine/core/usb_scope_device.h"

#include "engine/core/usb_link.h"

namespace vaskoria {

std::optional<std::size_t> UsbScopeDevice::queuedBytes() {
    link_.GetFTQueueStatus();
    if (link_.faulted()) return std::nullopt;
    return link_.FtQueueBytes;
}

bool UsbScopeDevice::faulted() const {
    return link_.faulted();
}

std::optional<std::span<const uint8_t>> UsbScopeDevice::read(std::size_t count) {
    if (count > UsbLink::kBufferSize) return std::nullopt;
    if (link_.ReadFTBuffer(count) != count || link_.FtStatus != FtStatusCode::Ok)
        return std::nullopt;
    return std::span<const uint8_t>(link_.FtReadBuffer().first(count));
}

}  // namespace vaskoria

/*
 * Drives one FTDI chip through libftdi on two contexts: one lists devices and reads serial
 * numbers, the other carries the open device. Counting refreshes the stored serials that index
 * lookups use, while opening by serial searches the bus afresh. Received data passes through one
 * buffer, so the queue count and the reads draw on the same bytes. Operations on the device answer
 * InvalidHandle until an open has succeeded.
 */
#include "platform/ftdi/libftdi_link.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <climits>

namespace vaskoria {

namespace {

// A USB transfer that does not finish in this time has failed (the chip answers every
// latency period, 16 ms at most, even when it has nothing to send).
constexpr int kUsbTimeoutMs = 1000;
// Bulk writes are handed to libusb in pieces no larger than this.
constexpr int kMaxWriteChunk = 65536;

// Serial numbers are read into this; the longest one used is kFtSerialMaxLength.
constexpr int kSerialBufferSize = 64;

}  // namespace

void LibFtdiLink::ContextDeleter::operator()(ftdi_context* context) const {
    ftdi_free(context);
}

// ftdi_new returns null on failure and nothing is thrown here; listing or opening then answers
// InsufficientResources.
LibFtdiLink::LibFtdiLink() : context_(ftdi_new()), lister_(ftdi_new()) {
    if (context_) {
        context_->usb_read_timeout = kUsbTimeoutMs;
        context_->usb_write_timeout = kUsbTimeoutMs;
    }
}

LibFtdiLink::~LibFtdiLink() {
    // Runs while context_ is still alive; its deleter frees it only after this body, when the
    // members are destroyed.
    if (open_) ftdi_usb_close(context_.get());
}

// The argument is evaluated before this test of open_, so callers must check open_ themselves
// before making the libftdi call. Zero and positive results both mean Ok.
FtStatusCode LibFtdiLink::whenOpen(int result) {
    if (!open_) return FtStatusCode::InvalidHandle;
    return result < 0 ? FtStatusCode::IoError : FtStatusCode::Ok;
}

FtStatusCode LibFtdiLink::listDevices(std::vector<std::string>& serials) {
    serials.clear();
    if (!lister_) return FtStatusCode::InsufficientResources;
    ftdi_device_list* list = nullptr;
    // Vendor and product 0: every device with one of the chip's default ids.
    const int count = ftdi_usb_find_all(lister_.get(), &list, 0, 0);
    if (count < 0) return FtStatusCode::IoError;
    for (ftdi_device_list* item = list; item; item = item->next) {
        char serial[kSerialBufferSize] = {};
        // A device the user may not open (another user's, or without the udev rule) is
        // counted but has no serial number.
        if (ftdi_usb_get_strings2(lister_.get(), item->dev, nullptr, 0, nullptr, 0, serial,
                                  sizeof serial) < 0)
            serial[0] = '\0';
        // An unreadable device still takes a place, which keeps indexes and count in step: with
        // "A", an unreadable one and "B", the count is 3 and "B" stays at index 2.
        serials.emplace_back(serial);
    }
    // The list holds the references to the libusb devices, so it is freed only after the last use
    // of item->dev.
    ftdi_list_free(&list);
    return FtStatusCode::Ok;
}

FtStatusCode LibFtdiLink::deviceCount(uint32_t& count) {
    const auto status = listDevices(listed_);
    // On failure count is left as it was, but listed_ is already empty, so serialNumber answers
    // DeviceNotFound until a later count succeeds.
    if (status == FtStatusCode::Ok) count = static_cast<uint32_t>(listed_.size());
    return status;
}

FtStatusCode LibFtdiLink::serialNumber(uint32_t index, std::string& serial) {
    if (index >= listed_.size()) return FtStatusCode::DeviceNotFound;
    // The device was counted but gave no serial, which a caller can tell from an index past the
    // list.
    if (listed_[index].empty()) return FtStatusCode::DeviceNotOpened;
    serial = listed_[index].substr(0, kFtSerialMaxLength);
    return FtStatusCode::Ok;
}

FtStatusCode LibFtdiLink::openBySerial(std::string_view serial) {
    if (!context_ || !lister_) return FtStatusCode::InsufficientResources;
    // A link holds one device at a time; a second open is refused until close().
    if (open_) return FtStatusCode::DeviceNotOpened;
    const std::string wanted(serial.substr(0, kFtSerialMaxLength));
    ftdi_device_list* list = nullptr;
    if (ftdi_usb_find_all(lister_.get(), &list, 0, 0) < 0) return FtStatusCode::IoError;
    // Stands when the loop ends without a matching serial.
    FtStatusCode status = FtStatusCode::DeviceNotFound;
    for (ftdi_device_list* item = list; item; item = item->next) {
        char found[kSerialBufferSize] = {};
        if (ftdi_usb_get_strings2(lister_.get(), item->dev, nullptr, 0, nullptr, 0, found,
                                  sizeof found) < 0 ||
            wanted != found)
            continue;
        // Opened on the link's own context, found by its place on the bus.
        const uint8_t bus = libusb_get_bus_number(item->dev);
        const uint8_t address = libusb_get_device_address(item->dev);
        // item->dev belongs to the lister's libusb context, so the other context has to look the
        // device up again by bus and address.
        status = ftdi_usb_open_bus_addr(context_.get(), bus, address) < 0
                     ? FtStatusCode::DeviceNotOpened
                     : FtStatusCode::Ok;
        // The first match decides: if it cannot be opened, no later device is tried.
        break;
    }
    ftdi_list_free(&list);
    if (status == FtStatusCode::Ok) {
        open_ = true;
        received_.clear();
    }
    return status;
}

FtStatusCode LibFtdiLink::close() {
    if (!open_) return FtStatusCode::InvalidHandle;
    open_ = false;
    received_.clear();
    // A device that is already gone closes all the same.
    ftdi_usb_close(context_.get());
    return FtStatusCode::Ok;
}

FtStatusCode LibFtdiLink::reset() {
    return whenOpen(open_ ? ftdi_usb_reset(context_.get()) : 0);
}

FtStatusCode LibFtdiLink::purge(uint8_t mask) {
    if (!open_) return FtStatusCode::InvalidHandle;
    // std::min keeps a negative result from either flush, so with both bits set the second flush
    // is still tried and its success does not hide a failure of the first.
    int result = 0;
    if (mask & kFtPurgeRx) {
        // Bytes already drained from the chip belong to the receive queue too, and flushing the
        // chip alone would leave them to be read.
        received_.clear();
        result = std::min(result, ftdi_tciflush(context_.get()));
    }
    if (mask & kFtPurgeTx) result = std::min(result, ftdi_tcoflush(context_.get()));
    return whenOpen(result);
}

FtStatusCode LibFtdiLink::queueStatus(uint32_t& bytes) {
    if (!open_) return FtStatusCode::InvalidHandle;
    const bool ok = received_.fill([this](std::span<uint8_t> dest) {
        return ftdi_read_data(context_.get(), dest.data(), static_cast<int>(dest.size()));
    });
    // Set even after a USB error, because the bytes drained before it stay queued and readable.
    bytes = static_cast<uint32_t>(std::min<std::size_t>(received_.size(), UINT32_MAX));
    return ok ? FtStatusCode::Ok : FtStatusCode::IoError;
}

FtStatusCode LibFtdiLink::read(std::span<uint8_t> dest, std::chrono::milliseconds limit,
                               std::size_t& got) {
    got = 0;
    if (!open_) return FtStatusCode::InvalidHandle;
    const bool ok = received_.read(
        dest, limit,
        [this](std::span<uint8_t> chunk) {
            return ftdi_read_data(context_.get(), chunk.data(), static_cast<int>(chunk.size()));
        },
        got);
    // Running out of time is not an error: the result is Ok with got below dest.size().
    return ok ? FtStatusCode::Ok : FtStatusCode::IoError;
}

FtStatusCode LibFtdiLink::write(std::span<const uint8_t> data, std::size_t& written) {
    written = 0;
    if (!open_) return FtStatusCode::InvalidHandle;
    while (written < data.size()) {
        // When each piece is taken whole, 150000 bytes go out as 65536, 65536 and 18928.
        const int chunk =
            static_cast<int>(std::min<std::size_t>(data.size() - written, kMaxWriteChunk));
        const int n = ftdi_write_data(context_.get(), data.data() + written, chunk);
        if (n < 0) return FtStatusCode::IoError;
        // Stops a device that accepts nothing from holding the loop forever. The result is then Ok
        // with a short count, so callers must compare written with the size they asked for.
        if (n == 0) break;
        written += static_cast<std::size_t>(n);
    }
    return FtStatusCode::Ok;
}

FtStatusCode LibFtdiLink::setLatencyTimer(uint8_t milliseconds) {
    // The chip takes 1..255 ms.
    if (!open_) return FtStatusCode::InvalidHandle;
    if (milliseconds == 0) return FtStatusCode::InvalidParameter;
    return whenOpen(ftdi_set_latency_timer(context_.get(), milliseconds));
}

FtStatusCode LibFtdiLink::setUsbParameters(uint32_t inTransferSize, uint32_t outTransferSize) {
    if (!open_) return FtStatusCode::InvalidHandle;
    // Halving the limit leaves room for rounding up to whole packets: the largest size let
    // through, 1073741823, becomes 1073741824 and still fits an int.
    if (inTransferSize == 0 || outTransferSize == 0 || inTransferSize > INT_MAX / 2 ||
        outTransferSize > INT_MAX)
        return FtStatusCode::InvalidParameter;
    // A request of 1000 bytes sets a chunk of 1024, and one of 64 sets 512.
    int result = ftdi_read_data_set_chunksize(context_.get(), ftdiReadChunkSize(inTransferSize));
    result = std::min(result, ftdi_write_data_set_chunksize(context_.get(), outTransferSize));
    return whenOpen(result);
}

FtStatusCode LibFtdiLink::setResetPipeRetryCount(uint32_t) {
    // libusb recovers stalled pipes itself; there is nothing to set.
    return open_ ? FtStatusCode::Ok : FtStatusCode::InvalidHandle;
}

FtStatusCode LibFtdiLink::setBitMode(uint8_t mask, uint8_t mode) {
    if (!open_) return FtStatusCode::InvalidHandle;
    // Only asynchronous bit-bang is passed on; every other mode value selects BITMODE_RESET.
    const unsigned char bitMode = mode == kFtBitModeAsyncBitBang ? BITMODE_BITBANG : BITMODE_RESET;
    return whenOpen(ftdi_set_bitmode(context_.get(), mask, bitMode));
}

FtStatusCode LibFtdiLink::getBitMode(uint8_t& pins) {
    if (!open_) return FtStatusCode::InvalidHandle;
    unsigned char value = 0;
    const int result = ftdi_read_pins(context_.get(), &value);
    // On failure the caller's pins keep their earlier value.
    if (result >= 0) pins = value;
    return whenOpen(result);
}

}  // namespace vaskoria

#pragma once
// The real FtdiLink on libftdi1. Devices are listed with the chip's default FTDI product ids;
// the list taken by deviceCount is the one serialNumber indexes. Received bytes are kept in the
// link's own ReceiveBuffer so that the queue status counts what the chip has sent. Opening needs
// permission on the USB device: see docs/usb.md for the udev rule.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ftdi_link.h"
#include "platform/ftdi/receive_buffer.h"

struct ftdi_context;

namespace vaskoria {

// libftdi reads in chunks of whole high-speed bulk packets (512 bytes, each starting with the
// chip's two status bytes): a requested in-transfer size is rounded up to such a multiple.
constexpr uint32_t kFtdiReadPacket = 512;
constexpr uint32_t ftdiReadChunkSize(uint32_t inTransferSize) {
    const uint32_t packets =
        inTransferSize / kFtdiReadPacket + (inTransferSize % kFtdiReadPacket != 0);
    return std::max<uint32_t>(packets, 1) * kFtdiReadPacket;
}

class LibFtdiLink final : public FtdiLink {
  public:
    LibFtdiLink();
    ~LibFtdiLink() override;
    LibFtdiLink(const LibFtdiLink&) = delete;
    LibFtdiLink& operator=(const LibFtdiLink&) = delete;

    FtStatusCode deviceCount(uint32_t& count) override;
    FtStatusCode serialNumber(uint32_t index, std::string& serial) override;
    FtStatusCode openBySerial(std::string_view serial) override;
    FtStatusCode close() override;
    bool isOpen() const override { return open_; }
    FtStatusCode reset() override;
    FtStatusCode purge(uint8_t mask) override;
    FtStatusCode queueStatus(uint32_t& bytes) override;
    FtStatusCode read(std::span<uint8_t> dest, std::chrono::milliseconds limit,
                      std::size_t& got) override;
    FtStatusCode write(std::span<const uint8_t> data, std::size_t& written) override;
    FtStatusCode setLatencyTimer(uint8_t milliseconds) override;
    FtStatusCode setUsbParameters(uint32_t inTransferSize, uint32_t outTransferSize) override;
    FtStatusCode setResetPipeRetryCount(uint32_t count) override;
    FtStatusCode setBitMode(uint8_t mask, uint8_t mode) override;
    FtStatusCode getBitMode(uint8_t& pins) override;

  private:
    // The serial numbers of the attached devices, in list order ("" where unreadable).
    FtStatusCode listDevices(std::vector<std::string>& serials);
    FtStatusCode whenOpen(int result);

    struct ContextDeleter {
        void operator()(ftdi_context* context) const;
    };
    std::unique_ptr<ftdi_context, ContextDeleter> context_;  // the open device
    // Lists devices and reads their serial numbers on handles of its own, so listing works
    // while the instrument is open.
    std::unique_ptr<ftdi_context, ContextDeleter> lister_;
    std::vector<std::string> listed_;
    bool open_ = false;
    ReceiveBuffer received_;
};

}  // namespace vaskoria

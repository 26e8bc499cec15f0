/*
 * Answers the FtdiLink calls with fixed results and keeps no state, so calls may come in any order
 * and repeat freely. Looking up or opening a device by serial number gives DeviceNotFound. The
 * calls that need an open device give InvalidHandle, in line with isOpen() answering false.
 */
#pragma once
// An FtdiLink with no instrument attached: every listing finds nothing and every device
// operation answers "device not found". The program then runs in demo mode.

#include "platform/core/ftdi_link.h"

namespace vaskoria {

class NoDeviceLink final : public FtdiLink {
  public:
    // Succeeds with zero instead of failing, so a caller can tell an empty bus from a listing that
    // went wrong.
    FtStatusCode deviceCount(uint32_t& count) override {
        count = 0;
        return FtStatusCode::Ok;
    }
    FtStatusCode serialNumber(uint32_t, std::string&) override { return missing(); }
    FtStatusCode openBySerial(std::string_view) override { return missing(); }
    FtStatusCode close() override { return FtStatusCode::InvalidHandle; }
    bool isOpen() const override { return false; }
    FtStatusCode reset() override { return FtStatusCode::InvalidHandle; }
    FtStatusCode purge(uint8_t) override { return FtStatusCode::InvalidHandle; }
    // The output is set although the call fails, so a caller that looks at it before the status
    // finds no bytes waiting. The other calls with a numeric output do the same.
    FtStatusCode queueStatus(uint32_t& bytes) override {
        bytes = 0;
        return FtStatusCode::InvalidHandle;
    }
    FtStatusCode read(std::span<uint8_t>, std::chrono::milliseconds, std::size_t& got) override {
        got = 0;
        return FtStatusCode::InvalidHandle;
    }
    FtStatusCode write(std::span<const uint8_t>, std::size_t& written) override {
        written = 0;
        return FtStatusCode::InvalidHandle;
    }
    FtStatusCode setLatencyTimer(uint8_t) override { return FtStatusCode::InvalidHandle; }
    FtStatusCode setUsbParameters(uint32_t, uint32_t) override {
        return FtStatusCode::InvalidHandle;
    }
    FtStatusCode setResetPipeRetryCount(uint32_t) override { return FtStatusCode::InvalidHandle; }
    FtStatusCode setBitMode(uint8_t, uint8_t) override { return FtStatusCode::InvalidHandle; }
    FtStatusCode getBitMode(uint8_t& pins) override {
        pins = 0;
        return FtStatusCode::InvalidHandle;
    }

  private:
    static FtStatusCode missing() { return FtStatusCode::DeviceNotFound; }
};

}  // namespace vaskoria

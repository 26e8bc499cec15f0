#pragma once
// The USB device link: one wrapper per driver call, all on one open device and two shared
// transfer buffers, and one error reporter. A failing call shows "<call> - <reason>" once; from
// then on every call is refused without touching the device until the recovery has started,
// so the operation that failed runs out without sending or decoding anything more. The
// recovery (re-detect the instrument, or close the main window when it is gone) runs from the
// event loop after that operation has returned. A failure during a detection schedules no
// recovery of its own: the detection fails and its caller falls back to demo mode.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/ftdi_link.h"

namespace vaskoria {

// What the link needs of the program around it.
class UsbLinkPort {
  public:
    virtual ~UsbLinkPort() = default;
    // A modal error box with an OK button.
    virtual void showLinkError(const std::string& message) = 0;
    // Runs `task` from the event loop once the current event has been handled.
    virtual void postToEventLoop(std::function<void()> task) = 0;
};

class UsbLink {
  public:
    static constexpr std::size_t kBufferSize = 32768;
    // Longest wait of one read; callers read only what the queue already holds.
    static constexpr std::chrono::milliseconds kReadLimit{500};

    UsbLink(FtdiLink& driver, UsbLinkPort& host);
    // Without a host until the program's windows exist: a failure then shows nothing and
    // schedules no recovery.
    explicit UsbLink(FtdiLink& driver);
    void setHost(UsbLinkPort* host) { host_ = host; }

    // The wrappers. Each returns the driver status (the read and write: the byte count) and
    // reports a failure under the call name in quotes.
    FtStatusCode GetFTDeviceCount();                 // "GetFTDeviceCount"
    FtStatusCode GetFTSerialNumber(uint32_t index);  // never reported
    FtStatusCode Open_USB_Device_By_Serial_Number(std::string_view serial);
    FtStatusCode CloseFTDevice();                           // "FT_Close"
    FtStatusCode ResetFTDevice();                           // "FT_ResetDevice"
    FtStatusCode PurgeFTTx();                               // "FT_Purge TX"
    FtStatusCode GetFTQueueStatus();                        // "FT_GetQueueStatus"
    std::size_t WriteFTBuffer(std::size_t count);           // "FT_Write"
    std::size_t ReadFTBuffer(std::size_t count);            // "FT_Read"
    FtStatusCode SetFTBitMode(uint8_t mask, uint8_t mode);  // "FT_SetBitMode"
    FtStatusCode GetFTBitMode();                            // "FT_GetBitMode"
    FtStatusCode SetFTLatencyTimer(uint8_t milliseconds);   // "FT_SetLatencyTimer"
    FtStatusCode SetFTResetPipeRetryCount(uint32_t count);  // "FT_SetResetPipeRetryCount"
    FtStatusCode SetFTUSBParameters(uint32_t inSize, uint32_t outSize);  // "FT_SetUSBParameters"

    // Shows "<call><reason>" and schedules the recovery (see above). Does nothing while
    // reporting is off, for status Ok, or while a failure is already being handled.
    void ReportD2xxError(std::string_view call, FtStatusCode status);

    // The recovery, run from the event loop after a reported failure outside a detection.
    // Set by the program (re-detect or close).
    std::function<void()> onRecovery;

    // A failure is being handled: calls are refused until the recovery starts (or, within a
    // detection, until the detection ends).
    bool faulted() const { return faultStatus_ != FtStatusCode::Ok; }
    FtStatusCode faultStatus() const { return faultStatus_; }

    // Counts the devices without reporting a failure (for the recovery's own re-count);
    // a failure counts as no device.
    uint32_t countDevicesQuietly();
    // Closes the open device, if any, without reporting (before re-opening it).
    void closeQuietly();
    bool deviceOpen() const { return driver_.isOpen(); }

    // While a detection runs, a failure fails the detection instead of scheduling a recovery.
    class DetectionScope {
      public:
        explicit DetectionScope(UsbLink& link);
        ~DetectionScope();
        DetectionScope(const DetectionScope&) = delete;
        DetectionScope& operator=(const DetectionScope&) = delete;

      private:
        UsbLink& link_;
    };
    bool detecting() const { return detectionDepth_ > 0; }

    std::span<uint8_t> FtReadBuffer() { return *readBuffer_; }
    std::span<uint8_t> FtWriteBuffer() { return *writeBuffer_; }

    // State of the link, as the callers read it.
    FtStatusCode FtStatus = FtStatusCode::Ok;  // status of the last write or read
    uint32_t FtQueueBytes = 0;
    uint32_t FtDeviceCount = 0;
    std::string FtSerialText;
    uint8_t FtPinState = 0;
    uint8_t D2xxReportEnabled = 1;

  private:
    FtStatusCode checked(std::string_view call, FtStatusCode status);
    void recover();

    FtdiLink& driver_;
    UsbLinkPort* host_ = nullptr;
    std::unique_ptr<std::array<uint8_t, kBufferSize>> readBuffer_;
    std::unique_ptr<std::array<uint8_t, kBufferSize>> writeBuffer_;
    FtStatusCode faultStatus_ = FtStatusCode::Ok;
    int detectionDepth_ = 0;
};

}  // namespace vaskoria

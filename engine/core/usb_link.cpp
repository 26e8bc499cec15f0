/*
 * Wraps the driver calls on one USB device so that a failure stops everything after it. A wrapper
 * first refuses if a fault is latched, then calls the driver and leaves its result in a public
 * field or a shared buffer, which the next such call overwrites. A failure reported through a host
 * sets the latch; outside a detection the posted recover clears it, within one the end of the
 * outermost DetectionScope does. countDevicesQuietly and closeQuietly bypass both the latch and
 * the reporting.
 */
#include "engine/core/usb_link.h"

#include <algorithm>

namespace vaskoria {

UsbLink::UsbLink(FtdiLink& driver, UsbLinkPort& host) : UsbLink(driver) {
    host_ = &host;
}

UsbLink::UsbLink(FtdiLink& driver)
    : driver_(driver),
      readBuffer_(std::make_unique<std::array<uint8_t, kBufferSize>>()),
      writeBuffer_(std::make_unique<std::array<uint8_t, kBufferSize>>()) {}

// Hands the status back unchanged, so the caller sees the failure even when the report is
// suppressed.
FtStatusCode UsbLink::checked(std::string_view call, FtStatusCode status) {
    if (status != FtStatusCode::Ok) ReportD2xxError(call, status);
    return status;
}

FtStatusCode UsbLink::GetFTDeviceCount() {
    if (faulted()) return faultStatus_;
    uint32_t count = 0;
    const auto status = driver_.deviceCount(count);
    // Stored only on success: after a failure FtDeviceCount still holds the previous count, so
    // check the status first.
    if (status == FtStatusCode::Ok) FtDeviceCount = count;
    return checked("GetFTDeviceCount", status);
}

FtStatusCode UsbLink::GetFTSerialNumber(uint32_t index) {
    if (faulted()) return faultStatus_;
    std::string serial;
    const auto status = driver_.serialNumber(index, serial);
    // The status skips checked, so one unreadable device does not latch a fault and a loop over
    // the indexes can go on to the next.
    if (status == FtStatusCode::Ok) FtSerialText = serial.substr(0, kFtSerialMaxLength);
    return status;
}

FtStatusCode UsbLink::Open_USB_Device_By_Serial_Number(std::string_view serial) {
    if (faulted()) return faultStatus_;
    return checked("Open_USB_Device_By_Serial_Number",
                   driver_.openBySerial(serial.substr(0, kFtSerialMaxLength)));
}

FtStatusCode UsbLink::CloseFTDevice() {
    if (faulted()) return faultStatus_;
    return checked("FT_Close", driver_.close());
}

FtStatusCode UsbLink::ResetFTDevice() {
    if (faulted()) return faultStatus_;
    return checked("FT_ResetDevice", driver_.reset());
}

FtStatusCode UsbLink::PurgeFTTx() {
    if (faulted()) return faultStatus_;
    return checked("FT_Purge TX", driver_.purge(kFtPurgeTx));
}

FtStatusCode UsbLink::GetFTQueueStatus() {
    if (faulted()) return faultStatus_;
    uint32_t bytes = 0;
    const auto status = driver_.queueStatus(bytes);
    // Zeroed on failure, so a stale count never promises bytes to read.
    FtQueueBytes = status == FtStatusCode::Ok ? bytes : 0;
    return checked("FT_GetQueueStatus", status);
}

std::size_t UsbLink::WriteFTBuffer(std::size_t count) {
    if (faulted()) {
        FtStatus = faultStatus_;
        return 0;
    }
    std::size_t written = 0;
    // A count above the buffer is cut, not refused: 40000 sends at most 32768, so callers must
    // compare the returned count with what they asked for.
    FtStatus = driver_.write(FtWriteBuffer().first(std::min(count, kBufferSize)), written);
    checked("FT_Write", FtStatus);
    return written;
}

std::size_t UsbLink::ReadFTBuffer(std::size_t count) {
    if (faulted()) {
        FtStatus = faultStatus_;
        return 0;
    }
    std::size_t got = 0;
    // Fewer bytes than asked for is not an error here if the driver says Ok; the caller has to
    // compare the count as well as FtStatus.
    FtStatus = driver_.read(FtReadBuffer().first(std::min(count, kBufferSize)), kReadLimit, got);
    checked("FT_Read", FtStatus);
    return got;
}

FtStatusCode UsbLink::SetFTBitMode(uint8_t mask, uint8_t mode) {
    if (faulted()) return faultStatus_;
    return checked("FT_SetBitMode", driver_.setBitMode(mask, mode));
}

FtStatusCode UsbLink::GetFTBitMode() {
    if (faulted()) return faultStatus_;
    uint8_t pins = 0;
    const auto status = driver_.getBitMode(pins);
    if (status == FtStatusCode::Ok) FtPinState = pins;
    return checked("FT_GetBitMode", status);
}

FtStatusCode UsbLink::SetFTLatencyTimer(uint8_t milliseconds) {
    if (faulted()) return faultStatus_;
    return checked("FT_SetLatencyTimer", driver_.setLatencyTimer(milliseconds));
}

FtStatusCode UsbLink::SetFTResetPipeRetryCount(uint32_t count) {
    if (faulted()) return faultStatus_;
    return checked("FT_SetResetPipeRetryCount", driver_.setResetPipeRetryCount(count));
}

FtStatusCode UsbLink::SetFTUSBParameters(uint32_t inSize, uint32_t outSize) {
    if (faulted()) return faultStatus_;
    return checked("FT_SetUSBParameters", driver_.setUsbParameters(inSize, outSize));
}

void UsbLink::ReportD2xxError(std::string_view call, FtStatusCode status) {
    // With reporting off or no host, the failure is not latched either: later calls still reach
    // the driver.
    if (D2xxReportEnabled == 0 || status == FtStatusCode::Ok || faulted()) return;
    // Latch first: whatever the error box lets run meanwhile is refused, not reported again.
    if (!host_) return;
    faultStatus_ = status;
    host_->showLinkError(std::string(call) + ftStatusText(status));
    if (!detecting()) host_->postToEventLoop([this] { recover(); });
}

void UsbLink::recover() {
    // Cleared before the callback, whose own wrapper calls would otherwise be refused.
    faultStatus_ = FtStatusCode::Ok;
    if (onRecovery) onRecovery();
}

uint32_t UsbLink::countDevicesQuietly() {
    uint32_t count = 0;
    if (driver_.deviceCount(count) != FtStatusCode::Ok) return 0;
    FtDeviceCount = count;
    return count;
}

void UsbLink::closeQuietly() {
    if (driver_.isOpen()) driver_.close();
}

UsbLink::DetectionScope::DetectionScope(UsbLink& link) : link_(link) {
    ++link_.detectionDepth_;
}

// Scopes may nest; only the outermost one, taking the depth from 1 to 0, clears the latch.
UsbLink::DetectionScope::~DetectionScope() {
    // The detection has dealt with its failure (it failed); the link takes calls again.
    if (--link_.detectionDepth_ == 0) link_.faultStatus_ = FtStatusCode::Ok;
}

}  // namespace vaskoria

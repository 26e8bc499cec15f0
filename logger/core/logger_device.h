#pragma once
// The recorder as the logger uses it. `LoggerDevice` is the strategy the engine holds; the HID
// back-end finds recorders on a HidBus, keeps the first one open and re-finds it after a plug
// change; the demo back-end has no device and sends nothing.

#include <memory>
#include <string>
#include <vector>

#include "logger/core/logger_reports.h"
#include "platform/core/hid_device.h"

namespace vaskoria::logger {

class LoggerDevice {
  public:
    virtual ~LoggerDevice() = default;
    // A recorder is open.
    virtual bool present() const = 0;
    // Sends an output report; false when it could not be handed over.
    virtual bool send(const OutputReport& report) = 0;
    // The oldest input report not yet taken; false when none waits.
    virtual bool takeReport(std::vector<uint8_t>& report) = 0;
    // Drops every report received so far.
    virtual void drain() = 0;
    // The open recorder was unplugged, or refused a write since it was opened.
    virtual bool lost() const = 0;
    virtual bool writeFailed() const = 0;
    // Looks for recorders again (plug change); true when the device list changed.
    virtual bool rescan() = 0;
    // Three lines per recorder found: vendor string, product string, "Device VID=.. PID=..".
    virtual std::vector<std::string> listing() const = 0;
};

class HidLoggerDevice final : public LoggerDevice {
  public:
    explicit HidLoggerDevice(HidBus& bus) : bus_(bus) {}

    bool present() const override { return device_ != nullptr; }
    bool send(const OutputReport& report) override;
    bool takeReport(std::vector<uint8_t>& report) override;
    void drain() override;
    bool lost() const override { return device_ && device_->lost(); }
    bool writeFailed() const override { return device_ && device_->writeFailed(); }
    bool rescan() override;
    std::vector<std::string> listing() const override;

  private:
    HidBus& bus_;
    std::vector<HidDeviceInfo> found_;
    std::unique_ptr<HidDevice> device_;
};

class NoLoggerDevice final : public LoggerDevice {
  public:
    bool present() const override { return false; }
    bool send(const OutputReport&) override { return false; }
    bool takeReport(std::vector<uint8_t>&) override { return false; }
    void drain() override {}
    bool lost() const override { return false; }
    bool writeFailed() const override { return false; }
    bool rescan() override { return false; }
    std::vector<std::string> listing() const override { return {}; }
};

}  // namespace vaskoria::logger

#pragma once
// The DQU7700's device family: the USB link over the program's FtdiLink, the USB device and
// its command stream, the close through the command stream and the link, and the
// calibration's device side over the command stream.

#include "engine/core/scope_back_end.h"
#include "engine/core/usb_link.h"
#include "engine/core/usb_scope_device.h"

namespace vaskoria {

class FtdiLink;

class UsbScopeBackEnd final : public ScopeBackEnd, private UsbLinkPort {
  public:
    UsbScopeBackEnd(ScopeState& state, EventPump& pump, FtdiLink& link,
                    const ModelProfile& profile);
    ~UsbScopeBackEnd() override;

    ScopeDevice& instrument() override { return device_; }
    std::unique_ptr<CalibrationDevicePort> makeCalibrationDevice(
        const CalibrationContext& context) override;
    void powerOff() override { device_.commands().Power_on_off(); }
    void sendPowerDownWord() override { device_.commands().Set730(); }
    void closeLink() override { link_.CloseFTDevice(); }
    void connectWindow(ScopeDeviceWindowPort* window) override;

    UsbLink& link() { return link_; }
    CommandStream& commands() { return device_.commands(); }

  private:
    void showLinkError(const std::string& message) override;
    void postToEventLoop(std::function<void()> task) override;

    UsbLink link_;
    UsbScopeDevice device_;
    ScopeDeviceWindowPort* window_ = nullptr;
};

// The maker of the DQU7700's family for ScopeCore, over the program's driver link, for the
// model `profile` (its ranges' relay bytes).
ScopeBackEndMaker usbScopeBackEnd(FtdiLink& link, const ModelProfile& profile);

}  // namespace vaskoria

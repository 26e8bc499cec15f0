/*
 * Ties the USB link and the scope device to whichever window is connected. Link errors and posted
 * tasks are forwarded to that window, and recovery releases its run and single buttons before
 * detecting again.
 */
#include "engine/core/usb_back_end.h"

#include "engine/core/calibration.h"

namespace vaskoria {

UsbScopeBackEnd::UsbScopeBackEnd(ScopeState& state, EventPump& pump, FtdiLink& link,
                                 const ModelProfile& profile)
    : ScopeBackEnd(state), link_(link), device_(state, link_, pump, profile) {}

UsbScopeBackEnd::~UsbScopeBackEnd() {
    // The link is held by reference and can outlive this object, so its host pointer and callback
    // are cleared first.
    connectWindow(nullptr);
}

std::unique_ptr<CalibrationDevicePort> UsbScopeBackEnd::makeCalibrationDevice(
    const CalibrationContext& context) {
    return std::make_unique<EngineCalibrationDevice>(
        context.state, device_.commands(), context.acquisition, context.buffers, context.panel);
}

void UsbScopeBackEnd::connectWindow(ScopeDeviceWindowPort* window) {
    window_ = window;
    if (!window) {
        link_.setHost(nullptr);
        link_.onRecovery = nullptr;
        device_.commands().releaseRunAndSingle = nullptr;
        return;
    }
    link_.setHost(this);
    // The callbacks capture the raw window pointer, so the window must stay valid until
    // connectWindow replaces or clears them.
    link_.onRecovery = [window] {
        window->releaseRunAndSingle();
        window->redetect();
    };
    device_.commands().releaseRunAndSingle = [window] { window->releaseRunAndSingle(); };
}

void UsbScopeBackEnd::showLinkError(const std::string& message) {
    if (window_) window_->showLinkError(message);
}

void UsbScopeBackEnd::postToEventLoop(std::function<void()> task) {
    // With no window connected the task is dropped, not queued.
    if (window_) window_->postToEventLoop(std::move(task));
}

ScopeBackEndMaker usbScopeBackEnd(FtdiLink& link, const ModelProfile& profile) {
    return [&link, &profile](ScopeState& state, EventPump& pump) -> std::unique_ptr<ScopeBackEnd> {
        return std::make_unique<UsbScopeBackEnd>(state, pump, link, profile);
    };
}

}  // namespace vaskoria

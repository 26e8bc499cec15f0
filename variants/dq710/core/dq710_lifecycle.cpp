#include "variants/dq710/core/dq710_lifecycle.h"

#include "engine/core/hardware_setup.h"
#include "engine/core/scope_state.h"
#include "platform/parport/ppdev_parallel_port.h"
#include "variants/dq710/core/dq710_device.h"
#include "variants/dq710/core/dq710_profile.h"

namespace vaskoria {

namespace {
constexpr uint8_t kIdleData = 0xFF;
// The start's demo-mode message stands at the main window's left + this.
constexpr int kDq710DemoMessageDx = 163;
}  // namespace

std::optional<std::string> PpdevDq710Connection::open(ScopeState& state) {
    port_.close();
    if (state.flags.DemoMode) return std::nullopt;
    const auto base = static_cast<uint16_t>(state.flags.LptCustomAddress & 0xFFFF);
    if (!port_.open(base)) return port_.error() + ".";
    return std::nullopt;
}

ParallelPort* PpdevDq710Connection::port() {
    return port_.isOpen() ? &port_ : nullptr;
}

Dq710Lifecycle::Dq710Lifecycle(ScopeState& state, Dq710ConnectionPort& connection,
                               Dq710Device& device, Dq710Model model)
    : state_(state), connection_(connection), device_(device), model_(model) {}

bool Dq710Lifecycle::openPort(InstrumentStartWindowPort& window) {
    const auto error = connection_.open(state_);
    state_.lifecycle.PortDriverError = error ? 1 : 0;
    ParallelPort* port = connection_.port();
    device_.setPort(port);
    if (error && !state_.flags.DemoMode) {
        window.showError(kDq710LoadErrorCaption, *error);
        state_.flags.DemoMode = 1;
        window.makeDemoSignals();
        return false;
    }
    if (!port) return false;
    // The data register idles high from the start.
    port->writeData(kIdleData);
    return !state_.flags.DemoMode;
}

bool Dq710Lifecycle::check(InstrumentStartWindowPort& window) {
    window.showChecking(true);
    const bool found = device_.hardwareCheck();
    window.showChecking(false);
    return found;
}

void Dq710Lifecycle::presenceTest(InstrumentStartWindowPort& window) {
    const bool found = check(window) || check(window);
    // The autoset and the close look at these, as after a shared detection.
    state_.lifecycle.DeviceMissing = found ? 0 : 1;
    state_.lifecycle.UsbConfigured = found ? 1 : 0;
    if (!found) window.showNoHardwareResponse();
    if (found && state_.flags.HWdialog) {
        if (state_.flags.ExtendCalTime && dq710Traits(model_).extendedCalibrationTime) {
            // A newly installed instrument is given time first: the wait window's close
            // calibrates and clears the request.
            window.extendedCalibrationWait();
        } else {
            window.calibrate();
            state_.lifecycle.RecPositionsStale = 1;
            state_.flags.HWdialog = 0;
        }
    }
    window.pressStartRanges();
}

void Dq710Lifecycle::start(InstrumentStartWindowPort& window) {
    if (!device_.anyDeviceAttached() && !openPort(window)) {
        // A port that cannot be had ("Load Error ") leaves the program in demo mode: it says so
        // as a start in demo mode does.
        if (state_.lifecycle.PortDriverError && state_.flags.DemoMode && !state_.flags.HideScope)
            window.showInformation(kDemoModeChosenMessage, kDq710DemoMessageDx, kMessageDy);
        return;
    }
    presenceTest(window);
}

void Dq710Lifecycle::afterHardwareSetup(InstrumentStartWindowPort& window) {
    if (!openPort(window)) {
        // The port at the chosen address cannot be had: demo mode, as if it had been chosen.
        if (state_.lifecycle.PortDriverError && state_.flags.DemoMode) {
            window.showInformation(kDemoModeChosenMessage, kDemoModeChosenDx, kMessageDy);
            state_.lifecycle.RecPositionsStale = 1;
        }
        return;
    }
    state_.flags.HWdialog = 1;
    presenceTest(window);
}

}  // namespace vaskoria

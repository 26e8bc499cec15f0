#include "variants/dq710/core/dq710_lifecycle.h"

#include "engine/core/scope_state.h"
#include "platform/parport/ppdev_parallel_port.h"
#include "variants/dq710/core/dq710_calibration.h"
#include "variants/dq710/core/dq710_device.h"
#include "variants/dq710/core/dq710_panel.h"

namespace vaskoria {

namespace {
constexpr uint8_t kIdleData = 0xFF;
}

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

Dq710Lifecycle::Dq710Lifecycle(ScopeState& state, Dq710Model model, Dq710ConnectionPort& connection,
                               Dq710Device& device, Dq710Calibration& calibration,
                               Dq710LifecycleWindowPort& window)
    : state_(state),
      model_(model),
      connection_(connection),
      device_(device),
      calibration_(calibration),
      window_(window) {}

void Dq710Lifecycle::openPort() {
    const auto error = connection_.open(state_);
    openError_ = error.value_or("");
    state_.lifecycle.PortDriverError = error ? 1 : 0;
    ParallelPort* port = connection_.port();
    device_.setPort(port);
    // The data register idles high from the start.
    if (port) port->writeData(kIdleData);
}

bool Dq710Lifecycle::driverCheck() {
    if (state_.flags.DemoMode || !state_.lifecycle.PortDriverError) return false;
    window_.loadError(openError_);
    state_.flags.DemoMode = 1;
    return true;
}

bool Dq710Lifecycle::check() {
    window_.checkingPanel(true);
    const bool found = device_.hardwareCheck();
    window_.checkingPanel(false);
    if (found && state_.flags.HWdialog) {
        calibration_.run();
        calibrated_ = true;
        state_.flags.HWdialog = 0;
    }
    // "1ms" down, also after a check that found nothing.
    applyDq710TimeBase(state_, model_, Dq710TimeBaseId::T1ms);
    device_.sendControlWords();
    window_.showPanel();
    return found;
}

void Dq710Lifecycle::connect() {
    if (!check() && !check()) window_.noHardwareResponse();
}

void Dq710Lifecycle::startDevice(bool previousRunOpen) {
    driverCheck();
    if (state_.flags.DemoMode) return;
    if (previousRunOpen && !window_.ask(kDq710OtherCopyQuestion)) {
        // The instrument and the settings may be the other copy's: this one leaves both.
        refused_ = true;
        window_.closeMainWindow();
        return;
    }
    connect();
}

void Dq710Lifecycle::calibrateAndExit() {
    if (!state_.flags.DemoMode) {
        state_.flags.HWdialog = 1;
        connect();
    }
    window_.closeMainWindow();
}

void Dq710Lifecycle::afterHardwareSetup() {
    openPort();
    driverCheck();
    if (state_.flags.DemoMode) return;
    state_.flags.HWdialog = 1;
    connect();
}

}  // namespace vaskoria

#include "variants/dq730/core/dq730_lifecycle.h"

#include "engine/core/scope_state.h"
#include "platform/parport/ppdev_parallel_port.h"
#include "variants/dq730/core/dq730_calibration.h"
#include "variants/dq730/core/dq730_panel.h"
#include "variants/dq730/core/dq730_port_setup.h"
#include "variants/dq730/core/dq730_scope_device.h"

namespace vaskoria {

namespace {
constexpr uint8_t kCode5V = 11;
}

std::optional<std::string> PpdevDq730Connection::open(ScopeState& state) {
    return openDq730Port(port_, state);
}

bool PpdevDq730Connection::isOpen() const {
    return port_.isOpen();
}

Dq730Lifecycle::Dq730Lifecycle(ScopeState& state, Dq730ConnectionPort& port,
                               Dq730ScopeDevice& device, Dq730Calibration& calibration,
                               Dq730LifecycleWindowPort& window)
    : state_(state), port_(port), device_(device), calibration_(calibration), window_(window) {}

void Dq730Lifecycle::openPort() {
    openError_ = port_.open(state_).value_or("");
}

bool Dq730Lifecycle::presence() {
    window_.checkingPanel(true);
    const bool found = device_.presenceTest();
    window_.checkingPanel(false);
    return found;
}

void Dq730Lifecycle::connect() {
    // The presence test, once more when it fails; the first-run calibration belongs to the
    // test that found the instrument.
    bool found = presence();
    if (!found) found = presence();
    if (!found) window_.noHardwareResponse();
    if (found && state_.flags.HWdialog) {
        if (state_.flags.ExtendCalTime) {
            applyDq730TimeBase(state_, TimeBaseId::T1ms);
            device_.sendSettings();
            window_.extendedCalibrationWait();
        } else {
            calibration_.run();
            state_.flags.HWdialog = 0;
        }
    }
    // "5V" on both channels and "1ms", also after a failed test.
    applyDq730Range(state_, 1, kCode5V);
    applyDq730Range(state_, 2, kCode5V);
    applyDq730TimeBase(state_, TimeBaseId::T1ms);
    if (found) device_.sendSettings();
}

void Dq730Lifecycle::startDevice(bool previousRunOpen) {
    if (const auto message = dq730DriverCheck(state_, openError_)) window_.loadError(*message);
    if (state_.flags.DemoMode) return;
    if (previousRunOpen && !window_.ask(kDq730OtherCopyQuestion)) {
        // The instrument and the settings may be the other copy's: this one leaves both.
        refused_ = true;
        window_.closeMainWindow();
        return;
    }
    connect();
}

void Dq730Lifecycle::calibrateAndExit() {
    if (!state_.flags.DemoMode) {
        state_.flags.HWdialog = 1;
        connect();
    }
    window_.closeMainWindow();
}

void Dq730Lifecycle::afterHardwareSetup() {
    openPort();
    if (const auto message = dq730DriverCheck(state_, openError_)) window_.loadError(*message);
    if (state_.flags.DemoMode) return;
    state_.flags.HWdialog = 1;
    connect();
}

void Dq730Lifecycle::close() {
    if (refused_ || state_.flags.DemoMode || !port_.isOpen()) return;
    state_.lifecycle.ShutdownStage = 1;
    device_.powerDown();
}

}  // namespace vaskoria

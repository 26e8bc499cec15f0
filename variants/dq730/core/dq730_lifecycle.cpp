#include "variants/dq730/core/dq730_lifecycle.h"

#include "engine/core/hardware_setup.h"
#include "engine/core/scope_state.h"
#include "platform/parport/ppdev_parallel_port.h"
#include "variants/dq730/core/dq730_port_setup.h"
#include "variants/dq730/core/dq730_scope_device.h"

namespace vaskoria {

std::optional<std::string> PpdevDq730Connection::open(ScopeState& state) {
    return openDq730Port(port_, state);
}

bool PpdevDq730Connection::isOpen() const {
    return port_.isOpen();
}

Dq730Lifecycle::Dq730Lifecycle(ScopeState& state, Dq730ConnectionPort& port,
                               Dq730ScopeDevice& device)
    : state_(state), port_(port), device_(device) {}

bool Dq730Lifecycle::openPort(InstrumentStartWindowPort& window) {
    const auto error = port_.open(state_);
    if (error) state_.lifecycle.PortDriverError = 1;
    if (const auto message = dq730DriverCheck(state_, error.value_or(""))) {
        window.showError(kDq730LoadErrorCaption, *message);
        window.makeDemoSignals();
        return false;
    }
    return !state_.flags.DemoMode;
}

bool Dq730Lifecycle::presence(InstrumentStartWindowPort& window) {
    window.showChecking(true);
    const bool found = device_.presenceTest();
    window.showChecking(false);
    return found;
}

void Dq730Lifecycle::presenceTest(InstrumentStartWindowPort& window) {
    // The presence test, once more when it fails; the first-run calibration belongs to the
    // test that found the instrument.
    bool found = presence(window);
    if (!found) found = presence(window);
    state_.lifecycle.DeviceMissing = found ? 0 : 1;
    if (!found) window.showNoHardwareResponse();
    if (found && state_.flags.HWdialog) {
        if (state_.flags.ExtendCalTime) {
            window.extendedCalibrationWait();
        } else {
            window.calibrate();
            state_.lifecycle.RecPositionsStale = 1;
            state_.flags.HWdialog = 0;
        }
    }
    // "5V" on both channels and "1ms", also after a failed test.
    window.pressStartRanges();
}

void Dq730Lifecycle::start(InstrumentStartWindowPort& window) {
    if (!port_.isOpen() && !openPort(window)) {
        // The start runs on in demo mode, and says so as a start in demo mode does.
        window.showInformation(kDq730DemoModeMessage, kDq730DemoModeMessageDx, kMessageDy);
        return;
    }
    presenceTest(window);
}

void Dq730Lifecycle::afterHardwareSetup(InstrumentStartWindowPort& window) {
    // The address may have changed: the port again, then a new calibration. A port that cannot
    // be had leaves demo mode chosen, as "None = Demo mode" does.
    if (!openPort(window)) {
        window.showInformation(kDemoModeChosenMessage, kDq730DemoChosenMessageDx, kMessageDy);
        state_.lifecycle.RecPositionsStale = 1;
        return;
    }
    state_.flags.HWdialog = 1;
    presenceTest(window);
}

}  // namespace vaskoria

#include "engine/core/scope_device.h"

#include "engine/core/command_stream.h"
#include "engine/core/scope_state.h"

namespace vaskoria {

bool DemoScopeDevice::sendControlWords() {
    composeControlWords(controlInputs(state_), state_.commandStream, {});  // no relays
    return true;
}

bool DemoScopeDevice::sendSettings() {
    // The words end with bit 15 high, as after the instrument's settings sequence.
    state_.commandStream.ControlBit15 = 1;
    return sendControlWords();
}

bool DemoScopeDevice::rearm() {
    state_.commandStream.StartBit = 1;
    return sendControlWords();
}

bool DemoScopeDevice::resetPulse() {
    return rearm();
}

ScopeDevice& SelectedScopeDevice::current() const {
    return state_.flags.DemoMode ? demo_ : instrument_;
}

}  // namespace vaskoria

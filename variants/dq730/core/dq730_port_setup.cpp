/*
 * Opens the oscilloscope's parallel port and turns a failed opening into demo mode;
 * PortDriverError carries the failure from the first function to the second.
 */
#include "variants/dq730/core/dq730_port_setup.h"

#include "engine/core/scope_state.h"
#include "platform/parport/ppdev_parallel_port.h"

namespace vaskoria {

std::optional<std::string> openDq730Port(PpdevParallelPort& port, ScopeState& state) {
    // Closed ahead of the demo mode check, so a change to demo mode also gives up the port.
    port.close();
    state.lifecycle.PortDriverError = 0;
    if (state.flags.DemoMode) return std::nullopt;
    // Only the low 16 bits count: 0x10378 would open 0x378.
    const auto base = static_cast<uint16_t>(state.flags.LptCustomAddress & 0xFFFF);
    if (port.open(base)) return std::nullopt;
    state.lifecycle.PortDriverError = 1;
    // The port's own words name the device node and the reason.
    return port.error() + ".";
}

std::optional<std::string> dq730DriverCheck(ScopeState& state, const std::string& openError) {
    if (state.flags.DemoMode || !state.lifecycle.PortDriverError) return std::nullopt;
    state.flags.DemoMode = 1;
    return openError;
}

}  // namespace vaskoria

/*
 * Puts the generator panel on the oscilloscope's parallel port by forwarding register accesses
 * only while the connection is open, and by installing a maker in the main window that builds the
 * generator device on this gated port.
 */
#include "variants/dq730/ui/dq730_lpt_generator.h"

#include <memory>

#include "scope/core/scope_core.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"
#include "variants/dq730/core/dq730_lifecycle.h"
#include "variants/lptgen/core/lpt_generator_device.h"

namespace vaskoria {

void Dq730GeneratorPort::writeData(uint8_t value) {
    if (connection_.isOpen()) port_.writeData(value);
}

uint8_t Dq730GeneratorPort::readStatus() {
    return connection_.isOpen() ? port_.readStatus() : 0;
}

// A closed port reads as 0, and the write that ends a read-modify-write is dropped too.
uint8_t Dq730GeneratorPort::readControl() {
    return connection_.isOpen() ? port_.readControl() : 0;
}

void Dq730GeneratorPort::writeControl(uint8_t value) {
    if (connection_.isOpen()) port_.writeControl(value);
}

void useDq730LptGenerator(ScopeCore& core, ScopeWindows& windows, Dq730GeneratorPort& port) {
    if (windows.Form1 == nullptr) return;
    // The maker keeps references to core and port, so both must live as long as it can be called.
    windows.Form1->setGeneratorDeviceMaker(
        [&core, &port](GeneratorState& generator, const GeneratorScopePort&, EventPump&) {
            return std::make_unique<LptGeneratorDevice>(
                generator, port, core.state().lifecycle.PortDriverError, &core.measurer());
        });
}

}  // namespace vaskoria

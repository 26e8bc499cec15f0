/*
 * Lets the generator use the port held by the oscilloscope's connection. The connection is asked
 * for the port at each access and the pointer is not kept, so a port opened or closed in between
 * is noticed. Without one, reads give 0.
 */
#include "variants/dq710/ui/dq710_lpt_generator.h"

#include <memory>

#include "scope/core/scope_core.h"
#include "variants/dq710/core/dq710_lifecycle.h"
#include "variants/lptgen/core/lpt_generator_device.h"

namespace vaskoria {

void Dq710GeneratorPort::writeData(uint8_t value) {
    if (ParallelPort* port = connection_.port()) port->writeData(value);
}

uint8_t Dq710GeneratorPort::readStatus() {
    ParallelPort* port = connection_.port();
    return port ? port->readStatus() : 0;
}

uint8_t Dq710GeneratorPort::readControl() {
    ParallelPort* port = connection_.port();
    return port ? port->readControl() : 0;
}

void Dq710GeneratorPort::writeControl(uint8_t value) {
    if (ParallelPort* port = connection_.port()) port->writeControl(value);
}

GeneratorDeviceMaker dq710LptGeneratorMaker(ScopeCore& core, Dq710GeneratorPort& port) {
    // The maker keeps references to both objects and ignores the scope port and event pump it is
    // handed.
    return [&core, &port](GeneratorState& generator, const GeneratorScopePort&, EventPump&) {
        return std::make_unique<LptGeneratorDevice>(
            generator, port, core.state().lifecycle.PortDriverError, &core.measurer());
    };
}

}  // namespace vaskoria

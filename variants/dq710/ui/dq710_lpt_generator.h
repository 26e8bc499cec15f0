#pragma once
// The DQ710 and M4460 builds' generator panel: the parallel-port generators (DG71, M4419) on
// the oscilloscope's own port. Both instruments share the port's registers on the GUI thread:
// the oscilloscope frames its transactions with control bit 1, the generator its transfers
// with control bits 0 and 3, each keeping the other's bits as read, and neither pumps events
// inside a transaction, so the two never interleave.
//
// The port is opened by the oscilloscope side (when it first looks for the instrument, never in
// demo mode): the generator's accesses pass only while it is open and are dropped otherwise
// (the generator answers nothing; the next apply repeats the writes).

#include "generator/ui/generator_panel_host.h"
#include "platform/core/parallel_port.h"

namespace vaskoria {

class Dq710ConnectionPort;
class ScopeCore;

class Dq710GeneratorPort final : public ParallelPort {
  public:
    explicit Dq710GeneratorPort(Dq710ConnectionPort& connection) : connection_(connection) {}

    void writeData(uint8_t value) override;
    uint8_t readStatus() override;
    uint8_t readControl() override;
    void writeControl(uint8_t value) override;

  private:
    Dq710ConnectionPort& connection_;
};

// The panel's device: the parallel-port generator on `port`. `core` and `port` must outlive
// the program's windows.
GeneratorDeviceMaker dq710LptGeneratorMaker(ScopeCore& core, Dq710GeneratorPort& port);

}  // namespace vaskoria

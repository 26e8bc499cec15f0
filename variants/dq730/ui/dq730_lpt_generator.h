#pragma once
// The DQ730 build's generator panel: the parallel-port generators (DG71, M4419) on the
// oscilloscope's own port. Both instruments share the port's registers on the GUI thread: the
// oscilloscope frames its transactions with control bit 1, the generator its transfers with
// control bits 0 and 3, each keeping the other's bits as read, and neither pumps events inside
// a transaction, so the two never interleave.
//
// The port is opened by the oscilloscope side (at its first look for the instrument, never in
// demo mode, again after the hardware setup): the generator's accesses pass only while it is
// open, and are dropped otherwise (the generator answers nothing, so nothing is lost but the
// writes themselves, which the next apply repeats).

#include "platform/core/parallel_port.h"

namespace vaskoria {

class Dq730ConnectionPort;
class ScopeCore;
struct ScopeWindows;

class Dq730GeneratorPort final : public ParallelPort {
  public:
    Dq730GeneratorPort(ParallelPort& port, const Dq730ConnectionPort& connection)
        : port_(port), connection_(connection) {}

    void writeData(uint8_t value) override;
    uint8_t readStatus() override;
    uint8_t readControl() override;
    void writeControl(uint8_t value) override;

  private:
    ParallelPort& port_;
    const Dq730ConnectionPort& connection_;
};

// Makes the program's generator panel the parallel-port generators' on `port`, with the
// circuit analyser of the DQ730 build. `port` must outlive the windows.
void useDq730LptGenerator(ScopeCore& core, ScopeWindows& windows, Dq730GeneratorPort& port);

}  // namespace vaskoria

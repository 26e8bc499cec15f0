#pragma once
// Two instruments on one parallel port, as on the real cable: every write reaches both, the
// status lines are the oscilloscope's (the generator drives none) and the control lines are one
// register that both see. Each instrument frames its transactions with its own control bit
// (the DQ730 with bit 1, the parallel-port generator with bit 3); an access made while both
// frames are open, or a control write that moves both frame bits, means the two transactions
// interleaved, and is counted. The generator is shown the control lines without the scope's
// frame bit: it checks that its host keeps the other lines as they were, and only the scope
// may move that one.

#include <cstdint>

#include "platform/core/parallel_port.h"

namespace vaskoria::testing {

class ParallelPortBus final : public ParallelPort {
  public:
    ParallelPortBus(ParallelPort& scope, uint8_t scopeFrameBit, ParallelPort& generator,
                    uint8_t generatorFrameBit)
        : scope_(scope),
          generator_(generator),
          scopeBit_(scopeFrameBit),
          generatorBit_(generatorFrameBit) {}

    void writeData(uint8_t value) override {
        count();
        scope_.writeData(value);
        generator_.writeData(value);
    }
    uint8_t readStatus() override {
        count();
        generator_.readStatus();
        return scope_.readStatus();
    }
    uint8_t readControl() override { return control_; }
    void writeControl(uint8_t value) override {
        value &= kLptControlLines;
        const uint8_t moved = control_ ^ value;
        interleaved_ += (moved & scopeBit_) && (moved & generatorBit_);
        interleaved_ += both();
        control_ = value;
        count();
        scope_.writeControl(value);
        generator_.writeControl(value & ~scopeBit_);
    }

    // Accesses inside the scope's frames, inside the generator's, and inside both at once.
    uint64_t scopeAccesses() const { return scopeAccesses_; }
    uint64_t generatorAccesses() const { return generatorAccesses_; }
    uint64_t interleaved() const { return interleaved_; }

  private:
    bool both() const { return (control_ & scopeBit_) && (control_ & generatorBit_); }
    void count() {
        const bool scope = (control_ & scopeBit_) != 0;
        const bool generator = (control_ & generatorBit_) != 0;
        scopeAccesses_ += scope;
        generatorAccesses_ += generator;
        interleaved_ += scope && generator;
    }

    ParallelPort& scope_;
    ParallelPort& generator_;
    uint8_t scopeBit_;
    uint8_t generatorBit_;
    uint8_t control_ = 0;
    uint64_t scopeAccesses_ = 0;
    uint64_t generatorAccesses_ = 0;
    uint64_t interleaved_ = 0;
};

}  // namespace vaskoria::testing

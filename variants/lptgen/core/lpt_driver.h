#pragma once
// The host side of the parallel-port generator link. The generator answers nothing: the host
// shifts two 16-bit control words and the 32768-byte sample memory into it through the data
// register, clocked by control bit 0 (strobe) while control bit 3 (select-in) frames the
// transfer. The generator is clocked by the writes themselves, so the number and order of the
// writes below is the protocol.
//
// The port may be shared with a parallel-port oscilloscope: every control write keeps the
// other bits as read, so the scope's bit 1 stays as the scope left it.
//
// Nothing is written unless the gate is open: a generator is configured (HW_Gen > 0), the port
// could be opened (no PortDriverError) and the program is not in demo mode, which opens no port.
// Every routine that ends by clearing GenBusy clears it also when the gate is closed, so callers
// waiting on it never hang.

#include <cstdint>

#include "generator/core/generator_state.h"
#include "platform/core/parallel_port.h"
#include "variants/lptgen/core/lpt_generator_state.h"

namespace vaskoria {

// Data register values.
inline constexpr uint8_t kLptGenOne = 0xFF;       // a 1 bit; idle
inline constexpr uint8_t kLptGenZero = 0x7F;      // a 0 bit
inline constexpr uint8_t kLptGenStore = 0x3F;     // store the shifted sample (bit 6 low)
inline constexpr uint8_t kLptGenPadStore = 0xBF;  // store a padding entry (bit 6 low)
inline constexpr uint8_t kLptGenLatch = 0xDF;     // latch the control words (bit 5 low)
inline constexpr uint8_t kLptGenClose = 0x9F;     // end of a load (bits 5 and 6 low)

// The two control words from the state: word 0 = offset byte, run bit, table-mode bit, clock
// code, amplitude range; word 1 = start field of the memory, filter bit.
void packControlWords(const GeneratorState& state, LptGeneratorState& lpt);

class LptGeneratorDriver {
  public:
    // `portDriverError` is the scope side's flag, read at every routine.
    LptGeneratorDriver(GeneratorState& state, LptGeneratorState& lpt, ParallelPort& port,
                       const uint8_t& portDriverError);

    bool gateOpen() const;
    void setDemoMode(bool demo) { demo_ = demo; }

    // Stop sequence; clears GenBusy.
    void timer99();
    // The stop with one more clock pulse; clears GenBusy. The panel redraws its preview after.
    void Disable();
    // Both control words; clears GenBusy.
    void timer66();
    // Both control words twice (the first with the run bit off), then the whole memory; clears
    // GenBusy.
    void timer77();
    // Packs the words; sends them unless the output is off; clears GenBusy.
    void asetus();
    // The keep-alive pulse, skipped while a transfer is pending.
    void Timer6Timer();

  private:
    void readControl();  // c0, c1 from the control register
    void data(uint8_t value, int times = 1);
    void control(uint8_t value, int times = 1);
    void sendWords(uint32_t word0);
    void closeLoad(int closingWrites);

    GeneratorState& state_;
    LptGeneratorState& lpt_;
    ParallelPort& port_;
    const uint8_t& portDriverError_;
    bool demo_ = false;
    uint8_t c0_ = 0;
    uint8_t c1_ = 0;
};

}  // namespace vaskoria

#pragma once
// The parallel-port instruments (the DQ730 and DQ710 oscilloscopes, the DG71 and M4419
// generators) are driven by byte reads and writes of the port's three registers and nothing
// else: the instruments are clocked by the writes themselves, so the count and order of the
// accesses is the protocol. ParallelPort is the one seam between the program and the port; the
// real one (platform/parport) runs on the kernel's ppdev driver, tests put a recording port and
// a simulated instrument behind the same interface.
//
// One port object serves every instrument on the port: the scope back-end and the generator
// panel of a build hold the same ParallelPort. They share the control register by a read-modify-
// write convention (the generator changes only bits 0 and 3, the oscilloscopes only bit 1), and
// all of them run on the GUI thread, so their transactions never interleave.
//
// Register values are the raw bits on the port's lines, as the instruments see them. Only
// control bits 0..3 are output lines; reads of the control register answer the last value
// written there (bits 4..7 read 0), writes ignore bits 4..7.

#include <cstdint>

namespace vaskoria {

// Control register bits.
inline constexpr uint8_t kLptControlStrobe = 0x01;
inline constexpr uint8_t kLptControlAutoFeed = 0x02;
inline constexpr uint8_t kLptControlInit = 0x04;
inline constexpr uint8_t kLptControlSelectIn = 0x08;
inline constexpr uint8_t kLptControlLines = 0x0F;

// The settings' default port address (LPT1).
inline constexpr uint16_t kLptDefaultBase = 0x378;

class ParallelPort {
  public:
    virtual ~ParallelPort() = default;

    // Data register (base + 0).
    virtual void writeData(uint8_t value) = 0;
    // Status register (base + 1): the instrument's answer lines, bits 3..7.
    virtual uint8_t readStatus() = 0;
    // Control register (base + 2).
    virtual uint8_t readControl() = 0;
    virtual void writeControl(uint8_t value) = 0;
};

}  // namespace vaskoria

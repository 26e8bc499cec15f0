#pragma once
// How the DQ730's panel state becomes what is shifted into the instrument: two 16-bit control
// words (ranges, coupling, rate byte, trigger, and the reset, start, DAC-update and power-off
// bits) and five DACs, each as a frame of parallel-port accesses. Everything here is a plain
// function of its inputs: the transport (dq730_transport.h) plays the frames on the port.
//
// A frame's steps are data-register writes, the select bit (control bit 1) set or cleared by
// read-modify-write, and status reads. A pulse is the same value written several times.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/command_stream.h"

namespace vaskoria {

// DAC addresses of the DQ730 (CH1 and CH2 offsets are the reverse of the USB model's).
inline constexpr uint8_t kDq730DacTrigger = 0;     // trigger level, CH1 and CH2 sources
inline constexpr uint8_t kDq730DacTriggerExt = 1;  // trigger level, EXT source
inline constexpr uint8_t kDq730DacThreshold = 3;   // comparator of the phase measurement
inline constexpr uint8_t kDq730DacCh1Offset = 5;
inline constexpr uint8_t kDq730DacCh2Offset = 7;

// Rate byte of the start pattern and of the phase measurement's code 94.
inline constexpr uint8_t kDq730StartRate = 0x40;
inline constexpr uint8_t kDq730PhaseTimeBaseCode = 94;

// Register bits.
inline constexpr uint8_t kDq730SelectBit = 0x02;  // control register
inline constexpr uint8_t kDq730ReadyBit = 0x10;   // status register
inline constexpr uint8_t kDq730ComparatorBit = 0x20;

// The four bits the acquisition, the DAC loader and the close drive directly, and the rate
// byte of the last composition (an unknown time-base code keeps it).
struct Dq730Bits {
    uint8_t ResetBit = 0;
    uint8_t StartBit = 0;
    uint8_t DacUpdateBit = 1;
    uint8_t PowerOffBit = 0;
    uint8_t RateByte = 0;
};

struct Dq730Words {
    uint16_t word0 = 0;  // sent second: ranges, coupling, power-off
    uint16_t word1 = 0;  // sent first: rate, trigger, reset, start, DAC update

    bool operator==(const Dq730Words&) const = default;
};

// Rate byte of a time-base code; nothing for a code outside the table.
std::optional<uint8_t> dq730RateByte(uint8_t timeBaseCode);

// Both words from the panel and the bits, with the given rate and start fields.
Dq730Words composeDq730Words(const ControlInputs& in, const Dq730Bits& bits, uint8_t rateField,
                             uint8_t startField);

// One step of a frame.
struct LptStep {
    enum class Op : uint8_t {
        Data,       // write `value` to the data register, `count` times
        SelectOn,   // read the control register, write it with the select bit set, `count` times
        SelectOff,  // the same with the select bit cleared
        Status,     // read the status register `count` times
    };
    Op op;
    uint8_t value;
    uint32_t count;

    bool operator==(const LptStep&) const = default;
};
using LptFrame = std::vector<LptStep>;

// Appends a data write, merging it into the previous step when that writes the same value.
void appendData(LptFrame& frame, uint8_t value, uint32_t count = 1);

// Frames of the transport's write-only routines.
void appendControlWords(LptFrame& frame, const Dq730Words& words);    // asetus_1
void appendDacWord(LptFrame& frame, uint8_t value, uint8_t address);  // dac
// The phase measurement's DAC word, inside a frame that already has the select bit on.
void appendFastDacWord(LptFrame& frame, uint8_t value, uint8_t address);
// The power pulse: select on, data bit 2 held low for 10000 writes, select off.
void appendPowerPulse(LptFrame& frame);

// The routines of the words, as state -> frames. Each updates `bits` as the routine does.
// Set730: the words once; with StartBit 0 and ResetBit 1 the start pattern (start field 1
// then 0, rate 0x40) as two sends.
LptFrame set730Frames(const ControlInputs& in, Dq730Bits& bits);
// Reset7300: three sends with (ResetBit, StartBit) = (1, 0), (0, 1), (1, 1).
LptFrame reset7300Frames(const ControlInputs& in, Dq730Bits& bits);
// Set_DACs: trigger DAC (address 0, or 1 for EXT), CH1 offset, CH2 offset, then Set730 with
// DacUpdateBit 0 and again with 1.
LptFrame setDacsFrames(const ControlInputs& in, const DacInputs& dacs, Dq730Bits& bits);

// A readable run-length log of a frame, one step a line ("D FE x2", "S+ x2", "S- x1",
// "R x50"): the golden logs of the routines.
std::string frameLog(const LptFrame& frame);

}  // namespace vaskoria

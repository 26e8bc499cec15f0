#pragma once
// The DQ710's two 16-bit control words. Word A carries the gain code, the coupling and the
// time-base class; word B the trigger level, trigger off, edge, the run and reset bits and, in
// its high byte, the offset byte. The M4460 kit takes the same words with its own gain codes
// and no GND step. A code the tables don't know leaves its field as the last composition left
// it, so the fields live beside the settings.

#include <cstdint>
#include <optional>

namespace vaskoria {

enum class Dq710Model : uint8_t { Dq710, M4460 };

// The panel state the words carry, with its values at window creation.
struct Dq710Settings {
    uint8_t voltsDivCode = 5;  // Ch1VoltsDivCode: 13 "3V", 5 "1V", 9 "0.3V", 14, 6, 10 "10mV"
    bool gndOn = false;        // Ch1GndOn (the DQ710 only)
    bool acCoupling = false;   // Ch1AcCoupling
    uint8_t timeBaseCode = 88;
    uint8_t triggerLevelNibble = 7;  // 15 minus the level slider (1..15)
    uint8_t triggerOffCode = 64;     // 0 trigger on, 64 free run
    uint8_t triggerEdgeCode = 32;    // 32 rising, 0 falling
    uint8_t runBit = 1;
    uint8_t resetBit = 1;
    // Terms of the offset byte.
    int32_t offs1 = 128;         // calibrated offset base
    int32_t rangeOffset = 0;     // V1_offs1 on 1V, 0.1V and 10mV
    int32_t timeBaseOffset = 0;  // f20us_offs, f10us_offs, f4us_offs (DQ710 only)
    int32_t positionOffset = 0;  // the position slider, clamped
};

// Fields derived at each composition; an unknown code keeps the previous value.
struct Dq710Fields {
    uint8_t gainCode = 0;
    uint8_t timeBaseClass = 0;
    uint8_t triggerOffBit = 0;
    uint8_t edgeBit = 0;
};

struct Dq710Words {
    uint16_t a = 0;  // sent first
    uint16_t b = 0;  // sent second

    bool operator==(const Dq710Words&) const = default;
};

// Word B's bits the acquisition and the read planning look at.
inline constexpr uint16_t kDq710TriggerOffBit = 0x10;
inline constexpr uint16_t kDq710RunBit = 0x40;
inline constexpr uint16_t kDq710ResetBit = 0x80;
// The time-base class of the 800 S/s ranges.
inline constexpr uint8_t kDq710SlowestClass = 6;

// Gain code of a volts/div code (without the GND bits); nothing for an unknown code.
std::optional<uint8_t> dq710GainCode(Dq710Model model, uint8_t voltsDivCode);
// Time-base class 0 (32 MS/s) .. 6 (800 S/s) of a time-base code; nothing for an unknown code.
std::optional<uint8_t> dq710TimeBaseClass(uint8_t timeBaseCode);
// The offset byte: the four terms added in 8-bit arithmetic.
uint8_t dq710OffsetByte(const Dq710Settings& s);
// Both words; updates the kept fields.
Dq710Words composeDq710Words(Dq710Model model, const Dq710Settings& s, Dq710Fields& fields);

// The position term for slider value `slider` (-128..127): never lets the offset byte wrap.
int32_t clampDq710Position(const Dq710Settings& s, int32_t slider);
// The level nibble of trigger level slider position 1..15 (out-of-range positions clamp).
uint8_t dq710LevelNibble(int slider);

}  // namespace vaskoria

/*
 * Turns panel settings into the two control words sent to the instrument. composeDq710Words looks
 * up the gain and time-base codes, stores what it finds in the caller's Dq710Fields, then packs
 * those fields with the remaining settings. The fields carry state from one composition to the
 * next, so the same Dq710Fields object has to be passed each time. The offset byte is computed
 * apart, and the position clamp uses the same sum to find its limits.
 */
#include "variants/dq710/core/dq710_words.h"

#include <algorithm>

namespace vaskoria {

namespace {

struct GainRow {
    uint8_t voltsDivCode;
    uint8_t dq710;
    uint8_t m4460;
};

constexpr GainRow kGains[] = {
    {13, 5, 11},  // 3V
    {5, 13, 3},   // 1V
    {9, 3, 13},   // 0.3V
    {14, 11, 5},  // 0.1V
    {6, 0, 14},   // 30mV
    {10, 8, 6},   // 10mV
};

// GND grounds the input by the gain code's bits 0..2.
constexpr uint8_t kGndGainBits = 7;

}  // namespace

std::optional<uint8_t> dq710GainCode(Dq710Model model, uint8_t voltsDivCode) {
    for (const GainRow& row : kGains) {
        if (row.voltsDivCode == voltsDivCode) {
            return model == Dq710Model::Dq710 ? row.dq710 : row.m4460;
        }
    }
    return std::nullopt;
}

std::optional<uint8_t> dq710TimeBaseClass(uint8_t timeBaseCode) {
    switch (timeBaseCode) {
        case 0:
            return 0;
        case 32:
            return 1;
        case 94:
            return 2;
        case 90:
        case 92:
        case 93:
            return 3;
        case 82:
        case 88:
        case 89:
            return 4;
        case 66:
        case 80:
        case 81:
            return 5;
        case 64:
        case 65:
            return 6;
        default:
            return std::nullopt;
    }
}

uint8_t dq710OffsetByte(const Dq710Settings& s) {
    // Each term's low byte, added modulo 256 (the 32-bit sum wraps the same way).
    return static_cast<uint8_t>(
        static_cast<uint32_t>(s.offs1) + static_cast<uint32_t>(s.rangeOffset) +
        static_cast<uint32_t>(s.positionOffset) + static_cast<uint32_t>(s.timeBaseOffset));
}

Dq710Words composeDq710Words(Dq710Model model, const Dq710Settings& s, Dq710Fields& fields) {
    if (auto gain = dq710GainCode(model, s.voltsDivCode)) fields.gainCode = *gain;
    if (auto cls = dq710TimeBaseClass(s.timeBaseCode)) fields.timeBaseClass = *cls;
    if (s.triggerOffCode == 0) fields.triggerOffBit = 0;
    if (s.triggerOffCode == 64) fields.triggerOffBit = 1;
    if (s.triggerEdgeCode == 32) fields.edgeBit = 0;
    if (s.triggerEdgeCode == 0) fields.edgeBit = 1;

    // GND grounds the input in the word only: the kept gain is the range's.
    uint8_t gain = fields.gainCode;
    if (model == Dq710Model::Dq710 && s.gndOn) gain |= kGndGainBits;

    Dq710Words w;
    // With the default settings on the DQ710, code 5 gives gain 13 and time base 88 gives class 4,
    // so the word is 0x0D | 4 << 5 = 0x8D. With GND on, gain 13 becomes 15 and the word 0x8F.
    w.a = static_cast<uint16_t>((gain & 0x0F) | (s.acCoupling ? 0x10 : 0) |
                                (fields.timeBaseClass & 0x07) << 5);
    // The default settings give level 7, trigger off 0x10, run 0x40, reset 0x80 and offset 128 in
    // the high byte: 0x80D7.
    w.b = static_cast<uint16_t>((s.triggerLevelNibble & 0x0F) | fields.triggerOffBit << 4 |
                                fields.edgeBit << 5 | (s.runBit & 1) << 6 | (s.resetBit & 1) << 7 |
                                dq710OffsetByte(s) << 8);
    return w;
}

int32_t clampDq710Position(const Dq710Settings& s, int32_t slider) {
    // The position term is cleared in a copy, so the limits don't depend on the position set
    // before. With the other terms adding up to 150, slider 127 would reach 277 and is cut to 105,
    // while -128 gives 22 and passes unchanged.
    Dq710Settings fixed = s;
    fixed.positionOffset = 0;
    const int32_t base = dq710OffsetByte(fixed);
    if (base + slider > 255) return 255 - base;
    if (base + slider < 0) return -base;
    return slider;
}

// The scale is inverted: slider 1 gives 14 and slider 15 gives 0. A slider of 0 counts as 1, so 15
// is never returned.
uint8_t dq710LevelNibble(int slider) {
    return static_cast<uint8_t>(15 - std::clamp(slider, 1, 15));
}

}  // namespace vaskoria

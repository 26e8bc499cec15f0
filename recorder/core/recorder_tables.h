#pragma once
// The recorder's button rows as data: the 16 time/div buttons and the 9 volts/div buttons of
// each channel, with what each sets. The button names come from another layout and do not
// match the captions; the captions decide.

#include <array>
#include <cstdint>
#include <string_view>

namespace vaskoria::recorder {

struct TimeRow {
    std::string_view caption;
    std::string_view button;
    int32_t intervalMs;
    int32_t resolutionMs;
    int32_t timeValue;  // RecTimeValue
    double baseXScale;  // RecBaseXScale: samples per drawn point
    std::string_view sampleRateText;
};

inline constexpr std::array<TimeRow, 16> kTimeRows{{
    {"2000s", "SpeedButton01s", 20000, 10, 1000000, 6.25, "1S/20s"},
    {"1000s", "SpeedButton50ms", 10000, 10, 500000, 6.25, "1S/10s"},
    {"500s", "SpeedButton20ms", 5000, 10, 250000, 6.25, "1S/5s"},
    {"200s", "SpeedButton10ms", 2000, 10, 100000, 6.25, "1S/2s"},
    {"100s", "SpeedButton5ms", 1000, 10, 50000, 6.25, "1S/s"},
    {"50s", "SpeedButton2ms", 500, 10, 25000, 6.25, "2S/s"},
    {"20s", "SpeedButton1ms", 200, 10, 10000, 6.25, "5S/s"},
    {"10s", "SpeedButton05ms", 100, 10, 5000, 6.25, "10S/s"},
    {"5s", "SpeedButton02ms", 50, 10, 2500, 6.25, "20S/s"},
    {"2s", "SpeedButton01ms", 20, 10, 1000, 6.25, "50S/s"},
    {"1s", "SpeedButton50us", 10, 2, 500, 6.25, "100S/s"},
    {"0.5s", "SpeedButton20us", 10, 2, 500, 3.125, "100S/s"},
    {"0.2s", "SpeedButton10us", 10, 2, 500, 1.25, "100S/s"},
    {"0.1s", "SpeedButton5us", 10, 2, 500, 0.625, "100S/s"},
    {"50ms", "SpeedButton2us", 10, 2, 500, 0.3125, "100S/s"},
    {"20ms", "SpeedButton8", 10, 2, 500, 0.125, "100S/s"},
}};
inline constexpr int kDefaultTimeRow = 10;  // "1s"

// Where a channel's range offset comes from.
enum class RangeOffsetSource : uint8_t { None, V5, V15mV, V5mV };

struct RangeRow {
    std::string_view caption;    // with the x1 probe
    std::string_view ch1Button;  // handler = name + "Click"
    std::string_view ch2Button;
    uint8_t voltsDivCode;
    RangeOffsetSource offset;     // 0, v5_offsN or v15mv_offsN
    std::string_view x10Label;    // with the x10 probe, one trailing blank
    std::string_view x10Caption;  // button caption with the x10 probe
    int32_t demoDivisor;          // the demo signal's divisor
    // The voltage read-out's volts per division with the x1 probe, and its unit.
    double readout = 1;
    std::string_view unit = "V";
};

inline constexpr std::array<RangeRow, 9> kRangeRows{{
    {"2V", "SpeedButton9", "SpeedButton10", 1, RangeOffsetSource::None, "20V ", "20V", 200, 2, "V"},
    {"1V", "SpeedButton15v1", "SpeedButton15v2", 27, RangeOffsetSource::V5, "10V ", "10V", 100, 1,
     "V"},
    {"0.5V", "SpeedButton5v1", "SpeedButton5v2", 11, RangeOffsetSource::V15mV, "5V ", "5V", 50, 0.5,
     "V"},
    {"0.2V", "SpeedButton1p5v1", "SpeedButton1p5v2", 29, RangeOffsetSource::None, "2V ", "2V", 20,
     0.2, "V"},
    {"0.1V", "SpeedButton05v1", "SpeedButton05v2", 13, RangeOffsetSource::V5, "1V ", "1V", 10, 0.1,
     "V"},
    {"50mV", "SpeedButton015v1", "SpeedButton015v2", 30, RangeOffsetSource::V15mV, "0.5V ", "0.5V",
     5, 50, "mV"},
    {"20mV", "SpeedButton50mv1", "SpeedButton50mv2", 14, RangeOffsetSource::None, "0.2V ", "0.2V",
     2, 20, "mV"},
    {"10mV", "SpeedButton15mv1", "SpeedButton15mv2", 22, RangeOffsetSource::V5, "0.1V ", "0.1V", 1,
     10, "mV"},
    {"5mV", "SpeedButton5mv1", "SpeedButton5mv2", 6, RangeOffsetSource::V15mV, "50mV ", "50mV", 1,
     5, "mV"},
}};
inline constexpr int kMaxRangeRows = 9;     // volts/div buttons of a channel, at most
inline constexpr int kDefaultRangeRow = 1;  // "1V"

// Coupling buttons of CH1 and CH2.
inline constexpr std::array<std::string_view, 3> kCh1CouplingButtons{
    "SpeedButton_ac1", "SpeedButton_dc1", "SpeedButton_gnd1"};
inline constexpr std::array<std::string_view, 3> kCh2CouplingButtons{
    "SpeedButton__ac2", "SpeedButton_dc2", "SpeedButton_gnd2"};

// The row of a time/div caption, or -1.
constexpr int timeRowOf(std::string_view caption) {
    for (int i = 0; i < static_cast<int>(kTimeRows.size()); ++i)
        if (kTimeRows[i].caption == caption) return i;
    return -1;
}

// The row of a volts/div code, or -1.
constexpr int rangeRowOfCode(uint8_t code) {
    for (int i = 0; i < static_cast<int>(kRangeRows.size()); ++i)
        if (kRangeRows[i].voltsDivCode == code) return i;
    return -1;
}

// The demo divisor of a volts/div code (1 for a code that is no recorder range).
constexpr int32_t demoDivisorOf(uint8_t code) {
    const int row = rangeRowOfCode(code);
    return row < 0 ? 1 : kRangeRows[row].demoDivisor;
}

// DemoStep of the time value k = Trunc(RecTimeValue / 500 + 0.5); 0 leaves it unchanged.
constexpr int32_t demoStepFor(int32_t k) {
    switch (k) {
        case 2000:
            return 2000;
        case 1000:
            return 1000;
        case 500:
            return 400;
        case 200:
            return 200;
        case 100:
            return 100;
        case 50:
            return 40;
        case 20:
            return 20;
        case 10:
            return 10;
        case 5:
            return 4;
        case 2:
            return 2;
        case 1:
            return 1;
        default:
            return 0;
    }
}

// The recorder's default colour sets, in the stored order background, CH1, CH2, math 1,
// math 2, dark grid, bright grid, time marker. Its light set differs from the oscilloscope's
// in the two channel colours.
inline constexpr std::array<uint32_t, 8> kRecorderLightSet{0xF5FFFF, 0xFF0000, 0x0000FF, 0xFF0080,
                                                           0xFF00FF, 0xC0C0C0, 0x808080, 0x400080};
inline constexpr std::array<uint32_t, 8> kRecorderDarkSet{0x000000, 0x00FFFF, 0x00FF00, 0xFFFFFF,
                                                          0xFF00FF, 0x800000, 0xFF0000, 0xFFFF00};

}  // namespace vaskoria::recorder

#pragma once
// The DQ710's front-panel tables as data: the six volts/div ranges and the nineteen time/div
// rows, found by code or id, never by their place. The M4460 kit shares the rows; it takes no
// time-base correction and has no GND (dq710_words.h holds the per-model gain codes).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vaskoria {

// Which calibrated correction a range adds to the offset byte.
enum class Dq710RangeOffset : uint8_t {
    None,  // "3V", "0.3V", "30mV"
    V1,    // V1_offs1: "1V", "0.1V", "10mV"
};

// Which calibrated time-base correction a row adds (the DQ710 only).
enum class Dq710TimeBaseOffset : uint8_t {
    None,
    F20us,  // f20us_offs
    F10us,  // f10us_offs
    F4us,   // f4us_offs: "4us" and faster
};

enum class Dq710TimeBaseId : uint8_t {
    T100ms,
    T40ms,
    T20ms,
    T10ms,
    T4ms,
    T2ms,
    T1ms,
    T04ms,
    T02ms,
    T01ms,
    T40us,
    T20us,
    T10us,
    T4us,
    T2us,
    T1us,
    T04us,
    T02us,
    T01us,
};

struct Dq710Range {
    uint8_t code;  // Ch1VoltsDivCode
    std::string_view caption;
    Dq710RangeOffset offset;
    double voltsPerDiv;
};

struct Dq710TimeBase {
    Dq710TimeBaseId id;
    std::string_view caption;
    int32_t timeDiv10ns;           // the time per division in 10 ns
    std::string_view spanCaption;  // the spectrum span button the row also serves, or empty
    uint8_t timeBaseCode;
    int32_t timeValue;  // sample period in 1.25 ns: rate = 800000000 / timeValue
    std::string_view rateCaption;
    double sampleStepFactor;
    Dq710TimeBaseOffset offset;
    uint16_t zoomStep;
};

inline constexpr std::array<Dq710Range, 6> kDq710Ranges{{
    {13, "3V", Dq710RangeOffset::None, 3.0},
    {5, "1V", Dq710RangeOffset::V1, 1.0},
    {9, "0.3V", Dq710RangeOffset::None, 0.3},
    {14, "0.1V", Dq710RangeOffset::V1, 0.1},
    {6, "30mV", Dq710RangeOffset::None, 0.03},
    {10, "10mV", Dq710RangeOffset::V1, 0.01},
}};

// Slowest first.
inline constexpr std::array<Dq710TimeBase, 19> kDq710TimeBases{{
    {Dq710TimeBaseId::T100ms, "100ms", 10000000, "400Hz", 64, 1000000, "800S/s", 5,
     Dq710TimeBaseOffset::None, 3},
    {Dq710TimeBaseId::T40ms, "40ms", 4000000, "", 65, 1000000, "800S/s", 2,
     Dq710TimeBaseOffset::None, 3},
    {Dq710TimeBaseId::T20ms, "20ms", 2000000, "4kHz", 66, 100000, "8kS/s", 10,
     Dq710TimeBaseOffset::None, 3},
    {Dq710TimeBaseId::T10ms, "10ms", 1000000, "", 80, 100000, "8kS/s", 5, Dq710TimeBaseOffset::None,
     3},
    {Dq710TimeBaseId::T4ms, "4ms", 400000, "", 81, 100000, "8kS/s", 2, Dq710TimeBaseOffset::None,
     3},
    {Dq710TimeBaseId::T2ms, "2ms", 200000, "40kHz", 82, 10000, "80kS/s", 10,
     Dq710TimeBaseOffset::None, 3},
    {Dq710TimeBaseId::T1ms, "1ms", 100000, "", 88, 10000, "80kS/s", 5, Dq710TimeBaseOffset::None,
     3},
    {Dq710TimeBaseId::T04ms, "0.4ms", 40000, "", 89, 10000, "80kS/s", 2, Dq710TimeBaseOffset::None,
     3},
    {Dq710TimeBaseId::T02ms, "0.2ms", 20000, "0.4MHz", 90, 1000, "800kS/s", 10,
     Dq710TimeBaseOffset::None, 3},
    {Dq710TimeBaseId::T01ms, "0.1ms", 10000, "", 92, 1000, "800kS/s", 5, Dq710TimeBaseOffset::None,
     3},
    {Dq710TimeBaseId::T40us, "40us", 4000, "", 93, 1000, "800kS/s", 2, Dq710TimeBaseOffset::None,
     3},
    {Dq710TimeBaseId::T20us, "20us", 2000, "4MHz", 94, 100, "8MS/s", 10, Dq710TimeBaseOffset::F20us,
     3},
    {Dq710TimeBaseId::T10us, "10us", 1000, "8MHz", 32, 50, "16MS/s", 10, Dq710TimeBaseOffset::F10us,
     3},
    {Dq710TimeBaseId::T4us, "4us", 400, "16MHz", 0, 25, "32MS/s", 8, Dq710TimeBaseOffset::F4us, 3},
    {Dq710TimeBaseId::T2us, "2us", 200, "", 0, 25, "32MS/s", 4, Dq710TimeBaseOffset::F4us, 3},
    {Dq710TimeBaseId::T1us, "1us", 100, "", 0, 25, "32MS/s", 2, Dq710TimeBaseOffset::F4us, 3},
    {Dq710TimeBaseId::T04us, "0.4us", 40, "", 0, 25, "32MS/s", 1, Dq710TimeBaseOffset::F4us, 3},
    {Dq710TimeBaseId::T02us, "0.2us", 20, "", 0, 25, "32MS/s", 1, Dq710TimeBaseOffset::F4us, 5},
    {Dq710TimeBaseId::T01us, "0.1us", 10, "", 0, 25, "32MS/s", 1, Dq710TimeBaseOffset::F4us, 10},
}};

constexpr std::optional<Dq710Range> dq710Range(uint8_t code) {
    for (const Dq710Range& r : kDq710Ranges) {
        if (r.code == code) return r;
    }
    return std::nullopt;
}

constexpr const Dq710TimeBase& dq710TimeBase(Dq710TimeBaseId id) {
    for (const Dq710TimeBase& t : kDq710TimeBases) {
        if (t.id == id) return t;
    }
    return kDq710TimeBases[0];  // every id has a row (checked by the tests)
}

constexpr double dq710SampleRateHz(int32_t timeValue) {
    return 800000000.0 / timeValue;
}

}  // namespace vaskoria

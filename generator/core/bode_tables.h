#pragma once
// The circuit analyser's instrument tables: the CH1 volts/div ranges with their plot full scale
// and dBV offset, the decades that choose the generator range and the scope time base, and the
// time/div refinement within a decade. Plain constexpr data, so that a build for another
// instrument can hand the sweep its own tables as a profile.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vaskoria::bode {

struct VoltsRange {
    std::string_view caption;     // the scope's CH1 button and the analyser's "V Range" button
    std::string_view x10Caption;  // the same button with a x10 probe
    uint8_t code;                 // Ch1VoltsDivCode
    double fullScale;             // plot full scale in the range's unit, before the probe factor
    bool millivolts;              // unit " mVrms" (else " Vrms")
    double dbvOffset;
};

// From the least to the most sensitive range.
inline constexpr std::array<VoltsRange, 9> kVoltsRanges{{
    {"2V", "20V", 1, 4.0, false, 12.0},
    {"1V", "10V", 27, 2.0, false, 6.0},
    {"0.5V", "5V", 11, 1.0, false, 0.0},
    {"0.2V", "2V", 29, 0.4, false, -7.9588},
    {"0.1V", "1V", 13, 0.2, false, -13.9588},
    {"50mV", "0.5V", 30, 100, true, -20.0},
    {"20mV", "0.2V", 14, 40, true, -27.9588},
    {"10mV", "0.1V", 22, 20, true, -33.9588},
    {"5mV", "50mV", 6, 10, true, -40.0},
}};

constexpr std::optional<std::size_t> voltsRangeIndex(uint8_t code) {
    for (std::size_t i = 0; i < kVoltsRanges.size(); ++i)
        if (kVoltsRanges[i].code == code) return i;
    return std::nullopt;
}

// Generator frequency ranges the sweep presses.
enum class GenRange : uint8_t { R1, R10, R100, R1k, R10k, R100k, R2M };

// Scope time/div buttons the sweep presses or compares, by caption.
enum class TimeDiv : uint8_t {
    s1,
    ms500,
    ms200,
    ms100,
    ms50,
    ms20,
    ms10,
    ms5,
    ms2,
    ms1,
    ms0_5,
    ms0_2,
    ms0_1,
    us50,
    us20,
    us10,
    us5,
    us2,
    us1,
    us0_5,
    Other,  // any button the sweep does not use
};
std::string_view timeDivCaption(TimeDiv t);

struct Decade {
    int64_t minG;  // ten times the frequency, at least
    int number;
    GenRange range;
    TimeDiv timeDiv;
};

inline constexpr std::array<Decade, 7> kDecades{{
    {1000000, 9, GenRange::R2M, TimeDiv::us5},
    {100000, 8, GenRange::R100k, TimeDiv::us50},
    {10000, 7, GenRange::R10k, TimeDiv::ms0_5},
    {1000, 6, GenRange::R1k, TimeDiv::ms5},
    {100, 5, GenRange::R100, TimeDiv::ms50},
    {10, 4, GenRange::R10, TimeDiv::ms100},
    {1, 3, GenRange::R1, TimeDiv::s1},
}};

struct Refinement {
    double minHz;
    TimeDiv current;
    TimeDiv press;
};

inline constexpr std::array<Refinement, 14> kRefinements{{
    {0.2, TimeDiv::s1, TimeDiv::ms500},
    {0.5, TimeDiv::ms500, TimeDiv::ms200},
    {2, TimeDiv::ms100, TimeDiv::ms50},
    {20, TimeDiv::ms50, TimeDiv::ms20},
    {50, TimeDiv::ms20, TimeDiv::ms10},
    {200, TimeDiv::ms5, TimeDiv::ms2},
    {500, TimeDiv::ms2, TimeDiv::ms1},
    {2000, TimeDiv::ms0_5, TimeDiv::ms0_2},
    {5000, TimeDiv::ms0_2, TimeDiv::ms0_1},
    {20000, TimeDiv::us50, TimeDiv::us20},
    {50000, TimeDiv::us20, TimeDiv::us10},
    {200000, TimeDiv::us5, TimeDiv::us2},
    {500000, TimeDiv::us2, TimeDiv::us1},
    {2000000, TimeDiv::us1, TimeDiv::us0_5},
}};

// The tables a sweep runs on.
struct BodeProfile {
    std::span<const VoltsRange> ranges = kVoltsRanges;
    std::span<const Decade> decades = kDecades;
    std::span<const Refinement> refinements = kRefinements;
};

// Frequency step rows of the Frequency Step list.
inline constexpr std::array<double, 9> kStepRows{1.0,  0.5,  0.2,   0.1,   0.05,
                                                 0.02, 0.01, 0.001, 0.0001};
// Wait time rows of the Wait Time list, seconds.
inline constexpr std::array<int32_t, 8> kWaitRows{0, 1, 2, 5, 10, 20, 50, 100};

}  // namespace vaskoria::bode

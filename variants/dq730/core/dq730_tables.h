#pragma once
// The DQ730's front-panel tables as data: the eight volts/div ranges with their range codes and
// offset corrections, and the time/div rows with their time-base codes, sample rates and
// time-base corrections. Rows are found by range code or row id, never by their place.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/model_tables.h"

namespace vaskoria {

// Which calibrated correction a DQ730 range adds to its offset DAC.
enum class Dq730RangeOffset : uint8_t {
    None,   // "15V", "1.5V", "0.15V"
    V5,     // "5V", "0.5V", "50mV": v5_offs1 / v5_offs2
    V15mV,  // "15mV": v15mv_offs1 / v15mv_offs2
    V5mV,   // "5mV": v5mv_offs1 / v5mv_offs2
};

// Which calibrated time-base correction a DQ730 time/div row adds.
enum class Dq730TimeBaseOffset : uint8_t {
    None,
    F20us,  // f20us_offs1 / f20us_offs2
    F10us,  // f10us_offs1 / f10us_offs2
    F5us,   // f5us_offs1 / f5us_offs2: "5us" and faster
};

struct Dq730Range {
    uint8_t code;  // TVoltsDivCode
    std::string_view caption;
    Dq730RangeOffset offset;
    double voltsPerDiv;
};

struct Dq730TimeBase {
    TimeBaseId id;
    std::string_view caption;
    uint8_t timeBaseCode;
    double sampleRateHz;
    std::string_view rateCaption;
    int32_t timeDiv10ns;
    uint16_t displayStep;
    Dq730TimeBaseOffset offset;
    bool equivalentTime;  // the four "1GS/s" buttons (ms730on)
};

// Table order is the remote-control range index 0..7.
inline constexpr std::array<Dq730Range, 8> kDq730Ranges{{
    {27, "15V", Dq730RangeOffset::None, 15.0},
    {11, "5V", Dq730RangeOffset::V5, 5.0},
    {29, "1.5V", Dq730RangeOffset::None, 1.5},
    {13, "0.5V", Dq730RangeOffset::V5, 0.5},
    {30, "0.15V", Dq730RangeOffset::None, 0.15},
    {14, "50mV", Dq730RangeOffset::V5, 0.05},
    {22, "15mV", Dq730RangeOffset::V15mV, 0.015},
    {6, "5mV", Dq730RangeOffset::V5mV, 0.005},
}};

// Slowest first; the remote-control time index runs from "100ms" (0) to "2us" (14).
inline constexpr std::array<Dq730TimeBase, 23> kDq730TimeBases{{
    {TimeBaseId::T100ms, "100ms", 93, 1250, "1.25kS/s", 10000000, 5, Dq730TimeBaseOffset::None,
     false},
    {TimeBaseId::T50ms, "50ms", 64, 2500, "2.5kS/s", 5000000, 5, Dq730TimeBaseOffset::None, false},
    {TimeBaseId::T20ms, "20ms", 65, 6250, "6.25kS/s", 2000000, 5, Dq730TimeBaseOffset::None, false},
    {TimeBaseId::T10ms, "10ms", 66, 12500, "12.5kS/s", 1000000, 5, Dq730TimeBaseOffset::None,
     false},
    {TimeBaseId::T5ms, "5ms", 80, 25000, "25kS/s", 500000, 5, Dq730TimeBaseOffset::None, false},
    {TimeBaseId::T2ms, "2ms", 81, 62500, "62.5kS/s", 200000, 5, Dq730TimeBaseOffset::None, false},
    {TimeBaseId::T1ms, "1ms", 82, 125000, "125kS/s", 100000, 5, Dq730TimeBaseOffset::None, false},
    {TimeBaseId::T05ms, "0.5ms", 88, 250000, "250kS/s", 50000, 5, Dq730TimeBaseOffset::None, false},
    {TimeBaseId::T02ms, "0.2ms", 89, 625000, "625kS/s", 20000, 5, Dq730TimeBaseOffset::None, false},
    {TimeBaseId::T01ms, "0.1ms", 90, 1250000, "1.25MS/s", 10000, 5, Dq730TimeBaseOffset::None,
     false},
    {TimeBaseId::T50us, "50us", 92, 2500000, "2.5MS/s", 5000, 5, Dq730TimeBaseOffset::None, false},
    {TimeBaseId::T20us, "20us", 85, 6250000, "6.25MS/s", 2000, 5, Dq730TimeBaseOffset::F20us,
     false},
    {TimeBaseId::T10us, "10us", 32, 25000000, "25MS/s", 500, 10, Dq730TimeBaseOffset::F10us, false},
    {TimeBaseId::T5us, "5us", 0, 50000000, "50MS/s", 250, 10, Dq730TimeBaseOffset::F5us, false},
    {TimeBaseId::T2us, "2us", 0, 50000000, "50MS/s", 250, 4, Dq730TimeBaseOffset::F5us, false},
    {TimeBaseId::T1us, "1us", 0, 50000000, "50MS/s", 250, 2, Dq730TimeBaseOffset::F5us, false},
    {TimeBaseId::T05us, "0.5us", 0, 50000000, "50MS/s", 250, 1, Dq730TimeBaseOffset::F5us, false},
    {TimeBaseId::T02us, "0.2us", 0, 50000000, "50MS/s", 250, 1, Dq730TimeBaseOffset::F5us, false},
    {TimeBaseId::T01us, "0.1us", 0, 50000000, "50MS/s", 250, 1, Dq730TimeBaseOffset::F5us, false},
    {TimeBaseId::Et02us, "0.2us", 0, 1e9, "1GS/s", 1, 4, Dq730TimeBaseOffset::F5us, true},
    {TimeBaseId::Et01us, "0.1us", 0, 1e9, "1GS/s", 1, 2, Dq730TimeBaseOffset::F5us, true},
    {TimeBaseId::Et005us, ".05us", 0, 1e9, "1GS/s", 1, 1, Dq730TimeBaseOffset::F5us, true},
    {TimeBaseId::Et002us, ".02us", 0, 1e9, "1GS/s", 1, 2, Dq730TimeBaseOffset::F5us, true},
}};

// The spectrum analyser's "6MHz" span: code 94 (rate byte 0x40, 12.5 MHz), step 10.
inline constexpr Dq730TimeBase kDq730Span6M{
    TimeBaseId::Span6M, "", 94, 12500000, "12.5MS/s", 1000, 10, Dq730TimeBaseOffset::None, false};

// The remote-control time index of "ShareDQ730Data": "100ms" = 0 .. "2us" = 14; the faster
// and the "1GS/s" ranges cannot be chosen remotely.
inline constexpr std::array<TimeBaseId, 15> kDq730RemoteTimeBases{
    TimeBaseId::T100ms, TimeBaseId::T50ms, TimeBaseId::T20ms, TimeBaseId::T10ms, TimeBaseId::T5ms,
    TimeBaseId::T2ms,   TimeBaseId::T1ms,  TimeBaseId::T05ms, TimeBaseId::T02ms, TimeBaseId::T01ms,
    TimeBaseId::T50us,  TimeBaseId::T20us, TimeBaseId::T10us, TimeBaseId::T5us,  TimeBaseId::T2us};

// The row of a remote time index; nothing outside 0..14.
constexpr std::optional<TimeBaseId> dq730RemoteTimeBase(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(kDq730RemoteTimeBases.size()))
        return std::nullopt;
    return kDq730RemoteTimeBases[static_cast<std::size_t>(index)];
}

// The range code of a remote range index (the volts/div table's order); nothing outside 0..7.
constexpr std::optional<uint8_t> dq730RemoteRange(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(kDq730Ranges.size())) return std::nullopt;
    return kDq730Ranges[static_cast<std::size_t>(index)].code;
}

constexpr const Dq730Range* dq730Range(uint8_t code) {
    for (const auto& r : kDq730Ranges)
        if (r.code == code) return &r;
    return nullptr;
}

constexpr const Dq730TimeBase* dq730TimeBase(TimeBaseId id) {
    for (const auto& row : kDq730TimeBases)
        if (row.id == id) return &row;
    return id == TimeBaseId::Span6M ? &kDq730Span6M : nullptr;
}

}  // namespace vaskoria

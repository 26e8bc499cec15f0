/*
 * Holds the volts/div, time/div and sample-rate tables as compile-time arrays, with small searches
 * that turn a code, a name or an id into a row or a rate. The searches walk a table from its start
 * and give the first match; a miss comes back as an empty optional, a null pointer or -1,
 * depending on the function. The named time-base indexes are worked out from the table, so they
 * follow when rows move. They count the full 27 rows: the parallel-port profile drops the first
 * row, so in its list the remaining rows stand one place earlier.
 */
#pragma once
// The DQU7700's tables, the data of its profile (dqu7700Profile()). Code that still finds rows
// by their place in these tables (the data files, snapshots, calibration and autoset) reads
// them here; the rest goes through the profile.

#include <array>
#include <optional>
#include <string_view>

#include "engine/core/model_tables.h"

namespace vaskoria {

// Table order is the remote-control range index 0..8 and the circuit analyser's radio buttons
// RadioButton13..RadioButton21.
inline constexpr std::array<VoltsDivRange, 9> kVoltsDivRanges{{
    {1, "2V", "20V", "2V", "20V ", "SpeedButton28", "SpeedButton29", "SpeedButton9",
     "SpeedButton10", 0x24, 0x48, RangeOffsetGroup::None, 11, 27, 2.0, 2.0, false, 12},
    {27, "1V", "10V", "1V", "10V ", "SpeedButton15v1", "SpeedButton15v2", "SpeedButton15v1",
     "SpeedButton15v2", 0x2C, 0x58, RangeOffsetGroup::V5, 0, 0, 1.0, 1.0, false, 6},
    {11, "0.5V", "5V", "0.5V", "5V ", "SpeedButton5v1", "SpeedButton5v2", "SpeedButton5v1",
     "SpeedButton5v2", 0x6C, 0x59, RangeOffsetGroup::V15mV, 0, 0, 0.5, 0.5, false, 0},
    {29, "0.2V", "2V", "0.2V", "2V ", "SpeedButton1p5v1", "SpeedButton1p5v2", "SpeedButton1p5v1",
     "SpeedButton1p5v2", 0x21, 0x44, RangeOffsetGroup::None, 30, 13, 0.2, 0.2, false, -7.9588},
    {13, "0.1V", "1V", "0.1V", "1V ", "SpeedButton05v1", "SpeedButton05v2", "SpeedButton05v1",
     "SpeedButton05v2", 0x29, 0x54, RangeOffsetGroup::V5, 0, 0, 0.1, 0.1, false, -13.9588},
    {30, "50mV", "0.5V", "50mV", "0.5V ", "SpeedButton015v1", "SpeedButton015v2",
     "SpeedButton015v1", "SpeedButton015v2", 0x69, 0x55, RangeOffsetGroup::V15mV, 0, 0, 0.05, 50.0,
     true, -20},
    {14, "20mV", "0.2V", "20mV", "0.2V ", "SpeedButton50mv1", "SpeedButton50mv2",
     "SpeedButton50mv1", "SpeedButton50mv2", 0x22, 0x42, RangeOffsetGroup::None, 6, 22, 0.02, 20.0,
     true, -27.9588},
    {22, "10mV", "0.1V", "10mV", "0.1V ", "SpeedButton15mv1", "SpeedButton15mv2",
     "SpeedButton15mv1", "SpeedButton15mv2", 0x2A, 0x52, RangeOffsetGroup::V5, 0, 0, 0.01, 10.0,
     true, -33.9588},
    {6, "5mV", "50mV", "5mV", "50mV ", "SpeedButton5mv1", "SpeedButton5mv2", "SpeedButton5mv1",
     "SpeedButton5mv2", 0x6A, 0x53, RangeOffsetGroup::V15mV, 0, 0, 0.005, 5.0, true, -40},
}};

// The 27 time/div rows in the order of the panel, slowest first; "1ms" and "120k" are
// down at creation.
inline constexpr std::array<TimeBaseRow, 27> kTimeBaseRows{{
    detail::realTime(TimeBaseId::T1s, "1s", "SpeedButton1s", "SpeedButton1sClick", "60Hz",
                     "SpeedButton60Hz", 16, 100000000, "125S/s", "1000ms", 1.0),
    detail::realTime(TimeBaseId::T500ms, "500ms", "SpeedButton500ms", "SpeedButton500msClick",
                     "120Hz", "SpeedButton120Hz", 5, 50000000, "250S/s", "500ms", 0.5),
    detail::realTime(TimeBaseId::T200ms, "200ms", "SpeedButton200ms", "SpeedButton200msClick",
                     "300Hz", "SpeedButton300Hz", 2, 20000000, "625S/s", "200ms", 0.2),
    detail::realTime(TimeBaseId::T100ms, "100ms", "SpeedButton50us", "SpeedButton50usClick",
                     "600Hz", "SpeedButton01", 93, 10000000, "1.25kS/s", "100ms", 0.1),
    detail::realTime(TimeBaseId::T50ms, "50ms", "SpeedButton01s", "SpeedButton01sClick", "1.2k",
                     "SpeedButton1", 64, 5000000, "2.5kS/s", "50ms", 0.05),
    detail::realTime(TimeBaseId::T20ms, "20ms", "SpeedButton50ms", "peedButton50msClick", "3k",
                     "SpeedButton2", 65, 2000000, "6.25kS/s", "20ms", 0.02),
    detail::realTime(TimeBaseId::T10ms, "10ms", "SpeedButton20ms", "SpeedButton20msClick", "6k",
                     "SpeedButton9", 66, 1000000, "12.5kS/s", "10ms", 0.01),
    detail::realTime(TimeBaseId::T5ms, "5ms", "SpeedButton10ms", "SpeedButton10msClick", "12k",
                     "SpeedButton10", 80, 500000, "25kS/s", "5ms", 0.005),
    detail::realTime(TimeBaseId::T2ms, "2ms", "SpeedButton5ms", "SpeedButton5msClick", "30k",
                     "SpeedButton11", 81, 200000, "62.5kS/s", "2ms", 0.002),
    detail::realTime(TimeBaseId::T1ms, "1ms", "SpeedButton2ms", "SpeedButton2msClick", "60k",
                     "SpeedButton12", 82, 100000, "125kS/s", "1ms", 0.001),
    detail::realTime(TimeBaseId::T05ms, "0.5ms", "SpeedButton1ms", "SpeedButton1msClick", "120k",
                     "SpeedButton13", 88, 50000, "250kS/s", "0.5ms", 0.0005),
    detail::realTime(TimeBaseId::T02ms, "0.2ms", "SpeedButton05ms", "SpeedButton05msClick", "300k",
                     "SpeedButton14", 89, 20000, "625kS/s", "0.2ms", 0.0002),
    detail::realTime(TimeBaseId::T01ms, "0.1ms", "SpeedButton02ms", "SpeedButton02msClick", "0.6M",
                     "SpeedButton15", 90, 10000, "1.25MS/s", "0.1ms", 0.0001),
    detail::realTime(TimeBaseId::T50us, "50us", "SpeedButton01ms", "SpeedButton01msClick", "1.2M",
                     "SpeedButton16", 92, 5000, "2.5MS/s", "50us", 50e-6),
    detail::realTime(TimeBaseId::T20us, "20us", "SpeedButton20us", "SpeedButton20usClick", "3M",
                     "SpeedButton18", 85, 2000, "6.25MS/s", "20us", 20e-6),
    {TimeBaseId::Span6M,
     "",
     "",
     "SpeedButton55Click",
     "6M",
     "SpeedButton17",
     TimeBaseKind::SpanOnly,
     94,
     1000,
     10,
     2,
     2,
     "",
     "10us",
     false,
     0,
     0,
     0,
     0,
     10e-6},
    {TimeBaseId::T10us,
     "10us",
     "SpeedButton10us",
     "SpeedButton10usClick",
     "12M",
     "SpeedButton19",
     TimeBaseKind::RealTime,
     94,
     1000,
     5,
     2,
     2,
     "12.5MS/s",
     "10us",
     true,
     32,
     500,
     10,
     0,
     10e-6},
    {TimeBaseId::T5us,
     "5us",
     "SpeedButton5us",
     "SpeedButton5usClick",
     "25M",
     "SpeedButton20",
     TimeBaseKind::RealTime,
     32,
     500,
     5,
     2,
     2,
     "25MS/s",
     "5us",
     true,
     0,
     250,
     10,
     0,
     5e-6},
    detail::fast(TimeBaseId::T2us, "2us", "SpeedButton2us", "SpeedButton2usClick", 4, 2, 0, 2e-6),
    detail::fast(TimeBaseId::T1us, "1us", "SpeedButton1us", "SpeedButton1usClick", 2, 2, 0, 1e-6),
    detail::fast(TimeBaseId::T05us, "0.5us", "SpeedButton05us", "SpeedButton05usClick", 1, 2, 0,
                 0.5e-6),
    detail::fast(TimeBaseId::T02us, "0.2us", "SpeedButton02us", "SpeedButton02usClick", 1, 5, 1,
                 0.2e-6),
    detail::fast(TimeBaseId::T01us, "0.1us", "SpeedButton01us", "SpeedButton01usClick", 1, 10, 2,
                 0.1e-6),
    detail::equivalent(TimeBaseId::Et02us, "0.2us", "SpeedButton32", "SpeedButton200nsClick", 4, 1,
                       5, 0, 0.2e-6),
    detail::equivalent(TimeBaseId::Et01us, "0.1us", "SpeedButton33", "SpeedButton100nsClick", 2, 1,
                       10, 0, 0.1e-6),
    detail::equivalent(TimeBaseId::Et005us, "0.05us", "SpeedButton30", "SpeedButton50nsClick", 1, 1,
                       20, 0, 0.05e-6),
    detail::equivalent(TimeBaseId::Et002us, "0.02us", "SpeedButton31", "SpeedButton20nsClick", 2, 5,
                       50, 3, 0.02e-6),
}};

// Keyed by time-base code, not by row, so rows that share a code need one entry: the "6M" span and
// "10us" both use 94. Apart from code 0, the rate times the row's time per division gives 125
// samples, for example 125e3 x 0.001 s for "1ms". A new row with a new code needs an entry here,
// or sampleRateForTimeBaseCode finds nothing for it.
inline constexpr std::array<TimeBaseSampleRate, 18> kSampleRates{{
    {0, 50e6},
    {32, 25e6},
    {94, 12.5e6},
    {85, 6.25e6},
    {92, 2.5e6},
    {90, 1.25e6},
    {89, 625e3},
    {88, 250e3},
    {82, 125e3},
    {81, 62.5e3},
    {80, 25e3},
    {66, 12.5e3},
    {65, 6250},
    {64, 2500},
    {93, 1250},
    {2, 625},
    {5, 250},
    {16, 125},
}};

// A code to look up with voltsDivIndex, which gives 1, and not itself an index. The profile states
// the same 27 as a literal, so change both together.
inline constexpr uint8_t kDefaultVoltsDivCode = 27;  // 1 V/div
// Kept apart from kSampleRates because a 1 GS/s read sets the time-base code to 0, and that code's
// entry there is the real 50 MS/s. The profile repeats this value as a literal.
inline constexpr double kEquivalentTimeSampleRateHz = 1e9;

// Index 0..8 of a range code in kVoltsDivRanges, or nothing for a code outside the table.
constexpr std::optional<int> voltsDivIndex(uint8_t code) {
    // The codes are in no numeric order, so the table is searched from the top: code 14 is found
    // at index 6, "20mV". The codes must stay unique, or a later row with the same code could not
    // be reached.
    for (int i = 0; i < static_cast<int>(kVoltsDivRanges.size()); ++i)
        if (kVoltsDivRanges[static_cast<size_t>(i)].code == code) return i;
    return std::nullopt;
}

constexpr const VoltsDivRange* findVoltsDivRange(uint8_t code) {
    const auto i = voltsDivIndex(code);
    // The pointer leads into the constant table itself, so it stays valid for the whole run and
    // must not be freed. It is null for an unknown code, which the caller has to check before use.
    return i ? &kVoltsDivRanges[static_cast<size_t>(*i)] : nullptr;
}

// The match is exact and case-sensitive, so the text must equal the table's spelling.
// "SpeedButton55Click" gives 15, the row that has only a span button.
constexpr std::optional<int> timeBaseIndexByHandler(std::string_view handler) {
    for (int i = 0; i < static_cast<int>(kTimeBaseRows.size()); ++i)
        if (kTimeBaseRows[static_cast<size_t>(i)].handler == handler) return i;
    return std::nullopt;
}
constexpr std::optional<int> timeBaseIndexByControl(std::string_view control) {
    // A row without a time/div button, such as the "6M" span, holds an empty name. Without this
    // test an empty argument would match such a row instead of giving nothing.
    if (control.empty()) return std::nullopt;
    for (int i = 0; i < static_cast<int>(kTimeBaseRows.size()); ++i) {
        const auto& row = kTimeBaseRows[static_cast<size_t>(i)];
        // Either button of a row leads to the same index: "SpeedButton2ms" and "SpeedButton12"
        // both give 9, the "1ms" row. The caller must tell from elsewhere whether the time/div or
        // the span button was meant.
        if (row.control == control || row.spanControl == control) return i;
    }
    return std::nullopt;
}
// Unlike the searches above, a miss gives -1 and not an empty optional. Test for it before using
// the result as an index, because a cast to size_t turns it into a huge number. A constant below
// would also become -1, without a compile error, if its row were removed.
constexpr int timeBaseIndexOf(TimeBaseId id) {
    for (int i = 0; i < static_cast<int>(kTimeBaseRows.size()); ++i)
        if (kTimeBaseRows[static_cast<size_t>(i)].id == id) return i;
    return -1;
}

inline constexpr int kTimeBase1ms = timeBaseIndexOf(TimeBaseId::T1ms);
inline constexpr int kTimeBase6MSpan = timeBaseIndexOf(TimeBaseId::Span6M);
// The real-time "0.2us" row, index 21. The 1 GS/s row with the same label is a separate one, index
// 23, so the label alone does not tell them apart.
inline constexpr int kTimeBase02us = timeBaseIndexOf(TimeBaseId::T02us);
inline constexpr int kTimeBase01us = timeBaseIndexOf(TimeBaseId::T01us);
// Index 23, the first of the four 1 GS/s rows that close the table. A test for "this index or
// later" picks out those rows only while they stay together at the end.
inline constexpr int kTimeBaseFirstEquivalent = timeBaseIndexOf(TimeBaseId::Et02us);
inline constexpr int kTimeBase002usEquivalent = timeBaseIndexOf(TimeBaseId::Et002us);

// Gives the real sampling rate of a code, so code 0 gives 50e6 even when the sweeps are being
// combined into the 1 GS/s grid. An unknown code gives nothing rather than a rate of zero, which
// keeps a caller from dividing by it unnoticed.
constexpr std::optional<double> sampleRateForTimeBaseCode(uint8_t code) {
    for (const auto& rate : kSampleRates)
        if (rate.timeBaseCode == code) return rate.hz;
    return std::nullopt;
}

}  // namespace vaskoria

#pragma once
// The DQU7700's front-panel tables as data: the nine input ranges of each channel and the
// time/div rows. One source of truth for the panel handlers, the remote-control server, the
// data-file loader and the settings recall. Control names come from another layout and do
// not match the captions; the captions are authoritative.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vaskoria {

// Which calibrated offset-DAC correction a range uses.
enum class RangeOffsetGroup : uint8_t {
    None,   // 2 V, 0.2 V, 20 mV
    V5,     // 1 V, 0.1 V, 10 mV: v5_offs1 / v5_offs2
    V15mV,  // 0.5 V, 50 mV, 5 mV: v15mv_offs1 / v15mv_offs2
};

struct VoltsDivRange {
    uint8_t code;                    // TVoltsDivCode
    std::string_view captionX1;      // button caption with a x1 probe
    std::string_view captionX10;     // button caption with a x10 probe
    std::string_view screenTextX1;   // range text drawn on the screen
    std::string_view screenTextX10;  // ends in one blank
    std::string_view ch1Control;     // main-window control names (big-screen panel: the same)
    std::string_view ch2Control;
    std::string_view recorderCh1Control;  // transient recorder's twin buttons
    std::string_view recorderCh2Control;
    uint8_t ch1RelayByte;  // control word 0, bits 15..8, before the coupling masks
    uint8_t ch2RelayByte;  // control word 0, bits 7..0
    RangeOffsetGroup offsetGroup;
    uint8_t relayStepFrom;   // entering from this code passes relayStepVia first;
    uint8_t relayStepVia;    // 0 = entered directly (0 is no range code)
    double voltsPerDiv;      // volts per division with a x1 probe
    double readoutScale;     // volts/div in the read-out unit (V or mV)
    bool readoutMillivolts;  // the read-out unit is mV (50 mV .. 5 mV ranges)
};

// Table order is the remote-control range index 0..8 and the circuit analyser's radio buttons
// RadioButton13..RadioButton21.
inline constexpr std::array<VoltsDivRange, 9> kVoltsDivRanges{{
    {1, "2V", "20V", "2V", "20V ", "SpeedButton28", "SpeedButton29", "SpeedButton9",
     "SpeedButton10", 0x24, 0x48, RangeOffsetGroup::None, 11, 27, 2.0, 2.0, false},
    {27, "1V", "10V", "1V", "10V ", "SpeedButton15v1", "SpeedButton15v2", "SpeedButton15v1",
     "SpeedButton15v2", 0x2C, 0x58, RangeOffsetGroup::V5, 0, 0, 1.0, 1.0, false},
    {11, "0.5V", "5V", "0.5V", "5V ", "SpeedButton5v1", "SpeedButton5v2", "SpeedButton5v1",
     "SpeedButton5v2", 0x6C, 0x59, RangeOffsetGroup::V15mV, 0, 0, 0.5, 0.5, false},
    {29, "0.2V", "2V", "0.2V", "2V ", "SpeedButton1p5v1", "SpeedButton1p5v2", "SpeedButton1p5v1",
     "SpeedButton1p5v2", 0x21, 0x44, RangeOffsetGroup::None, 30, 13, 0.2, 0.2, false},
    {13, "0.1V", "1V", "0.1V", "1V ", "SpeedButton05v1", "SpeedButton05v2", "SpeedButton05v1",
     "SpeedButton05v2", 0x29, 0x54, RangeOffsetGroup::V5, 0, 0, 0.1, 0.1, false},
    {30, "50mV", "0.5V", "50mV", "0.5V ", "SpeedButton015v1", "SpeedButton015v2",
     "SpeedButton015v1", "SpeedButton015v2", 0x69, 0x55, RangeOffsetGroup::V15mV, 0, 0, 0.05, 50.0,
     true},
    {14, "20mV", "0.2V", "20mV", "0.2V ", "SpeedButton50mv1", "SpeedButton50mv2",
     "SpeedButton50mv1", "SpeedButton50mv2", 0x22, 0x42, RangeOffsetGroup::None, 6, 22, 0.02, 20.0,
     true},
    {22, "10mV", "0.1V", "10mV", "0.1V ", "SpeedButton15mv1", "SpeedButton15mv2",
     "SpeedButton15mv1", "SpeedButton15mv2", 0x2A, 0x52, RangeOffsetGroup::V5, 0, 0, 0.01, 10.0,
     true},
    {6, "5mV", "50mV", "5mV", "50mV ", "SpeedButton5mv1", "SpeedButton5mv2", "SpeedButton5mv1",
     "SpeedButton5mv2", 0x6A, 0x53, RangeOffsetGroup::V15mV, 0, 0, 0.005, 5.0, true},
}};

inline constexpr uint8_t kDefaultVoltsDivCode = 27;  // 1 V/div

// Index 0..8 of a range code in kVoltsDivRanges, or nothing for a code outside the table.
constexpr std::optional<int> voltsDivIndex(uint8_t code) {
    for (int i = 0; i < static_cast<int>(kVoltsDivRanges.size()); ++i)
        if (kVoltsDivRanges[static_cast<size_t>(i)].code == code) return i;
    return std::nullopt;
}

constexpr const VoltsDivRange* findVoltsDivRange(uint8_t code) {
    const auto i = voltsDivIndex(code);
    return i ? &kVoltsDivRanges[static_cast<size_t>(*i)] : nullptr;
}

// What kind of handler a time/div row has.
enum class TimeBaseKind : uint8_t {
    RealTime,        // "1s" .. "5us": spectrum branch, no time-base offset
    SpanOnly,        // "6M": spectrum span with its own handler
    FastRealTime,    // "2us" .. "0.1us": TimeDiv10ns 250, f5us offsets, no spectrum branch
    EquivalentTime,  // the four 1 GS/s ranges
};

struct TimeBaseRow {
    std::string_view caption;      // time/div button caption; empty for the span-only row
    std::string_view control;      // time/div button name; empty for the span-only row
    std::string_view handler;      // handler name, as pressed by other windows
    std::string_view spanCaption;  // span button in the "Freq. Range" box; empty when none
    std::string_view spanControl;
    TimeBaseKind kind;
    uint8_t timeBaseCode;             // TTimeBaseCode
    int32_t timeDiv10ns;              // TimeDiv10ns
    uint16_t pixelsPerSample;         // PixelsPerSample
    uint8_t zoom;                     // first argument of AsetaAika
    uint8_t demoZoom;                 // equivalent-time rows in demo mode; else = zoom
    std::string_view sampleRateText;  // SampleRateTextNew; empty: left unchanged ("6M")
    std::string_view screenText;      // second argument of AsetaAika
    bool spectrumValues;              // the row samples differently in spectrum mode
    uint8_t spectrumTimeBaseCode;
    int32_t spectrumTimeDiv10ns;
    uint16_t spectrumPixelsPerSample;
    uint8_t interpolationMode;  // InterpolationMode while this button is down (see AsetaAika)
    double secondsPerDiv;       // the physical time per division of the caption
};

namespace detail {
constexpr TimeBaseRow realTime(std::string_view caption, std::string_view control,
                               std::string_view handler, std::string_view span,
                               std::string_view spanControl, uint8_t code, int32_t div10ns,
                               std::string_view rate, std::string_view text, double seconds) {
    return {caption, control, handler, span, spanControl, TimeBaseKind::RealTime,
            code,    div10ns, 5,       2,    2,           rate,
            text,    false,   0,       0,    0,           0,
            seconds};
}
constexpr TimeBaseRow fast(std::string_view caption, std::string_view control,
                           std::string_view handler, uint16_t pps, uint8_t zoom,
                           uint8_t interpolation, double seconds) {
    return {caption, control, handler, "",   "",   TimeBaseKind::FastRealTime,
            0,       250,     pps,     zoom, zoom, "50MS/s",
            caption, false,   0,       0,    0,    interpolation,
            seconds};
}
constexpr TimeBaseRow equivalent(std::string_view caption, std::string_view control,
                                 std::string_view handler, uint16_t pps, uint8_t zoom,
                                 uint8_t demoZoom, uint8_t interpolation, double seconds) {
    return {caption, control, handler, "",   "",       TimeBaseKind::EquivalentTime,
            0,       1,       pps,     zoom, demoZoom, "1GS/s",
            caption, false,   0,       0,    0,        interpolation,
            seconds};
}
}  // namespace detail

// The 27 time/div rows in the order of the panel, slowest first.
inline constexpr std::array<TimeBaseRow, 27> kTimeBaseRows{{
    detail::realTime("1s", "SpeedButton1s", "SpeedButton1sClick", "60Hz", "SpeedButton60Hz", 16,
                     100000000, "125S/s", "1000ms", 1.0),
    detail::realTime("500ms", "SpeedButton500ms", "SpeedButton500msClick", "120Hz",
                     "SpeedButton120Hz", 5, 50000000, "250S/s", "500ms", 0.5),
    detail::realTime("200ms", "SpeedButton200ms", "SpeedButton200msClick", "300Hz",
                     "SpeedButton300Hz", 2, 20000000, "625S/s", "200ms", 0.2),
    detail::realTime("100ms", "SpeedButton50us", "SpeedButton50usClick", "600Hz", "SpeedButton01",
                     93, 10000000, "1.25kS/s", "100ms", 0.1),
    detail::realTime("50ms", "SpeedButton01s", "SpeedButton01sClick", "1.2k", "SpeedButton1", 64,
                     5000000, "2.5kS/s", "50ms", 0.05),
    detail::realTime("20ms", "SpeedButton50ms", "peedButton50msClick", "3k", "SpeedButton2", 65,
                     2000000, "6.25kS/s", "20ms", 0.02),
    detail::realTime("10ms", "SpeedButton20ms", "SpeedButton20msClick", "6k", "SpeedButton9", 66,
                     1000000, "12.5kS/s", "10ms", 0.01),
    detail::realTime("5ms", "SpeedButton10ms", "SpeedButton10msClick", "12k", "SpeedButton10", 80,
                     500000, "25kS/s", "5ms", 0.005),
    detail::realTime("2ms", "SpeedButton5ms", "SpeedButton5msClick", "30k", "SpeedButton11", 81,
                     200000, "62.5kS/s", "2ms", 0.002),
    detail::realTime("1ms", "SpeedButton2ms", "SpeedButton2msClick", "60k", "SpeedButton12", 82,
                     100000, "125kS/s", "1ms", 0.001),
    detail::realTime("0.5ms", "SpeedButton1ms", "SpeedButton1msClick", "120k", "SpeedButton13", 88,
                     50000, "250kS/s", "0.5ms", 0.0005),
    detail::realTime("0.2ms", "SpeedButton05ms", "SpeedButton05msClick", "300k", "SpeedButton14",
                     89, 20000, "625kS/s", "0.2ms", 0.0002),
    detail::realTime("0.1ms", "SpeedButton02ms", "SpeedButton02msClick", "0.6M", "SpeedButton15",
                     90, 10000, "1.25MS/s", "0.1ms", 0.0001),
    detail::realTime("50us", "SpeedButton01ms", "SpeedButton01msClick", "1.2M", "SpeedButton16", 92,
                     5000, "2.5MS/s", "50us", 50e-6),
    detail::realTime("20us", "SpeedButton20us", "SpeedButton20usClick", "3M", "SpeedButton18", 85,
                     2000, "6.25MS/s", "20us", 20e-6),
    {"", "", "SpeedButton55Click", "6M", "SpeedButton17", TimeBaseKind::SpanOnly, 94, 1000, 10, 2,
     2, "", "10us", false, 0, 0, 0, 0, 10e-6},
    {"10us", "SpeedButton10us", "SpeedButton10usClick", "12M", "SpeedButton19",
     TimeBaseKind::RealTime, 94, 1000, 5, 2, 2, "12.5MS/s", "10us", true, 32, 500, 10, 0, 10e-6},
    {"5us", "SpeedButton5us", "SpeedButton5usClick", "25M", "SpeedButton20", TimeBaseKind::RealTime,
     32, 500, 5, 2, 2, "25MS/s", "5us", true, 0, 250, 10, 0, 5e-6},
    detail::fast("2us", "SpeedButton2us", "SpeedButton2usClick", 4, 2, 0, 2e-6),
    detail::fast("1us", "SpeedButton1us", "SpeedButton1usClick", 2, 2, 0, 1e-6),
    detail::fast("0.5us", "SpeedButton05us", "SpeedButton05usClick", 1, 2, 0, 0.5e-6),
    detail::fast("0.2us", "SpeedButton02us", "SpeedButton02usClick", 1, 5, 1, 0.2e-6),
    detail::fast("0.1us", "SpeedButton01us", "SpeedButton01usClick", 1, 10, 2, 0.1e-6),
    detail::equivalent("0.2us", "SpeedButton32", "SpeedButton200nsClick", 4, 1, 5, 0, 0.2e-6),
    detail::equivalent("0.1us", "SpeedButton33", "SpeedButton100nsClick", 2, 1, 10, 0, 0.1e-6),
    detail::equivalent("0.05us", "SpeedButton30", "SpeedButton50nsClick", 1, 1, 20, 0, 0.05e-6),
    detail::equivalent("0.02us", "SpeedButton31", "SpeedButton20nsClick", 2, 5, 50, 3, 0.02e-6),
}};

// Index of the row of a handler, a time/div control or a span control.
constexpr std::optional<int> timeBaseIndexByHandler(std::string_view handler) {
    for (int i = 0; i < static_cast<int>(kTimeBaseRows.size()); ++i)
        if (kTimeBaseRows[static_cast<size_t>(i)].handler == handler) return i;
    return std::nullopt;
}
constexpr std::optional<int> timeBaseIndexByControl(std::string_view control) {
    if (control.empty()) return std::nullopt;
    for (int i = 0; i < static_cast<int>(kTimeBaseRows.size()); ++i) {
        const auto& row = kTimeBaseRows[static_cast<size_t>(i)];
        if (row.control == control || row.spanControl == control) return i;
    }
    return std::nullopt;
}

// Well-known rows, by index into kTimeBaseRows.
inline constexpr int kTimeBase1ms = 9;  // the form's default range ("1ms" / "120k")
inline constexpr int kTimeBase6MSpan = 15;
inline constexpr int kTimeBase02us = 21;  // real-time "0.2us"
inline constexpr int kTimeBase01us = 22;  // real-time "0.1us"
inline constexpr int kTimeBaseFirstEquivalent = 23;
inline constexpr int kTimeBase002usEquivalent = 26;

// Sample rate in Hz of a real-time TimeBaseCode (1 GS/s applies in equivalent-time mode
// whatever the code); nothing for a code outside the table (such as the recorder's 153).
constexpr std::optional<double> sampleRateForTimeBaseCode(uint8_t code) {
    constexpr std::array<std::pair<uint8_t, double>, 18> rates{{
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
    for (const auto& [c, hz] : rates)
        if (c == code) return hz;
    return std::nullopt;
}
inline constexpr double kEquivalentTimeSampleRateHz = 1e9;

}  // namespace vaskoria

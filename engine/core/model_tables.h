#pragma once
// The shapes of an oscilloscope model's front-panel tables: the input ranges of each channel
// and the time/div rows. Each model fills them once in its profile (model_profile.h); the
// handlers, the remote-control server, the data-file loader and the settings recall find rows
// by range code, row id, control or caption, never by their place in a table. Control names
// come from another layout and do not match the captions; the captions are authoritative.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vaskoria {

// Sample rate of a real-time time-base code.
struct TimeBaseSampleRate {
    uint8_t timeBaseCode;
    double hz;
};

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
    uint8_t relayStepFrom;    // entering from this code passes relayStepVia first;
    uint8_t relayStepVia;     // 0 = entered directly (0 is no range code)
    double voltsPerDiv;       // volts per division with a x1 probe
    double readoutScale;      // volts/div in the read-out unit (V or mV)
    bool readoutMillivolts;   // the read-out unit is mV (50 mV .. 5 mV ranges)
    double spectrumOffsetDb;  // the spectrum analyser's level offset of the range
};

// The time/div rows every model draws from, slowest first. A model's table holds a subset
// in this order (the DQU7700 build has no "1s" row); the ids name rows across models.
enum class TimeBaseId : uint8_t {
    T1s,
    T500ms,
    T200ms,
    T100ms,
    T50ms,
    T20ms,
    T10ms,
    T5ms,
    T2ms,
    T1ms,
    T05ms,
    T02ms,
    T01ms,
    T50us,
    T20us,
    Span6M,  // the "6M" span with its own handler, no time/div button
    T10us,
    T5us,
    T2us,
    T1us,
    T05us,
    T02us,   // real-time "0.2us"
    T01us,   // real-time "0.1us"
    Et02us,  // the four 1 GS/s equivalent-time ranges
    Et01us,
    Et005us,
    Et002us,
};

// What kind of handler a time/div row has.
enum class TimeBaseKind : uint8_t {
    RealTime,        // "1s" .. "5us": spectrum branch, no time-base offset
    SpanOnly,        // "6M": spectrum span with its own handler
    FastRealTime,    // "2us" .. "0.1us": TimeDiv10ns 250, f5us offsets, no spectrum branch
    EquivalentTime,  // the four 1 GS/s ranges
};

struct TimeBaseRow {
    TimeBaseId id;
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
constexpr TimeBaseRow realTime(TimeBaseId id, std::string_view caption, std::string_view control,
                               std::string_view handler, std::string_view span,
                               std::string_view spanControl, uint8_t code, int32_t div10ns,
                               std::string_view rate, std::string_view text, double seconds) {
    return {id,    caption, control, handler, span, spanControl, TimeBaseKind::RealTime,
            code,  div10ns, 5,       2,       2,    rate,        text,
            false, 0,       0,       0,       0,    seconds};
}
constexpr TimeBaseRow fast(TimeBaseId id, std::string_view caption, std::string_view control,
                           std::string_view handler, uint16_t pps, uint8_t zoom,
                           uint8_t interpolation, double seconds) {
    return {id,
            caption,
            control,
            handler,
            "",
            "",
            TimeBaseKind::FastRealTime,
            0,
            250,
            pps,
            zoom,
            zoom,
            "50MS/s",
            caption,
            false,
            0,
            0,
            0,
            interpolation,
            seconds};
}
constexpr TimeBaseRow equivalent(TimeBaseId id, std::string_view caption, std::string_view control,
                                 std::string_view handler, uint16_t pps, uint8_t zoom,
                                 uint8_t demoZoom, uint8_t interpolation, double seconds) {
    return {id,
            caption,
            control,
            handler,
            "",
            "",
            TimeBaseKind::EquivalentTime,
            0,
            1,
            pps,
            zoom,
            demoZoom,
            "1GS/s",
            caption,
            false,
            0,
            0,
            0,
            interpolation,
            seconds};
}
}  // namespace detail

}  // namespace vaskoria

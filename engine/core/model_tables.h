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

#include "engine/core/calibration_state.h"

namespace vaskoria {

// Sample rate of a real-time time-base code.
struct TimeBaseSampleRate {
    uint8_t timeBaseCode;
    double hz;
};

// The calibration slot whose correction a range adds to its channel's offset: each names a pair
// of CalibrationState fields (channel 1, channel 2). Which ranges use which slot is the model's
// table; a model whose settings file names a slot otherwise (the single-channel models'
// "V1_offs1") keeps it in the slot its profile names.
enum class RangeOffsetGroup : uint8_t {
    None,   // no correction
    V5,     // v5_offs1 / v5_offs2
    V15mV,  // v15mv_offs1 / v15mv_offs2
    V5mV,   // v5mv_offs1 / v5mv_offs2
};

// The calibration slot whose correction a time/div row adds to both channels' offsets.
enum class TimeBaseOffsetGroup : uint8_t {
    None,
    F20us,  // f20us_offs1 / f20us_offs2
    F10us,  // f10us_offs1 / f10us_offs2
    F5us,   // f5us_offs1 / f5us_offs2: the fastest real-time clock (50 MS/s, 32 MS/s)
};

// The correction of a slot for channel 1 or 2.
constexpr int32_t calibrationOffset(const CalibrationState& cal, RangeOffsetGroup slot,
                                    int channel) {
    const bool ch1 = channel == 1;
    switch (slot) {
        case RangeOffsetGroup::None:
            return 0;
        case RangeOffsetGroup::V5:
            return ch1 ? cal.v5_offs1 : cal.v5_offs2;
        case RangeOffsetGroup::V15mV:
            return ch1 ? cal.v15mv_offs1 : cal.v15mv_offs2;
        case RangeOffsetGroup::V5mV:
            return ch1 ? cal.v5mv_offs1 : cal.v5mv_offs2;
    }
    return 0;
}
constexpr int32_t calibrationOffset(const CalibrationState& cal, TimeBaseOffsetGroup slot,
                                    int channel) {
    const bool ch1 = channel == 1;
    switch (slot) {
        case TimeBaseOffsetGroup::None:
            return 0;
        case TimeBaseOffsetGroup::F20us:
            return ch1 ? cal.f20us_offs1 : cal.f20us_offs2;
        case TimeBaseOffsetGroup::F10us:
            return ch1 ? cal.f10us_offs1 : cal.f10us_offs2;
        case TimeBaseOffsetGroup::F5us:
            return ch1 ? cal.f5us_offs1 : cal.f5us_offs2;
    }
    return 0;
}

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
// in this order (the 1-2-5 models have no 4 and 40 rows, the single-channel models no 5 and 50
// rows); the ids name rows across models, so code that asks for a row by id finds it only in a
// model that has it. The numbers are never stored.
enum class TimeBaseId : uint8_t {
    T1s,
    T500ms,
    T200ms,
    T100ms,
    T50ms,
    T40ms,
    T20ms,
    T10ms,
    T5ms,
    T4ms,
    T2ms,
    T1ms,
    T05ms,
    T04ms,
    T02ms,
    T01ms,
    T50us,
    T40us,
    T20us,
    Span6M,  // the "6M" span with its own handler, no time/div button
    T10us,
    T5us,
    T4us,
    T2us,
    T1us,
    T05us,
    T04us,
    T02us,   // real-time "0.2us"
    T01us,   // real-time "0.1us"
    Et02us,  // the four 1 GS/s equivalent-time ranges
    Et01us,
    Et005us,
    Et002us,
};

// What kind of handler a time/div row has.
enum class TimeBaseKind : uint8_t {
    RealTime,        // a time/div button, with a span button when the spectrum reaches it
    SpanOnly,        // a span button with its own handler and no time/div button ("6M")
    FastRealTime,    // the rows on the fastest real-time clock: interpolated and redrawn
    EquivalentTime,  // the 1 GS/s rows (switch the equivalent-time mode on)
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
    uint8_t interpolationMode;  // InterpolationMode while this button is down (see AsetaAika);
                                // a real-time row with one also enables the "S/L" button
    double secondsPerDiv;       // the physical time per division of the caption
    TimeBaseOffsetGroup timeBaseOffset = TimeBaseOffsetGroup::None;  // both channels' correction
    uint8_t triggerPointPosition = 31;  // ScrollBar2 after the trigger-point button
    // The single-channel models count time in their own units: the sample period in 1.25 ns
    // (rate = 800000000 / timeValue) and the samples per drawn point; 0 in the other models.
    int32_t timeValue = 0;
    double sampleStepFactor = 0.0;
};

namespace detail {
constexpr TimeBaseRow realTime(TimeBaseId id, std::string_view caption, std::string_view control,
                               std::string_view handler, std::string_view span,
                               std::string_view spanControl, uint8_t code, int32_t div10ns,
                               std::string_view rate, std::string_view text, double seconds) {
    return {.id = id,
            .caption = caption,
            .control = control,
            .handler = handler,
            .spanCaption = span,
            .spanControl = spanControl,
            .kind = TimeBaseKind::RealTime,
            .timeBaseCode = code,
            .timeDiv10ns = div10ns,
            .pixelsPerSample = 5,
            .zoom = 2,
            .demoZoom = 2,
            .sampleRateText = rate,
            .screenText = text,
            .spectrumValues = false,
            .spectrumTimeBaseCode = 0,
            .spectrumTimeDiv10ns = 0,
            .spectrumPixelsPerSample = 0,
            .interpolationMode = 0,
            .secondsPerDiv = seconds,
            .timeBaseOffset = TimeBaseOffsetGroup::None,
            .triggerPointPosition = 31,
            .timeValue = 0,
            .sampleStepFactor = 0.0};
}
constexpr TimeBaseRow fast(TimeBaseId id, std::string_view caption, std::string_view control,
                           std::string_view handler, uint16_t pps, uint8_t zoom,
                           uint8_t interpolation, uint8_t triggerPoint, double seconds) {
    return {.id = id,
            .caption = caption,
            .control = control,
            .handler = handler,
            .spanCaption = "",
            .spanControl = "",
            .kind = TimeBaseKind::FastRealTime,
            .timeBaseCode = 0,
            .timeDiv10ns = 250,
            .pixelsPerSample = pps,
            .zoom = zoom,
            .demoZoom = zoom,
            .sampleRateText = "50MS/s",
            .screenText = caption,
            .spectrumValues = false,
            .spectrumTimeBaseCode = 0,
            .spectrumTimeDiv10ns = 0,
            .spectrumPixelsPerSample = 0,
            .interpolationMode = interpolation,
            .secondsPerDiv = seconds,
            .timeBaseOffset = TimeBaseOffsetGroup::F5us,
            .triggerPointPosition = triggerPoint,
            .timeValue = 0,
            .sampleStepFactor = 0.0};
}
// A 1 GS/s row: a fast row's fields, sampled in equivalent time.
constexpr TimeBaseRow equivalent(TimeBaseId id, std::string_view caption, std::string_view control,
                                 std::string_view handler, uint16_t pps, uint8_t zoom,
                                 uint8_t demoZoom, uint8_t interpolation, double seconds) {
    TimeBaseRow row = fast(id, caption, control, handler, pps, zoom, interpolation, 31, seconds);
    row.kind = TimeBaseKind::EquivalentTime;
    row.timeDiv10ns = 1;
    row.demoZoom = demoZoom;
    row.sampleRateText = "1GS/s";
    return row;
}
}  // namespace detail

}  // namespace vaskoria

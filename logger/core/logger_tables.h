#pragma once
// The four-channel recorder's fixed data: time/div rows, input ranges, colours, screen
// geometry. Code finds a row by what it knows of it (caption, range code), never by its place.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vaskoria::logger {

inline constexpr int kChannels = 4;
// One screen: entries 0..1700 are drawn across 544 pixels.
inline constexpr int kScreenSamples = 1700;
inline constexpr int kChannelEntries = 4096;

struct TimeDivRow {
    std::string_view caption;      // "1s"
    std::string_view control;      // the button's name
    bool shown;                    // a button of the "Time/Div." group
    int32_t timeDivValue;          // 2 ms units (500 is 1 s)
    int32_t sampleInterval;        // 10 ms ticks per sample
    double zoomBase;               // samples per 2-pixel step at the reference time/div
    int32_t demoStep;              // demo-table entries per demo sample
    std::string_view rateCaption;  // with the blanks that cover a longer caption; "" none
};

inline constexpr std::array<TimeDivRow, 16> kTimeDivRows{{
    {"2000s", "SpeedButton01s", false, 1000000, 2000, 6.25, 2000, ""},
    {"1000s", "SpeedButton50ms", true, 500000, 1000, 6.25, 1000, "0.1S/s    "},
    {"500s", "SpeedButton20ms", true, 250000, 500, 6.25, 400, "0.2S/s    "},
    {"200s", "SpeedButton10ms", true, 100000, 200, 6.25, 200, "0.5S/s    "},
    {"100s", "SpeedButton5ms", true, 50000, 100, 6.25, 100, "1S/s      "},
    {"50s", "SpeedButton2ms", true, 25000, 50, 6.25, 40, "2S/s     "},
    {"20s", "SpeedButton1ms", true, 10000, 20, 6.25, 20, "5S/s     "},
    {"10s", "SpeedButton05ms", true, 5000, 10, 6.25, 10, "10S/s    "},
    {"5s", "SpeedButton02ms", true, 2500, 5, 6.25, 4, "20S/s     "},
    {"2s", "SpeedButton01ms", true, 1000, 2, 6.25, 2, "50S/s     "},
    {"1s", "SpeedButton50us", true, 500, 1, 6.25, 1, "100S/s    "},
    {"0.5s", "SpeedButton20us", false, 500, 1, 3.125, 1, "100S/s    "},
    {"0.2s", "SpeedButton10us", false, 500, 1, 1.25, 1, "100S/s    "},
    {"0.1s", "SpeedButton5us", false, 500, 1, 0.625, 1, "100S/s    "},
    {"50ms", "SpeedButton2us", false, 500, 1, 0.3125, 1, "100S/s    "},
    {"20ms", "SpeedButton8", false, 500, 1, 0.125, 1, "100S/s    "},
}};

inline constexpr std::string_view kStartTimeDiv = "1s";

constexpr const TimeDivRow* timeDivRow(std::string_view caption) {
    for (const auto& row : kTimeDivRows)
        if (row.caption == caption) return &row;
    return nullptr;
}

struct RangeRow {
    std::string_view caption;  // "30V"
    uint8_t code;              // the range code
    uint8_t gain;              // 3-bit gain code of the output report
    double volts;              // full scale: raw 255
    int16_t demoDivisor;       // the demo tables' scale divisor
};

inline constexpr std::array<RangeRow, 4> kRangeRows{{
    {"30V", 27, 7, 30.0, 300},
    {"15V", 11, 6, 15.0, 150},
    {"6V", 29, 5, 6.0, 60},
    {"3V", 13, 3, 3.0, 30},
}};

inline constexpr uint8_t kStartRangeCode = 27;

constexpr const RangeRow* rangeByCode(uint8_t code) {
    for (const auto& row : kRangeRows)
        if (row.code == code) return &row;
    return nullptr;
}
constexpr const RangeRow* rangeByCaption(std::string_view caption) {
    for (const auto& row : kRangeRows)
        if (row.caption == caption) return &row;
    return nullptr;
}

// Button names of the range group: [channel][30 V, 15 V, 6 V, 3 V].
inline constexpr std::array<std::array<std::string_view, 4>, 4> kRangeControls{{
    {"SpeedButton15v1", "SpeedButton5v1", "SpeedButton1p5v1", "SpeedButton05v1"},
    {"SpeedButton15v2", "SpeedButton5v2", "SpeedButton1p5v2", "SpeedButton05v2"},
    {"SpeedButton015v1", "SpeedButton50mv1", "SpeedButton15mv1", "SpeedButton5mv1"},
    {"SpeedButton015v2", "SpeedButton50mv2", "SpeedButton15mv2", "SpeedButton5mv2"},
}};

// Colours, 24-bit BGR as the settings file stores them.
struct LoggerColors {
    uint32_t background = 0x000000;
    std::array<uint32_t, kChannels> channel{0x00FFFF, 0x00FF00, 0xFFFFFF, 0xFF00FF};
    uint32_t darkGrid = 0x800000;
    uint32_t brightGrid = 0xFF0000;
    uint32_t timeMarker = 0xFFFF00;
    bool operator==(const LoggerColors&) const = default;
};

// Screen geometry of the 567 x 299 image.
inline constexpr int kImageWidth = 567;
inline constexpr int kImageHeight = 299;
inline constexpr int kOriginX = kImageWidth / 2 - 273;   // 10
inline constexpr int kOriginY = kImageHeight / 2 - 129;  // 20

}  // namespace vaskoria::logger

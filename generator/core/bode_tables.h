#pragma once
// The circuit analyser's instrument tables: the CH1 volts/div ranges with their plot full scale
// and dBV offsets, the decades that choose the generator range and the scope time base, and the
// time/div refinement within a decade; and, per build of the suite, the profile that gathers
// them with the window's differences (buttons, menu items, help, texts, folders). Plain
// constexpr data: the sweep and the window read the profile they were given and never ask
// which build they run in.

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
    double dbvOffset;             // added in the sweep's dBV
    double axisDbvOffset;         // in the axis text's top value and the marker read-out
};

// From the least to the most sensitive range.
inline constexpr std::array<VoltsRange, 9> kVoltsRanges{{
    {"2V", "20V", 1, 4.0, false, 12.0, 12.0},
    {"1V", "10V", 27, 2.0, false, 6.0, 6.0},
    {"0.5V", "5V", 11, 1.0, false, 0.0, 0.0},
    {"0.2V", "2V", 29, 0.4, false, -7.9588, -7.9588},
    {"0.1V", "1V", 13, 0.2, false, -13.9588, -13.9588},
    {"50mV", "0.5V", 30, 100, true, -20.0, -20.0},
    {"20mV", "0.2V", 14, 40, true, -27.9588, -27.9588},
    {"10mV", "0.1V", 22, 20, true, -33.9588, -33.9588},
    {"5mV", "50mV", 6, 10, true, -40.0, -40.0},
}};

// The DQ730's eight ranges (no probe setting: the x10 caption is the caption). The axis text
// and the marker read-out take whole-number offsets.
inline constexpr std::array<VoltsRange, 8> kDq730VoltsRanges{{
    {"15V", "15V", 27, 40.0, false, 32.0412, 32},
    {"5V", "5V", 11, 10.0, false, 20.0, 20},
    {"1.5V", "1.5V", 29, 4.0, false, 12.0412, 12},
    {"0.5V", "0.5V", 13, 1.0, false, 0.0, 0},
    {"0.15V", "0.15V", 30, 0.4, false, -7.9588, -8},
    {"50mV", "50mV", 14, 100, true, -20.0, -20},
    {"15mV", "15mV", 22, 40, true, -27.9588, -28},
    {"5mV", "5mV", 6, 10, true, -40.0, -40},
}};

constexpr std::optional<std::size_t> voltsRangeIndex(std::span<const VoltsRange> ranges,
                                                     uint8_t code) {
    for (std::size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].code == code) return i;
    return std::nullopt;
}

// Generator frequency ranges the sweep presses.
// "1M" is the parallel-port generators' top range, on the button where the USB generator has
// "2M".
enum class GenRange : uint8_t { R1, R10, R100, R1k, R10k, R100k, R2M, R1M };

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
    // The 1-2-4 rows of the DQ710 builds.
    ms40,
    ms4,
    ms0_4,
    us40,
    us4,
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

// The decades of the builds whose lowest start is 1 Hz: numbers 1..6, the top range "1M" on the
// parallel-port generators and "2M" on the USB generator, no 0.1 Hz row.
template <GenRange Top>
inline constexpr std::array<Decade, 6> kOneHertzDecades{{
    {1000000, 6, Top, TimeDiv::us5},
    {100000, 5, GenRange::R100k, TimeDiv::us50},
    {10000, 4, GenRange::R10k, TimeDiv::ms0_5},
    {1000, 3, GenRange::R1k, TimeDiv::ms5},
    {100, 2, GenRange::R100, TimeDiv::ms100},
    {10, 1, GenRange::R10, TimeDiv::ms100},
}};

// A press of `press` when f has reached minHz and the scope shows `current`: its time/div
// (TimeDiv10ns) and, with displayStep, also its display step (PixelsPerSample) as the scope in
// use has them for that caption.
struct Refinement {
    double minHz;
    TimeDiv current;
    TimeDiv press;
    bool displayStep = false;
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
    {200000, TimeDiv::us5, TimeDiv::us2, true},
    {500000, TimeDiv::us2, TimeDiv::us1, true},
    {2000000, TimeDiv::us1, TimeDiv::us0_5, true},
}};

inline constexpr std::array<Refinement, 10> kOneHertzRefinements{{
    {20, TimeDiv::ms100, TimeDiv::ms50},
    {50, TimeDiv::ms50, TimeDiv::ms20},
    {200, TimeDiv::ms5, TimeDiv::ms2},
    {500, TimeDiv::ms2, TimeDiv::ms1},
    {2000, TimeDiv::ms0_5, TimeDiv::ms0_2},
    {5000, TimeDiv::ms0_2, TimeDiv::ms0_1},
    {20000, TimeDiv::us50, TimeDiv::us20, true},
    {50000, TimeDiv::us20, TimeDiv::us10, true},
    {200000, TimeDiv::us5, TimeDiv::us2, true},
    {500000, TimeDiv::us2, TimeDiv::us1, true},
}};

// The "Frequency Range" buttons, RadioButton1 .. RadioButton8 and RadioButton22.
enum class RangeButton : uint8_t { R10Hz, R100Hz, R1kHz, R10kHz, R100kHz, R1MHz, R5MHz };

// One build's circuit analyser: the tables the sweep runs on and what its window shows.
struct BodeProfile {
    std::string_view build = "DQU7700DG";
    std::span<const VoltsRange> ranges = kVoltsRanges;
    // The full scale is multiplied by the CH1 probe factor and the probe gain added to the dBV.
    bool probe = true;
    std::span<const Decade> decades = kDecades;
    std::span<const Refinement> refinements = kRefinements;

    // The "Frequency Range" buttons the window has, by RangeButton.
    std::array<bool, 7> rangeButtons{true, true, true, true, true, true, true};
    // Under "1kHz" the first start button ("0.1Hz") is hidden: the lowest start is 1 Hz.
    bool oneHertzFloor = false;
    // A range button other than "5MHz" divides a ratio of the "5MHz" column (50000 .. 50) by
    // 5; a build without "5MHz" leaves the ratio.
    bool fiveMegahertzRatios = true;
    // "Start from DC" inside the "Frequency Start" group.
    bool startFromDcInStartGroup = false;

    // Start: "Allow Averaging" exists (unticked, averaging off and trigger off); without it the
    // sweep switches averaging off when averagingOff is set and always presses trigger "Off".
    bool allowAveragingItem = true;
    bool averagingOff = true;

    std::string_view helpFile = "DGU7700.chm";
    // Opened when the help file cannot be (empty: none).
    std::string_view helpFallback = "";
    std::string_view normalizeCaption = "&Normalize Output by Input";
    bool normalizeInfo = true;  // "Normalize Output by Input" explains itself when ticked
    std::string_view scopeName = "DQU7700";  // in the "Phase Plot" information
    // The folder the image and data dialogs open in: empty for the user data folder, else this
    // folder as it stands (relative to the program's current folder).
    std::string_view dialogFolder = "";

    // The measurement: a reading within this band of the previous one is stable (both bounds
    // exclusive); the trace level is taken as it is after `levelAcquisitions` acquisitions;
    // automatic scale takes the less sensitive range from `autoScaleUpper` x full scale.
    double stableBand = 0.05;
    int levelAcquisitions = 30;
    double autoScaleUpper = 0.75;
    // Magnitude-only builds measure no phase, never normalise by CH2 and always measure, even
    // in a generator-only installation (where the others write 2.0 at every point); their
    // values keep three decimals below 1 mV.
    bool phase = true;
    bool normalize = true;
    bool noScopeReadings = true;
    int smallRmsDecimals = 4;

    // The window: its height (742 wide), whether "Clear Last" stands beside "Clear All" with
    // multiple traces, and whether its pictures are saved and opened as bitmaps only.
    int windowHeight = 453;
    bool clearLast = true;
    bool bitmapImages = false;
};

// The builds: the USB oscilloscope with the USB generator (the default profile), the USB
// oscilloscope with a parallel-port generator, and the DQ730 with the USB or the parallel-port
// generator.
inline constexpr BodeProfile kDqu7700DgBode{};
inline constexpr BodeProfile kDqu7700Bode{
    .build = "DQU7700",
    .decades = kOneHertzDecades<GenRange::R1M>,
    .refinements = kOneHertzRefinements,
    .rangeButtons = {false, false, true, true, true, true, false},
    .oneHertzFloor = true,
    .fiveMegahertzRatios = false,
    .startFromDcInStartGroup = true,
    .allowAveragingItem = false,
    .averagingOff = true,
    .helpFile = "DG71.chm",
    .normalizeInfo = false,
};
inline constexpr BodeProfile kDq730DgBode{
    .build = "DQ730DG",
    .ranges = kDq730VoltsRanges,
    .probe = false,
    .decades = kOneHertzDecades<GenRange::R2M>,
    .refinements = kOneHertzRefinements,
    .rangeButtons = {false, false, true, true, true, true, true},
    .oneHertzFloor = true,
    .fiveMegahertzRatios = true,
    .startFromDcInStartGroup = true,
    .allowAveragingItem = false,
    .averagingOff = false,
    .helpFile = "DGU7700.chm",
    .normalizeCaption = "Normalize Output by Input",
    .normalizeInfo = false,
    .scopeName = "DQ730",
    .dialogFolder = "data",
};
inline constexpr BodeProfile kDq730Bode{
    .build = "DQ730",
    .ranges = kDq730VoltsRanges,
    .probe = false,
    .decades = kOneHertzDecades<GenRange::R1M>,
    .refinements = kOneHertzRefinements,
    .rangeButtons = {false, false, true, true, true, true, true},
    .oneHertzFloor = true,
    .fiveMegahertzRatios = true,
    .startFromDcInStartGroup = true,
    .allowAveragingItem = false,
    .averagingOff = false,
    .helpFile = "DG71.chm",
    .normalizeCaption = "Normalize Output  by Input",
    .normalizeInfo = false,
    .scopeName = "DQ730",
    .dialogFolder = "data",
};

// Frequency step rows of the Frequency Step list.
inline constexpr std::array<double, 9> kStepRows{1.0,  0.5,  0.2,   0.1,   0.05,
                                                 0.02, 0.01, 0.001, 0.0001};
// Wait time rows of the Wait Time list, seconds.
inline constexpr std::array<int32_t, 8> kWaitRows{0, 1, 2, 5, 10, 20, 50, 100};

}  // namespace vaskoria::bode

#pragma once
// The circuit analyser of the DQ710 builds (DQ710DG, M4460DG, DQ710, M4460): the RMS level of
// the one scope channel against frequency, without phase or normalising, measured even where
// the settings name a generator-only installation; the DQ710's six ranges (full scale and the
// offset that makes 20 log10(RMS / full scale) a level in dBV), the decades from 1 Hz with the
// 1-2-4 time/div rows, a reading stable within 10 % and the level accepted after 50
// acquisitions, automatic scale up at full scale. The window (742 x 438) has no phase,
// normalising or averaging items, no "Clear Last", and keeps its pictures as bitmaps.

#include <array>

#include "generator/core/bode_tables.h"

namespace vaskoria::bode {

// From the least to the most sensitive range; no probe captions.
inline constexpr std::array<VoltsRange, 6> kDq710VoltsRanges{{
    {"3V", "", 13, 5.0, false, 13.9794, 14},
    {"1V", "", 5, 2.0, false, 6.02, 6},
    {"0.3V", "", 9, 0.5, false, -6.02, -6},
    {"0.1V", "", 14, 200.0, true, -13.9794, -14},
    {"30mV", "", 6, 50.0, true, -26.02, -26},
    {"10mV", "", 10, 20.0, true, -33.9794, -34},
}};

// `Top`: "2M" on the USB generator's panel, "1M" on the parallel-port generator's.
template <GenRange Top>
inline constexpr std::array<Decade, 6> kDq710Decades{{
    {1000000, 6, Top, TimeDiv::us10},
    {100000, 5, GenRange::R100k, TimeDiv::ms0_1},
    {10000, 4, GenRange::R10k, TimeDiv::ms1},
    {1000, 3, GenRange::R1k, TimeDiv::ms10},
    {100, 2, GenRange::R100, TimeDiv::ms100},
    {10, 1, GenRange::R10, TimeDiv::ms100},
}};

// "4us" shares its time-base code with the faster rows: its sample step tells it apart.
inline constexpr std::array<Refinement, 10> kDq710Refinements{{
    {20, TimeDiv::ms100, TimeDiv::ms40},
    {50, TimeDiv::ms40, TimeDiv::ms20},
    {200, TimeDiv::ms10, TimeDiv::ms4},
    {500, TimeDiv::ms4, TimeDiv::ms2},
    {2000, TimeDiv::ms1, TimeDiv::ms0_4},
    {5000, TimeDiv::ms0_4, TimeDiv::ms0_2},
    {20000, TimeDiv::ms0_1, TimeDiv::us40},
    {50000, TimeDiv::us40, TimeDiv::us20},
    {200000, TimeDiv::us10, TimeDiv::us4},
    {500000, TimeDiv::us4, TimeDiv::us2, true},
}};

template <GenRange Top>
constexpr BodeProfile dq710BuildBode(std::string_view build, std::string_view helpFile,
                                     std::string_view helpFallback, std::string_view scopeName) {
    return BodeProfile{
        .build = build,
        .ranges = kDq710VoltsRanges,
        .probe = false,
        .decades = kDq710Decades<Top>,
        .refinements = kDq710Refinements,
        .rangeButtons = {false, false, true, true, true, true, false},
        .oneHertzFloor = true,
        .fiveMegahertzRatios = false,
        .startFromDcInStartGroup = true,
        .allowAveragingItem = false,
        .averagingOff = false,
        .helpFile = helpFile,
        .helpFallback = helpFallback,
        .normalizeCaption = "",
        .normalizeInfo = false,
        .scopeName = scopeName,
        .dialogFolder = "",
        .stableBand = 0.1,
        .levelAcquisitions = 50,
        .autoScaleUpper = 1.0,
        .phase = false,
        .normalize = false,
        .noScopeReadings = false,
        .smallRmsDecimals = 3,
        .windowHeight = 438,
        .clearLast = false,
        .bitmapImages = true,
    };
}

// DQ710DG falls back from the HTML help to the older help file; the others have only the one.
inline constexpr BodeProfile kDq710DgBode =
    dq710BuildBode<GenRange::R2M>("DQ710DG", "DGU7700.chm", "DGU7700.HLP", "DQ710");
inline constexpr BodeProfile kM4460DgBode =
    dq710BuildBode<GenRange::R2M>("M4460DG", "DGU7700.chm", "", "M4460");
inline constexpr BodeProfile kDq710Bode =
    dq710BuildBode<GenRange::R1M>("DQ710", "DG71.chm", "", "DQ710");
inline constexpr BodeProfile kM4460Bode =
    dq710BuildBode<GenRange::R1M>("M4460", "DG71.chm", "", "M4460");

}  // namespace vaskoria::bode

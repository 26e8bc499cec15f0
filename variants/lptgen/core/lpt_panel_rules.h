#pragma once
// The parallel-port generator panel's own rules: its frequency ranges with their sample clocks
// and sweep limits, the noise and sweep range buttons, the sweep entries, the stored gain and
// offset trims of "FGen.ini" and the Fine Tune amplitude slider.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/ini_file.h"
#include "variants/lptgen/core/lpt_generator_state.h"

namespace vaskoria {

inline constexpr const char* kLptGeneratorSettingsFile = "FGen.ini";
inline constexpr const char* kLptGeneratorHelpFile = "DG71.chm";

// One frequency range. A sweep limit or unit of nullopt/nullptr leaves the value or the labels
// of the sweep panel as they are.
struct LptRangeRow {
    const char* caption;
    const char* control;
    int32_t rangeCode;
    uint8_t clockCode;
    int32_t decimals;
    double minimum, maximum;
    const char* unit;
    std::optional<double> sweepMinimum, sweepMaximum;  // Hz
    const char* sweepUnit;
};
// By range code 1..8 (index code - 1).
extern const std::array<LptRangeRow, 8> kLptRanges;
// The row of a range code; codes outside 1..8 give nothing.
const LptRangeRow* lptRange(int32_t rangeCode);

// The buttons of the noise and sweep panels: a caption and the range code whose handler it runs.
struct LptPanelButton {
    const char* caption;
    int32_t rangeCode;
    bool visible = true;
};
extern const std::array<LptPanelButton, 6> kLptNoiseButtons;  // "Noise frequency range"
extern const std::array<LptPanelButton, 6> kLptSweepButtons;  // "Sweep range  Hz"

// A sweep limit typed into "Start" or "Stop", brought into the selected range by decades.
struct LptSweepEntry {
    double hz;         // the limit in Hz
    std::string text;  // the entry rewritten, in the unit of its label
};
// `unitIsKHz` when the entry's unit label reads "kHz". A text that is no positive finite number
// counts as 1.
LptSweepEntry readSweepEntry(std::string_view text, bool unitIsKHz, int32_t rangeCode,
                             double sweepMinimum, double sweepMaximum);

// The stored gain factor's text: cut to 20 characters, "," taken for "."; a text that does
// not convert, or a factor outside 0.90..1.00, gives 0.95.
double parseGainFactor(std::string_view text);
// The text written: four decimals ("0.9500").
std::string gainFactorText(double gain);

// Fine Tune's amplitude slider, 0..40 from -5 % to +5 % around 0.95.
int fineTuneGainPosition(double gain);
double fineTuneGainFactor(int position);

// The keys of "FGen.ini" that belong to the parallel-port generator: [Menu] LPT_Speed_Slow and
// [Calibration] Offset and Gain. Stored numbers outside their range take the default.
struct LptStoredTrims {
    uint8_t lptSpeedSlow = 0;
    int32_t offsetTrim = 0;
    double gainFactor = 0.95;
};
LptStoredTrims readLptGeneratorSettings(const IniFile& ini);
bool writeLptGeneratorSettings(IniFile& ini, const LptStoredTrims& values);

}  // namespace vaskoria

/*
 * Holds the range table and the conversions between the panel's texts or slider positions and the
 * numbers the generator uses. Sweep entries are moved by decades into the selected range and
 * rewritten to match. The stored trims are checked on reading, so a bad value in the settings file
 * becomes the default, while writing puts the values out as given.
 */
#include "variants/lptgen/core/lpt_panel_rules.h"

#include <cmath>
#include <cstdio>

#include "platform/core/numeric.h"

namespace vaskoria {

namespace {

constexpr const char* kHz = " Hz       ";
constexpr const char* kKHz = " kHz       ";

// A stored number with its range; a value outside takes the default.
struct StoredNumber {
    const char* section;
    const char* key;
    int32_t low, high, fallback;
};
constexpr StoredNumber kStoredNumbers[] = {
    {"Calibration", "Offset", -3, 3, 0},
};
constexpr double kGainLow = 0.90, kGainHigh = 1.00, kGainDefault = 0.95;
constexpr std::size_t kGainTextLength = 20;

int32_t readStored(const IniFile& ini, const StoredNumber& row) {
    const int32_t value = ini.readInteger(row.section, row.key, row.fallback);
    // A value out of range is replaced, not clamped: an offset of 4 gives 0, not 3.
    return value < row.low || value > row.high ? row.fallback : value;
}

std::string shortest(double value) {
    char text[40];
    // Fifteen significant digits hide binary rounding, so 0.2 is shown as "0.2".
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

}  // namespace

const std::array<LptRangeRow, 8> kLptRanges{{
    {"0.1", "SpeedButton8", 1, 5, 3, 10, 100, " mHz    ", 0.01, 0.5, nullptr},
    {"1", "SpeedButton7", 2, 4, 5, 0.1, 1, kHz, 0.1, 5, "Hz"},
    {"10", "SpeedButton6", 3, 3, 4, 1, 10, kHz, 1, 50, "Hz"},
    {"100", "SpeedButton5", 4, 2, 3, 10, 100, kHz, 10, 500, "Hz"},
    {"1k", "SpeedButton9", 5, 1, 2, 100, 1000, kHz, 100, 5000, "kHz"},
    {"10k", "SpeedButton4", 6, 6, 1, 1000, 10000, kHz, std::nullopt, std::nullopt, nullptr},
    {"100k", "SpeedButton3", 7, 7, 3, 10, 100, kKHz, std::nullopt, std::nullopt, nullptr},
    {"1M", "SpeedButton2", 8, 0, 2, 100, 1000, kKHz, 1000, 1000000, "kHz"},
}};

const std::array<LptPanelButton, 6> kLptNoiseButtons{{
    {"2kHz-16MHz", 8},
    {"200Hz-1.6MHz", 5},
    {"20Hz-160kHz", 4},
    {"2Hz-16kHz", 3},
    {"0.2Hz-1.6kHz", 2},
    {"0.02Hz-160Hz", 1},
}};

const std::array<LptPanelButton, 6> kLptSweepButtons{{
    {"5k-1M", 8},
    {"0.1k-5k", 5},
    {"10-500Hz", 4},
    {"1-50Hz", 3},
    {"0.1-5Hz", 2},
    {"0.01-0.5Hz", 1, false},
}};

const LptRangeRow* lptRange(int32_t rangeCode) {
    if (rangeCode < 1 || rangeCode > 8) return nullptr;
    return &kLptRanges[rangeCode - 1];
}

LptSweepEntry readSweepEntry(std::string_view text, bool unitIsKHz, int32_t rangeCode,
                             double sweepMinimum, double sweepMaximum) {
    // A limit that is not positive can never be brought into the range by decades.
    double value = parseNumber(text).value_or(1.0);
    // An infinite value would never leave the second loop below, just as zero would never leave
    // the first. The substitute is set before the unit is applied, so it means 1 kHz for a kHz
    // entry.
    if (!(value > 0.0) || !std::isfinite(value)) value = 1.0;
    if (unitIsKHz) value *= 1000.0;
    // Range 8 starts at 5 times its stored minimum, 5000 Hz, as its button "5k-1M" says. An entry
    // of "2" in kHz is 2000 Hz, is raised to 20000 and comes back as "20". Each range in the table
    // spans a factor of at least 50, so a step of ten can't jump over it.
    const double floor = rangeCode == 8 ? 5.0 * sweepMinimum : sweepMinimum;
    while (value < floor) value *= 10.0;
    while (value > sweepMaximum) value /= 10.0;
    return {value, shortest(unitIsKHz ? value / 1000.0 : value)};
}

double parseGainFactor(std::string_view text) {
    std::string cut(text.substr(0, kGainTextLength));
    const auto gain = parseNumber(cut);
    if (!gain || *gain < kGainLow || *gain > kGainHigh) return kGainDefault;
    return *gain;
}

std::string gainFactorText(double gain) {
    // Four decimals hold every slider step exactly, as one step is 0.0025.
    return formatFixed(gain, 4);
}

int fineTuneGainPosition(double gain) {
    // Inverse of fineTuneGainFactor: 0.96 gives position 24, and 24 gives 0.96 again. Rounding
    // absorbs the binary error that a plain cast would turn into a lower position. The result is
    // not limited to 0..40 here.
    return static_cast<int>(roundHalfEven((gain - 0.95) * 20.0 / 0.05 + 20.0));
}

double fineTuneGainFactor(int position) {
    return (position - 20) / 400.0 + 0.95;
}

LptStoredTrims readLptGeneratorSettings(const IniFile& ini) {
    LptStoredTrims values;
    values.lptSpeedSlow = ini.readBool("Menu", "LPT_Speed_Slow", false) ? 1 : 0;
    values.offsetTrim = readStored(ini, kStoredNumbers[0]);
    values.gainFactor = parseGainFactor(ini.readString("Calibration", "Gain", "0.95"));
    return values;
}

bool writeLptGeneratorSettings(IniFile& ini, const LptStoredTrims& values) {
    bool ok = ini.writeBool("Menu", "LPT_Speed_Slow", values.lptSpeedSlow != 0);
    // The compound assignment doesn't short-circuit, so the remaining keys are still written after
    // one has failed.
    ok &= ini.writeInteger("Calibration", "Offset", values.offsetTrim);
    ok &= ini.writeString("Calibration", "Gain", gainFactorText(values.gainFactor));
    return ok;
}

}  // namespace vaskoria

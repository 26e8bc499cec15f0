#pragma once
// The result table's lines: the header of a sweep and the line of each measured frequency
// (tab-separated fixed-point texts, "." as decimal point), and the reading of such lines back
// for a redraw.

#include <optional>
#include <string>
#include <string_view>

namespace vaskoria::bode {

// "  Hz\t mVrms\tdBV\tdeg"; a build without phase has no "deg" column.
std::string headerLine(bool millivolts, bool phaseColumn = true);
bool isHeaderLine(std::string_view line);

std::string frequencyText(double hertz);  // 2 decimals below 10, 1 below 100, else none
// 3 decimals, `smallDecimals` when at most 0.001.
std::string rmsText(double value, int smallDecimals = 4);
std::string dbvText(double rms, double dbv);  // "-80" when rms is not above 0
std::string phaseText(double degrees);

// One point: frequency text ("  0" for the DC point), RMS, dBV and, with the phase, the phase.
std::string pointLine(std::string_view frequency, double rms, double dbv,
                      std::optional<double> phase, int smallRmsDecimals = 4);

// A point read back: the first field's frequency, the third field's dBV and the fourth
// field's phase (0 when absent). Nothing when the line has no tab or a needed field is not a
// number.
struct ParsedPoint {
    double frequency = 0;
    double dbv = 0;
    double phase = 0;
};
std::optional<ParsedPoint> parsePoint(std::string_view line);

// A whole-field number ("." or "," as decimal point, leading blanks skipped, nothing after).
std::optional<double> parseNumber(std::string_view text);

}  // namespace vaskoria::bode

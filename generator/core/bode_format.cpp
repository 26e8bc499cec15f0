/*
 * Writes the result table's lines and reads them back. Number texts go through fixed(), which uses
 * std::to_chars, and are read through parseNumber(), which uses std::from_chars, so the program's
 * locale never changes the decimal point. The RMS field is written but not read back: parsePoint()
 * takes frequency, dBV and phase.
 */
#include "generator/core/bode_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace vaskoria::bode {
namespace {

// `width` is a minimum reached with leading blanks: 0 without decimals gives "  0". A value whose
// text does not fit the buffer gives "0", padded likewise.
std::string fixed(double value, int decimals, std::size_t width) {
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text = result.ec == std::errc{} ? std::string(buffer, result.ptr) : "0";
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// The first `N` tab-separated fields of a line (the last of them ends at the next tab) and
// how many fields the line has, counted up to N + 1.
template <std::size_t N>
std::size_t fields(std::string_view line, std::array<std::string_view, N>& out) {
    std::size_t count = 0, start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        // Reaching this with all N fields filled means that another field follows. With N = 4, a
        // line of three fields returns 3, and one of five or more returns 5.
        if (count == N) return count + 1;
        out[count++] = line.substr(start, tab == std::string_view::npos ? line.npos : tab - start);
        if (tab == std::string_view::npos) return count;
        start = tab + 1;
    }
}

}  // namespace

std::string headerLine(bool millivolts, bool phaseColumn) {
    return std::string("  Hz\t") + (millivolts ? " mVrms" : " Vrms") + "\tdBV" +
           (phaseColumn ? "\tdeg" : "");
}

bool isHeaderLine(std::string_view line) {
    return line.substr(0, line.find('\t')) == "  Hz";
}

std::string frequencyText(double hertz) {
    // The decimals are chosen before rounding, so 9.999 is still below 10 and gives "10.00", not
    // "10.0".
    return fixed(hertz, hertz < 10 ? 2 : hertz < 100 ? 1 : 0, 3);
}

std::string rmsText(double value, int smallDecimals) {
    // Small values get more decimals so that they do not vanish: 0.0004 would read "0.000" with
    // three.
    return fixed(value, value <= 0.001 ? smallDecimals : 3, 3);
}

std::string dbvText(double rms, double dbv) {
    return rms > 0 ? fixed(dbv, 3, 3) : "-80";
}

std::string phaseText(double degrees) {
    return fixed(degrees, 1, 3);
}

std::string pointLine(std::string_view frequency, double rms, double dbv,
                      std::optional<double> phase, int smallRmsDecimals) {
    std::string line(frequency);
    line += '\t';
    line += rmsText(rms, smallRmsDecimals);
    line += '\t';
    line += dbvText(rms, dbv);
    if (phase) {
        line += '\t';
        line += phaseText(*phase);
    }
    return line;
}

std::optional<double> parseNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // The limit matches the size of the copy below, which is needed because the comma is replaced
    // in place and `text` is read-only.
    if (text.empty() || text.size() > 64) return std::nullopt;
    char copy[64];
    std::copy(text.begin(), text.end(), copy);
    const auto end = copy + text.size();
    if (const auto comma = std::find(copy, end, ','); comma != end) *comma = '.';
    double value = 0;
    const auto result = std::from_chars(copy, end, value);
    if (result.ec != std::errc{} || result.ptr != end) return std::nullopt;
    // std::from_chars also accepts "inf" and "nan", which are refused here.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<ParsedPoint> parsePoint(std::string_view line) {
    if (line.find('\t') == std::string_view::npos) return std::nullopt;
    std::array<std::string_view, 4> f;
    const std::size_t count = fields(line, f);
    if (count < 3) return std::nullopt;
    ParsedPoint p;
    const auto frequency = parseNumber(f[0]);
    const auto dbv = parseNumber(f[2]);
    if (!frequency || !dbv) return std::nullopt;
    p.frequency = *frequency;
    p.dbv = *dbv;
    // A phase that is there but unreadable counts as 0, while an unreadable frequency or dBV
    // refuses the whole line.
    if (count > 3) p.phase = parseNumber(f[3]).value_or(0.0);
    return p;
}

}  // namespace vaskoria::bode

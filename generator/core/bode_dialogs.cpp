/*
 * Applies the choices of the step, wait and colour dialogs to the shared BodeSettings, and finds
 * the list row that matches a stored value. A typed step takes precedence over the chosen row, and
 * a row outside its list leaves the stored step or wait time unchanged.
 */
#include "generator/core/bode_dialogs.h"

#include <cmath>
#include <string>

#include "generator/core/bode_format.h"
#include "generator/core/bode_tables.h"

namespace vaskoria::bode {

// "2,5 %" becomes "2.5 " and then "2.5", and the result is the fraction 0.025.
std::optional<double> parseStepPercent(std::string_view text) {
    std::string t(text);
    if (const auto c = t.find(','); c != std::string::npos) t[c] = '.';
    if (const auto p = t.find('%'); p != std::string::npos) t.erase(p, 1);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    const auto v = parseNumber(t);
    if (!v || !(*v > 0) || !std::isfinite(*v)) return std::nullopt;
    return *v / 100;
}

void frequencyStepChanged(BodeSettings& s, int row, std::string_view text) {
    if (row >= 0 && row < int(kStepRows.size())) s.BodeFreqStep = kStepRows[std::size_t(row)];
    s.stepRow = row;
    if (!text.empty())
        if (const auto v = parseStepPercent(text)) {
            s.BodeFreqStep = *v;
            // A typed value that is not the row's own stays as typed at the next Start.
            if (row < 0 || row >= int(kStepRows.size()) || kStepRows[std::size_t(row)] != *v)
                s.stepRow = -1;
        }
}

std::optional<int> frequencyStepRow(double step) {
    // Steps are compared as whole hundredths of a per cent, so floating-point noise does not hide
    // a match: 0.025 gives 250.
    const long key = std::lround(step * 10000);
    for (std::size_t i = 0; i < kStepRows.size(); ++i)
        if (std::lround(kStepRows[i] * 10000) == key) return int(i);
    return std::nullopt;
}

void waitTimeChanged(BodeSettings& s, int row) {
    if (row < 0 || row >= int(kWaitRows.size())) return;
    s.BodeWaitTime = kWaitRows[std::size_t(row)];
    if (s.BodeWaitTime == 0) s.BodeWaitDone = true;
}

std::optional<int> waitTimeRow(int32_t seconds) {
    for (std::size_t i = 0; i < kWaitRows.size(); ++i)
        if (kWaitRows[i] == seconds) return int(i);
    return std::nullopt;
}

void coloursChosen(BodeSettings& s, MarkerPens& pens, bool ok, bool defaults) {
    if (ok) {
        // The pens use the colours as they are before the defaults below replace them; with
        // `defaults` set, the pens are reset as well.
        pens.vMarker = markerPen(s.BodeColBackground, s.BodeColVMarker);
        pens.fMarker = markerPen(s.BodeColBackground, s.BodeColFMarker);
    }
    if (defaults) {
        s.BodeColGrid = 0xC0C0C0;
        s.BodeColTrace = 0;
        s.BodeColBorder = 0;
        s.BodeColText = 0;
        s.BodeColVMarker = s.BodeColFMarker = 0xFF0000;
        s.BodeColBackground = 0xFFFFFF;
        pens = MarkerPens{};
    }
    // The trace index counts from 1, so trace 1 uses slot 0. This runs last, so a trace colour
    // just reset to 0 is also what the slot receives.
    if (s.BodeMultiTraces && s.BodeTraceIndex > 0 && s.BodeTraceIndex <= 101)
        s.BodeTraceColors[std::size_t(s.BodeTraceIndex - 1)] = s.BodeColTrace;
}

}  // namespace vaskoria::bode

/*
 * Copies the analyser's colours and phase choice between BodeSettings and the settings file's
 * values, in both directions. Both functions use the same slot order, so a change to it must suit
 * files already written.
 */
#include "generator/core/bode_stored_settings.h"

namespace vaskoria::bode {
namespace {

// The file's [Colors] keys in its order: Background, Grid, Text, Trace, Border, F_Marker,
// V_Marker, Trace_1 .. Trace_5.
constexpr uint32_t BodeSettings::*kPlotSlots[7] = {
    &BodeSettings::BodeColBackground, &BodeSettings::BodeColGrid,   &BodeSettings::BodeColText,
    &BodeSettings::BodeColTrace,      &BodeSettings::BodeColBorder, &BodeSettings::BodeColFMarker,
    &BodeSettings::BodeColVMarker};
constexpr std::size_t kTraceSlots = 5;

}  // namespace

void takeStoredSettings(BodeSettings& s, MarkerPens& pens, const GeneratorFileValues& values) {
    for (std::size_t i = 0; i < 7; ++i) s.*(kPlotSlots[i]) = values.colors[i] & 0xFFFFFFu;
    // Entries 7 to 11 fill the first five trace colours; the rest of the array keeps its values.
    for (std::size_t i = 0; i < kTraceSlots; ++i)
        s.BodeTraceColors[i] = values.colors[7 + i] & 0xFFFFFFu;
    // The pens are derived from the background and marker colours, so they follow the loop that
    // loads these.
    pens.vMarker = markerPen(s.BodeColBackground, s.BodeColVMarker);
    pens.fMarker = markerPen(s.BodeColBackground, s.BodeColFMarker);
    s.BodePhasePlot = values.PhasePlot;
}

void giveStoredSettings(const BodeSettings& s, GeneratorFileValues& values) {
    for (std::size_t i = 0; i < 7; ++i) values.colors[i] = s.*(kPlotSlots[i]) & 0xFFFFFFu;
    for (std::size_t i = 0; i < kTraceSlots; ++i)
        values.colors[7 + i] = s.BodeTraceColors[i] & 0xFFFFFFu;
    values.PhasePlot = s.BodePhasePlot;
}

}  // namespace vaskoria::bode

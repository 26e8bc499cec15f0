#pragma once
// What the recorder/logger screen shows besides the traces, without drawing it: the pens of
// the not-xor drawings, the seven-segment voltmeters with their Max and Min holds, the value
// read-outs, and the two time and two voltage markers with their read-outs.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "logger/core/logger_tables.h"

namespace vaskoria::logger {

struct LoggerState;

// --- Pens ------------------------------------------------------------------------------

// The pens of the stored traces and the time markers. A pen drawn in not-xor mode over the
// background shows `drawnColor(pen, background)`.
struct LoggerPens {
    std::array<uint32_t, kChannels> channel{};
    uint32_t timeMarker = 0;
    bool operator==(const LoggerPens&) const = default;

    // The pens the program starts with while the colours are the default ones.
    static LoggerPens defaults() { return {{0x800000, 0x800080, 0x000000, 0x008000}, 0x000080}; }
    // not(colour xor background), so that the drawing shows the colour itself.
    static LoggerPens derived(const LoggerColors& colors);
    // The pens of a colour set: the defaults while it is the default one.
    static LoggerPens forColors(const LoggerColors& colors, bool defaultColors) {
        return defaultColors ? defaults() : derived(colors);
    }
    // All black, for printing.
    static LoggerPens black() { return {}; }
};

constexpr uint32_t drawnColor(uint32_t pen, uint32_t background) {
    return ~(pen ^ background) & 0xFFFFFFu;
}

// --- Voltmeters and value read-outs -------------------------------------------------------

// One voltmeter panel of "&DVM Display".
struct VoltmeterPanel {
    std::array<int, 4> digits{};  // left to right; the point stands after the second
    bool overrange = false;       // every digit a single bar (raw 255)
    bool maxChecked = false;
    bool minChecked = false;
    double maxHold = -1.0;
    double minHold = 1000.0;
    std::string maxLabel;
    std::string minLabel;

    // The four digits of a voltage of at most 99.99 V: two whole digits, two decimals.
    static std::array<int, 4> digitsOf(double volts);
    // One refresh from the channel's last raw byte; `when` is the time, three blanks and the
    // date the holds are labelled with.
    void update(double volts, bool overrangeNow, std::string_view when);
    // "Max" or "Min" checked or unchecked: unchecking resets the hold, the label stays.
    void setMaxChecked(bool checked);
    void setMinChecked(bool checked);
};

// "6.25V", or "----V" for raw 255.
std::string valueReadout(double volts, uint8_t raw);

// --- Markers ----------------------------------------------------------------------------

enum class MarkerMode : uint8_t { Off, VoltsAndTime, VoltsAndTimeDifference };

// The markers' places, drag and read-outs. The places are image pixels; a time marker left of
// the graticule (or a voltage marker above it) is out of view.
struct LoggerMarkers {
    enum class Grab : uint8_t { None, T1, T2, V1, V2 };

    MarkerMode mode = MarkerMode::Off;
    int t1 = kOriginX + 16;
    int t2 = kOriginX + 528;
    int v1 = kOriginY + 16;
    int v2 = kOriginY + 240;
    Grab grabbed = Grab::None;
    bool grabbedInView = false;
    std::string timeText;
    std::string voltText = "0.0V";

    bool shown() const { return mode != MarkerMode::Off; }
    // "&Markers  dV && t" or "M&arkers  dV && dt" toggled to `mode` (Off when unchecked): in
    // t mode the first time marker goes out of view, in dt mode back to its place.
    void setMode(MarkerMode newMode);
    // Left-button dragging: the nearer marker is taken (a voltage marker only when strictly
    // nearer than the nearer time marker) and follows within the graticule.
    void press(int x, int y);
    void move(int x, int y);
    void release();

    bool timeTextShown() const { return shown() && (t1 >= kOriginX || t2 >= kOriginX); }
    bool voltTextShown() const { return shown() && (v1 >= kOriginY || v2 >= kOriginY); }
    // Both read-outs from the state; `pageEnd` is the row that ends the page shown.
    void refresh(const LoggerState& state, int64_t pageEnd);
};

// "dt: 10.00s", or "t: ..." when a time marker is out of view (then counted from the start of
// the record, the page's place included).
std::string timeReadout(const LoggerState& state, const LoggerMarkers& markers, int64_t pageEnd);
// "dV: 0.38V" on the range of the lowest-numbered channel that is on.
std::string voltReadout(const LoggerState& state, const LoggerMarkers& markers);
// The lowest-numbered channel that is on (CH1 when none).
int firstChannelOn(const LoggerState& state);

}  // namespace vaskoria::logger

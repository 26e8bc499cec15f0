#include "logger/core/logger_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "logger/core/logger_engine.h"

namespace vaskoria::logger {

namespace {
std::string twoDecimals(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}
}  // namespace

LoggerPens LoggerPens::derived(const LoggerColors& colors) {
    LoggerPens pens;
    for (int c = 0; c < kChannels; ++c)
        pens.channel[c] = drawnColor(colors.channel[c], colors.background);
    pens.timeMarker = drawnColor(colors.timeMarker, colors.background);
    return pens;
}

// --- Voltmeters --------------------------------------------------------------------------

std::array<int, 4> VoltmeterPanel::digitsOf(double volts) {
    // Hundredths, as the two-decimal text of the value shows them.
    const long hundredths = std::lround(std::clamp(volts, 0.0, 99.99) * 100.0);
    return {int(hundredths / 1000 % 10), int(hundredths / 100 % 10), int(hundredths / 10 % 10),
            int(hundredths % 10)};
}

void VoltmeterPanel::update(double volts, bool overrangeNow, std::string_view when) {
    overrange = overrangeNow;
    if (overrangeNow) return;  // the holds and labels stay
    digits = digitsOf(volts);
    if (maxChecked && volts > maxHold) {
        maxHold = volts;
        maxLabel = twoDecimals(volts) + "V\t" + std::string(when);
    }
    if (minChecked && volts < minHold) {
        minHold = volts;
        minLabel = twoDecimals(volts) + "V\t" + std::string(when);
    }
}

void VoltmeterPanel::setMaxChecked(bool checked) {
    maxChecked = checked;
    if (!checked) maxHold = -1.0;
}

void VoltmeterPanel::setMinChecked(bool checked) {
    minChecked = checked;
    if (!checked) minHold = 1000.0;
}

std::string valueReadout(double volts, uint8_t raw) {
    return raw == 255 ? std::string("----V") : twoDecimals(volts) + "V";
}

// --- Markers -----------------------------------------------------------------------------

void LoggerMarkers::setMode(MarkerMode newMode) {
    mode = newMode;
    grabbed = Grab::None;
    if (newMode == MarkerMode::VoltsAndTime) t1 = -600;
    if (newMode == MarkerMode::VoltsAndTimeDifference) t1 = kOriginX + 16;
}

void LoggerMarkers::press(int x, int y) {
    if (!shown()) return;
    const bool timeSecond = std::abs(x - t2) < std::abs(x - t1);
    const bool voltSecond = std::abs(y - v2) < std::abs(y - v1);
    const int dT = std::abs(x - (timeSecond ? t2 : t1));
    const int dV = std::abs(y - (voltSecond ? v2 : v1));
    if (dV < dT) {
        grabbed = voltSecond ? Grab::V2 : Grab::V1;
        grabbedInView = (voltSecond ? v2 : v1) >= kOriginY;
    } else {
        grabbed = timeSecond ? Grab::T2 : Grab::T1;
        grabbedInView = (timeSecond ? t2 : t1) >= kOriginX;
    }
}

void LoggerMarkers::move(int x, int y) {
    if (grabbed == Grab::None || !grabbedInView) return;
    const int tx = std::clamp(x, kOriginX, kOriginX + 544);
    const int vy = std::clamp(y, kOriginY, kOriginY + 256);
    switch (grabbed) {
        case Grab::T1:
            t1 = tx;
            break;
        case Grab::T2:
            t2 = tx;
            break;
        case Grab::V1:
            v1 = vy;
            break;
        case Grab::V2:
            v2 = vy;
            break;
        case Grab::None:
            break;
    }
}

void LoggerMarkers::release() {
    if (grabbed == Grab::None) return;
    // A marker left out of view goes to 0, still out of view.
    switch (grabbed) {
        case Grab::T1:
            if (t1 < kOriginX) t1 = 0;
            break;
        case Grab::T2:
            if (t2 < kOriginX) t2 = 0;
            break;
        case Grab::V1:
            if (v1 < kOriginY) v1 = 0;
            break;
        case Grab::V2:
            if (v2 < kOriginY) v2 = 0;
            break;
        case Grab::None:
            break;
    }
    grabbed = Grab::None;
}

void LoggerMarkers::refresh(const LoggerState& state, int64_t pageEnd) {
    if (!shown()) return;
    timeText = timeReadout(state, *this, pageEnd);
    voltText = voltReadout(state, *this);
}

int firstChannelOn(const LoggerState& state) {
    for (int c = 0; c < kChannels; ++c)
        if (state.channelOn[c]) return c;
    return 0;
}

std::string timeReadout(const LoggerState& state, const LoggerMarkers& markers, int64_t pageEnd) {
    // Numeral and unit of the time/div caption: "ms" or "s".
    const std::string_view caption = state.timeDiv->caption;
    const bool millis = caption.size() >= 2 && caption[caption.size() - 2] == 'm';
    const std::string_view unit = millis ? "ms" : "s";
    const double numeral =
        std::strtod(std::string(caption.substr(0, caption.size() - unit.size())).c_str(), nullptr);
    const int x1 = std::max(markers.t1, kOriginX);
    const int x2 = std::max(markers.t2, kOriginX);
    // A division is the caption's numeral, for the rows below 1 s too (they magnify the
    // 100 samples per second record).
    double t = numeral * std::abs(x1 - x2) / 32.0;
    const bool absolute = x1 == kOriginX || x2 == kOriginX;
    if (absolute && markers.mode == MarkerMode::VoltsAndTime) {
        // The samples before the screen's left edge, at the interval the record was taken at.
        const double recordedInterval = state.refTimeDivValue / 500.0 * 0.01;  // seconds
        const double before = double(state.pageOffset + pageEnd - kScreenSamples);
        t += before * recordedInterval * (millis ? 1000.0 : 1.0);
    }
    return std::string(absolute ? "t: " : "dt: ") + twoDecimals(t) + std::string(unit);
}

std::string voltReadout(const LoggerState& state, const LoggerMarkers& markers) {
    const double perDivision = state.rangeVolts(firstChannelOn(state)) / 8.0;
    const int y1 = std::max(markers.v1, kOriginY);
    const int y2 = std::max(markers.v2, kOriginY);
    return "dV: " + twoDecimals(perDivision * std::abs(y1 - y2) / 32.0) + "V";
}

}  // namespace vaskoria::logger

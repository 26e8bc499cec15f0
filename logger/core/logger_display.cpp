/*
 * Turns voltages into voltmeter digits, Max and Min holds and read-out text, with raw 255 treated
 * as overrange rather than as a value.
 */
#include "logger/core/logger_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vaskoria::logger {

namespace {
std::string twoDecimals(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}
}  // namespace

// --- Voltmeters --------------------------------------------------------------------------

std::array<int, 4> VoltmeterPanel::digitsOf(double volts) {
    // Hundredths, as the two-decimal text of the value shows them.
    const long hundredths = std::lround(std::clamp(volts, 0.0, 99.99) * 100.0);
    // 12.34 V is 1234 hundredths and gives 1, 2, 3, 4. Rounding comes first, so 9.996 V shows as
    // 10.00.
    return {int(hundredths / 1000 % 10), int(hundredths / 100 % 10), int(hundredths / 10 % 10),
            int(hundredths % 10)};
}

void VoltmeterPanel::update(double volts, bool overrangeNow, std::string_view when) {
    overrange = overrangeNow;
    if (overrangeNow) return;  // the holds and labels stay
    digits = digitsOf(volts);
    // The strict comparison keeps the label at the time the extreme was first reached.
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
    // -1.0 lies below 0 V, so the first in-range reading after "Max" is checked again becomes the
    // new hold.
    if (!checked) maxHold = -1.0;
}

void VoltmeterPanel::setMinChecked(bool checked) {
    minChecked = checked;
    if (!checked) minHold = 1000.0;
}

std::string valueReadout(double volts, uint8_t raw) {
    return raw == 255 ? std::string("----V") : twoDecimals(volts) + "V";
}

}  // namespace vaskoria::logger

#pragma once
// What the recorder/logger shows besides its screen: the seven-segment voltmeters with their
// Max and Min holds, and the value read-outs.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "logger/core/logger_tables.h"

namespace vaskoria::logger {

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

}  // namespace vaskoria::logger

/*
 * Copies table rows and calibration values into the panel state when a range or time base is
 * applied, and resets or checks the calibration itself. The corrections are stored as values, so
 * after a calibration change the range and time base must be applied again before the panel state
 * shows it.
 */
#include "variants/dq710/core/dq710_panel.h"

#include "engine/core/scope_state.h"

namespace vaskoria {

void resetDq710PositionPoints(CalibrationState& c) {
    c.Ch1_pos0 = 128;
    c.Ch1_pos1 = 32;
    c.Ch1_pos2 = 224;
    c.Ch1_ad0 = 128;
    c.Ch1_ad1 = 192;
    c.Ch1_ad2 = 62;
}

void resetDq710Calibration(CalibrationState& c) {
    // Zeroing comes first: the table also lists offs_1 and the position members, whose non-zero
    // defaults a later loop would wipe.
    for (const Dq710CalibrationKey& k : kDq710CalibrationKeys) c.*k.value = 0;
    c.offs_1 = 128;
    resetDq710PositionPoints(c);
}

bool checkDq710PositionCalibration(CalibrationState& c) {
    const bool failed = c.Ch1_ad1 == c.Ch1_ad2 || c.Ch1_ad0 == c.Ch1_ad2 || c.Ch1_ad1 == c.Ch1_ad0;
    // The default terms 128, 192 and 62 all differ, so a second check after this reset passes.
    if (failed) resetDq710PositionPoints(c);
    return failed;
}

int32_t dq710RangeOffset(const CalibrationState& c, uint8_t code) {
    const auto range = dq710Range(code);
    // A code outside the table and an offset kind other than V1 both give 0.
    return range && range->offset == Dq710RangeOffset::V1 ? c.v5_offs1 : 0;
}

int32_t dq710TimeBaseOffset(const CalibrationState& c, Dq710Model model, const Dq710TimeBase& row) {
    if (model != Dq710Model::Dq710) return 0;
    switch (row.offset) {
        case Dq710TimeBaseOffset::None:
            return 0;
        case Dq710TimeBaseOffset::F20us:
            return c.f20us_offs1;
        case Dq710TimeBaseOffset::F10us:
            return c.f10us_offs1;
        case Dq710TimeBaseOffset::F4us:
            return c.f5us_offs1;
    }
    return 0;
}

bool applyDq710Range(ScopeState& state, uint8_t code) {
    // Looked up before either write, so a refused code leaves the previous code and correction in
    // place together.
    if (!dq710Range(code)) return false;
    state.panel.Ch1VoltsDivCode = code;
    state.frontPanel.Ch1RangeOffset = dq710RangeOffset(state.calibration, code);
    return true;
}

void applyDq710TimeBase(ScopeState& state, Dq710Model model, Dq710TimeBaseId id) {
    const Dq710TimeBase& row = dq710TimeBase(id);
    auto& panel = state.panel;
    panel.TimeBaseCode = row.timeBaseCode;
    panel.TimeDiv10ns = row.timeDiv10ns;
    panel.SampleStepPx = row.sampleStepFactor;
    state.frontPanel.Ch1TimeBaseOffset = dq710TimeBaseOffset(state.calibration, model, row);
}

}  // namespace vaskoria

/*
 * Turns a volts/div code or a time-base id into panel settings and the matching calibration
 * corrections. The apply functions look the row up first and return false with the state untouched
 * when there is none; otherwise they store its values and copy the corrections out of the
 * calibration state. Those copies do not follow a later calibration: the range or time base has to
 * be applied again.
 */
#include "variants/dq730/core/dq730_panel.h"

#include "engine/core/scope_state.h"

namespace vaskoria {

int32_t dq730RangeOffset(const ScopeState& state, int channel, uint8_t code) {
    const Dq730Range* range = dq730Range(code);
    // An unknown code gives 0, just as a range without a correction does, so the result alone does
    // not tell them apart.
    if (!range) return 0;
    const CalibrationState& c = state.calibration;
    const bool one = channel == 1;
    switch (range->offset) {
        case Dq730RangeOffset::None:
            return 0;
        case Dq730RangeOffset::V5:
            return one ? c.v5_offs1 : c.v5_offs2;
        case Dq730RangeOffset::V15mV:
            return one ? c.v15mv_offs1 : c.v15mv_offs2;
        case Dq730RangeOffset::V5mV:
            return one ? c.v5mv_offs1 : c.v5mv_offs2;
    }
    return 0;
}

int32_t dq730TimeBaseOffset(const ScopeState& state, int channel, const Dq730TimeBase& row) {
    const CalibrationState& c = state.calibration;
    const bool one = channel == 1;
    // The row's group picks the pair and the channel its member: F10us gives f10us_offs1 for
    // channel 1 and f10us_offs2 for any other number.
    switch (row.offset) {
        case Dq730TimeBaseOffset::None:
            return 0;
        case Dq730TimeBaseOffset::F20us:
            return one ? c.f20us_offs1 : c.f20us_offs2;
        case Dq730TimeBaseOffset::F10us:
            return one ? c.f10us_offs1 : c.f10us_offs2;
        case Dq730TimeBaseOffset::F5us:
            return one ? c.f5us_offs1 : c.f5us_offs2;
    }
    return 0;
}

bool applyDq730Range(ScopeState& state, int channel, uint8_t code) {
    if (!dq730Range(code)) return false;
    if (channel == 1) {
        state.panel.Ch1VoltsDivCode = code;
        state.frontPanel.Ch1RangeOffset = dq730RangeOffset(state, 1, code);
    } else {
        state.panel.Ch2VoltsDivCode = code;
        state.frontPanel.Ch2RangeOffset = dq730RangeOffset(state, 2, code);
    }
    return true;
}

bool applyDq730TimeBase(ScopeState& state, TimeBaseId id) {
    const Dq730TimeBase* row = dq730TimeBase(id);
    if (!row) return false;
    auto& panel = state.panel;
    panel.EquivalentTimeMode = row->equivalentTime ? 1 : 0;
    panel.TimeBaseCode = row->timeBaseCode;
    panel.TimeDiv10ns = row->timeDiv10ns;
    panel.PixelsPerSample = row->displayStep;
    state.frontPanel.Ch1TimeBaseOffset = dq730TimeBaseOffset(state, 1, *row);
    state.frontPanel.Ch2TimeBaseOffset = dq730TimeBaseOffset(state, 2, *row);
    return true;
}

}  // namespace vaskoria

#pragma once
// What the DQ730's volts/div and time/div buttons put into the panel state from the model's
// tables: the range code and its offset correction; the time-base code, time value, display
// step and the time-base corrections. The buttons' window side and the apply routine are the
// front panel's; these are the model's data parts, used by the calibrator between its reads.

#include <cstdint>

#include "variants/dq730/core/dq730_tables.h"

namespace vaskoria {

struct ScopeState;

// The calibrated correction of a range for one channel (1 or 2).
int32_t dq730RangeOffset(const ScopeState& state, int channel, uint8_t code);
// The calibrated time-base correction of a row for one channel.
int32_t dq730TimeBaseOffset(const ScopeState& state, int channel, const Dq730TimeBase& row);

// A volts/div button of a channel: code and correction. False for a code outside the table.
bool applyDq730Range(ScopeState& state, int channel, uint8_t code);
// A time/div button: code, time value, step, both corrections, the equivalent-time switch.
bool applyDq730TimeBase(ScopeState& state, TimeBaseId id);

}  // namespace vaskoria

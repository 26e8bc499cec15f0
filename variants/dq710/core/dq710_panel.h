#pragma once
// What the DQ710's volts/div and time/div buttons put into the panel state from the model's
// tables (the range code and its calibrated correction; the time-base code, time per
// division, display step and time-base correction), and where the model's calibration values
// live in the calibration state, with their defaults and the start-up check of the position
// points.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/calibration_state.h"
#include "variants/dq710/core/dq710_tables.h"
#include "variants/dq710/core/dq710_words.h"

namespace vaskoria {

struct ScopeState;

// The model's calibration keys ([Calibration_710] / [Calibration_4460]) and the member of the
// calibration state each is kept in, in the order the close writes them. The time-base
// corrections are the DQ710's only.
struct Dq710CalibrationKey {
    std::string_view key;
    int32_t CalibrationState::*value;
    bool dq710Only;
};
inline constexpr std::array<Dq710CalibrationKey, 13> kDq710CalibrationKeys{{
    {"f20us_offs", &CalibrationState::f20us_offs1, true},
    {"f10us_offs", &CalibrationState::f10us_offs1, true},
    {"f4us_offs", &CalibrationState::f5us_offs1, true},
    {"offs_1", &CalibrationState::offs_1, false},
    {"V1_offs1", &CalibrationState::v5_offs1, false},
    {"V30mv_offs1", &CalibrationState::v15mv_offs1, false},
    {"V10mv_offs1", &CalibrationState::v5mv_offs1, false},
    {"Ch1_pos0", &CalibrationState::Ch1_pos0, false},
    {"Ch1_pos1", &CalibrationState::Ch1_pos1, false},
    {"Ch1_pos2", &CalibrationState::Ch1_pos2, false},
    {"Ch1_ad0", &CalibrationState::Ch1_ad0, false},
    {"Ch1_ad1", &CalibrationState::Ch1_ad1, false},
    {"Ch1_ad2", &CalibrationState::Ch1_ad2, false},
}};

// The model's calibration defaults: offset base 128, corrections 0, the position points at
// levels 128, 32, 224 from terms 128, 192, 62.
void resetDq710Calibration(CalibrationState& calibration);
void resetDq710PositionPoints(CalibrationState& calibration);
// Two equal position terms mean the previous calibration failed: the points take their
// defaults. Returns whether it failed.
bool checkDq710PositionCalibration(CalibrationState& calibration);

// The calibrated corrections a range and a time/div row add to the offset byte.
int32_t dq710RangeOffset(const CalibrationState& calibration, uint8_t code);
int32_t dq710TimeBaseOffset(const CalibrationState& calibration, Dq710Model model,
                            const Dq710TimeBase& row);

// A volts/div button: code and correction. False for a code outside the table.
bool applyDq710Range(ScopeState& state, uint8_t code);
// A time/div button: code, time per division, display step, correction.
void applyDq710TimeBase(ScopeState& state, Dq710Model model, Dq710TimeBaseId id);

}  // namespace vaskoria

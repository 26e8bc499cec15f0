#pragma once
// The instrument's stored calibration ([Calibration_7700] of the main settings file): trigger
// DAC points, offset DAC bases and corrections, and the three-point position calibration.

#include <array>
#include <cstdint>
#include <string_view>

namespace vaskoria {

struct CalibrationState {
    int32_t trg_ch1_min = 49, trg_ch1_mid = 93, trg_ch1_max = 135;
    int32_t trg_ch2_min = 49, trg_ch2_mid = 93, trg_ch2_max = 135;
    int32_t trg_ext_mid = 50;
    int32_t offs_1 = 124, offs_2 = 124;
    int32_t v5_offs1 = 0, v5_offs2 = 0;
    int32_t v15mv_offs1 = 0, v15mv_offs2 = 0;
    int32_t v5mv_offs1 = 0, v5mv_offs2 = 0;
    int32_t f5us_offs1 = 0, f10us_offs1 = 0, f20us_offs1 = 0;
    int32_t f5us_offs2 = 0, f10us_offs2 = 0, f20us_offs2 = 0;
    // Position calibration: slider position posN gave ADC level adN.
    int32_t Ch1_pos0 = 128, Ch1_pos1 = 32, Ch1_pos2 = 224;
    int32_t Ch2_pos0 = 128, Ch2_pos1 = 32, Ch2_pos2 = 224;
    int32_t Ch1_ad0 = 120, Ch1_ad1 = 75, Ch1_ad2 = 164;
    int32_t Ch2_ad0 = 120, Ch2_ad1 = 75, Ch2_ad2 = 164;
};

struct CalibrationKey {
    std::string_view key;
    int32_t CalibrationState::*value;
};

// The 33 keys in the order the settings file is read and written.
inline constexpr std::array<CalibrationKey, 33> kCalibrationKeys{{
    {"trg_ch1_min", &CalibrationState::trg_ch1_min},
    {"trg_ch1_mid", &CalibrationState::trg_ch1_mid},
    {"trg_ch1_max", &CalibrationState::trg_ch1_max},
    {"trg_ch2_min", &CalibrationState::trg_ch2_min},
    {"trg_ch2_mid", &CalibrationState::trg_ch2_mid},
    {"trg_ch2_max", &CalibrationState::trg_ch2_max},
    {"trg_ext_mid", &CalibrationState::trg_ext_mid},
    {"offs_1", &CalibrationState::offs_1},
    {"offs_2", &CalibrationState::offs_2},
    {"v5_offs1", &CalibrationState::v5_offs1},
    {"v5_offs2", &CalibrationState::v5_offs2},
    {"v15mv_offs1", &CalibrationState::v15mv_offs1},
    {"v15mv_offs2", &CalibrationState::v15mv_offs2},
    {"v5mv_offs1", &CalibrationState::v5mv_offs1},
    {"v5mv_offs2", &CalibrationState::v5mv_offs2},
    {"f5us_offs1", &CalibrationState::f5us_offs1},
    {"f10us_offs1", &CalibrationState::f10us_offs1},
    {"f20us_offs1", &CalibrationState::f20us_offs1},
    {"f5us_offs2", &CalibrationState::f5us_offs2},
    {"f10us_offs2", &CalibrationState::f10us_offs2},
    {"f20us_offs2", &CalibrationState::f20us_offs2},
    {"Ch1_pos0", &CalibrationState::Ch1_pos0},
    {"Ch1_pos1", &CalibrationState::Ch1_pos1},
    {"Ch1_pos2", &CalibrationState::Ch1_pos2},
    {"Ch2_pos0", &CalibrationState::Ch2_pos0},
    {"Ch2_pos1", &CalibrationState::Ch2_pos1},
    {"Ch2_pos2", &CalibrationState::Ch2_pos2},
    {"Ch1_ad0", &CalibrationState::Ch1_ad0},
    {"Ch1_ad1", &CalibrationState::Ch1_ad1},
    {"Ch1_ad2", &CalibrationState::Ch1_ad2},
    {"Ch2_ad0", &CalibrationState::Ch2_ad0},
    {"Ch2_ad1", &CalibrationState::Ch2_ad1},
    {"Ch2_ad2", &CalibrationState::Ch2_ad2},
}};

}  // namespace vaskoria

#pragma once
// The instrument's stored calibration ([Calibration_7700] of the main settings file): trigger
// DAC points, offset DAC bases and corrections, and the three-point position calibration.
// The keys, their ranges and their order are those of main_settings.cpp.

#include <cstdint>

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

    bool operator==(const CalibrationState&) const = default;
};

}  // namespace vaskoria

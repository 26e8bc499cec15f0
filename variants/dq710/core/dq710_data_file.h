#pragma once
// The DQ710's scope data file: the CH1 capture as text, CR LF line ends.
//   1 empty / 2 "TIME STEP:" / 3 "80 = " time of 80 samples / 4 empty / 5 "VOLTAGE STEP:" /
//   6 "32 = " CH1 volts/div text / 7 empty / 8 "N\tCH1" / 9 empty /
//   10..4088 n tab CH1 sample n - 1 / then an optional annotation block.
// Pure functions over text: the reader parses the whole file first and says what it holds,
// so that a file that cannot be used changes nothing.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/annotation_block.h"
#include "variants/dq710/core/dq710_tables.h"

namespace vaskoria {

inline constexpr int kDq710DataRows = 4079;
inline constexpr int kDq710DataFirstRowLine = 10;
// The largest file the reader takes.
inline constexpr std::size_t kDq710DataMaxBytes = 4u << 20;

// Line 3's time for the time/div text of the capture.
std::string_view dq710DataTimeLine(std::string_view timeDivText);

// `ch1` holds at least kDq710DataRows samples; `note` is appended when it holds a line.
std::string encodeDq710DataFile(std::string_view timeDivText, std::string_view voltsDivText,
                                std::span<const int32_t> ch1, const Annotation* note);

struct Dq710DataParse {
    bool valid = false;  // both codes known and every row a sample of 0..255
    Dq710TimeBaseId timeBase = Dq710TimeBaseId::T1ms;
    uint8_t rangeCode = 0;  // a code of the volts/div table
    std::array<int32_t, kDq710DataRows> ch1{};
    AnnotationRead note;
};

Dq710DataParse parseDq710DataFile(std::string_view text);

}  // namespace vaskoria

#pragma once
// The scope data file: the capture on screen as tab-separated text, CR LF line ends.
//   1 empty / 2 "TIME STEP:" / 3 step count " = " time/div text / 4 empty /
//   5 "VOLTAGE STEP:" / 6 "CH1:  32 = " CH1 volts/div text / 7 "CH2:  32 = " CH2 text /
//   8 "GND" tab 255-Ch1GroundLevel tab 255-Ch2GroundLevel / 9 "N\tCH1\tCH2" / 10 empty /
//   11..4106 i tab CH1 sample tab CH2 sample / then an optional annotation block.
// Pure functions over text: the writer builds the whole file, the reader parses a whole file
// and says what it holds; applying it to the front panel is ScopeDataLoader's work.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/annotation_block.h"
#include "engine/core/capture_frame.h"
#include "engine/core/model_profile.h"

namespace vaskoria {

inline constexpr int kScopeDataRows = kChannelSamples;  // lines 11..4106
inline constexpr int kScopeDataLines = 10 + kScopeDataRows;
// The largest file the reader takes: the data lines and a long annotation fit many times.
inline constexpr size_t kScopeDataMaxBytes = 4u << 20;
// The equivalent-time row that a "0.5us" file selects (1 GS/s, 0.2 us/div).
inline constexpr TimeBaseId kScopeDataEquivalentTimeBase = TimeBaseId::Et02us;

struct ScopeDataContent {
    std::string_view timeDivText;  // FrameTimeDivText
    std::string_view ch1VoltsDivText;
    std::string_view ch2VoltsDivText;
    int ch1GroundLevel = 0;  // rows from the top; written as 255 minus the row
    int ch2GroundLevel = 0;
    std::span<const int32_t> ch1;  // 4096 samples each
    std::span<const int32_t> ch2;
    const Annotation* note = nullptr;  // appended when set and holding a line
};

std::string encodeScopeDataFile(const ScopeDataContent& content);

enum class ScopeDataStatus {
    Valid,
    NotValid,  // line 3, 6 or 7 not recognised, or a field that is no sample or level
};

struct ScopeDataParse {
    ScopeDataStatus status = ScopeDataStatus::NotValid;
    TimeBaseId timeBase{};     // a row of the model's time/div table
    uint8_t ch1RangeCode = 0;  // a range code of the model's volts/div table
    uint8_t ch2RangeCode = 0;
    bool ch1X10 = false;
    bool ch2X10 = false;
    std::optional<int> loadedCh1Ground;  // LoadedCh1Ground: 255 minus the GND field
    std::optional<int> loadedCh2Ground;
    std::array<int32_t, kChannelSamples> ch1{};
    std::array<int32_t, kChannelSamples> ch2{};
    AnnotationRead note;
};

// Rows and ranges are those of `model`: a file naming a row the model lacks is not valid.
ScopeDataParse parseScopeDataFile(std::string_view text, const ModelProfile& model);

// The time/div text of line 3 and the step count written before it. The text is the caption
// of the capture's time/div button: the screen shows some rows otherwise ("1000ms" for "1s").
std::string_view scopeDataTimeText(std::string_view frameText, const ModelProfile& model);
int scopeDataStepCount(std::string_view timeDivText);
// The row of a line-3 text, and the range code and probe of a line-6/7 text (substring
// search; a later table entry replaces an earlier match).
std::optional<TimeBaseId> scopeDataTimeBase(std::string_view line, const ModelProfile& model);
std::optional<uint8_t> scopeDataRange(std::string_view line, const ModelProfile& model);
bool scopeDataX10(std::string_view line, const ModelProfile& model);

// The "File Error" text for a file that cannot be used.
std::string scopeDataNotValidText(std::string_view fileNameWithoutFolder);

}  // namespace vaskoria

#pragma once
// What one recorder build's data file looks like, as data: channel count, page length,
// header wording, the volts/div recognisers, row numbering and padding, how a line is judged
// a gap, and the pager's row-number conventions. One codec (recorder_file.h) serves them all.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace vaskoria::recorder {

inline constexpr int kMaxFileChannels = 4;

// The time/div captions the reader looks for on line 5, in the order tested (a later match
// wins, so "0.5s" beats the "5s" it contains). The index is the caption's place here.
inline constexpr std::array<std::string_view, 16> kTimeDivCaptions = {
    "2000s", "1000s", "500s", "200s", "100s", "50s",  "20s",  "10s",
    "5s",    "2s",    "1s",   "0.5s", "0.2s", "0.1s", "50ms", "20ms"};

// One volts/div text the reader looks for. `range` is the range's place in the build's
// volts/div table; `x10` marks a label written with the x10 probe (it ends with a blank).
struct VoltsDivPattern {
    std::string_view text;
    int range;
    bool x10;
};

// Where a channel's volts/div stands in the header: on line `line` (1-based), written as
// `prefix` + the recorded text; the patterns are tested in order, a later match winning.
struct ChannelHeader {
    int line;
    std::string_view prefix;
    std::span<const VoltsDivPattern> patterns;
    bool prefixed;  // the patterns are looked for with the prefix before them
};

// How a data line is judged while a page is read. A line past the end of the file, or an
// unfinished last line, always ends the data.
struct LineRule {
    int minLength;                          // a shorter line is a gap
    std::array<std::string_view, 2> marks;  // a line containing one of these is a gap
    std::string_view endLine;               // a line equal to this ends the data
    bool gapEndsData;                       // a gap ends the data (later lines give 255)
    bool tabRequired;                       // a line without a tab is a gap
};

// One way of reading a page: how many lines fill entries 0.., by which rule, and how the
// row number found on the line after the page becomes the pager's stored position.
struct PageRule {
    int rows;  // lines read into entries
    LineRule lines;
    int rowAdjust;           // stored position = the row number on the next line - rowAdjust
    bool nextLineWhenEnded;  // the line after the page is looked at even when the data ended
};

struct RecorderFileProfile {
    std::string_view name;
    int channels;  // sample columns after N: 1, 2 or 4
    int pageRows;  // rows of one screen (2000 or 1700)

    // Header lines 7 to 11 (lines 8 and 9 are made of `channelHeaders`).
    std::string_view voltageTitle;
    std::span<const ChannelHeader> channelHeaders;  // CH1, CH2, ... in channel order
    std::string_view columnLine;
    bool hasProbe;  // the volts/div line carries the x10 probe

    // Rows of "Save Data": numbered entry + savedRowBase.
    int savedRowBase;
    bool derivedColumns;  // time and volts columns after the samples

    std::string_view rejection;  // after the file name: "  is not a valid ... data file."

    // The pager. Next page: skip stored + nextSkip lines; previous page: skip
    // stored + previousSkip - 2 x pageRows lines (none when not positive). "<<" stays
    // enabled after a previous page when the stored position is above previousEnabledAbove.
    PageRule open;
    PageRule next;
    PageRule previous;
    int nextSkip;
    int previousSkip;
    int64_t previousEnabledAbove;
    int64_t startPosition;  // the stored position before any file was opened
    // "Save Data" fills the page: the rows after the recorded ones carry the row number and
    // "0" (read back as nothing recorded); false: the file ends with the last recorded row.
    bool zeroRowsToPageEnd = false;
};

// The two-channel recorder of the USB oscilloscope builds.
const RecorderFileProfile& masterRecorderProfile();
// The DQ730 builds: the master's file with the DQ730 ranges and 1700-row pages.
const RecorderFileProfile& dq730RecorderProfile();
// The DQ710 builds: one channel, 1700-row pages, the pager's position one below the row.
const RecorderFileProfile& dq710RecorderProfile();
// The four-channel recorder/logger program, with time and volts columns.
const RecorderFileProfile& loggerRecorderProfile();

}  // namespace vaskoria::recorder

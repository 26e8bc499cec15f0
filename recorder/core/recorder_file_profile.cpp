#include "recorder/core/recorder_file_profile.h"

namespace vaskoria::recorder {
namespace {

// Each range's caption and, with the x10 probe, its label with a trailing blank; the pairs
// are tested in range order and the last one found decides.
constexpr VoltsDivPattern kMasterVolts[] = {
    {"2V", 0, false},   {"20V ", 0, true},  {"1V", 1, false},   {"10V ", 1, true},
    {"0.5V", 2, false}, {"5V ", 2, true},   {"0.2V", 3, false}, {"2V ", 3, true},
    {"0.1V", 4, false}, {"1V ", 4, true},   {"50mV", 5, false}, {"0.5V ", 5, true},
    {"20mV", 6, false}, {"0.2V ", 6, true}, {"10mV", 7, false}, {"0.1V ", 7, true},
    {"5mV", 8, false},  {"50mV ", 8, true},
};

// Ranges "15V", "5V", "1.5V", "0.5V", "0.15V", "50mV", "15mV", "5mV" (indexes 0..7). A caption
// that contains another is tested after it, so "15V" beats "5V" and "0.15V" beats both.
constexpr VoltsDivPattern kDq730Volts[] = {
    {"5V", 1, false},    {"15V", 0, false}, {"0.5V", 3, false}, {"1.5V", 2, false},
    {"0.15V", 4, false}, {"5mV", 7, false}, {"15mV", 6, false}, {"50mV", 5, false},
};

// Ranges "3V", "1V", "0.3V", "0.1V", "30mV", "10mV" (indexes 0..5).
constexpr VoltsDivPattern kDq710Volts[] = {
    {"3V", 0, false},   {"1V", 1, false},   {"0.3V", 2, false},
    {"0.1V", 3, false}, {"30mV", 4, false}, {"10mV", 5, false},
};

// Ranges "30V", "15V", "6V", "3V" (indexes 0..3), looked for with the channel's prefix.
constexpr VoltsDivPattern kLoggerVolts[] = {
    {"30V", 0, false}, {"15V", 1, false}, {"6V", 2, false}, {"3V", 3, false}};

constexpr ChannelHeader kMasterChannels[] = {
    {8, "CH1:  32 = ", kMasterVolts, false},
    {9, "CH2:  32 = ", kMasterVolts, false},
};
constexpr ChannelHeader kDq730Channels[] = {
    {8, "CH1:  32 = ", kDq730Volts, false},
    {9, "CH2:  32 = ", kDq730Volts, false},
};
constexpr ChannelHeader kDq710Channels[] = {{8, "32 = ", kDq710Volts, false}};
constexpr ChannelHeader kLoggerChannels[] = {
    {8, "CH1:  255 = ", kLoggerVolts, true},
    {9, "CH2:  255 = ", kLoggerVolts, true},
    {8, "CH3:  255 = ", kLoggerVolts, true},
    {9, "CH4:  255 = ", kLoggerVolts, true},
};

// Every rule ends the data at the "COMMENT" line: the annotation's text lines are never rows,
// even when they hold tabs.
//
// The two-channel reader: a short line or one holding "COM" ends the data. Its previous
// page judges each line by itself.
constexpr LineRule kMasterData = {3, {"COM", ""}, "COMMENT", true, false};
constexpr LineRule kMasterBack = {4, {"", ""}, "COMMENT", false, true};

constexpr RecorderFileProfile kMaster = {
    .name = "DQU7700",
    .channels = 2,
    .pageRows = 2000,
    .voltageTitle = "VOLTAGE STEP:",
    .channelHeaders = kMasterChannels,
    .columnLine = "N\tCH1\tCH2",
    .hasProbe = true,
    .savedRowBase = 1,
    .derivedColumns = false,
    .rejection = "  is not a valid Rekora data file.",
    .open = {2000, kMasterData, 0, false},
    .next = {2000, kMasterData, 0, false},
    .previous = {2000, kMasterBack, 0, true},
    .nextSkip = 12,
    .previousSkip = 12,
    .previousEnabledAbove = 3999,
    .startPosition = 2000,
};

constexpr RecorderFileProfile kDq730 = {
    .name = "DQ730",
    .channels = 2,
    .pageRows = 1700,
    .voltageTitle = "VOLTAGE STEP:",
    .channelHeaders = kDq730Channels,
    .columnLine = "N\tCH1\tCH2",
    .hasProbe = false,
    .savedRowBase = 1,
    .derivedColumns = false,
    .rejection = "  is not a valid Rekora data file.",
    .open = {1700, kMasterData, 0, false},
    .next = {1700, kMasterData, 0, false},
    .previous = {1700, kMasterBack, 0, true},
    .nextSkip = 12,
    .previousSkip = 12,
    .previousEnabledAbove = 3399,
    .startPosition = 1700,
};

// The one-channel reader judges each line by itself. Its shortest row, "0\t0", has three
// characters.
constexpr LineRule kDq710Data = {3, {"ST", ""}, "COMMENT", false, true};

constexpr RecorderFileProfile kDq710 = {
    .name = "DQ710",
    .channels = 1,
    .pageRows = 1700,
    .voltageTitle = "VOLTAGE STEP:",
    .channelHeaders = kDq710Channels,
    .columnLine = "N\tCH1",
    .hasProbe = false,
    .savedRowBase = 1,
    .derivedColumns = false,
    .rejection = "  is not a valid Rekora data file.",
    .open = {1701, kDq710Data, 1, true},
    .next = {1700, kDq710Data, 1, true},
    .previous = {1701, kDq710Data, 1, true},
    .nextSkip = 13,
    .previousSkip = 12,
    .previousEnabledAbove = 3398,
    .startPosition = 1700,
    .zeroRowsToPageEnd = true,
};

constexpr LineRule kLoggerData = {4, {"ST", "COM"}, "COMMENT", false, true};

constexpr RecorderFileProfile kLogger = {
    .name = "DQ71",
    .channels = 4,
    .pageRows = 1700,
    .voltageTitle = "VOLTAGE RANGE:",
    .channelHeaders = kLoggerChannels,
    .columnLine = "N\tCH1\tCH2\tCH3\tCH4\tTime/s\tCH1/V\tCH2/V\tCH3/V\tCH4/V",
    .hasProbe = false,
    .savedRowBase = 0,
    .derivedColumns = true,
    .rejection = "  is not a valid Recorder data file.",
    // Page n shows rows 1700(n - 1)..1700n - 1 whichever way it was reached, and the
    // position is the first row after it.
    .open = {1700, kLoggerData, 0, true},
    .next = {1700, kLoggerData, 0, true},
    .previous = {1700, kLoggerData, 0, true},
    .nextSkip = 12,
    .previousSkip = 12,
    .previousEnabledAbove = 3399,
    .startPosition = 1700,
};

}  // namespace

const RecorderFileProfile& masterRecorderProfile() {
    return kMaster;
}
const RecorderFileProfile& dq730RecorderProfile() {
    return kDq730;
}
const RecorderFileProfile& dq710RecorderProfile() {
    return kDq710;
}
const RecorderFileProfile& loggerRecorderProfile() {
    return kLogger;
}

}  // namespace vaskoria::recorder

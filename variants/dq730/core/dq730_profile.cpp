#include "variants/dq730/core/dq730_profile.h"

#include <array>

#include "variants/dq730/core/dq730_model_data.h"
#include "variants/dq730/core/dq730_tables.h"

namespace vaskoria {
namespace {

// The DQ730's buttons share the main window's controls of the same range code; they carry the
// DQ730's captions. The model has no x10 probe and composes its own control words, so the
// x10 captions repeat the x1 ones and the relay bytes are unused.
constexpr VoltsDivRange range(uint8_t code, std::string_view caption, std::string_view text,
                              std::string_view ch1, std::string_view ch2, RangeOffsetGroup group,
                              double voltsPerDiv, double readout, bool millivolts, double db) {
    return {code, caption, caption, caption, text, ch1,         ch2,     ch1,        ch2,
            0,    0,       group,   0,       0,    voltsPerDiv, readout, millivolts, db};
}

// Table order is the remote-control range index 0..7 ("15V" .. "5mV"); the spectrum level
// offset is 20 log10 of the volts/div over 0.5 V, as for every model.
constexpr std::array<VoltsDivRange, 8> kRanges{{
    range(27, "15V", "15V ", "SpeedButton15v1", "SpeedButton15v2", RangeOffsetGroup::None, 15.0,
          15.0, false, 29.5424),
    range(11, "5V", "5V ", "SpeedButton5v1", "SpeedButton5v2", RangeOffsetGroup::V5, 5.0, 5.0,
          false, 20),
    range(29, "1.5V", "1.5V ", "SpeedButton1p5v1", "SpeedButton1p5v2", RangeOffsetGroup::None, 1.5,
          1.5, false, 9.5424),
    range(13, "0.5V", "0.5V ", "SpeedButton05v1", "SpeedButton05v2", RangeOffsetGroup::V5, 0.5, 0.5,
          false, 0),
    range(30, "0.15V", "0.15V ", "SpeedButton015v1", "SpeedButton015v2", RangeOffsetGroup::None,
          0.15, 0.15, false, -10.4576),
    range(14, "50mV", "50mV ", "SpeedButton50mv1", "SpeedButton50mv2", RangeOffsetGroup::V5, 0.05,
          50.0, true, -20),
    range(22, "15mV", "15mV ", "SpeedButton15mv1", "SpeedButton15mv2", RangeOffsetGroup::V15mV,
          0.015, 15.0, true, -30.4576),
    range(6, "5mV", "5mV ", "SpeedButton5mv1", "SpeedButton5mv2", RangeOffsetGroup::V5mV, 0.005,
          5.0, true, -40),
}};

// "15V" holds "5V" and "15mV" holds "5mV": each is looked for after the one it holds.
constexpr std::array<uint8_t, 8> kDataFileRangeOrder{11, 27, 29, 13, 30, 14, 6, 22};

using detail::equivalent;
using detail::fast;
using detail::realTime;

// A row with the calibrated time-base correction it adds.
constexpr TimeBaseRow corrected(TimeBaseRow row, TimeBaseOffsetGroup group) {
    row.timeBaseOffset = group;
    return row;
}

constexpr TimeBaseRow kSpan6M{TimeBaseId::Span6M,
                              "",
                              "",
                              "SpeedButton55Click",
                              "6M",
                              "SpeedButton17",
                              TimeBaseKind::SpanOnly,
                              94,
                              1000,
                              10,
                              2,
                              2,
                              "",
                              "10us",
                              false,
                              0,
                              0,
                              0,
                              0,
                              10e-6};

// "10us" samples at 25 MS/s (code 32) and "5us" at 50 MS/s (code 0), in the oscilloscope as in
// the spectrum analyser.
constexpr TimeBaseRow span(TimeBaseId id, std::string_view caption, std::string_view control,
                           std::string_view handler, std::string_view spanCaption,
                           std::string_view spanControl, uint8_t code, int32_t div10ns,
                           uint16_t step, std::string_view rate, double seconds) {
    return {id,    caption, control, handler, spanCaption, spanControl, TimeBaseKind::RealTime,
            code,  div10ns, step,    2,       2,           rate,        caption,
            false, 0,       0,       0,       0,           seconds};
}

constexpr std::array<TimeBaseRow, 24> kTimeBaseRows{{
    realTime(TimeBaseId::T100ms, "100ms", "SpeedButton50us", "SpeedButton50usClick", "600Hz",
             "SpeedButton01", 93, 10000000, "1.25kS/s", "100ms", 0.1),
    realTime(TimeBaseId::T50ms, "50ms", "SpeedButton01s", "SpeedButton01sClick", "1.2k",
             "SpeedButton1", 64, 5000000, "2.5kS/s", "50ms", 0.05),
    realTime(TimeBaseId::T20ms, "20ms", "SpeedButton50ms", "peedButton50msClick", "3k",
             "SpeedButton2", 65, 2000000, "6.25kS/s", "20ms", 0.02),
    realTime(TimeBaseId::T10ms, "10ms", "SpeedButton20ms", "SpeedButton20msClick", "6k",
             "SpeedButton9", 66, 1000000, "12.5kS/s", "10ms", 0.01),
    realTime(TimeBaseId::T5ms, "5ms", "SpeedButton10ms", "SpeedButton10msClick", "12k",
             "SpeedButton10", 80, 500000, "25kS/s", "5ms", 0.005),
    realTime(TimeBaseId::T2ms, "2ms", "SpeedButton5ms", "SpeedButton5msClick", "30k",
             "SpeedButton11", 81, 200000, "62.5kS/s", "2ms", 0.002),
    realTime(TimeBaseId::T1ms, "1ms", "SpeedButton2ms", "SpeedButton2msClick", "60k",
             "SpeedButton12", 82, 100000, "125kS/s", "1ms", 0.001),
    realTime(TimeBaseId::T05ms, "0.5ms", "SpeedButton1ms", "SpeedButton1msClick", "120k",
             "SpeedButton13", 88, 50000, "250kS/s", "0.5ms", 0.0005),
    realTime(TimeBaseId::T02ms, "0.2ms", "SpeedButton05ms", "SpeedButton05msClick", "300k",
             "SpeedButton14", 89, 20000, "625kS/s", "0.2ms", 0.0002),
    realTime(TimeBaseId::T01ms, "0.1ms", "SpeedButton02ms", "SpeedButton02msClick", "0.6M",
             "SpeedButton15", 90, 10000, "1.25MS/s", "0.1ms", 0.0001),
    realTime(TimeBaseId::T50us, "50us", "SpeedButton01ms", "SpeedButton01msClick", "1.2M",
             "SpeedButton16", 92, 5000, "2.5MS/s", "50us", 50e-6),
    corrected(realTime(TimeBaseId::T20us, "20us", "SpeedButton20us", "SpeedButton20usClick", "3M",
                       "SpeedButton18", 85, 2000, "6.25MS/s", "20us", 20e-6),
              TimeBaseOffsetGroup::F20us),
    kSpan6M,
    corrected(span(TimeBaseId::T10us, "10us", "SpeedButton10us", "SpeedButton10usClick", "12M",
                   "SpeedButton19", 32, 500, 10, "25MS/s", 10e-6),
              TimeBaseOffsetGroup::F10us),
    corrected(span(TimeBaseId::T5us, "5us", "SpeedButton5us", "SpeedButton5usClick", "25M",
                   "SpeedButton20", 0, 250, 10, "50MS/s", 5e-6),
              TimeBaseOffsetGroup::F5us),
    fast(TimeBaseId::T2us, "2us", "SpeedButton2us", "SpeedButton2usClick", 4, 2, 0, 31, 2e-6),
    fast(TimeBaseId::T1us, "1us", "SpeedButton1us", "SpeedButton1usClick", 2, 2, 0, 30, 1e-6),
    fast(TimeBaseId::T05us, "0.5us", "SpeedButton05us", "SpeedButton05usClick", 1, 2, 0, 30,
         0.5e-6),
    fast(TimeBaseId::T02us, "0.2us", "SpeedButton02us", "SpeedButton02usClick", 1, 5, 1, 28,
         0.2e-6),
    fast(TimeBaseId::T01us, "0.1us", "SpeedButton01us", "SpeedButton01usClick", 1, 10, 2, 24,
         0.1e-6),
    equivalent(TimeBaseId::Et02us, "0.2us", "SpeedButton32", "SpeedButton200nsClick", 4, 1, 5, 0,
               0.2e-6),
    equivalent(TimeBaseId::Et01us, "0.1us", "SpeedButton33", "SpeedButton100nsClick", 2, 1, 10, 0,
               0.1e-6),
    equivalent(TimeBaseId::Et005us, ".05us", "SpeedButton30", "SpeedButton50nsClick", 1, 1, 20, 0,
               0.05e-6),
    equivalent(TimeBaseId::Et002us, ".02us", "SpeedButton31", "SpeedButton20nsClick", 2, 5, 50, 3,
               0.02e-6),
}};

constexpr std::array<TimeBaseSampleRate, 15> kSampleRates{{
    {0, 50e6},
    {32, 25e6},
    {94, 12.5e6},
    {85, 6.25e6},
    {92, 2.5e6},
    {90, 1.25e6},
    {89, 625e3},
    {88, 250e3},
    {82, 125e3},
    {81, 62.5e3},
    {80, 25e3},
    {66, 12.5e3},
    {65, 6250},
    {64, 2500},
    {93, 1250},
}};

// The windows made at start, in order, and the generator panel made on first use.
constexpr std::array<ProgramWindow, 33> kWindows{
    ProgramWindow::About,
    ProgramWindow::HardwareSetup,
    ProgramWindow::NoHardware,
    ProgramWindow::SamplingNotice,
    ProgramWindow::Colours,
    ProgramWindow::PrintPreview,
    ProgramWindow::FileError,
    ProgramWindow::FineTune,
    ProgramWindow::MoreFunctions,
    ProgramWindow::GeneratorAbout,
    ProgramWindow::WaveEditor,
    ProgramWindow::CircuitAnalyser,
    ProgramWindow::CircuitAnalyserPreview,
    ProgramWindow::CircuitAnalyserColours,
    ProgramWindow::CircuitAnalyserTraces,
    ProgramWindow::CircuitAnalyserInfo,
    ProgramWindow::WaitTime,
    ProgramWindow::FrequencyStep,
    ProgramWindow::RecorderFileError,
    ProgramWindow::RecorderPrintPreview,
    ProgramWindow::RecorderAbout,
    ProgramWindow::CalibrationResults,
    ProgramWindow::Recorder,
    ProgramWindow::RecorderAddText,
    ProgramWindow::AddText,
    ProgramWindow::CircuitAnalyserAddText,
    ProgramWindow::GeneratorSpeed,
    ProgramWindow::Sequencer,
    ProgramWindow::CommunicationSettings,
    ProgramWindow::CalibrationTime,
    ProgramWindow::WaveformParameters,
    ProgramWindow::RemoteControl,
    ProgramWindow::FunctionGenerator,
};

// Not constexpr: the buttons are the DQU7700 profile's (a constant, initialised first).
const ModelProfile kDq730{
    .model = kDq730Model,
    .mainCaption = kDq730MainCaption,
    .sectionSuffix = kDq730SectionSuffix,
    .instanceLockFile = "DQ730DG.lock",
    .fpgaFile = "",
    .programs = kDq730Programs,
    .voltsDivRanges = kRanges,
    .defaultVoltsDivCode = 11,  // "5V"
    .demoVoltsPerDiv = 1.5,     // as the recorder's demo: the DQ730 has no 1 V range
    .timeBaseRows = kTimeBaseRows,
    .defaultTimeBase = TimeBaseId::T1ms,
    .defaultSpan = TimeBaseId::T05ms,
    .sampleRates = kSampleRates,
    .equivalentTimeSampleRateHz = 1e9,
    .remoteTimeBases = kDq730RemoteTimeBases,
    // No equivalent-time range can be chosen remotely.
    .remoteFirstGigasampleIndex = static_cast<int>(kDq730RemoteTimeBases.size()),
    .remoteBlock = kDq730RemoteBlock,
    .remoteTickMs = 100,
    .remoteStatusWords = false,
    .dataFileRangeOrder = kDataFileRangeOrder,
    .windows = kWindows,
    .captions =
        {
            .application = kDq730MainCaption,
            .about = kDq730About,
            .hardwareChoice = kDq730Model,
            .calibrationResults = kDq730CalibrationResultsCaption,
            // No folder of its own: the user's files stay in the documents folder.
            .documentsFolder = "",
            .otherCopyQuestion = kDq730OtherCopyQuestion,
            .calibrateExitQuestion = kDq730DisconnectInputs,
            .noHardwareLines = kDq730NoHardwareLines,
            .calibrationWarning = kDq730CalibrationWarning,
            .demoModeMessage = kDq730DemoModeMessage,
        },
    .demoChosenMessageDx = kDq730DemoChosenMessageDx,
    .demoModeByDefault = true,
    // The DQ730 window has no big screen, no logic-analyser lanes, no trigger delay or
    // hold-off, no x10 probe and no persistence modes; its buttons are the master panel's.
    .features = {.probes = false,
                 .logicAnalyzer = false,
                 .delay = false,
                 .bigScreen = false,
                 .persistenceModes = false},
    .controls = dqu7700Profile().controls,
    // Help from the program's "Info" folder; the last run's settings in "settings730.ini".
    .files = {.lastSettings = kDq730SnapshotFile,
              .scopeHelp = kDq730Help,
              .driverHelp = kDq730DriverHelp,
              .recorderHelp = kDq730RecorderHelp},
    // Snapshots hold none of the missing features' keys, nor CH1 inversion, dot join, vector
    // average or the persistence's number of acquisitions.
    .snapshot = {.persistence = false,
                 .dotJoin = false,
                 .vectorAverage = false,
                 .ch1Invert = false},
    // Leaving the 1 GS/s mode only clears it: the Run loop re-arms the DQ730 itself.
    .equivalentTimeRearm = false,
    // One default colour set, black with a yellow CH1 and a green CH2, drawn with pens of its
    // own.
    .screen = {.defaultSet = kDq730DefaultSet},
    .sequencerDialogsInUserData = false,
};

}  // namespace

const ModelProfile& dq730Profile() {
    return kDq730;
}

}  // namespace vaskoria

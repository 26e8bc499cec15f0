#include "engine/core/model_profile.h"

// The DQU7700's tables.

#include <array>

#include "engine/core/dqu7700_tables.h"
#include "engine/core/instrument_identity.h"

namespace vaskoria {

namespace {

// The build with the parallel-port generator panel first, then the one with the USB
// generator panel.
constexpr std::array<std::string_view, 2> kPrograms{"DQU7700", "DQU7700DG"};

// The remote-control time-base indexes 0..18: "100ms" .. "2us", then the four 1 GS/s ranges
// "0.2us" .. "0.02us". The real-time ranges below "2us" share its code and report its index;
// "200ms", "500ms" and "1s" have no index.
constexpr std::array<TimeBaseId, 19> kRemoteTimeBases = {
    TimeBaseId::T100ms, TimeBaseId::T50ms,   TimeBaseId::T20ms,  TimeBaseId::T10ms,
    TimeBaseId::T5ms,   TimeBaseId::T2ms,    TimeBaseId::T1ms,   TimeBaseId::T05ms,
    TimeBaseId::T02ms,  TimeBaseId::T01ms,   TimeBaseId::T50us,  TimeBaseId::T20us,
    TimeBaseId::T10us,  TimeBaseId::T5us,    TimeBaseId::T2us,   TimeBaseId::Et02us,
    TimeBaseId::Et01us, TimeBaseId::Et005us, TimeBaseId::Et002us};

// The windows made at start, in order, and the generator panel made on first use.
constexpr std::array<ProgramWindow, 38> kWindows{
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
    ProgramWindow::BigScreen,
    ProgramWindow::BigScreenControls,
    ProgramWindow::ProbeWarning,
    ProgramWindow::RemoteControl,
    ProgramWindow::ThresholdOptions,
    ProgramWindow::PersistenceOptions,
    ProgramWindow::FunctionGenerator,
};

constexpr ModelProfile kDqu7700{
    .model = "DQU7700",
    .mainCaption = "Oscilloscope DQU7700",
    .sectionSuffix = "_7700",
    .instanceLockFile = "DQU7700DG.lock",
    .fpgaFile = kFpgaFileName,
    .programs = kPrograms,
    .voltsDivRanges = kVoltsDivRanges,
    .defaultVoltsDivCode = 27,  // 1 V/div
    .timeBaseRows = kTimeBaseRows,
    .defaultTimeBase = TimeBaseId::T1ms,
    .defaultSpan = TimeBaseId::T05ms,  // "120k"
    .sampleRates = kSampleRates,
    .equivalentTimeSampleRateHz = 1e9,
    .remoteTimeBases = kRemoteTimeBases,
    .remoteFirstGigasampleIndex = 15,
    .windows = kWindows,
    .captions =
        {
            .application = "Oscilloscope",
            .about = "Software for Orvanta PC Oscilloscope DQU7700",
            .hardwareChoice = "DQU7700",
            .calibrationResults = "Calibration Results",
            .documentsFolder = "My DQU7700",
            .otherCopyQuestion = "Other DQU7700 software may be active.\rSimultaneous use will "
                                 "cause problems.\rRun anyway?",
        },
};

}  // namespace

const ModelProfile& dqu7700Profile() {
    return kDqu7700;
}

}  // namespace vaskoria

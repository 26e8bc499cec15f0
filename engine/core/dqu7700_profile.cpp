/*
 * Builds the oscilloscope's constant settings as one ModelProfile at compile time. The panel's
 * button list is joined from a column for each channel and the buttons common to both, while
 * ranges, time bases and sample rates come from the arrays in dqu7700_tables.h. dqu7700Profile()
 * hands out that one object by reference. The parallel-port build copies it and overrides some
 * fields, so a value changed here reaches that build too unless it sets the field itself.
 */
#include "engine/core/model_profile.h"

// The DQU7700's tables.

#include <array>

#include "engine/core/acquisition_panel_state.h"
#include "engine/core/control_ids.h"
#include "engine/core/dqu7700_tables.h"
#include "engine/core/instrument_identity.h"
#include "engine/core/panel_controls.h"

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

// The panel's buttons besides the tables' volts/div, time/div and span buttons.
namespace pa = panel_action;
using K = PanelActionKind;
using B = PanelButtonKind;

// The control names follow no strict pattern between the channels, so they are passed in as
// literals. The callers fill the members by position and all five have the same type: two names in
// the wrong order still compile and tie a button to the wrong action.
struct ChannelNames {
    std::string_view x1, x10, ac, dc, gnd;
};

// A channel's column: its On and OFF switches, x1 and x10 probes and AC, DC and GND coupling.
constexpr std::array<PanelButton, 7> channelColumn(int ch, const ChannelNames& n) {
    // A number other than 1 takes the control names and groups of channel 2, while ch itself goes
    // unchanged into the actions, so only 1 and 2 give a matching column.
    const bool one = ch == 1;
    const int probes = one ? panel_group::kCh1Probe : panel_group::kCh2Probe;
    const int coupling = one ? panel_group::kCh1Coupling : panel_group::kCh2Coupling;
    // One row in each non-zero group ends in true: x1 for the probe and DC for the coupling. Keep
    // it at one when rows are added, since a group stands for a single choice.
    return {{
        {one ? control::kCh1On : control::kCh2On, "On", 0, pa::of(K::ChannelOn, ch), B::Toggle,
         true},
        {one ? control::kCh1Off : control::kCh2Off, "OFF", 0, pa::of(K::ChannelOff, ch), B::Toggle},
        {n.x1, "x1", probes, pa::probe(ch, false), B::Group, true},
        {n.x10, "x10", probes, pa::probe(ch, true)},
        {n.ac, "AC", coupling, pa::coupling(ch, PanelCoupling::Ac)},
        {n.dc, "DC", coupling, pa::coupling(ch, PanelCoupling::Dc), B::Group, true},
        {n.gnd, "GND", coupling, pa::coupling(ch, PanelCoupling::Gnd)},
    }};
}

// Here too each non-zero group has one row ending in true: Off for the trigger, Ch1 for its source
// and the rising edge. Rows with group 0 stand alone.
constexpr std::array<PanelButton, 12> kCommonButtons{{
    {control::kLogicAnalyzer, "Logic Analyzer", 0, pa::of(K::LogicAnalyzer), B::Check},
    {control::kInvertX, "-X", 0, pa::of(K::InvertX), B::Check},
    {control::kInvertY, "-Y", 0, pa::of(K::InvertY), B::Check},
    {control::kLinearInterpolation, "S/L", 0, pa::of(K::LinearInterpolation), B::Toggle},
    {"SpeedButton7", "On", panel_group::kTrigger, pa::of(K::TriggerOn)},
    {"SpeedButton8", "Off", panel_group::kTrigger, pa::of(K::TriggerOff), B::Group, true},
    {control::kTriggerPoint, "|<>|", 0, pa::of(K::TriggerPoint), B::Push},
    {"SpeedButton3", "Ch1", panel_group::kTriggerSource, pa::triggerSource(kTriggerSourceCh1),
     B::Group, true},
    {"SpeedButton4", "Ch2", panel_group::kTriggerSource, pa::triggerSource(kTriggerSourceCh2)},
    {"SpeedButton_ext", "Ext", panel_group::kTriggerSource, pa::triggerSource(kTriggerSourceExt)},
    {"SpeedButton5", "_/", panel_group::kTriggerEdge, pa::triggerEdge(kTriggerSlopeRising),
     B::Group, true},
    {"SpeedButton6", "\\_", panel_group::kTriggerEdge, pa::triggerEdge(kTriggerSlopeFalling)},
}};

// The sizes are deduced from the arguments, so the result grows with its parts and needs no count
// of its own: 7 + 7 + 12 gives 26 buttons, in the order a, b, c.
template <std::size_t Na, std::size_t Nb, std::size_t Nc>
constexpr std::array<PanelButton, Na + Nb + Nc> join(const std::array<PanelButton, Na>& a,
                                                     const std::array<PanelButton, Nb>& b,
                                                     const std::array<PanelButton, Nc>& c) {
    std::array<PanelButton, Na + Nb + Nc> out{};
    std::size_t i = 0;
    for (const auto& x : a) out[i++] = x;
    for (const auto& x : b) out[i++] = x;
    for (const auto& x : c) out[i++] = x;
    return out;
}

constexpr auto kPanelButtons = join(
    channelColumn(1, {"x11", "x101", "SpeedButton_ac1", "SpeedButton_dc1", "SpeedButton_gnd1"}),
    channelColumn(2, {"x12", "x102", "SpeedButton__ac2", "SpeedButton_dc2", "SpeedButton_gnd2"}),
    kCommonButtons);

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

// Designated initialisers must keep the order in which ModelProfile declares its members.
// remoteFirstGigasampleIndex is the place of Et02us in kRemoteTimeBases, after entries 0 to 14, so
// a time base inserted before it moves the number. defaultVoltsDivCode is a range code, not an
// index: code 27 stands at index 1 of kVoltsDivRanges. The parallel-port build leaves
// instanceLockFile alone, so both builds use the same lock file name.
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
    .remoteBlock = "ShareDQUData",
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
    .features = {},  // two channels and every feature
    .controls = kPanelButtons,
    .files = {.lastSettings = "settings7700.ini",
              .scopeHelp = "DSO7700.chm",
              .driverHelp = "loaddrv7700.chm",
              .recorderHelp = "REC7700.chm"},
};

}  // namespace

const ModelProfile& dqu7700Profile() {
    // The object is constexpr with static lifetime, so the reference stays valid until the program
    // ends and can be used even while other static objects are being initialised.
    return kDqu7700;
}

}  // namespace vaskoria

#include "variants/dq710/core/dq710_profile.h"

#include <array>

#include "engine/core/acquisition_panel_state.h"
#include "engine/core/control_ids.h"
#include "engine/core/instrument_identity.h"
#include "engine/core/panel_controls.h"
#include "variants/dq710/core/dq710_screen.h"

namespace vaskoria {
namespace {

// The builds, in the order a client looks for one to start: with the parallel-port generator
// panel, then with the USB generator.
constexpr std::array<std::string_view, 2> kDq710Programs{"DQ710", "DQ710DG"};
constexpr std::array<std::string_view, 2> kM4460Programs{"M4460", "M4460DG"};

// One channel without probes: the x10 captions repeat the x1 ones, there is no CH2 button and
// no relay byte (the gain travels in the control words). The recorder's twin buttons carry the
// main window's names. The "1V", "0.1V" and "10mV" ranges take the one range correction
// V1_offs1, kept in the first range slot.
constexpr VoltsDivRange range(uint8_t code, std::string_view caption, std::string_view text,
                              std::string_view control, RangeOffsetGroup group, double voltsPerDiv,
                              double readout, bool millivolts, double screenTopDb) {
    return {code, caption, caption, caption, text, control,     "",      control,    "",
            0,    0,       group,   0,       0,    voltsPerDiv, readout, millivolts, screenTopDb};
}

// Least sensitive first, the autoset's ladder; "0.1V" reads out in mV. The spectrum's
// screen-top levels are the model's own (not 20 log10 of the volts/div over 0.5 V).
constexpr std::array<VoltsDivRange, 6> kRanges{{
    range(13, "3V", "3V ", "SpeedButton05v1", RangeOffsetGroup::None, 3.0, 3.0, false, 15.563),
    range(5, "1V", "1V ", "SpeedButton02v1", RangeOffsetGroup::V5, 1.0, 1.0, false, 6.0),
    range(9, "0.3V", "0.3V ", "SpeedButton01v1", RangeOffsetGroup::None, 0.3, 0.3, false, -4.4369),
    range(14, "0.1V", "0.1V ", "SpeedButton50mv1", RangeOffsetGroup::V5, 0.1, 100.0, true,
          -13.9588),
    range(6, "30mV", "30mV ", "SpeedButton20mv1", RangeOffsetGroup::None, 0.03, 30.0, true,
          -24.436975),
    range(10, "10mV", "10mV ", "SpeedButton10mv1", RangeOffsetGroup::V5, 0.01, 10.0, true,
          -33.9588),
}};

struct RowData {
    TimeBaseId id;
    std::string_view caption;
    std::string_view control;
    std::string_view handler;
    std::string_view spanCaption;
    std::string_view spanControl;
    uint8_t code;
    int32_t div10ns;
    int32_t timeValue;
    std::string_view rate;
    uint8_t stepFactor;
    TimeBaseOffsetGroup correction;
    uint8_t zoom;
    uint8_t interpolation;
};

// A row of the model. The rows on the 32 MS/s clock ("4us" and faster) are the fastest
// real-time rows; "0.4us", "0.2us" and "0.1us" are interpolated (3, 1, 2) and enable "S/L".
// The drawing step is the samples per drawn point; the M4460 takes no time-base correction.
constexpr TimeBaseRow row(const RowData& d, bool corrections) {
    return {.id = d.id,
            .caption = d.caption,
            .control = d.control,
            .handler = d.handler,
            .spanCaption = d.spanCaption,
            .spanControl = d.spanControl,
            .kind = d.code == 0 ? TimeBaseKind::FastRealTime : TimeBaseKind::RealTime,
            .timeBaseCode = d.code,
            .timeDiv10ns = d.div10ns,
            .pixelsPerSample = d.stepFactor,
            .zoom = d.zoom,
            .demoZoom = d.zoom,
            .sampleRateText = d.rate,
            .screenText = d.caption,
            .spectrumValues = false,
            .spectrumTimeBaseCode = 0,
            .spectrumTimeDiv10ns = 0,
            .spectrumPixelsPerSample = 0,
            .interpolationMode = d.interpolation,
            .secondsPerDiv = d.div10ns * 1e-8,
            .timeBaseOffset = corrections ? d.correction : TimeBaseOffsetGroup::None,
            .triggerPointPosition = 31,
            .timeValue = d.timeValue,
            .sampleStepFactor = static_cast<double>(d.stepFactor)};
}

using T = TimeBaseId;
using O = TimeBaseOffsetGroup;

// Slowest first. The button names follow an older layout ("SpeedButton5ms" is "4ms"); the
// "40ms" handler is "peedButton50msClick". Seven rows also serve a span button.
constexpr std::array<RowData, 19> kRows{{
    {T::T100ms, "100ms", "SpeedButton01s", "SpeedButton01sClick", "400Hz", "SpeedButton1", 64,
     10000000, 1000000, "800S/s", 5, O::None, 3, 0},
    {T::T40ms, "40ms", "SpeedButton50ms", "peedButton50msClick", "", "", 65, 4000000, 1000000,
     "800S/s", 2, O::None, 3, 0},
    {T::T20ms, "20ms", "SpeedButton20ms", "SpeedButton20msClick", "4kHz", "SpeedButton9", 66,
     2000000, 100000, "8kS/s", 10, O::None, 3, 0},
    {T::T10ms, "10ms", "SpeedButton10ms", "SpeedButton10msClick", "", "", 80, 1000000, 100000,
     "8kS/s", 5, O::None, 3, 0},
    {T::T4ms, "4ms", "SpeedButton5ms", "SpeedButton5msClick", "", "", 81, 400000, 100000, "8kS/s",
     2, O::None, 3, 0},
    {T::T2ms, "2ms", "SpeedButton2ms", "SpeedButton2msClick", "40kHz", "SpeedButton12", 82, 200000,
     10000, "80kS/s", 10, O::None, 3, 0},
    {T::T1ms, "1ms", "SpeedButton1ms", "SpeedButton1msClick", "", "", 88, 100000, 10000, "80kS/s",
     5, O::None, 3, 0},
    {T::T04ms, "0.4ms", "SpeedButton05ms", "SpeedButton05msClick", "", "", 89, 40000, 10000,
     "80kS/s", 2, O::None, 3, 0},
    {T::T02ms, "0.2ms", "SpeedButton02ms", "SpeedButton02msClick", "0.4MHz", "SpeedButton15", 90,
     20000, 1000, "800kS/s", 10, O::None, 3, 0},
    {T::T01ms, "0.1ms", "SpeedButton01ms", "SpeedButton01msClick", "", "", 92, 10000, 1000,
     "800kS/s", 5, O::None, 3, 0},
    {T::T40us, "40us", "SpeedButton50us", "SpeedButton50usClick", "", "", 93, 4000, 1000, "800kS/s",
     2, O::None, 3, 0},
    {T::T20us, "20us", "SpeedButton20us", "SpeedButton20usClick", "4MHz", "SpeedButton18", 94, 2000,
     100, "8MS/s", 10, O::F20us, 3, 0},
    {T::T10us, "10us", "SpeedButton10us", "SpeedButton10usClick", "8MHz", "SpeedButton19", 32, 1000,
     50, "16MS/s", 10, O::F10us, 3, 0},
    {T::T4us, "4us", "SpeedButton5us", "SpeedButton5usClick", "16MHz", "SpeedButton20", 0, 400, 25,
     "32MS/s", 8, O::F5us, 3, 0},
    {T::T2us, "2us", "SpeedButton2us", "SpeedButton2usClick", "", "", 0, 200, 25, "32MS/s", 4,
     O::F5us, 3, 0},
    {T::T1us, "1us", "SpeedButton1us", "SpeedButton1usClick", "", "", 0, 100, 25, "32MS/s", 2,
     O::F5us, 3, 0},
    {T::T04us, "0.4us", "SpeedButton05us", "SpeedButton05usClick", "", "", 0, 40, 25, "32MS/s", 1,
     O::F5us, 3, 3},
    {T::T02us, "0.2us", "SpeedButton02us", "SpeedButton02usClick", "", "", 0, 20, 25, "32MS/s", 1,
     O::F5us, 5, 1},
    {T::T01us, "0.1us", "SpeedButton01us", "SpeedButton01usClick", "", "", 0, 10, 25, "32MS/s", 1,
     O::F5us, 10, 2},
}};

constexpr std::array<TimeBaseRow, 19> rows(bool corrections) {
    std::array<TimeBaseRow, 19> out{};
    for (std::size_t i = 0; i < kRows.size(); ++i) out[i] = row(kRows[i], corrections);
    return out;
}
constexpr auto kDq710Rows = rows(true);
constexpr auto kM4460Rows = rows(false);

// The rate of each time-base code: 800 S/s .. 32 MS/s.
constexpr std::array<TimeBaseSampleRate, 14> kSampleRates{{
    {64, 800},
    {65, 800},
    {66, 8000},
    {80, 8000},
    {81, 8000},
    {82, 80e3},
    {88, 80e3},
    {89, 80e3},
    {90, 800e3},
    {92, 800e3},
    {93, 800e3},
    {94, 8e6},
    {32, 16e6},
    {0, 32e6},
}};

// [Calibration_710] in the order the close writes it; the M4460 has no time-base corrections.
// The "1V" group's correction and the two stored-only ones keep the master's range slots; the
// "4us" correction the fastest time-base slot. Offsets and levels are bytes; a correction is
// added to a byte.
using C = CalibrationState;
constexpr int32_t kByte = 255;
constexpr CalibrationKey kTimeBaseKeys[] = {
    {"f20us_offs", -kByte, kByte, &C::f20us_offs1},
    {"f10us_offs", -kByte, kByte, &C::f10us_offs1},
    {"f4us_offs", -kByte, kByte, &C::f5us_offs1},
};
constexpr CalibrationKey kCommonKeys[] = {
    {"offs_1", 0, kByte, &C::offs_1},
    {"V1_offs1", -kByte, kByte, &C::v5_offs1},
    {"V30mv_offs1", -kByte, kByte, &C::v15mv_offs1},
    {"V10mv_offs1", -kByte, kByte, &C::v5mv_offs1},
    {"Ch1_pos0", 0, kByte, &C::Ch1_pos0},
    {"Ch1_pos1", 0, kByte, &C::Ch1_pos1},
    {"Ch1_pos2", 0, kByte, &C::Ch1_pos2},
    {"Ch1_ad0", 0, kByte, &C::Ch1_ad0},
    {"Ch1_ad1", 0, kByte, &C::Ch1_ad1},
    {"Ch1_ad2", 0, kByte, &C::Ch1_ad2},
};
constexpr std::array<CalibrationKey, 13> kDq710Keys = [] {
    std::array<CalibrationKey, 13> out{};
    std::size_t i = 0;
    for (const auto& k : kTimeBaseKeys) out[i++] = k;
    for (const auto& k : kCommonKeys) out[i++] = k;
    return out;
}();

// The panel's buttons besides the tables': AC, DC (down) and, on the DQ710, GND; trigger "ON"
// and "OFF" (down); the rising (down) and falling edge; "S/L"; the button that returns the
// view to the start of the capture. No channel switch, probe or trigger source.
namespace pa = panel_action;
using K = PanelActionKind;
using B = PanelButtonKind;

constexpr PanelButton kAc{"SpeedButton3", "AC", panel_group::kCh1Coupling,
                          pa::coupling(1, PanelCoupling::Ac)};
constexpr PanelButton kDc{
    "SpeedButton4", "DC", panel_group::kCh1Coupling, pa::coupling(1, PanelCoupling::Dc),
    B::Group,       true};
constexpr PanelButton kGnd{"SpeedButton10", "GND", panel_group::kCh1Coupling,
                           pa::coupling(1, PanelCoupling::Gnd)};
constexpr PanelButton kTriggerButtons[] = {
    {"SpeedButton7", "ON", panel_group::kTrigger, pa::of(K::TriggerOn)},
    {"SpeedButton8", "OFF", panel_group::kTrigger, pa::of(K::TriggerOff), B::Group, true},
    {"SpeedButton5", "_/", panel_group::kTriggerEdge, pa::triggerEdge(kTriggerSlopeRising),
     B::Group, true},
    {"SpeedButton6", "\\_", panel_group::kTriggerEdge, pa::triggerEdge(kTriggerSlopeFalling)},
    {control::kLinearInterpolation, "S/L", 0, pa::of(K::LinearInterpolation), B::Toggle},
    {control::kTriggerPoint, "|<", 0, pa::of(K::TriggerPoint), B::Push},
};

constexpr std::array<PanelButton, 9> kDq710Buttons{
    {kAc, kDc, kGnd, kTriggerButtons[0], kTriggerButtons[1], kTriggerButtons[2], kTriggerButtons[3],
     kTriggerButtons[4], kTriggerButtons[5]}};
constexpr std::array<PanelButton, 8> kM4460Buttons{
    {kAc, kDc, kTriggerButtons[0], kTriggerButtons[1], kTriggerButtons[2], kTriggerButtons[3],
     kTriggerButtons[4], kTriggerButtons[5]}};

// The windows made at start, in order, and the generator panel made on first use. The
// calibration report stays in a memo of the main window (no results window); the M4460 builds
// have no "Extended calibration time" window.
constexpr std::array<ProgramWindow, 28> kCommonWindows{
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
    ProgramWindow::Recorder,
    ProgramWindow::RecorderFileError,
    ProgramWindow::RecorderPrintPreview,
    ProgramWindow::RecorderAbout,
    ProgramWindow::AddText,
    ProgramWindow::RecorderAddText,
    ProgramWindow::CircuitAnalyserAddText,
    ProgramWindow::GeneratorSpeed,
    ProgramWindow::Sequencer,
    ProgramWindow::CommunicationSettings,
};

template <std::size_t N, std::size_t M>
constexpr std::array<ProgramWindow, N + M> windowList(const std::array<ProgramWindow, M>& tail) {
    std::array<ProgramWindow, N + M> out{};
    std::size_t i = 0;
    for (ProgramWindow w : kCommonWindows) out[i++] = w;
    for (ProgramWindow w : tail) out[i++] = w;
    return out;
}
constexpr auto kDq710Windows =
    windowList<28, 2>(std::array{ProgramWindow::CalibrationTime, ProgramWindow::FunctionGenerator});
constexpr auto kM4460Windows = windowList<28, 1>(std::array{ProgramWindow::FunctionGenerator});

// One channel: no probes, logic analyser, Delay tab, 1 GS/s rows, channel sums or big screen.
constexpr PanelFeatures kFeatures{.channels = 1,
                                  .probes = false,
                                  .logicAnalyzer = false,
                                  .delay = false,
                                  .equivalentTime = false,
                                  .mathItems = false,
                                  .recorder = true,
                                  .bigScreen = false};

// Snapshots hold no persistence, averaging, dot-join or vector-average keys; the span keys
// are the builds' own ("400kHz" for the "0.4MHz" button); [CH1] lists the ranges before the
// coupling, and [Trigger] CH1 and CH2 keep the "AC" and "DC" buttons' states.
constexpr SnapshotSpanKey kSpanKeys[] = {
    {"400Hz", TimeBaseId::T100ms}, {"4kHz", TimeBaseId::T20ms}, {"40kHz", TimeBaseId::T2ms},
    {"400kHz", TimeBaseId::T02ms}, {"4MHz", TimeBaseId::T20us}, {"8MHz", TimeBaseId::T10us},
    {"16MHz", TimeBaseId::T4us},
};
constexpr SnapshotFormat kSnapshot{.spanKeys = kSpanKeys,
                                   .persistence = false,
                                   .average = false,
                                   .dotJoin = false,
                                   .vectorAverage = false,
                                   .rangesFirst = true,
                                   .couplingAsTriggerSource = true,
                                   .generatorSymmetryLast = true};

// Autoset starts on "4ms", searches the rows from "100ms" to "4us" (from "20us" in demo mode,
// "4us" otherwise) and refines on the 4us class down to "0.1us"; the slow rows count a sample
// per drawn point; the trigger level is the 1..15 slider's.
constexpr TimeBaseId kAutosetSteps[] = {
    TimeBaseId::T100ms, TimeBaseId::T40ms, TimeBaseId::T20ms, TimeBaseId::T10ms, TimeBaseId::T4ms,
    TimeBaseId::T2ms,   TimeBaseId::T1ms,  TimeBaseId::T04ms, TimeBaseId::T02ms, TimeBaseId::T01ms,
    TimeBaseId::T40us,  TimeBaseId::T20us, TimeBaseId::T10us, TimeBaseId::T4us};
constexpr AutosetRefinement kAutosetRefinement[] = {{50, TimeBaseId::T2us},
                                                    {40, TimeBaseId::T1us},
                                                    {30, TimeBaseId::T04us},
                                                    {20, TimeBaseId::T02us},
                                                    {10, TimeBaseId::T01us}};
constexpr AutosetProfile kAutoset{.startRow = TimeBaseId::T4ms,
                                  .timeStart = TimeBaseId::T4us,
                                  .timeStartDemo = TimeBaseId::T20us,
                                  .timeSteps = kAutosetSteps,
                                  .refineFrom = TimeBaseId::T4us,
                                  .refinement = kAutosetRefinement,
                                  .runsPerDrawnPoint = true,
                                  .triggerLevel = AutosetTriggerLevel::Nibble,
                                  .recheckHardware = true};
// The kit looks for no missing instrument: its autoset only finds it missing.
constexpr AutosetProfile kM4460Autoset = [] {
    AutosetProfile autoset = kAutoset;
    autoset.recheckHardware = false;
    return autoset;
}();

constexpr Dq710ModelTraits kDq710Traits{.model = Dq710Model::Dq710,
                                        .sectionSuffix = "_710",
                                        .gnd = true,
                                        .timeBaseCorrections = true,
                                        .postProcessing = true,
                                        .extendedCalibrationTime = true,
                                        .hideScopeAtStart = true,
                                        .probePrompt = false,
                                        .calibrationReportLines = 5};
constexpr Dq710ModelTraits kM4460Traits{.model = Dq710Model::M4460,
                                        .sectionSuffix = "_4460",
                                        .gnd = false,
                                        .timeBaseCorrections = false,
                                        .postProcessing = false,
                                        .extendedCalibrationTime = false,
                                        .hideScopeAtStart = false,
                                        .probePrompt = true,
                                        .calibrationReportLines = 2};

constexpr ModelProfile::Captions captions(std::string_view model, std::string_view about) {
    return {
        .application = "Oscilloscope",
        .about = about,
        .hardwareChoice = model,
        .calibrationResults = "Calibration Results",
        // The builds keep the user's files in "data" beside the settings file only.
        .documentsFolder = "",
        .otherCopyQuestion =
            "Other Oskira software may be active.\rSimultaneous use will cause problems.\rRun "
            "anyway?",
        .noHardwareLines = kParallelPortNoHardwareLines,
        .demoModeMessage = "Software runs now in demo mode.\rClick 'Run' to start the demo.",
    };
}

constexpr ModelProfile profile(std::string_view model, std::string_view suffix,
                               std::string_view lock, std::span<const std::string_view> programs,
                               std::span<const TimeBaseRow> rows,
                               std::span<const ProgramWindow> windows, std::string_view about,
                               std::span<const PanelButton> controls,
                               std::span<const CalibrationKey> calibrationKeys,
                               const AutosetProfile& autoset, const Dq710ModelTraits& traits) {
    return {
        .model = model,
        .mainCaption = "Oscilloscope",
        .sectionSuffix = suffix,
        .instanceLockFile = lock,
        .fpgaFile = "",
        .programs = programs,
        .voltsDivRanges = kRanges,
        .defaultVoltsDivCode = 5,  // "1V"
        .timeBaseRows = rows,
        .defaultTimeBase = TimeBaseId::T1ms,
        .defaultSpan = TimeBaseId::T1ms,  // no span button: the span follows the time/div
        .equivalentTimeDemoRow = TimeBaseId::T01us,
        .sampleRates = kSampleRates,
        .equivalentTimeSampleRateHz = 0.0,
        // No remote-control block: the builds only publish their capture.
        .remoteTimeBases = {},
        .remoteFirstGigasampleIndex = 0,
        .remoteBlock = "",
        .remoteTickMs = 100,
        .remoteStatusWords = false,
        // Run refreshes the read-outs on every capture from 100 ms/div, on every 6th below, and
        // says "Waiting for trigger" again every 2 s.
        .readoutEveryCaptureAbove10ns = 9999999,
        .triggerNoticeSeconds = 2,
        // A stopped trace is redrawn only from one sample a drawn point.
        .redrawStepAbove = 0.999,
        .windows = windows,
        .captions = captions(model, about),
        .features = kFeatures,
        .controls = controls,
        // The level slider runs 1..15 (the level nibble is 15 minus it), 8 at start.
        .triggerLevelSlider = {1, 15, 8},
        // The transient recorder's Help; the model's other files are none.
        .files = {.lastSettings = "",
                  .scopeHelp = "",
                  .driverHelp = "",
                  .recorderHelp = model == "M4460" ? "REC4460.chm" : "REC710.chm"},
        .snapshot = kSnapshot,
        .autoset = autoset,
        // Generator-only use still looks for the instrument; only the DQ710 keeps its window
        // hidden.
        .hideScopeHidesMainWindow = traits.hideScopeAtStart,
        .hideScopeStartsInDemo = false,
        .calibrationKeys = calibrationKeys,
        .screen = kDq710Screen,
        .sequencerDialogsInUserData = false,
    };
}

constexpr ModelProfile kDq710 = profile("DQ710", "_710", "DQ710DG.lock", kDq710Programs, kDq710Rows,
                                        kDq710Windows, "Software for Orvanta PC Oscilloscope DQ710",
                                        kDq710Buttons, kDq710Keys, kAutoset, kDq710Traits);
constexpr ModelProfile kM4460 =
    profile("M4460", "_4460", "M4460DG.lock", kM4460Programs, kM4460Rows, kM4460Windows,
            "Software for Orvanta PC Oscilloscope M4460", kM4460Buttons, kCommonKeys, kM4460Autoset,
            kM4460Traits);

}  // namespace

const ModelProfile& dq710Profile() {
    return kDq710;
}

const ModelProfile& m4460Profile() {
    return kM4460;
}

const ModelProfile& dq710ModelProfile(Dq710Model model) {
    return model == Dq710Model::M4460 ? kM4460 : kDq710;
}

const Dq710ModelTraits& dq710Traits(Dq710Model model) {
    return model == Dq710Model::M4460 ? kM4460Traits : kDq710Traits;
}

}  // namespace vaskoria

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
namespace g = panel_group;
using K = PanelActionKind;
using B = PanelButtonKind;
constexpr std::array<PanelButton, 26> kPanelButtons{{
    {control::kCh1On, "On", 0, pa::of(K::ChannelOn, 1), B::Toggle, true},
    {control::kCh1Off, "OFF", 0, pa::of(K::ChannelOff, 1), B::Toggle},
    {"x11", "x1", g::kCh1Probe, pa::probe(1, false), B::Group, true},
    {"x101", "x10", g::kCh1Probe, pa::probe(1, true)},
    {"SpeedButton_ac1", "AC", g::kCh1Coupling, pa::coupling(1, PanelCoupling::Ac)},
    {"SpeedButton_dc1", "DC", g::kCh1Coupling, pa::coupling(1, PanelCoupling::Dc), B::Group, true},
    {"SpeedButton_gnd1", "GND", g::kCh1Coupling, pa::coupling(1, PanelCoupling::Gnd)},
    {control::kCh2On, "On", 0, pa::of(K::ChannelOn, 2), B::Toggle, true},
    {control::kCh2Off, "OFF", 0, pa::of(K::ChannelOff, 2), B::Toggle},
    {"x12", "x1", g::kCh2Probe, pa::probe(2, false), B::Group, true},
    {"x102", "x10", g::kCh2Probe, pa::probe(2, true)},
    {"SpeedButton__ac2", "AC", g::kCh2Coupling, pa::coupling(2, PanelCoupling::Ac)},
    {"SpeedButton_dc2", "DC", g::kCh2Coupling, pa::coupling(2, PanelCoupling::Dc), B::Group, true},
    {"SpeedButton_gnd2", "GND", g::kCh2Coupling, pa::coupling(2, PanelCoupling::Gnd)},
    {control::kLogicAnalyzer, "Logic Analyzer", 0, pa::of(K::LogicAnalyzer), B::Check},
    {control::kInvertX, "-X", 0, pa::of(K::InvertX), B::Check},
    {control::kInvertY, "-Y", 0, pa::of(K::InvertY), B::Check},
    {control::kLinearInterpolation, "S/L", 0, pa::of(K::LinearInterpolation), B::Toggle},
    {"SpeedButton7", "On", g::kTrigger, pa::of(K::TriggerOn)},
    {"SpeedButton8", "Off", g::kTrigger, pa::of(K::TriggerOff), B::Group, true},
    {control::kTriggerPoint, "|<>|", 0, pa::of(K::TriggerPoint), B::Push},
    {"SpeedButton3", "Ch1", g::kTriggerSource, pa::triggerSource(kTriggerSourceCh1), B::Group,
     true},
    {"SpeedButton4", "Ch2", g::kTriggerSource, pa::triggerSource(kTriggerSourceCh2)},
    {"SpeedButton_ext", "Ext", g::kTriggerSource, pa::triggerSource(kTriggerSourceExt)},
    {"SpeedButton5", "_/", g::kTriggerEdge, pa::triggerEdge(kTriggerSlopeRising), B::Group, true},
    {"SpeedButton6", "\\_", g::kTriggerEdge, pa::triggerEdge(kTriggerSlopeFalling)},
}};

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
    .features = {},  // two channels and every feature
    .controls = kPanelButtons,
};

}  // namespace

const ModelProfile& dqu7700Profile() {
    return kDqu7700;
}

}  // namespace vaskoria

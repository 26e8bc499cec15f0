#include "tests/support/second_model_profile.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/acquisition_panel_state.h"
#include "engine/core/control_ids.h"
#include "engine/core/panel_controls.h"

namespace vaskoria::testing {

const ModelProfile& secondModelProfile() {
    static const std::vector<TimeBaseRow> rows = [] {
        std::vector<TimeBaseRow> out;
        for (const auto& row : dqu7700Profile().timeBaseRows)
            if (row.id != TimeBaseId::T1s) out.push_back(row);
        return out;
    }();
    static const ModelProfile profile = [] {
        ModelProfile p = dqu7700Profile();
        p.model = "DQU7700B";
        p.mainCaption = "Oscilloscope";
        p.sectionSuffix = "_7700B";
        p.timeBaseRows = rows;
        return p;
    }();
    return profile;
}

namespace {

// The names and captions live as long as the program.
std::string_view keep(std::string text) {
    static std::deque<std::string> texts;
    return texts.emplace_back(std::move(text));
}

namespace pa = panel_action;
namespace g = panel_group;
using K = PanelActionKind;
using B = PanelButtonKind;

constexpr std::array<PanelButton, 15> kButtons{{
    {control::kCh1On, "Show", 0, pa::of(K::ChannelOn, 1), B::Toggle, true},
    {control::kCh1Off, "Hide", 0, pa::of(K::ChannelOff, 1), B::Toggle},
    {"CouplingAc", "AC~", g::kCh1Coupling, pa::coupling(1, PanelCoupling::Ac)},
    {"CouplingDc", "DC=", g::kCh1Coupling, pa::coupling(1, PanelCoupling::Dc), B::Group, true},
    {"CouplingGnd", "Zero", g::kCh1Coupling, pa::coupling(1, PanelCoupling::Gnd)},
    {control::kInvertX, "Mirror X", 0, pa::of(K::InvertX), B::Check},
    {control::kInvertY, "Mirror Y", 0, pa::of(K::InvertY), B::Check},
    {control::kLinearInterpolation, "Lin", 0, pa::of(K::LinearInterpolation), B::Toggle},
    {"TriggerOn", "Armed", g::kTrigger, pa::of(K::TriggerOn)},
    {"TriggerOff", "Free", g::kTrigger, pa::of(K::TriggerOff), B::Group, true},
    {control::kTriggerPoint, "<>", 0, pa::of(K::TriggerPoint), B::Push},
    {"SourceCh1", "Input", g::kTriggerSource, pa::triggerSource(kTriggerSourceCh1), B::Group, true},
    {"SourceExt", "External", g::kTriggerSource, pa::triggerSource(kTriggerSourceExt)},
    {"EdgeUp", "Up", g::kTriggerEdge, pa::triggerEdge(kTriggerSlopeRising), B::Group, true},
    {"EdgeDown", "Down", g::kTriggerEdge, pa::triggerEdge(kTriggerSlopeFalling)},
}};

constexpr std::array<TimeBaseId, 3> kRemoteRows{TimeBaseId::T10ms, TimeBaseId::T1ms,
                                                TimeBaseId::T01ms};

}  // namespace

const ModelProfile& oneChannelModelProfile() {
    static const std::vector<VoltsDivRange> ranges = [] {
        std::vector<VoltsDivRange> out;
        for (const VoltsDivRange& r : dqu7700Profile().voltsDivRanges) {
            VoltsDivRange range = r;
            range.ch1Control = keep("VoltsA" + std::to_string(out.size()));
            range.ch2Control = "";
            range.captionX1 = keep(std::string(r.captionX1) + "/div");
            out.push_back(range);
        }
        return out;
    }();
    static const std::vector<TimeBaseRow> rows = [] {
        std::vector<TimeBaseRow> out;
        for (const TimeBaseRow& r : dqu7700Profile().timeBaseRows) {
            if (r.id == TimeBaseId::T1s || r.kind == TimeBaseKind::EquivalentTime) continue;
            TimeBaseRow row = r;
            const std::string n = std::to_string(out.size());
            if (!r.control.empty()) {
                row.control = keep("TimeA" + n);
                row.caption = keep(std::string(r.caption) + "/div");
            }
            row.handler = keep("TimeA" + n + "Click");
            if (!r.spanControl.empty()) row.spanControl = keep("SpanA" + n);
            out.push_back(row);
        }
        return out;
    }();
    static const ModelProfile profile = [] {
        ModelProfile p = dqu7700Profile();
        p.model = "DQS100";
        p.mainCaption = "Scope DQS100";
        p.sectionSuffix = "_S100";
        p.instanceLockFile = "DQS100.lock";
        p.voltsDivRanges = ranges;
        p.timeBaseRows = rows;
        p.remoteTimeBases = kRemoteRows;
        p.remoteFirstGigasampleIndex = static_cast<int>(kRemoteRows.size());
        p.features = {.channels = 1,
                      .probes = false,
                      .logicAnalyzer = false,
                      .delay = false,
                      .equivalentTime = false,
                      .mathItems = false,
                      .recorder = false,
                      .bigScreen = false};
        p.controls = kButtons;
        return p;
    }();
    return profile;
}

}  // namespace vaskoria::testing

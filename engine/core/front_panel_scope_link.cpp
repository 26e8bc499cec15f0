/*
 * Translates between the remote-control link's plain numbers and the front panel's buttons and
 * sliders, in both directions. Reading builds a snapshot from two sources: range and time-base
 * codes come from the model state, while positions and button groups come from the panel's control
 * model. Writing turns one numbered press into a press on the panel, so the panel's own handlers
 * do the work; Run, Single and showing the window go to callbacks supplied by the window instead.
 * The same action arrays serve both directions, so an index reported for coupling or trigger
 * source selects the same button when sent back.
 */
#include "engine/core/front_panel_scope_link.h"

#include <array>
#include <utility>

#include "engine/core/front_panel.h"
#include "engine/core/scope_state.h"

namespace vaskoria {
namespace {

using Control = ScopePanelPress::Control;

// The index a group of buttons reports: the last of them found down wins; `none` if no one is
// (or the model has none of them).
template <std::size_t N>
int32_t downIndex(const PanelControls& controls, const std::array<PanelAction, N>& actions,
                  int32_t none) {
    int32_t index = none;
    // The scan does not stop at the first hit, so with buttons 0 and 2 both down the result is 2.
    // An action without a button on this model has an empty name and is passed over.
    for (std::size_t i = 0; i < N; ++i) {
        const std::string_view name = controls.nameOf(actions[i]);
        if (!name.empty() && controls.down(name)) index = static_cast<int32_t>(i);
    }
    return index;
}

// The order is part of the link's numbering: 0 is AC, 1 is DC, 2 is GND. Reordering the entries
// would change both what is reported and what a press selects.
constexpr std::array<PanelAction, 3> couplings(int channel) {
    return {panel_action::coupling(channel, PanelCoupling::Ac),
            panel_action::coupling(channel, PanelCoupling::Dc),
            panel_action::coupling(channel, PanelCoupling::Gnd)};
}
constexpr std::array<PanelAction, 3> kSource = {panel_action::triggerSource(kTriggerSourceCh1),
                                                panel_action::triggerSource(kTriggerSourceCh2),
                                                panel_action::triggerSource(kTriggerSourceExt)};
constexpr PanelAction kRising = panel_action::triggerEdge(kTriggerSlopeRising);
constexpr PanelAction kFalling = panel_action::triggerEdge(kTriggerSlopeFalling);

bool isDown(const PanelControls& controls, const PanelAction& action) {
    const std::string_view name = controls.nameOf(action);
    return !name.empty() && controls.down(name);
}

}  // namespace

FrontPanelScopeLink::FrontPanelScopeLink(FrontPanel& panel, WindowHandlers handlers)
    : panel_(panel), handlers_(std::move(handlers)) {}

// Only reports that autoset or calibration is running. press() does not consult it, so holding a
// command back is up to the caller.
bool FrontPanelScopeLink::holdCommands() const {
    auto& state = panel_.state();
    return state.panel.AutosetRunning || state.acquisition.CalibrationRunning;
}

ScopeLinkPanelState FrontPanelScopeLink::state() const {
    const PanelControls& controls = std::as_const(panel_).controls();
    const AcquisitionPanelState& model = panel_.state().panel;

    ScopeLinkPanelState s;
    s.ch1VoltsDivCode = model.Ch1VoltsDivCode;
    s.ch2VoltsDivCode = model.Ch2VoltsDivCode;
    s.timeBaseCode = model.TimeBaseCode;
    const ModelProfile& profile = panel_.profile();
    // Only the rows from the first gigasample index on are checked, and the last one found down
    // wins. With none down, gigasampleButton keeps its initial value.
    for (int32_t i = profile.remoteFirstGigasampleIndex;
         i < static_cast<int32_t>(profile.remoteTimeBases.size()); ++i)
        if (panel_.timeBaseDown(*profile.remoteTimeBase(i))) s.gigasampleButton = i;
    s.ch1Position = controls.position(control::kCh1Position);
    s.ch2Position = controls.position(control::kCh2Position);
    // A channel with no coupling button down, or with none at all, reports 1, which is DC.
    s.ch1Coupling = downIndex(controls, couplings(1), 1);
    s.ch2Coupling = downIndex(controls, couplings(2), 1);
    s.triggerOn = isDown(controls, panel_action::of(PanelActionKind::TriggerOn));
    s.triggerSource = downIndex(controls, kSource, 0);
    // False only when the falling button is down and the rising one is not; with neither down the
    // edge reads as rising.
    s.risingEdge = isDown(controls, kRising) || !isDown(controls, kFalling);
    s.triggerLevel = controls.position(control::kTriggerLevel);
    return s;
}

// A button this model lacks (a second channel's coupling, the EXT source) presses nothing.
void FrontPanelScopeLink::pressIfAny(const PanelAction& action) {
    // pressAction() raises UnknownControl for an action without a button, so the name is looked up
    // first.
    if (!panel_.controls().nameOf(action).empty()) panel_.pressAction(action);
}

void FrontPanelScopeLink::press(const ScopePanelPress& p) {
    // The unsigned copy lets one upper-bound test reject negative values too: -1 becomes a huge
    // index and fails i < 3.
    const auto i = static_cast<std::size_t>(p.value);
    switch (p.control) {
        case Control::Ch1VoltsDiv:
        case Control::Ch2VoltsDiv: {
            const int channel = p.control == Control::Ch1VoltsDiv ? 1 : 2;
            const auto& ranges = panel_.profile().voltsDivRanges;
            // An index past the model's range table, or channel 2 on a one-channel model, is
            // dropped without pressing anything.
            if (i >= ranges.size() || channel > panel_.profile().features.channels) break;
            panel_.pressRange(channel, ranges[i].code);
            break;
        }
        case Control::TimeDiv: {
            const auto id = panel_.profile().remoteTimeBase(p.value);
            // Three cases end here without a press: an index with no remote time base, an id with
            // no row in this model, and a row that has no button.
            const TimeBaseRow* row = id ? panel_.profile().timeBase(*id) : nullptr;
            if (!row || row->control.empty()) break;
            panel_.pressTimeBase(row->id);
            // The 1 GS/s buttons stay down after their handler, which may release the group.
            if (p.value >= panel_.profile().remoteFirstGigasampleIndex)
                panel_.controls().setDown(row->control, true);
            break;
        }
        case Control::Run:
            // The button is set to the requested state rather than toggled, so repeating a command
            // leaves it as it was. This comes before the callback, which can then read the new
            // state; the callback may be empty.
            panel_.controls().setDown(control::kRun, p.value == 1);
            if (handlers_.SpeedButtonRunClick) handlers_.SpeedButtonRunClick();
            break;
        case Control::Single:
            panel_.controls().setDown(control::kSingle, p.value == 1);
            if (handlers_.SpeedButtonSingleClick) handlers_.SpeedButtonSingleClick();
            break;
        case Control::Ch1Position:
            panel_.move(control::kCh1Position, p.value);
            break;
        case Control::Ch2Position:
            panel_.move(control::kCh2Position, p.value);
            break;
        case Control::Trigger:
            pressIfAny(panel_action::of(p.value != 0 ? PanelActionKind::TriggerOn
                                                     : PanelActionKind::TriggerOff));
            break;
        case Control::TriggerLevel:
            panel_.move(control::kTriggerLevel, p.value);
            break;
        case Control::TriggerSource:
            if (i < kSource.size()) pressIfAny(kSource[i]);
            break;
        case Control::TriggerEdge:
            pressIfAny(p.value != 0 ? kRising : kFalling);
            break;
        case Control::Ch1Coupling:
            if (i < 3) pressIfAny(couplings(1)[i]);
            break;
        case Control::Ch2Coupling:
            if (i < 3) pressIfAny(couplings(2)[i]);
            break;
        case Control::Show:
            if (handlers_.showMainWindow) handlers_.showMainWindow(p.value == 1);
            break;
    }
}

}  // namespace vaskoria

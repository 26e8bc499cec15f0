#include "engine/core/front_panel_scope_link.h"

#include <array>
#include <utility>

#include "engine/core/front_panel.h"
#include "engine/core/scope_state.h"

namespace vaskoria {
namespace {

using Control = ScopePanelPress::Control;

// The index a group of buttons reports: the last of them found down wins; `none` if no one is.
template <std::size_t N>
int32_t downIndex(const PanelControls& controls, const std::array<control::Id, N>& buttons,
                  int32_t none) {
    int32_t index = none;
    for (std::size_t i = 0; i < N; ++i)
        if (controls.down(buttons[i])) index = static_cast<int32_t>(i);
    return index;
}

constexpr std::array<control::Id, 3> kCh1Coupling = {control::kCh1Ac, control::kCh1Dc,
                                                     control::kCh1Gnd};
constexpr std::array<control::Id, 3> kCh2Coupling = {control::kCh2Ac, control::kCh2Dc,
                                                     control::kCh2Gnd};
constexpr std::array<control::Id, 3> kSource = {control::kTriggerCh1, control::kTriggerCh2,
                                                control::kTriggerExt};

}  // namespace

FrontPanelScopeLink::FrontPanelScopeLink(FrontPanel& panel, WindowHandlers handlers)
    : panel_(panel), handlers_(std::move(handlers)) {}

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
    for (int32_t i = kScopeLinkFirstGigasampleIndex; i < TScopeLinkBlock::kTimeBaseIndexCount; ++i)
        if (panel_.timeBaseDown(scopeLinkTimeBase(i))) s.gigasampleButton = i;
    s.ch1Position = controls.position(control::kCh1Position);
    s.ch2Position = controls.position(control::kCh2Position);
    s.ch1Coupling = downIndex(controls, kCh1Coupling, 1);
    s.ch2Coupling = downIndex(controls, kCh2Coupling, 1);
    s.triggerOn = controls.down(control::kTriggerOn);
    s.triggerSource = downIndex(controls, kSource, 0);
    s.risingEdge = controls.down(control::kRisingEdge) || !controls.down(control::kFallingEdge);
    s.triggerLevel = controls.position(control::kTriggerLevel);
    return s;
}

void FrontPanelScopeLink::press(const ScopePanelPress& p) {
    const auto i = static_cast<std::size_t>(p.value);
    switch (p.control) {
        case Control::Ch1VoltsDiv:
        case Control::Ch2VoltsDiv: {
            const int channel = p.control == Control::Ch1VoltsDiv ? 1 : 2;
            const auto& ranges = panel_.profile().voltsDivRanges;
            if (i >= ranges.size()) break;
            panel_.pressRange(channel, ranges[i].code);
            break;
        }
        case Control::TimeDiv: {
            const TimeBaseRow* row = panel_.profile().timeBase(scopeLinkTimeBase(p.value));
            if (!row) break;
            panel_.press(row->control);
            // The 1 GS/s buttons stay down after their handler, which may release the group.
            if (p.value >= kScopeLinkFirstGigasampleIndex)
                panel_.controls().setDown(row->control, true);
            break;
        }
        case Control::Run:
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
            panel_.press(p.value != 0 ? control::kTriggerOn : control::kTriggerOff);
            break;
        case Control::TriggerLevel:
            panel_.move(control::kTriggerLevel, p.value);
            break;
        case Control::TriggerSource:
            panel_.press(kSource.at(i));
            break;
        case Control::TriggerEdge:
            panel_.press(p.value != 0 ? control::kRisingEdge : control::kFallingEdge);
            break;
        case Control::Ch1Coupling:
            panel_.press(kCh1Coupling.at(i));
            break;
        case Control::Ch2Coupling:
            panel_.press(kCh2Coupling.at(i));
            break;
        case Control::Show:
            if (handlers_.showMainWindow) handlers_.showMainWindow(p.value == 1);
            break;
    }
}

}  // namespace vaskoria

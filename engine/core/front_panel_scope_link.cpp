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
int32_t downIndex(const PanelControls& controls, const std::array<const char*, N>& buttons,
                  int32_t none) {
    int32_t index = none;
    for (std::size_t i = 0; i < N; ++i)
        if (controls.down(buttons[i])) index = static_cast<int32_t>(i);
    return index;
}

constexpr std::array<const char*, 3> kCh1Coupling = {"SpeedButton_ac1", "SpeedButton_dc1",
                                                     "SpeedButton_gnd1"};
constexpr std::array<const char*, 3> kCh2Coupling = {"SpeedButton__ac2", "SpeedButton_dc2",
                                                     "SpeedButton_gnd2"};
constexpr std::array<const char*, 3> kSource = {"SpeedButton3", "SpeedButton4", "SpeedButton_ext"};

constexpr std::array<void (FrontPanel::*)(), 3> kCh1CouplingHandlers = {
    &FrontPanel::SpeedButton_ac1Click, &FrontPanel::SpeedButton_dc1Click,
    &FrontPanel::SpeedButton_gnd1Click};
constexpr std::array<void (FrontPanel::*)(), 3> kCh2CouplingHandlers = {
    &FrontPanel::SpeedButton__ac2Click, &FrontPanel::SpeedButton_dc2Click,
    &FrontPanel::SpeedButton_gnd2Click};
constexpr std::array<void (FrontPanel::*)(), 3> kSourceHandlers = {
    &FrontPanel::SpeedButton3Click, &FrontPanel::SpeedButton4Click,
    &FrontPanel::SpeedButton_extClick};

}  // namespace

FrontPanelScopeLink::FrontPanelScopeLink(FrontPanel& panel, WindowHandlers handlers)
    : panel_(panel), handlers_(std::move(handlers)) {}

ScopeLinkPanelState FrontPanelScopeLink::state() const {
    const PanelControls& controls = std::as_const(panel_).controls();
    const AcquisitionPanelState& model = panel_.state().panel;

    ScopeLinkPanelState s;
    s.ch1VoltsDivCode = model.Ch1VoltsDivCode;
    s.ch2VoltsDivCode = model.Ch2VoltsDivCode;
    s.timeBaseCode = model.TimeBaseCode;
    for (int32_t i = kScopeLinkFirstGigasampleIndex; i < TScopeLinkBlock::kTimeBaseIndexCount; ++i)
        if (panel_.timeBaseDown(scopeLinkTimeBase(i))) s.gigasampleButton = i;
    s.ch1Position = controls.position("TrackBar1");
    s.ch2Position = controls.position("TrackBar2");
    s.ch1Coupling = downIndex(controls, kCh1Coupling, 1);
    s.ch2Coupling = downIndex(controls, kCh2Coupling, 1);
    s.triggerOn = controls.down("SpeedButton7");
    s.triggerSource = downIndex(controls, kSource, 0);
    s.risingEdge = controls.down("SpeedButton5") || !controls.down("SpeedButton6");
    s.triggerLevel = controls.position("TrackBar3");
    return s;
}

void FrontPanelScopeLink::clickButton(const char* control, void (FrontPanel::*handler)()) {
    panel_.controls().setDown(control, true);
    (panel_.*handler)();
}

void FrontPanelScopeLink::moveSlider(const char* control, int position,
                                     void (FrontPanel::*handler)()) {
    panel_.controls().setPosition(control, position);
    (panel_.*handler)();
}

void FrontPanelScopeLink::press(const ScopePanelPress& p) {
    const auto i = static_cast<std::size_t>(p.value);
    switch (p.control) {
        case Control::Ch1VoltsDiv:
        case Control::Ch2VoltsDiv: {
            const int channel = p.control == Control::Ch1VoltsDiv ? 1 : 2;
            const auto& ranges = panel_.profile().voltsDivRanges;
            if (i >= ranges.size()) break;
            const auto& range = ranges[i];
            panel_.controls().setDown(channel == 1 ? range.ch1Control : range.ch2Control, true);
            panel_.rangeClick(channel, p.value);
            break;
        }
        case Control::TimeDiv: {
            const TimeBaseRow* row = panel_.profile().timeBase(scopeLinkTimeBase(p.value));
            if (!row) break;
            panel_.controls().setDown(row->control, true);
            panel_.timeBaseClick(row->id);
            // The 1 GS/s buttons stay down after their handler, which may release the group.
            if (p.value >= kScopeLinkFirstGigasampleIndex)
                panel_.controls().setDown(row->control, true);
            break;
        }
        case Control::Run:
            panel_.controls().setDown("SpeedButtonRun", p.value == 1);
            if (handlers_.SpeedButtonRunClick) handlers_.SpeedButtonRunClick();
            break;
        case Control::Single:
            panel_.controls().setDown("SpeedButtonSingle", p.value == 1);
            if (handlers_.SpeedButtonSingleClick) handlers_.SpeedButtonSingleClick();
            break;
        case Control::Ch1Position:
            moveSlider("TrackBar1", p.value, &FrontPanel::TrackBar1Change);
            break;
        case Control::Ch2Position:
            moveSlider("TrackBar2", p.value, &FrontPanel::TrackBar2Change);
            break;
        case Control::Trigger:
            if (p.value != 0)
                clickButton("SpeedButton7", &FrontPanel::SpeedButton7Click);
            else
                clickButton("SpeedButton8", &FrontPanel::SpeedButton8Click);
            break;
        case Control::TriggerLevel:
            moveSlider("TrackBar3", p.value, &FrontPanel::TrackBar3Change);
            break;
        case Control::TriggerSource:
            clickButton(kSource.at(i), kSourceHandlers.at(i));
            break;
        case Control::TriggerEdge:
            if (p.value != 0)
                clickButton("SpeedButton5", &FrontPanel::SpeedButton5Click);
            else
                clickButton("SpeedButton6", &FrontPanel::SpeedButton6Click);
            break;
        case Control::Ch1Coupling:
            clickButton(kCh1Coupling.at(i), kCh1CouplingHandlers.at(i));
            break;
        case Control::Ch2Coupling:
            clickButton(kCh2Coupling.at(i), kCh2CouplingHandlers.at(i));
            break;
        case Control::Show:
            if (handlers_.showMainWindow) handlers_.showMainWindow(p.value == 1);
            break;
    }
}

}  // namespace vaskoria

#pragma once
// A model's front panel as data: which buttons it has, their names and captions, their groups
// and the handler each presses, and what the model has at all (one or two channels, probes,
// the logic analyser, the Delay tab, the 1 GS/s row, the math items, the recorder, the big
// screen). The front panel runs a button's action directly; the panel widget builds only the
// buttons and boxes the profile lists.

#include <cstdint>
#include <string_view>

namespace vaskoria {

// Which handler a control presses, with its channel and argument.
enum class PanelActionKind : uint8_t {
    None,                 // a label or box: nothing to press
    VoltsDiv,             // channel, value: the range code
    TimeDiv,              // value: the TimeBaseId of the row
    Span,                 // value: the TimeBaseId of the row
    Probe,                // channel, value: 1 or 10
    Coupling,             // channel, value: PanelCoupling
    TriggerOn,            // "On"
    TriggerOff,           // "Off"
    TriggerSource,        // value: the trigger-source code (kTriggerSourceCh1, ...)
    TriggerEdge,          // value: the trigger slope (kTriggerSlopeRising, ...)
    TriggerLevel,         // the level slider
    TriggerPoint,         // back to the trigger point
    ChannelOn,            // channel: its "On" switch
    ChannelOff,           // channel: its "OFF" switch
    Position,             // channel: its position slider
    HorizontalPosition,   // the slider under the screen
    LinearInterpolation,  // "S/L"
    NoiseReject,          // the "Noise Reject" menu item
    LogicAnalyzer,        // "Logic Analyzer"
    InvertX,              // "-X"
    InvertY,              // "-Y"
    TriggerTabs,          // "Trigger" / "Delay"
    HoldoffDelay,         // the Delay tab's check boxes and edits
};

enum class PanelCoupling : uint8_t { Ac, Dc, Gnd };

struct PanelAction {
    PanelActionKind kind = PanelActionKind::None;
    uint8_t channel = 0;  // 1 or 2 where the action is a channel's; else 0
    int value = 0;

    friend constexpr bool operator==(const PanelAction&, const PanelAction&) = default;
};

namespace panel_action {
constexpr PanelAction probe(int channel, bool x10) {
    return {PanelActionKind::Probe, static_cast<uint8_t>(channel), x10 ? 10 : 1};
}
constexpr PanelAction coupling(int channel, PanelCoupling c) {
    return {PanelActionKind::Coupling, static_cast<uint8_t>(channel), static_cast<int>(c)};
}
constexpr PanelAction triggerSource(uint8_t source) {
    return {PanelActionKind::TriggerSource, 0, source};
}
constexpr PanelAction triggerEdge(uint8_t slope) {
    return {PanelActionKind::TriggerEdge, 0, slope};
}
constexpr PanelAction of(PanelActionKind kind, int channel = 0) {
    return {kind, static_cast<uint8_t>(channel), 0};
}
}  // namespace panel_action

// How a button behaves when clicked.
enum class PanelButtonKind : uint8_t {
    Group,   // a speed button of a group: goes down, stays down when clicked again
    Toggle,  // a switch: each click flips it
    Check,   // a check box: each click flips it
    Push,    // a button that is never down
};

// A button of the panel. Its place on the panel follows from its action; the list's order is
// the order within a row.
struct PanelButton {
    std::string_view name;     // the control's name, as windows and the settings file know it
    std::string_view caption;  // as shown with a x1 probe, before any handler changes it
    int group = 0;             // speed-button group (panel_group), 0 for none
    PanelAction action;
    PanelButtonKind kind = PanelButtonKind::Group;
    bool down = false;  // down at creation
};

// What a model has. A panel without a feature shows none of its controls.
struct PanelFeatures {
    int channels = 2;            // 1: no CH2 column, no CH2 trigger source
    bool probes = true;          // the x1 / x10 buttons
    bool logicAnalyzer = true;   // "Logic Analyzer"
    bool delay = true;           // the Delay tab (holdoff, horizontal delay, events)
    bool equivalentTime = true;  // the 1 GS/s row
    bool mathItems = true;       // the Math menu's channel sums, XY and inversions
    bool recorder = true;        // the transient recorder
    bool bigScreen = true;       // the big screen and its control panel
    // The View menu's persistence modes; without them "PERSIST" keeps every trace until it is
    // released.
    bool persistenceModes = true;
};

}  // namespace vaskoria

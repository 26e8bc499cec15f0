/*
 * Turns the control names of a settings snapshot into reads of the engine's recorder controls,
 * writes to them, or calls of its handlers. Every operation first sends the name through parse,
 * which yields a kind, a channel and an index, and then switches on the kind. Setting and clicking
 * are separate steps: setChecked and setPosition only store into the controls, while click runs
 * the engine's handler with what is stored there. A caller that wants the full effect of a button
 * or slider therefore stores the new state first and clicks afterwards.
 */
#include "recorder/scope/recorder_named_controls.h"

#include <algorithm>
#include <span>
#include <string>

#include "recorder/scope/recorder_engine.h"

namespace vaskoria::recorder {

namespace {

constexpr std::string_view kPrefix = "Rec.";
constexpr std::string_view kTimePrefix = "Time.";

enum class Kind { None, On, Coupling, Range, Time, Slider };

// A parsed name. Channel is 1 or 2, so the control arrays are indexed with channel - 1; it stays 0
// for None and for Time, which belongs to no channel.
struct Named {
    Kind kind = Kind::None;
    int channel = 0;
    int index = 0;  // coupling, range row or time row
};

// Strips the head only when it matches; on a mismatch the text is left as it was, so the caller
// can try the next head on it.
bool eat(std::string_view& text, std::string_view head) {
    if (!text.starts_with(head)) return false;
    text.remove_prefix(head.size());
    return true;
}

// "Rec.CH2.DC" loses "Rec.", fails on "CH1.", loses "CH2." and matches entry 1 of the couplings,
// giving Coupling, channel 2, index 1. The volts/div buttons depend on the model, so their names
// are compared with its rows.
Named parse(std::string_view name, std::span<const RangeRow> ranges) {
    if (!eat(name, kPrefix)) return {};
    for (int channel = 1; channel <= 2; ++channel) {
        std::string_view rest = name;
        if (!eat(rest, channel == 1 ? "CH1." : "CH2.")) continue;
        if (rest == "On") return {Kind::On, channel, 0};
        static constexpr std::string_view kCouplings[] = {"AC", "DC", "GND"};
        for (int c = 0; c < 3; ++c)
            if (rest == kCouplings[c]) return {Kind::Coupling, channel, c};
        // Once a channel head has matched, an unknown rest ends the search, so a volts/div button
        // whose name began with "CH1." or "CH2." would not be found below.
        return {};
    }
    if (name == "TrackBar1") return {Kind::Slider, 1, 0};
    if (name == "TrackBar2") return {Kind::Slider, 2, 0};
    if (std::string_view rest = name; eat(rest, kTimePrefix)) {
        const int row = timeRowOf(rest);
        // A caption that matches no time/div row gives a negative row and so counts as an unknown
        // name.
        return row < 0 ? Named{} : Named{Kind::Time, 0, row};
    }
    for (int row = 0; row < static_cast<int>(ranges.size()); ++row) {
        if (name == ranges[static_cast<std::size_t>(row)].ch1Button) return {Kind::Range, 1, row};
        if (name == ranges[static_cast<std::size_t>(row)].ch2Button) return {Kind::Range, 2, row};
    }
    return {};
}

// The order must stay that of kCouplings in parse, whose index arrives here: 0 is AC, 1 is DC, 2
// is GND.
RecCoupling couplingAt(int index) {
    return index == 0 ? RecCoupling::Ac : index == 1 ? RecCoupling::Dc : RecCoupling::Gnd;
}

}  // namespace

std::optional<bool> RecorderNamedControls::checked(std::string_view name) const {
    const Named n = parse(name, engine_.model().ranges);
    const RecorderControls& c = engine_.state().controls;
    switch (n.kind) {
        case Kind::On:
            return c.ChannelOn[n.channel - 1] != 0;
        case Kind::Coupling:
            return c.Coupling[n.channel - 1] == couplingAt(n.index);
        case Kind::Range:
            return c.RangeRow[n.channel - 1] == n.index;
        case Kind::Time:
            return c.TimeRow == n.index;
        case Kind::Slider:
        case Kind::None:
            break;
    }
    return std::nullopt;
}

// True means the name is known, not that something changed: switching a group button off leaves
// the group's choice alone and still returns true. Only the "On" buttons store both states.
bool RecorderNamedControls::setChecked(std::string_view name, bool on) {
    const Named n = parse(name, engine_.model().ranges);
    RecorderControls& c = engine_.state().controls;
    switch (n.kind) {
        case Kind::On:
            c.ChannelOn[n.channel - 1] = on ? 1 : 0;
            return true;
        case Kind::Coupling:
            if (on) c.Coupling[n.channel - 1] = couplingAt(n.index);
            return true;
        case Kind::Range:
            if (on) c.RangeRow[n.channel - 1] = n.index;
            return true;
        case Kind::Time:
            if (on) c.TimeRow = n.index;
            return true;
        case Kind::Slider:
        case Kind::None:
            break;
    }
    return false;
}

// The suffix decides which controls are allowed: "Change" serves sliders alone and "Click"
// everything else, so "Rec.TrackBar1Click" returns false.
bool RecorderNamedControls::click(std::string_view handler) {
    std::string_view name = handler;
    if (name.ends_with("Change")) {
        name.remove_suffix(6);
        const Named n = parse(name, engine_.model().ranges);
        if (n.kind != Kind::Slider) return false;
        engine_.positionChange(n.channel, engine_.state().controls.Slider[n.channel - 1]);
        return true;
    }
    if (!name.ends_with("Click")) return false;
    name.remove_suffix(5);
    const Named n = parse(name, engine_.model().ranges);
    switch (n.kind) {
        case Kind::On:
            // The stored state is passed on as it is, not toggled, so it must already hold the new
            // value.
            engine_.channelOnClick(n.channel, engine_.state().controls.ChannelOn[n.channel - 1]);
            return true;
        case Kind::Coupling:
            engine_.couplingClick(n.channel, couplingAt(n.index));
            return true;
        case Kind::Range:
            engine_.rangeButtonClick(n.channel, n.index);
            return true;
        case Kind::Time:
            engine_.timeButtonClick(n.index);
            return true;
        case Kind::Slider:
        case Kind::None:
            break;
    }
    return false;
}

std::optional<int> RecorderNamedControls::position(std::string_view name) const {
    const Named n = parse(name, engine_.model().ranges);
    if (n.kind != Kind::Slider) return std::nullopt;
    return engine_.state().controls.Slider[n.channel - 1];
}

bool RecorderNamedControls::setPosition(std::string_view name, int position) {
    const Named n = parse(name, engine_.model().ranges);
    if (n.kind != Kind::Slider) return false;
    // An out-of-range position is stored at the nearest limit, so 200 becomes 127, and the call
    // still succeeds.
    engine_.state().controls.Slider[n.channel - 1] = std::clamp(position, -128, 127);
    return true;
}

}  // namespace vaskoria::recorder

/*
 * Holds the state of each panel control in one map keyed by name and builds the starting set of
 * controls for a model. A setter finds its control through slot, leaves without a word when the
 * value is already there, and otherwise stores it and tells the listeners through changed. That
 * silence on equal values lets a view write back what it was just told without starting a loop.
 * The two define functions at the end fill the map and must run before a setter or getter names a
 * control, as those throw on an unknown name.
 */
#include "engine/core/panel_controls.h"

#include <algorithm>

#include "engine/core/control_ids.h"
#include "engine/core/model_profile.h"

namespace vaskoria {

// Replaces the whole entry when the name exists, state included, and calls no listener. The map
// node stays in place, so a reference from get stays valid but then shows the new contents.
void PanelControls::define(std::string_view name, PanelControl control) {
    auto it = controls_.find(name);
    if (it == controls_.end())
        controls_.emplace(std::string(name), std::move(control));
    else
        it->second = std::move(control);
}

const PanelControl& PanelControls::get(std::string_view name) const {
    auto it = controls_.find(name);
    if (it == controls_.end()) throw UnknownControl(name);
    return it->second;
}

bool PanelControls::contains(std::string_view name) const {
    return controls_.find(name) != controls_.end();
}

// The setters' writable counterpart of get. It throws rather than creating an entry as operator[]
// would, and whoever writes through it must call changed.
PanelControl& PanelControls::slot(std::string_view name) {
    auto it = controls_.find(name);
    if (it == controls_.end()) throw UnknownControl(name);
    return it->second;
}

void PanelControls::changed(std::string_view name) {
    // Copy: a listener may add or remove listeners.
    const auto listeners = listeners_;
    // Because the loop runs over the copy, a listener removed during this round is still called
    // once more, and one added now first hears the next change.
    for (const auto& [id, listener] : listeners) listener(name);
}

// Releasing a button (down = false) leaves its group with none down. Group 0 means ungrouped, so
// such controls never release each other.
void PanelControls::setDown(std::string_view name, bool down) {
    PanelControl& control = slot(name);
    if (down && control.group != 0) {
        // Names are collected first and announced after the loop, so listeners find all the old
        // buttons up. The new one is not down yet at that point, and downInGroup returns "" if a
        // listener asks.
        std::vector<std::string> released;
        for (auto& [other, state] : controls_)
            if (state.group == control.group && other != name && state.down) {
                state.down = false;
                released.push_back(other);
            }
        for (const auto& other : released) changed(other);
    }
    // Pressing a button that is already down still releases the others above, but sends no notice
    // for itself.
    if (control.down == down) return;
    control.down = down;
    changed(name);
}

void PanelControls::setEnabled(std::string_view name, bool enabled) {
    PanelControl& control = slot(name);
    if (control.enabled == enabled) return;
    control.enabled = enabled;
    changed(name);
}

void PanelControls::setVisible(std::string_view name, bool visible) {
    PanelControl& control = slot(name);
    if (control.visible == visible) return;
    control.visible = visible;
    changed(name);
}

void PanelControls::setCaption(std::string_view name, std::string_view caption) {
    PanelControl& control = slot(name);
    if (control.caption == caption) return;
    control.caption = std::string(caption);
    changed(name);
}

void PanelControls::setPosition(std::string_view name, int position) {
    PanelControl& control = slot(name);
    // Without a real range (minimum not below maximum, as in a fresh control with 0 and 0) the
    // position is taken as given. With 0..254, a request for 300 stores 254, and no notice follows
    // if it was 254 already.
    if (control.minimum < control.maximum)
        position = std::clamp(position, control.minimum, control.maximum);
    if (control.position == position) return;
    control.position = position;
    changed(name);
}

void PanelControls::setRange(std::string_view name, int minimum, int maximum) {
    PanelControl& control = slot(name);
    if (control.minimum == minimum && control.maximum == maximum) return;
    control.minimum = minimum;
    control.maximum = maximum;
    // The position is pulled into the new range under the same single notice: at 128, narrowing
    // 0..254 to 0..100 gives 100. A listener must therefore reread the position as well as the
    // limits.
    if (minimum < maximum) control.position = std::clamp(control.position, minimum, maximum);
    changed(name);
}

void PanelControls::setColor(std::string_view name, uint32_t color) {
    PanelControl& control = slot(name);
    if (control.color == color) return;
    control.color = color;
    changed(name);
}

// Takes the first match in name order; setDown keeps at most one button of a group down, but
// define does not check this.
std::string PanelControls::downInGroup(int group) const {
    for (const auto& [name, state] : controls_)
        if (state.group == group && state.down) return name;
    return {};
}

int PanelControls::addListener(Listener listener) {
    listeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

// An id that is not registered is ignored.
void PanelControls::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

namespace {

PanelControl button(std::string_view caption, int group = 0, bool down = false,
                    bool enabled = true) {
    PanelControl c;
    c.caption = std::string(caption);
    c.group = group;
    c.down = down;
    c.enabled = enabled;
    return c;
}

PanelControl slider(int minimum, int maximum, int position) {
    PanelControl c;
    c.minimum = minimum;
    c.maximum = maximum;
    c.position = position;
    return c;
}

// Takes and returns a copy, so it can wrap button or hidden within one expression.
PanelControl toggle(PanelControl c) {
    c.toggle = true;
    return c;
}

PanelControl hidden(std::string_view caption) {
    PanelControl c;
    c.caption = std::string(caption);
    c.visible = false;
    return c;
}

}  // namespace

// The order matters: the window controls must exist before the level slider is adjusted and before
// the profile's buttons are merged with them.
void defineFrontPanelControls(PanelControls& controls, const ModelProfile& profile) {
    using namespace panel_group;
    using K = PanelActionKind;
    for (const auto& range : profile.voltsDivRanges) {
        const bool isDefault = range.code == profile.defaultVoltsDivCode;
        for (int channel = 1; channel <= profile.features.channels; ++channel) {
            PanelControl c =
                button(range.captionX1, channel == 1 ? kCh1Range : kCh2Range, isDefault);
            c.action = {K::VoltsDiv, static_cast<uint8_t>(channel), range.code};
            controls.define(channel == 1 ? range.ch1Control : range.ch2Control, c);
        }
    }
    // A row can yield two buttons, one or none. The "6M" row has no time/div name and gets its
    // span button alone; both kinds carry the row id as the action's value, so the action kind
    // tells them apart.
    for (const auto& row : profile.timeBaseRows) {
        if (!row.control.empty()) {
            PanelControl c = button(row.caption, kTimeDiv, row.id == profile.defaultTimeBase);
            c.action = {K::TimeDiv, 0, static_cast<int>(row.id)};
            controls.define(row.control, c);
        }
        if (!row.spanControl.empty()) {
            PanelControl c = button(row.spanCaption, kSpan, row.id == profile.defaultSpan);
            c.action = {K::Span, 0, static_cast<int>(row.id)};
            controls.define(row.spanControl, c);
        }
    }
    defineWindowControls(controls);
    const ModelProfile::Slider& level = profile.triggerLevelSlider;
    // The range goes first, since setPosition would otherwise clamp the start level to the 0..254
    // set by defineWindowControls.
    controls.setRange(control::kTriggerLevel, level.minimum, level.maximum);
    controls.setPosition(control::kTriggerLevel, level.start);
    for (const PanelButton& b : profile.controls) {
        PanelControl c = button(b.caption, b.group, b.down);
        c.toggle = b.kind == PanelButtonKind::Toggle || b.kind == PanelButtonKind::Check;
        c.action = b.action;
        // define below overwrites the entry, so the state to keep is copied out first. A switch
        // that is down by default, such as a channel's "On", stays down even if the profile does
        // not list it as down.
        if (controls.contains(b.name)) {
            // A control of every model: the profile gives its caption; its state stays.
            const PanelControl& common = controls.get(b.name);
            c.visible = common.visible;
            c.enabled = common.enabled;
            c.down = common.down || b.down;
        }
        controls.define(b.name, c);
    }
}

// None is refused because labels and boxes all carry it and one of them would match. Where
// controls share an action, as the Delay tab's boxes and edits do, the first in name order is
// returned. The view points at the map's key, not at a copy.
std::string_view PanelControls::nameOf(const PanelAction& action) const {
    if (action.kind == PanelActionKind::None) return {};
    for (const auto& [name, state] : controls_)
        if (state.action == action) return name;
    return {};
}

void defineWindowControls(PanelControls& controls) {
    using namespace panel_group;
    using K = PanelActionKind;
    namespace c = control;
    const auto handled = [](PanelControl control, PanelActionKind kind, int channel = 0) {
        control.action = panel_action::of(kind, channel);
        return control;
    };
    controls.define(c::kTimeDivBox, button("Time/Div."));
    PanelControl spans = button("Freq. Range");
    spans.visible = false;  // shown in place of "Time/Div." while the spectrum is shown
    controls.define(c::kFreqRangeBox, spans);
    controls.define(c::kLinearInterpolation,
                    handled(toggle(button("S/L", 0, false, false)), K::LinearInterpolation));
    controls.define(c::kTriggerPoint, handled(button(""), K::TriggerPoint));

    controls.define(c::kTriggerLevel, handled(slider(0, 254, 128), K::TriggerLevel));
    controls.define(c::kStatusLabel, button("Trigger off"));
    PanelControl panel2 = button("");
    panel2.color = kColorButtonFace;
    controls.define(c::kTriggerPanel, panel2);

    controls.define(c::kCh1Position, handled(slider(-128, 127, 0), K::Position, 1));
    controls.define(c::kCh2Position, handled(slider(-128, 127, 0), K::Position, 2));
    controls.define(c::kCh1On, handled(toggle(button("On", 0, true)), K::ChannelOn, 1));
    controls.define(c::kCh2On, handled(toggle(button("On", 0, true)), K::ChannelOn, 2));
    PanelControl channelOff = toggle(button("OFF"));
    channelOff.visible = false;
    controls.define(c::kCh1Off, handled(channelOff, K::ChannelOff, 1));
    controls.define(c::kCh2Off, handled(channelOff, K::ChannelOff, 2));
    controls.define(c::kCh1Label, button("CH1"));
    controls.define(c::kCh2Label, button("CH2"));
    controls.define(c::kHorizontalPosition, handled(slider(-32, 224, 32), K::HorizontalPosition));
    controls.define(c::kNoiseReject,
                    handled(button("Noise Reject"), K::NoiseReject));  // its handler ticks it

    controls.define(c::kLogicAnalyzer, handled(toggle(button("Logic Analyzer")), K::LogicAnalyzer));
    // The tab index is kept as a slider position: 0 is the starting tab, which is why the delay
    // controls below begin hidden.
    controls.define(c::kTriggerTabs, handled(slider(0, 1, 0), K::TriggerTabs));
    controls.define(c::kOnOffLabel, button("On/Off"));
    controls.define(c::kSourceLabel, button("Source"));
    controls.define(c::kEdgeLabel, button("Edge"));
    controls.define(c::kHoldoffLabel, hidden("Holdoff"));
    controls.define(c::kDelayLabel, hidden("Horizontal Delay"));
    controls.define(c::kEventsLabel, hidden("Delay by Events"));
    controls.define(c::kHoldoffUnit, hidden("us"));
    controls.define(c::kDelayUnit, hidden("us"));
    controls.define(c::kEventsUnit, hidden("n"));
    controls.define(c::kHoldoffCheck, handled(toggle(hidden("")), K::HoldoffDelay));
    controls.define(c::kDelayCheck, handled(toggle(hidden("")), K::HoldoffDelay));
    controls.define(c::kEventsCheck, handled(toggle(hidden("")), K::HoldoffDelay));
    // An edit keeps its text in the caption, here "0".
    controls.define(c::kHoldoffEdit, handled(hidden("0"), K::HoldoffDelay));
    controls.define(c::kDelayEdit, handled(hidden("0"), K::HoldoffDelay));
    controls.define(c::kEventsEdit, handled(hidden("0"), K::HoldoffDelay));
    controls.define(c::kInvertX, handled(toggle(hidden("-X")), K::InvertX));
    controls.define(c::kInvertY, handled(toggle(hidden("-Y")), K::InvertY));

    // Controls of other panels and menus that these handlers and the windows enable, release,
    // tick or test; their windows give them their captions.
    for (const control::Id name :
         {c::kAutoset1, c::kAutoset2, c::kSpectrumAnalyzer, c::kOscilloscope, c::kLinearAxis,
          c::kLogAxis, c::kSumItem, c::kDiffItem, c::kXyItem, c::kInvertCh1Item, c::kInvertCh2Item,
          c::kMarkersItem, c::kPersist})
        if (!controls.contains(name)) controls.define(name, button(""));
    // The contains checks from here on leave a control that is already defined, with its state,
    // untouched.
    for (const control::Id name : c::kZoom)
        if (!controls.contains(name)) controls.define(name, button(""));
    for (const control::Id name : {c::kRun, c::kSingle})
        if (!controls.contains(name)) controls.define(name, toggle(button("")));
    // With 0..0 the position is not clamped until setRange gives a real range.
    if (!controls.contains(c::kHistory)) controls.define(c::kHistory, slider(0, 0, 0));
    if (!controls.contains(c::kMath)) controls.define(c::kMath, hidden("Ch1 + Ch2"));
}

}  // namespace vaskoria

#include "engine/core/panel_controls.h"

#include <algorithm>

#include "engine/core/model_profile.h"

namespace vaskoria {

void PanelControls::define(std::string_view name, PanelControl control) {
    auto it = controls_.find(name);
    if (it == controls_.end())
        controls_.emplace(std::string(name), std::move(control));
    else
        it->second = std::move(control);
}

const PanelControl& PanelControls::get(std::string_view name) const {
    static const PanelControl kNone{};
    auto it = controls_.find(name);
    return it == controls_.end() ? kNone : it->second;
}

bool PanelControls::contains(std::string_view name) const {
    return controls_.find(name) != controls_.end();
}

PanelControl& PanelControls::slot(std::string_view name) {
    auto it = controls_.find(name);
    if (it == controls_.end()) it = controls_.emplace(std::string(name), PanelControl{}).first;
    return it->second;
}

void PanelControls::changed(std::string_view name) {
    // Copy: a listener may add or remove listeners.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener(name);
}

void PanelControls::setDown(std::string_view name, bool down) {
    PanelControl& control = slot(name);
    if (down && control.group != 0) {
        std::vector<std::string> released;
        for (auto& [other, state] : controls_)
            if (state.group == control.group && other != name && state.down) {
                state.down = false;
                released.push_back(other);
            }
        for (const auto& other : released) changed(other);
    }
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
    if (minimum < maximum) control.position = std::clamp(control.position, minimum, maximum);
    changed(name);
}

void PanelControls::setColor(std::string_view name, uint32_t color) {
    PanelControl& control = slot(name);
    if (control.color == color) return;
    control.color = color;
    changed(name);
}

std::string PanelControls::downInGroup(int group) const {
    for (const auto& [name, state] : controls_)
        if (state.group == group && state.down) return name;
    return {};
}

int PanelControls::addListener(Listener listener) {
    listeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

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

PanelControl hidden(std::string_view caption) {
    PanelControl c;
    c.caption = std::string(caption);
    c.visible = false;
    return c;
}

}  // namespace

void defineFrontPanelControls(PanelControls& controls, const ModelProfile& profile) {
    using namespace panel_group;
    for (const auto& range : profile.voltsDivRanges) {
        const bool isDefault = range.code == profile.defaultVoltsDivCode;
        controls.define(range.ch1Control, button(range.captionX1, kCh1Range, isDefault));
        controls.define(range.ch2Control, button(range.captionX1, kCh2Range, isDefault));
    }
    controls.define("x11", button("x1", kCh1Probe, true));
    controls.define("x101", button("x10", kCh1Probe));
    controls.define("x12", button("x1", kCh2Probe, true));
    controls.define("x102", button("x10", kCh2Probe));

    for (const auto& row : profile.timeBaseRows) {
        if (!row.control.empty())
            controls.define(row.control,
                            button(row.caption, kTimeDiv, row.id == profile.defaultTimeBase));
        if (!row.spanControl.empty())
            controls.define(row.spanControl,
                            button(row.spanCaption, kSpan, row.id == profile.defaultSpan));
    }
    controls.define("Time_div", button("Time/Div."));
    PanelControl spans = button("Freq. Range");
    spans.visible = false;  // shown in place of "Time/Div." while the spectrum is shown
    controls.define("Freq_Range", spans);
    controls.define("SpeedButton005us", button("S/L", 0, false, false));
    controls.define("SpeedButton24", button(""));

    controls.define("SpeedButton_ac1", button("AC", kCh1Coupling));
    controls.define("SpeedButton_dc1", button("DC", kCh1Coupling, true));
    controls.define("SpeedButton_gnd1", button("GND", kCh1Coupling));
    controls.define("SpeedButton__ac2", button("AC", kCh2Coupling));
    controls.define("SpeedButton_dc2", button("DC", kCh2Coupling, true));
    controls.define("SpeedButton_gnd2", button("GND", kCh2Coupling));

    controls.define("SpeedButton7", button("On", kTrigger));
    controls.define("SpeedButton8", button("Off", kTrigger, true));
    controls.define("SpeedButton3", button("Ch1", kTriggerSource, true));
    controls.define("SpeedButton4", button("Ch2", kTriggerSource));
    controls.define("SpeedButton_ext", button("Ext", kTriggerSource));
    controls.define("SpeedButton5", button("", kTriggerEdge, true));
    controls.define("SpeedButton6", button("", kTriggerEdge));
    controls.define("TrackBar3", slider(0, 254, 128));
    controls.define("Label3", button("Trigger off"));
    PanelControl panel2 = button("");
    panel2.color = kColorButtonFace;
    controls.define("Panel2", panel2);

    controls.define("TrackBar1", slider(-128, 127, 0));
    controls.define("TrackBar2", slider(-128, 127, 0));
    controls.define("CH1on", button("On", 0, true));
    controls.define("CH2on", button("On", 0, true));
    PanelControl ch1Off = button("OFF");
    ch1Off.visible = false;
    controls.define("SpeedButtonCh1", ch1Off);
    controls.define("SpeedButtonCh2", ch1Off);
    controls.define("LabelCh1", button("CH1"));
    controls.define("LabelCh2", button("CH2"));
    controls.define("ScrollBar2", slider(-32, 224, 32));
    controls.define("HFReject1", button("Noise Reject"));

    controls.define("Digi", button("Logic Analyzer"));
    controls.define("TabControl1", slider(0, 1, 0));
    controls.define("Label4", button("On/Off"));
    controls.define("Label42", button("Source"));
    controls.define("Label43", button("Edge"));
    controls.define("Label8", hidden("Holdoff"));
    controls.define("Label9", hidden("Horizontal Delay"));
    controls.define("Label12", hidden("Delay by Events"));
    controls.define("Label13", hidden("us"));
    controls.define("Label18", hidden("us"));
    controls.define("Label19", hidden("n"));
    controls.define("CheckBox1", hidden(""));
    controls.define("CheckBox2", hidden(""));
    controls.define("CheckBox3", hidden(""));
    controls.define("Edit1", hidden("0"));
    controls.define("Edit3", hidden("0"));
    controls.define("Edit4", hidden("0"));
    controls.define("CheckBox4", hidden("-X"));
    controls.define("CheckBox5", hidden("-Y"));

    // Controls of other panels that these handlers enable, release or test.
    for (const char* name :
         {"Autoset1", "Autoset2", "fft1", "SpeedButtonSingle", "SpeedButtonRun", "SpeedButton23"})
        if (!controls.contains(name)) controls.define(name, button(""));
    if (!controls.contains("SpeedButton21")) controls.define("SpeedButton21", hidden("Ch1 + Ch2"));
}

}  // namespace vaskoria

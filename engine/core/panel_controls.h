#pragma once
// The state of the front panel's controls, by control name. The main window and the
// big-screen control panel carry twin controls of the same names; both are views of this one
// model, so a handler that sets "the button and its big-screen twin" down sets it here once.
// Views listen for changes and update their widgets without calling any handler back.

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/panel_layout.h"

namespace vaskoria {

struct ModelProfile;

struct PanelControl {
    bool down = false;  // speed button down, check box ticked, menu item checked
    bool enabled = true;
    bool visible = true;
    std::string caption;  // button caption, label or edit text
    int position = 0;     // slider position, tab index
    int minimum = 0;
    int maximum = 0;
    uint32_t color = 0;   // label font colour or panel colour (24-bit BGR, or kColorButtonFace)
    int group = 0;        // speed-button group: setting one down releases the others
    bool toggle = false;  // a click flips `down` (check boxes, switches); a group button stays down
    PanelAction action;   // the handler a press runs; None for a control the panel does not handle
};

// A name that is no control of the panel: a fault of the code that asked, never of the user.
class UnknownControl : public std::logic_error {
  public:
    explicit UnknownControl(std::string_view name)
        : std::logic_error("no panel control named \"" + std::string(name) + "\"") {}
};

class PanelControls {
  public:
    using Listener = std::function<void(std::string_view name)>;

    // Adds a control (or replaces its defaults). Only defined controls exist: reading or
    // setting any other name throws UnknownControl (control_ids.h holds the names).
    void define(std::string_view name, PanelControl control);

    const PanelControl& get(std::string_view name) const;
    bool contains(std::string_view name) const;
    bool down(std::string_view name) const { return get(name).down; }
    bool enabled(std::string_view name) const { return get(name).enabled; }
    bool visible(std::string_view name) const { return get(name).visible; }
    int position(std::string_view name) const { return get(name).position; }
    const std::string& caption(std::string_view name) const { return get(name).caption; }

    // Setting a grouped button down releases the other buttons of its group.
    void setDown(std::string_view name, bool down = true);
    void setEnabled(std::string_view name, bool enabled);
    void setVisible(std::string_view name, bool visible);
    void setCaption(std::string_view name, std::string_view caption);
    void setPosition(std::string_view name, int position);  // kept inside minimum..maximum
    void setRange(std::string_view name, int minimum, int maximum);
    void setColor(std::string_view name, uint32_t color);

    // The down button of a group, or "" when none is down.
    std::string downInGroup(int group) const;
    // The control that presses `action`, or "" when this panel has none.
    std::string_view nameOf(const PanelAction& action) const;

    // Listeners hear the name of every control whose state changed. Returns an id for
    // removeListener.
    int addListener(Listener listener);
    void removeListener(int id);

    const std::map<std::string, PanelControl, std::less<>>& all() const { return controls_; }

  private:
    PanelControl& slot(std::string_view name);
    void changed(std::string_view name);

    std::map<std::string, PanelControl, std::less<>> controls_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListenerId_ = 1;
};

// Colours a handler gives a label or panel besides the screen colours.
inline constexpr uint32_t kColorBlack = 0x000000;
inline constexpr uint32_t kColorGrey = 0x808080;
inline constexpr uint32_t kColorButtonFace = 0x8000000F;  // the system's button face
inline constexpr uint32_t kColorTriggerPanel = 0xC0B0B0;

// Speed-button groups of the panel.
namespace panel_group {
inline constexpr int kCh1Range = 1;
inline constexpr int kCh2Range = 2;
inline constexpr int kTrigger = 7;        // "On" / "Off"
inline constexpr int kTriggerSource = 5;  // "Ch1" / "Ch2" / "Ext"
inline constexpr int kTriggerEdge = 6;
inline constexpr int kTimeDiv = 30;
inline constexpr int kSpan = 31;
inline constexpr int kCh1Probe = 41;
inline constexpr int kCh2Probe = 42;
inline constexpr int kCh1Coupling = 21;
inline constexpr int kCh2Coupling = 22;
}  // namespace panel_group

// The front panel's controls with their design-time defaults: the model's volts/div and
// time/div buttons with its default range, time/div and span down, the profile's buttons as it
// lists them (DC, trigger "Off", source "Ch1", rising edge, x1 probes on the DQU7700), and the
// controls of control_ids.h: level 128, positions 0, both channels on, "S/L" disabled, the
// Trigger tab with the delay controls hidden. Each control knows the action a press runs.
void defineFrontPanelControls(PanelControls& controls, const ModelProfile& profile);
// The same without the model's buttons: every control of control_ids.h (for a screen that runs
// without a front panel).
void defineWindowControls(PanelControls& controls);

}  // namespace vaskoria

#pragma once
// The recorder's buttons and sliders by the names the oscilloscope's settings snapshots use
// for them: "Rec.CH1.On", "Rec.CH1.AC" / "DC" / "GND" (and "Rec.CH2."), "Rec." + a volts/div
// button of the model's volts/div rows, "Rec.Time." + a time/div caption, "Rec.TrackBar1" /
// "Rec.TrackBar2"; their handlers are the name + "Click" ("Rec.TrackBar1Change" for the sliders). A
// window serving the snapshot's hooks asks here first; nothing (or false) means the name is none of
// these (the markers, the instrument buttons) and is the window's own.

#include <optional>
#include <string_view>

namespace vaskoria::recorder {

class RecorderEngine;

class RecorderNamedControls {
  public:
    explicit RecorderNamedControls(RecorderEngine& engine) : engine_(engine) {}

    // Whether the button is down; nothing for a name that is no recorder control here.
    std::optional<bool> checked(std::string_view name) const;
    // Sets the button's state alone (no handler). A button of a group goes down and takes
    // the group's choice; a group button cannot be set up (one of the group is always down).
    bool setChecked(std::string_view name, bool on);
    // Runs the handler as a click would (the button already in its new state).
    bool click(std::string_view handler);
    std::optional<int> position(std::string_view name) const;
    // Moves the slider alone (kept in -128..127); its handler runs on click("...Change").
    bool setPosition(std::string_view name, int position);

  private:
    RecorderEngine& engine_;
};

}  // namespace vaskoria::recorder

/*
 * Switches the math and inversion modes by changing flags and trace pens in the shared ScopeState
 * and mirroring them in the panel's control model. The three combinations go through combineClick
 * and the two inversions through invertClick; each flips its own flag and clears the others, which
 * keeps the modes exclusive. SpeedButton21Click leaves those flags alone and changes NoMath, so a
 * suspended mode can be resumed. Each path marks the screen dirty before calling putsataanko, and
 * copies the "OFF" buttons to the "On" buttons after their last change.
 */
#include "display/core/math_menu.h"

#include "display/core/colour_sets.h"
#include "display/core/screen_menu.h"
#include "engine/core/control_ids.h"
#include "engine/core/panel_controls.h"
#include "engine/core/scope_screen_port.h"
#include "engine/core/scope_state.h"

namespace vaskoria {

MathMenu::MathMenu(ScopeState& state, PanelControls& controls, ScopeScreenPort& screen,
                   ScreenMenu& screenMenu)
    : state_(state), controls_(controls), screen_(screen), screenMenu_(screenMenu) {}

void MathMenu::redraw() {
    // An empty std::function throws when called, so this does nothing until setRedrawAtPosition
    // has supplied a callback.
    if (redraw_) redraw_();
}

// Changes only the menu ticks; the callers clear the matching DisplayState flags themselves.
void MathMenu::untickOthers(std::string_view keep) {
    for (std::string_view item : {control::kSumItem, control::kDiffItem, control::kXyItem,
                                  control::kInvertCh1Item, control::kInvertCh2Item})
        if (std::string_view(item) != keep) controls().setDown(item, false);
}

void MathMenu::plainLabels() {
    controls().setColor("LabelCh1", state_.colors.ColorCh1);
    controls().setColor("LabelCh2", state_.colors.ColorCh2);
}

// The channel "On" buttons follow the "OFF" buttons: enabled alike, down when "OFF" is up.
void MathMenu::onButtonsFollow() {
    PanelControls& c = controls();
    c.setEnabled("CH1on", c.enabled("SpeedButtonCh1"));
    c.setEnabled("CH2on", c.enabled("SpeedButtonCh2"));
    c.setDown("CH1on", !c.down("SpeedButtonCh1"));
    c.setDown("CH2on", !c.down("SpeedButtonCh2"));
}

// A second click on the same item switches the mode off. Clicking "CH1+CH2" while XY is on sets
// MathSum to 1 and clears MathXY, so no separate step is needed to leave the old mode.
void MathMenu::combineClick(Mode mode) {
    DisplayState& d = state_.display;
    ScreenColors& colors = state_.colors;
    PanelControls& c = controls();
    // A reference into DisplayState: the toggle below writes the flag directly, and the later
    // resets must skip this mode's own flag.
    uint8_t& flag = mode == Mode::Sum ? d.MathSum : (mode == Mode::Diff ? d.MathDiff : d.MathXY);
    const std::string_view item = mode == Mode::Sum    ? control::kSumItem
                                  : mode == Mode::Diff ? control::kDiffItem
                                                       : control::kXyItem;
    const char* caption =
        mode == Mode::Sum ? "CH1+CH2" : (mode == Mode::Diff ? "CH1-CH2" : "XY Plot");

    flag = flag ? 0 : 1;
    const bool on = flag != 0;
    c.setDown(item, on);
    // The sum calls the screen here with MathSum already flipped but the old pens, NoMath and
    // other mode flags still in place, then again below once those have changed.
    if (mode == Mode::Sum) {
        d.ScreenDirty = 1;
        screen_.putsataanko();
    }
    // Set for both directions; switching off puts the CH1 pen back further down.
    colors.Ch1TracePen = colors.Math1XorPen;
    colors.Ch2TracePen = colors.Ch2XorPen;
    c.setVisible("SpeedButton21", on);
    c.setCaption("SpeedButton21", caption);
    // The button is put down even when it is being hidden, so the next mode appears as active
    // rather than suspended.
    c.setDown("SpeedButton21", true);
    c.setVisible("CheckBox4", mode == Mode::XY && on);
    c.setVisible("CheckBox5", mode == Mode::XY && on);
    // The "OFF" buttons are locked while a combination is shown, since it takes both channels.
    c.setEnabled("SpeedButtonCh1", !on);
    c.setEnabled("SpeedButtonCh2", !on);
    untickOthers(item);
    if (mode != Mode::XY) d.MathXY = 0;
    if (mode != Mode::Diff) d.MathDiff = 0;
    if (mode != Mode::Sum) d.MathSum = 0;
    d.InvertCh1 = 0;
    d.InvertCh2 = 0;
    d.NoMath = on ? 0 : 1;
    if (!on) {
        colors.Ch1TracePen = colors.Ch1XorPen;
        colors.Ch2TracePen = colors.Ch2XorPen;
        plainLabels();
    }
    // CH1 is turned on and its "OFF" button released, whether the mode goes on or off; the CH2
    // state is not touched here.
    d.Ch1On = 1;
    c.setDown("SpeedButtonCh1", false);
    // Either XY click switches the markers off, and they stay off after XY ends. The menu item is
    // disabled only while XY is on; a click on sum or difference enables it again below.
    if (mode == Mode::XY) {
        d.DsoMarkersOn = 0;
        c.setDown(control::kMarkersItem, false);
        c.setEnabled(control::kMarkersItem, !on);
    }
    if (mode == Mode::Diff) screen_.kursorivoltit();
    d.ScreenDirty = 1;
    screen_.putsataanko();
    if (state_.frontPanel.TriggerOn && state_.panel.TriggerSource == kTriggerSourceCh2)
        c.setColor("Label3", colors.ColorCh2);
    // Copies the state of the "OFF" buttons, so it has to follow the changes made to them above.
    onButtonsFollow();
    if (mode != Mode::XY) c.setEnabled(control::kMarkersItem, true);
    if (mode == Mode::Sum) screen_.kursorivoltit();
    redraw();
    // Runs last, so a build's own steps see the finished state and their changes are not
    // overwritten here.
    if (afterCombine) afterCombine(mode, on);
}

void MathMenu::CH1CH21Click() {
    combineClick(Mode::Sum);
}
void MathMenu::CH1CH22Click() {
    combineClick(Mode::Diff);
}
void MathMenu::xyplot1Click() {
    combineClick(Mode::XY);
}

// Works as a toggle like combineClick, but leaves the "OFF" buttons usable because each trace is
// still drawn by itself. Inverting CH2 while CH1 is inverted sets InvertCh2, clears InvertCh1 and
// gives CH1 its own pen and label colour back.
void MathMenu::invertClick(int channel) {
    DisplayState& d = state_.display;
    ScreenColors& colors = state_.colors;
    PanelControls& c = controls();
    uint8_t& flag = channel == 1 ? d.InvertCh1 : d.InvertCh2;
    const std::string_view item = channel == 1 ? control::kInvertCh1Item : control::kInvertCh2Item;

    flag = flag ? 0 : 1;
    const bool on = flag != 0;
    c.setDown(item, on);
    c.setVisible("SpeedButton21", on);
    c.setCaption("SpeedButton21", channel == 1 ? "Invert CH1" : "Invert CH2");
    c.setDown("SpeedButton21", true);
    c.setVisible("CheckBox4", false);
    c.setVisible("CheckBox5", false);
    c.setEnabled("SpeedButtonCh1", true);
    c.setEnabled("SpeedButtonCh2", true);
    untickOthers(item);
    d.MathXY = d.MathSum = d.MathDiff = 0;
    (channel == 1 ? d.InvertCh2 : d.InvertCh1) = 0;
    d.NoMath = on ? 0 : 1;

    const bool triggerOn = state_.frontPanel.TriggerOn != 0;
    const uint8_t source = state_.panel.TriggerSource;
    if (channel == 2) {
        colors.Ch1TracePen = colors.Ch1XorPen;
        colors.Ch2TracePen = on ? colors.Math2XorPen : colors.Ch2XorPen;
        c.setColor("LabelCh1", colors.ColorCh1);
        c.setColor("LabelCh2", on ? colors.ColorMath2 : colors.ColorCh2);
        // "Label3" takes the colour of the trigger channel, so it turns to the math colour only
        // when the inverted channel is the source. A source other than CH2 is coloured as CH1.
        if (triggerOn)
            c.setColor("Label3", source == kTriggerSourceCh2
                                     ? (on ? colors.ColorMath2 : colors.ColorCh2)
                                     : colors.ColorCh1);
    } else {
        colors.Ch1TracePen = on ? colors.Math2XorPen : colors.Ch1XorPen;
        colors.Ch2TracePen = colors.Ch2XorPen;
        c.setColor("LabelCh1", on ? colors.ColorMath2 : colors.ColorCh1);
        c.setColor("LabelCh2", colors.ColorCh2);
        if (triggerOn)
            c.setColor("Label3", source == kTriggerSourceCh2
                                     ? colors.ColorCh2
                                     : (on ? colors.ColorMath2 : colors.ColorCh1));
    }
    // Unlike combineClick, an inversion does not force CH1 on: with its "OFF" button down, Ch1On
    // is cleared.
    if (c.down("SpeedButtonCh1")) d.Ch1On = 0;
    screen_.kursorivoltit();
    d.ScreenDirty = 1;
    screen_.putsataanko();
    onButtonsFollow();
    c.setEnabled(control::kMarkersItem, true);
    redraw();
}

void MathMenu::InvertCH11Click() {
    invertClick(1);
}
void MathMenu::InvertCH21Click() {
    invertClick(2);
}

// Acts on the position the button already has and does not toggle it, so the down state must be
// updated before this runs.
void MathMenu::SpeedButton21Click() {
    DisplayState& d = state_.display;
    ScreenColors& colors = state_.colors;
    PanelControls& c = controls();
    const bool inversion = d.InvertCh1 || d.InvertCh2;
    const bool triggerOn = state_.frontPanel.TriggerOn != 0;
    const uint8_t source = state_.panel.TriggerSource;

    if (c.down("SpeedButton21")) {
        d.NoMath = 0;
        // A combination needs CH1, so resuming one turns it on again; an inversion respects the
        // channel's present setting.
        if (!inversion) {
            d.Ch1On = 1;
            c.setDown("SpeedButtonCh1", false);
        }
        // Called after NoMath is cleared, so that the display state passed in describes the
        // resumed mode.
        chooseTracePens(colors, d);
        if (inversion) {
            // The click handlers leave at most one inversion flag set, so testing CH1 is enough to
            // find the channel.
            const int channel = d.InvertCh1 ? 1 : 2;
            c.setColor(channel == 1 ? "LabelCh1" : "LabelCh2", colors.ColorMath2);
            for (const PanelCoupling coupling :
                 {PanelCoupling::Ac, PanelCoupling::Dc, PanelCoupling::Gnd}) {
                const std::string_view button = c.nameOf(panel_action::coupling(channel, coupling));
                // Skips couplings without a button and buttons whose colour is 0; only those
                // already coloured change to the math colour.
                if (!button.empty() && c.get(button).color != 0)
                    c.setColor(button, colors.ColorMath2);
            }
            if (triggerOn && source == (channel == 1 ? kTriggerSourceCh1 : kTriggerSourceCh2))
                c.setColor("Label3", colors.ColorMath2);
        }
        // Same rule as in the click handlers: the "OFF" buttons are usable during an inversion and
        // locked during a combination.
        c.setEnabled("SpeedButtonCh1", inversion);
        c.setEnabled("SpeedButtonCh2", inversion);
    } else {
        // The mode flags stay set while the plain pens and labels return; the next press reads
        // those flags to restore the mode.
        d.NoMath = 1;
        colors.Ch1TracePen = colors.Ch1XorPen;
        colors.Ch2TracePen = colors.Ch2XorPen;
        c.setEnabled("SpeedButtonCh1", true);
        c.setEnabled("SpeedButtonCh2", true);
        if (!inversion) c.setDown("SpeedButtonCh1", false);
        plainLabels();
        // With a trigger source other than CH1 or CH2, the label keeps its colour.
        if (triggerOn && (source == kTriggerSourceCh1 || source == kTriggerSourceCh2))
            c.setColor("Label3", source == kTriggerSourceCh2 ? colors.ColorCh2 : colors.ColorCh1);
        c.setEnabled(control::kMarkersItem, true);
    }
    screen_.kursorivoltit();
    d.ScreenDirty = 1;
    screen_.putsataanko();
    onButtonsFollow();
    redraw();
    // Restarted after the redraw, once pens and flags have their new values.
    screenMenu_.restartPersistence();
}

}  // namespace vaskoria

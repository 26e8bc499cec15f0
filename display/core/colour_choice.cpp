#include "display/core/colour_choice.h"

#include "display/core/colour_sets.h"
#include "display/core/screen_menu.h"
#include "engine/core/control_ids.h"
#include "engine/core/panel_controls.h"
#include "engine/core/scope_screen_port.h"
#include "engine/core/scope_state.h"
#include "engine/core/screen_profile.h"

namespace vaskoria {

namespace {

void colourLabel(PanelControls& controls, const char* name, uint32_t colour) {
    if (controls.get(name).color != kGreyLabelColour) controls.setColor(name, colour);
}

}  // namespace

void applyChosenColours(ScopeState& state, PanelControls& controls, ScopeScreenPort& screen,
                        ScreenMenu& screenMenu, const ScreenProfile& screenProfile,
                        const std::function<void()>& recorderColours) {
    ScreenColors& colors = state.colors;
    if (colors.DefaultColorsChosen)
        setColours(colors, colors.BrightScreenDefaults ? kBlackScreenSet : kBrightScreenSet);

    deriveScreenPens(colors, state.display, state.menu.BrightGridDso);
    if (useDefaultPens(colors, screenProfile)) chooseTracePens(colors, state.display);
    colourLabel(controls, "LabelCh1", colors.ColorCh1);
    colourLabel(controls, "LabelCh2", colors.ColorCh2);

    state.display.ScreenDirty = 1;
    screen.putsataanko();
    screen.piirrot();

    RecorderLinkState& rec = state.recorder;
    rec.RecColors = colors;
    rec.RecScreenDirty = 1;
    if (recorderColours) {
        // The recorder's routine works on the shared colours and pens for its own window; the
        // scope keeps the colours and pens its screen was just drawn with, so that every
        // trace on it is erased with the pen that drew it.
        const ScreenColors drawnWith = colors;
        recorderColours();
        colors = drawnWith;
    }

    if (controls.down(control::kPersist)) {
        controls.setDown(control::kPersist, false);
        screenMenu.SpeedButton23Click();
    }
}

}  // namespace vaskoria

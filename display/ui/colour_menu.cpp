#include "display/ui/colour_menu.h"

#include "display/core/colour_sets.h"
#include "display/render/scope_screen.h"
#include "display/ui/tbtnbottomdlg2.h"

namespace vaskoria {

namespace {

void colourLabel(PanelControls& controls, const char* name, uint32_t colour) {
    if (controls.get(name).color != kGreyLabelColour) controls.setColor(name, colour);
}

}  // namespace

void Colors1Click(const ColourMenu& menu) {
    ScopeState& state = menu.screen.state();
    ScreenColors& colors = state.colors;

    const uint32_t background = colors.ColorBackground;
    menu.dialog.ColorDialogAccepted = false;
    menu.dialog.attach(colors);
    if (menu.showModal) menu.showModal(menu.dialog);
    if (!menu.dialog.ColorDialogAccepted) colors.ColorBackground = background;

    if (colors.DefaultColorsChosen)
        setColours(colors, colors.BrightScreenDefaults ? kBlackScreenSet : kBrightScreenSet);

    deriveScreenPens(colors, state.display, state.menu.BrightGridDso);
    PanelControls& controls = menu.screen.controls();
    colourLabel(controls, "LabelCh1", colors.ColorCh1);
    colourLabel(controls, "LabelCh2", colors.ColorCh2);

    state.display.ScreenDirty = 1;
    menu.screen.putsataanko();
    menu.screen.piirrot();

    RecorderLinkState& rec = state.recorder;
    rec.RecColorBackground = colors.ColorBackground;
    rec.RecColorCh1 = colors.ColorCh1;
    rec.RecColorCh2 = colors.ColorCh2;
    rec.RecColorMath1 = colors.ColorMath1;
    rec.RecColorMath2 = colors.ColorMath2;
    rec.RecColorDarkGrid = colors.ColorDarkGrid;
    rec.RecColorBrightGrid = colors.ColorBrightGrid;
    rec.RecColorTimeMarker = colors.ColorTimeMarker;
    rec.RecScreenDirty = 1;
    if (menu.recorderColours) {
        // The recorder's routine works on the shared colours and pens for its own window; the
        // scope keeps the colours and pens its screen was just drawn with, so that every
        // trace on it is erased with the pen that drew it.
        const ScreenColors drawnWith = colors;
        menu.recorderColours();
        colors = drawnWith;
    }

    if (menu.screen.persistOn()) {
        controls.setDown(ScopeScreen::kPersistButton, false);
        menu.screen.SpeedButton23Click();
    }
}

}  // namespace vaskoria

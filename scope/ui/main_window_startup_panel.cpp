// What the creation and the start-up ask of the window's controls and the screen: the controls
// the creation prepares and the notices drawn on the screen. The front-panel presses of the
// start-up are the core's.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>
#include <array>

#include "display/render/scope_screen.h"
#include "engine/core/model_profile.h"
#include "scope/core/scope_core.h"
#include "scope/ui/acquisition_host.h"
#include "scope/ui/main_window.h"
#include "scope/ui/menu_items.h"
#include "scope/ui/screen_host.h"

namespace vaskoria {

namespace {

constexpr uint32_t kNoticeColour = 0xFFFFFF;  // white
constexpr int kNoticeFontPixels = 16;         // the canvas font at 12 points

}  // namespace

void TForm1::prepareControls() {
    FrontPanel& panel = engine_.frontPanel();
    PanelControls& controls = panel.controls();

    // Timer1 (close retry), Timer2 (trigger wait) and Timer4 (demo pacing) start disabled.
    Timer1->stop();
    auto& acq = engine_.state().acquisition;
    acq.Timer2Enabled = false;
    acq.Timer4Enabled = false;
    if (acquisitionHost) acquisitionHost->timersChanged();
    controls.setCaption(control::kStatusLabel, "Trigger off");

    // Spectrum mode is off: the scope's marker item on, the spectrum marker items off.
    if (controls.contains(kDsoMarkersMenuItem.name))
        controls.setEnabled(kDsoMarkersMenuItem.name, true);
    for (QAction* item : menuBarActions(menuBar())) {
        const std::string caption = item->text().toStdString();
        if (caption == kDsoMarkersMenuItem.caption) item->setEnabled(true);
        // "f && V" and "f && dV"; the density item is left as it is.
        for (const MenuItemName& fft : {kFftMarkerMenuItems[0], kFftMarkerMenuItems[1]})
            if (caption == fft.caption) item->setEnabled(false);
    }
}

void TForm1::drawNotice(std::string_view text, int x, int y) {
    ScopeScreen& screen = screenHost->screen();
    RasterCanvas& canvas = screen.canvas();
    const int normal = canvas.fontPixelSize();
    canvas.setFontPixelSize(kNoticeFontPixels);
    screen.TulostaTeksti(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), x, y,
                         kNoticeColour);
    canvas.setFontPixelSize(normal);
}

}  // namespace vaskoria

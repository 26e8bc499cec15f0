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
#include "engine/core/scope_core.h"
#include "engine/ui/acquisition_host.h"
#include "engine/ui/main_window.h"
#include "engine/ui/screen_host.h"

namespace vaskoria {

namespace {

constexpr uint32_t kNoticeColour = 0xFFFFFF;  // white
constexpr int kNoticeFontPixels = 16;         // the canvas font at 12 points

// The scope's marker item, which the spectrum mode disables, in the control model and as a
// menu caption; the spectrum marker items, which only the spectrum mode enables.
constexpr control::Id kDsoMarkersControl = control::kMarkersItem;
constexpr std::string_view kDsoMarkersCaption = "&Markers (DSO) ";
constexpr std::array<std::string_view, 2> kFftMarkersCaptions{"M&arkers (FFT)  f && V",
                                                              "Ma&rkers (FFT)  f && dV"};

void collectActions(const QMenu* menu, QList<QAction*>& out) {
    for (QAction* action : menu->actions()) {
        out.push_back(action);
        if (action->menu()) collectActions(action->menu(), out);
    }
}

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
    if (controls.contains(kDsoMarkersControl)) controls.setEnabled(kDsoMarkersControl, true);
    QList<QAction*> items;
    for (QAction* top : menuBar()->actions())
        if (top->menu()) collectActions(top->menu(), items);
    for (QAction* item : items) {
        const std::string caption = item->text().toStdString();
        if (caption == kDsoMarkersCaption) item->setEnabled(true);
        if (std::find(kFftMarkersCaptions.begin(), kFftMarkersCaptions.end(), caption) !=
            kFftMarkersCaptions.end())
            item->setEnabled(false);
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

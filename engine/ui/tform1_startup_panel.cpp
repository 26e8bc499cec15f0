// What the creation and the start-up ask of the front panel and the screen: the controls the
// creation prepares, the x10 probe buttons of a stored probe, the first-run ranges, the trace
// centring and the "Logic Analyzer" box of the instrument buttons. Each press sets its control
// in the panel's control model first and then runs the handler, exactly as a click would.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>
#include <array>

#include "display/render/scope_screen.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_engine.h"
#include "engine/ui/acquisition_host.h"
#include "engine/ui/screen_host.h"
#include "engine/ui/tform1.h"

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

control::Id positionSlider(int channel) {
    return channel == 1 ? control::kCh1Position : control::kCh2Position;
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

void TForm1::pressProbeX10(int channel) {
    FrontPanel& panel = engine_.frontPanel();
    if (channel == 1) panel.press(control::kCh1ProbeX10);
    if (channel == 2) panel.press(control::kCh2ProbeX10);
}

void TForm1::positionSliderChanged(int channel) {
    FrontPanel& panel = engine_.frontPanel();
    if (channel == 1) panel.TrackBar1Change();
    if (channel == 2) panel.TrackBar2Change();
}

void TForm1::stepPositionSlider(int channel, int step) {
    if (channel != 1 && channel != 2) return;
    PanelControls& controls = engine_.frontPanel().controls();
    const control::Id slider = positionSlider(channel);
    controls.setPosition(slider, controls.position(slider) + step);
    positionSliderChanged(channel);
}

void TForm1::pressOneVoltPerDiv(int channel) {
    constexpr uint8_t kOneVoltPerDiv = 27;
    if (channel == 1 || channel == 2) engine_.frontPanel().pressRange(channel, kOneVoltPerDiv);
}

void TForm1::pressOneMillisecondPerDiv() {
    engine_.frontPanel().pressTimeBase(TimeBaseId::T1ms);
}

void TForm1::clearLogicAnalyzer() {
    engine_.frontPanel().pressDown(control::kLogicAnalyzer, false);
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

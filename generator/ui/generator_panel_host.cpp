#include "generator/ui/generator_panel_host.h"

#include <stdexcept>

#include "generator/ui/generator_panel_window.h"
#include "generator/ui/sequencer_window.h"

namespace vaskoria {

GeneratorPanelHost::GeneratorPanelHost(GeneratorLinkState& link,
                                       std::unique_ptr<GeneratorScopeSide> scope, EventPump& pump)
    : state_(std::make_unique<GeneratorState>(link)), scope_(std::move(scope)), pump_(pump) {}

// The panel works on this handle's state and port: it goes first.
GeneratorPanelHost::~GeneratorPanelHost() {
    delete window_.data();
}

TForm1_fgen* GeneratorPanelHost::create(const GeneratorPanelWindows& windows) {
    if (window_) return window_.data();
    TForm900* sequencer = windows.sequencer;
    std::function<void()> showSequencer;
    if (sequencer)
        showSequencer = [sequencer] {
            sequencer->show();
            sequencer->raise();
        };
    window_ = new TForm1_fgen(TForm1_fgen::Wiring{*state_, *scope_, pump_, port_, lister_,
                                                  windows.moreFunctions, nullptr, windows.about,
                                                  windows.speed, std::move(showSequencer)});
    if (sequencer) {
        sequencer->connectPanel(TForm900::Wiring{*window_, pump_, window_->core().libraryFolders(),
                                                 windows.dataFolder, scope_->programDir()});
        QObject::connect(window_.data(), &QObject::destroyed, sequencer,
                         [sequencer] { sequencer->disconnectPanel(); });
    }
    return window_.data();
}

TForm1_fgen* GeneratorPanelHost::window() const {
    return window_.data();
}

TForm1_fgen& GeneratorPanelHost::panel() const {
    if (!window_) throw std::logic_error("the generator panel is used before it was made");
    return *window_;
}

bool GeneratorPanelHost::GeneratorCreated() const {
    return window_ && scope_->generatorCreated();
}

// Every other operation is the panel window's own; the handle only finds it.
void GeneratorPanelHost::setSequenceLibFile(const std::string& path) {
    panel().setSequenceLibFile(path);
}
void GeneratorPanelHost::setButtonDown(Button b, bool down) {
    panel().setButtonDown(b, down);
}
void GeneratorPanelHost::clickButton(Button b) {
    panel().clickButton(b);
}
void GeneratorPanelHost::pressRange(FrequencyRange r) {
    panel().pressRange(r);
}
void GeneratorPanelHost::setVisible(Control c, bool visible) {
    panel().setVisible(c, visible);
}
void GeneratorPanelHost::writePreview(int x, int y, std::string_view t) {
    panel().writePreview(x, y, t);
}
void GeneratorPanelHost::setSweepEdits(const std::string& a, const std::string& b,
                                       const std::string& c) {
    panel().setSweepEdits(a, b, c);
}
void GeneratorPanelHost::setGenOutputOff(bool off) {
    panel().setGenOutputOff(off);
}
void GeneratorPanelHost::setGenWaveform(int32_t w) {
    panel().setGenWaveform(w);
}
void GeneratorPanelHost::setGenNoiseOrSweep(bool on) {
    panel().setGenNoiseOrSweep(on);
}
void GeneratorPanelHost::setGenFilterOn(bool on) {
    panel().setGenFilterOn(on);
}
void GeneratorPanelHost::set_fg(const SetFg& v) {
    panel().set_fg(v);
}
void GeneratorPanelHost::Disable() {
    panel().Disable();
}
void GeneratorPanelHost::StartSweepClick() {
    panel().StartSweepClick();
}
void GeneratorPanelHost::Timer8Timer() {
    panel().Timer8Timer();
}
bool GeneratorPanelHost::file3_count() {
    return panel().file3_count();
}
void GeneratorPanelHost::startup() {
    panel().startup();
}
void GeneratorPanelHost::laske() {
    panel().laske();
}
bool GeneratorPanelHost::GenBusy() const {
    return panel().GenBusy();
}
void GeneratorPanelHost::TrackBar2Change(int p) {
    panel().TrackBar2Change(p);
}
void GeneratorPanelHost::TrackBar4Change(int p) {
    panel().TrackBar4Change(p);
}
int GeneratorPanelHost::trackBarPosition(char which) const {
    return panel().trackBarPosition(which);
}
bool GeneratorPanelHost::buttonDown(Button b) const {
    return panel().buttonDown(b);
}
void GeneratorPanelHost::Calibrate1Click() {
    panel().Calibrate1Click();
}
// The two below may come before the panel exists (the scope's menus, its close).
void GeneratorPanelHost::setMenuItemEnabled(MenuItem item, bool enabled) {
    if (window_) window_->setMenuItemEnabled(item, enabled);
}
void GeneratorPanelHost::closePanel() {
    if (window_) window_->closePanel();
}
void GeneratorPanelHost::sine_count() {
    panel().sine_count();
}
void GeneratorPanelHost::dcn_count() {
    panel().dcn_count();
}
void GeneratorPanelHost::dcp_count() {
    panel().dcp_count();
}
void GeneratorPanelHost::pressRangeFromZero(FrequencyRange range) {
    panel().pressRangeFromZero(range);
}
void GeneratorPanelHost::setGenFrequency(double value) {
    panel().setGenFrequency(value);
}
double GeneratorPanelHost::GenAmplitudeVpp() const {
    return panel().GenAmplitudeVpp();
}
void GeneratorPanelHost::showReadout(Readout readout, bool shown) {
    panel().showReadout(readout, shown);
}

}  // namespace vaskoria

#include "generator/ui/generator_panel_host.h"

#include <stdexcept>

#include <QLabel>

#include "generator/core/synthesis.h"
#include "generator/ui/tform1_fgen.h"
#include "generator/ui/tform900.h"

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
    state_->GenOutputOff = off ? 1 : 0;
}
void GeneratorPanelHost::setGenWaveform(int32_t w) {
    state_->GenWaveform = w;
}
void GeneratorPanelHost::setGenNoiseOrSweep(bool on) {
    state_->GenNoiseOrSweep = on ? 1 : 0;
}
void GeneratorPanelHost::setGenFilterOn(bool on) {
    state_->GenFilterOn = on ? 1 : 0;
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
    return state_->GenBusy != 0;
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
void GeneratorPanelHost::setMenuItemEnabled(MenuItem item, bool enabled) {
    if (window_) window_->setMenuItemEnabled(item, enabled);
}
void GeneratorPanelHost::closePanel() {
    if (window_) window_->closePanel();
}

// --- The circuit analyser's part ------------------------------------------------------

void GeneratorPanelHost::sine_count() { vaskoria::sine_count(*state_); }
void GeneratorPanelHost::dcn_count() { vaskoria::dcn_count(*state_); }
void GeneratorPanelHost::dcp_count() { vaskoria::dcp_count(*state_); }
void GeneratorPanelHost::pressRangeFromZero(FrequencyRange range) {
    panel().setFrequencySlider(0);
    panel().pressRange(range);
}
void GeneratorPanelHost::setGenFrequency(double value) { state_->GenFrequency[0] = value; }
double GeneratorPanelHost::GenAmplitudeVpp() const { return state_->GenAmplitudeVpp; }
void GeneratorPanelHost::showReadout(Readout readout, bool shown) {
    if (readout == Readout::Large) {
        state_->GenFreqDisplayOn = shown ? 1 : 0;
        if (panel().Image5) panel().Image5->setVisible(shown);
    }
}

}  // namespace vaskoria

/*
 * Ties the oscilloscope's shared state, front panel, acquisition, screen menu, math modes,
 * spectrum analyser, autoset and calibration into one object. The parts are built before a screen
 * or window exists, so they hold small adapters that look up the connected port at the moment of a
 * call; a request that finds none ends the process. Presses mostly run in two steps: the button is
 * put into its new state, then a handler without arguments runs. Captures reach the analyser, and
 * the shared block once it is open, as views added to the acquisition, and the destructor takes
 * them off again. The rest gives the start-up, the close and the circuit analyser presses they can
 * make without a mouse.
 */
#include "scope/core/scope_core.h"

#include <cstdio>
#include <cstdlib>

#include "display/core/colour_choice.h"
#include "engine/core/control_ids.h"

namespace vaskoria {

namespace {
constexpr control::Id kPersistButton = control::kPersist;
constexpr control::Id kMathButton = control::kMath;
}  // namespace

// Does not return, which is why the accessors can dereference their pointer right after the null
// test. The message names both the port and the operation, so the log tells which call came before
// the connection.
void portNotConnected(const char* port, const char* operation) {
    std::fprintf(stderr, "Oscilloscope core: %s needs the %s port, which nobody connected.\n",
                 operation, port);
    // abort() need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

// The screen as the core's own objects (math, spectrum analyser) hold it from construction:
// each routine goes to the screen connected at the time of the call.
class ScopeCore::ScreenPortGuard final : public ScopeScreenPort {
  public:
    // Only the reference is stored. The guard is created while the core is still under
    // construction, so nothing may be called through core_ here.
    explicit ScreenPortGuard(ScopeCore& core) : core_(core) {}
    void putsataanko() override { s("putsataanko").putsataanko(); }
    void poisto() override { s("poisto").poisto(); }
    void piirrot() override { s("piirrot").piirrot(); }
    void invalidate() override { s("invalidate").invalidate(); }
    void y_viivat() override { s("y_viivat").y_viivat(); }
    void kursorit() override { s("kursorit").kursorit(); }
    void kursorivoltit() override { s("kursorivoltit").kursorivoltit(); }
    void tekstit() override { s("tekstit").tekstit(); }
    void tekstit_pois() override { s("tekstit_pois").tekstit_pois(); }
    void fft_viiva_on() override { s("fft_viiva_on").fft_viiva_on(); }
    void fft_viiva_off() override { s("fft_viiva_off").fft_viiva_off(); }
    void fft_kursorit() override { s("fft_kursorit").fft_kursorit(); }
    void kursoritaajuus() override { s("kursoritaajuus").kursoritaajuus(); }
    void kursoridb() override { s("kursoridb").kursoridb(); }
    void TulostaTeksti(std::string_view text, int x, int y, ScreenColor colour) override {
        s("TulostaTeksti").TulostaTeksti(text, x, y, colour);
    }
    void kursoriaika() override { s("kursoriaika").kursoriaika(); }
    void rms_out() override { s("rms_out").rms_out(); }
    void wipeRmsReadout() override { s("wipeRmsReadout").wipeRmsReadout(); }
    void wipeDbmReadout() override { s("wipeDbmReadout").wipeDbmReadout(); }
    void clearPersistenceImage() override { s("clearPersistenceImage").clearPersistenceImage(); }
    void startPersistenceImage() override { s("startPersistenceImage").startPersistenceImage(); }

  private:
    // The operation name serves only the abort message: poisto() with no screen connected prints
    // "poisto needs the screen port" and stops. With a screen connected the call goes straight
    // through, and a screen exchanged between two calls is picked up by the second.
    ScopeScreenPort& s(const char* operation) { return core_.screen(operation); }
    ScopeCore& core_;
};

// The windows' side of autoset and calibration as the procedures hold it from construction:
// each request goes to the window connected at the time of the call.
class ScopeCore::ProcedureWindowGuard final : public AutosetWindowPort,
                                              public CalibrationWindowPort {
  public:
    void showBusy(bool shown) override { a("showBusy").showBusy(shown); }
    void refreshRms() override { a("refreshRms").refreshRms(); }
    void wipeHiddenReadouts() override { a("wipeHiddenReadouts").wipeHiddenReadouts(); }
    // Both base classes have a showMessage, told apart by their parameters. The text-only one
    // belongs to autoset and goes to the autoset window; the one with kind and place, further
    // down, goes to the calibration window.
    void showMessage(std::string_view text) override { a("showMessage").showMessage(text); }

    void begin() override { c("begin").begin(); }
    bool confirm(std::string_view question, MessagePlace place) override {
        return c("confirm").confirm(question, place);
    }
    void progress(std::string_view text) override { c("progress").progress(text); }
    void release() override { c("release").release(); }
    void showMessage(MessageKind kind, std::string_view text, MessagePlace place) override {
        c("showMessage").showMessage(kind, text, place);
    }
    void end(const CalibrationReport& report) override { c("end").end(report); }

    // Not owned, and null until connectProcedureWindows. The two are separate pointers because
    // each port can be disconnected by itself.
    AutosetWindowPort* autoset = nullptr;
    CalibrationWindowPort* calibration = nullptr;

  private:
    // Looked up for each request, so Autoset can keep a reference to this guard for its whole life
    // while the window behind it changes.
    AutosetWindowPort& a(const char* operation) {
        if (autoset == nullptr) portNotConnected("autoset window", operation);
        return *autoset;
    }
    CalibrationWindowPort& c(const char* operation) {
        if (calibration == nullptr) portNotConnected("calibration window", operation);
        return *calibration;
    }
};

// The front panel's services: the other core objects, and the windows through the port.
class ScopeCore::PanelServices final : public FrontPanelServicePort {
  public:
    explicit PanelServices(ScopeCore& core) : core_(core) {}
    void tee_demo() override { core_.acquisition_.tee_demo(); }
    void setTimer6(bool enabled, std::chrono::milliseconds interval) override {
        core_.window("setTimer6").setTimer6(enabled, interval);
    }
    void setTriggerWaitTimer(bool enabled) override {
        core_.acquisition_.setTriggerWaitTimer(enabled);
    }
    void showProbeWarning() override { core_.window("showProbeWarning").showProbeWarning(); }
    void showEquivalentTimeNotice() override {
        core_.window("showEquivalentTimeNotice").showEquivalentTimeNotice();
    }
    void averagingOff() override { core_.acquisition_.Off1Click(); }
    void persistOff() override { core_.persistOff(); }
    // The channel is dropped because the analyser's FFT() takes none; whoever asks for a spectrum
    // must have Ch1On set for the wanted channel first.
    void FFT(int /*channel: Ch1On tells*/) override { core_.spectrum_->FFT(); }
    void circuitAnalyserRange(int index, bool redraw) override {
        core_.window("circuitAnalyserRange").circuitAnalyserRange(index, redraw);
    }
    void recorderPosition(int channel, int position) override {
        core_.window("recorderPosition").recorderPosition(channel, position);
    }
    void recorderRangeCaptions(int channel, bool x10) override {
        core_.window("recorderRangeCaptions").recorderRangeCaptions(channel, x10);
    }
    // The const queries go through the const overload of window(), and like the others they abort
    // when no window is connected.
    bool bigScreenVisible() const override {
        return core_.window("bigScreenVisible").bigScreenVisible();
    }
    bool annotationPlaced() const override {
        return core_.window("annotationPlaced").annotationPlaced();
    }
    void refreshReadoutsNextCapture() override { core_.acquisition_.refreshReadoutsNextCapture(); }
    bool loadedFileShown() const override { return core_.state_.acquisition.LoadedFileShown != 0; }
    bool spectrumOfCurrentTimeBase() const override {
        return core_.spectrum_->spectrumOfCurrentTimeBase();
    }

  private:
    ScopeCore& core_;
};

// What the spectrum analyser's switches ask of the screen, the math modes and the windows.
class ScopeCore::SpectrumWindow final : public SpectrumPort {
  public:
    explicit SpectrumWindow(ScopeCore& core) : core_(core) {}
    // The drawing requests pass through the core's screen guard instead of a screen pointer, so
    // they too find the screen connected at the time and report their own names when there is
    // none.
    void putsataanko() override { screen().putsataanko(); }
    void poisto() override { screen().poisto(); }
    void piirrot() override { screen().piirrot(); }
    void repaintScreens() override { screen().invalidate(); }
    void y_viivat() override { screen().y_viivat(); }
    void kursorit() override { screen().kursorit(); }
    void tekstit() override { screen().tekstit(); }
    void tekstit_pois() override { screen().tekstit_pois(); }
    void fft_viiva_on() override { screen().fft_viiva_on(); }
    void fft_viiva_off() override { screen().fft_viiva_off(); }
    void fft_kursorit() override { screen().fft_kursorit(); }
    void kursoritaajuus() override { screen().kursoritaajuus(); }
    void kursoridb() override { screen().kursoridb(); }
    void TulostaTeksti(std::string_view text, int x, int y, ScreenColor colour) override {
        screen().TulostaTeksti(text, x, y, colour);
    }
    void bigScreenMarkerToAxis(bool logarithmic) override {
        window().bigScreenMarkerToAxis(logarithmic);
    }
    // The analyser has released "Persist" already.
    void persistOff() override { core_.screenMenu_.SpeedButton23Click(); }
    // Unlike persistOff above, this goes through the core's click with false, because the "Math"
    // button still has to be released before its handler runs.
    void mathOff() override { core_.SpeedButton21Click(false); }
    void setAverageMenuEnabled(bool enabled) override { window().setAverageMenuEnabled(enabled); }
    void setHistorySlidersEnabled(bool enabled) override {
        window().setHistorySlidersEnabled(enabled);
    }
    void setSpectrumItems(bool spectrum) override { window().setSpectrumItems(spectrum); }
    void setCaptions(std::string_view main, std::string_view twins) override {
        window().setCaptions(main, twins);
    }
    std::string loadedFileName() const override {
        return core_.window("spectrum analyser").loadedFileName();
    }
    bool densityMarkersChecked() const override {
        return core_.window("spectrum analyser").densityMarkersChecked();
    }
    void showVectorAverageNote() override { window().showVectorAverageNote(); }

  private:
    ScopeScreenPort& screen() { return *core_.screenGuard_; }
    // Requests to the window from the analyser all carry the same name in the abort message, so
    // the message tells the caller but not the single operation.
    ScopeWindowPort& window() { return core_.window("spectrum analyser"); }
    ScopeCore& core_;
};

// The acquisition's view of the analyser: only the spectrum chain after each capture.
class ScopeCore::SpectrumCaptures final : public AcquisitionPort {
  public:
    // Holds a plain reference to the analyser, so the view must be off the acquisition before the
    // analyser is destroyed; the core's destructor sees to that.
    explicit SpectrumCaptures(SpectrumAnalyser& analyser) : analyser_(analyser) {}
    void spectrumCapture(bool continuous) override { analyser_.spectrumCapture(continuous); }

  private:
    SpectrumAnalyser& analyser_;
};

// Members are initialised in the order the class declares them, not in the order of this list.
// screenMenu_ and math_ dereference screenGuard_, and spectrumCaptures_ dereferences spectrum_, so
// those two must stay declared ahead of their users. The adapters receive *this before the core is
// complete and may only keep the reference. The lambdas for the remote panel capture this and look
// up the window when they run, not here.
ScopeCore::ScopeCore(const ScopeBackEndMaker& backEnd, EventPump& pump, const ModelProfile& profile)
    : profile_(profile),
      pump_(pump),
      backEnd_(backEnd(state_, pump)),
      screenGuard_(std::make_unique<ScreenPortGuard>(*this)),
      spectrum_(std::make_unique<SpectrumAnalyser>(state_, frontPanel_, captureBuffers_.frame(),
                                                   captureBuffers_.spectrumFrame())),
      screenMenu_(state_, frontPanel_.controls(), *screenGuard_, profile_.screen.places),
      math_(state_, frontPanel_.controls(), *screenGuard_, screenMenu_),
      panelServices_(std::make_unique<PanelServices>(*this)),
      spectrumWindow_(std::make_unique<SpectrumWindow>(*this)),
      spectrumCaptures_(std::make_unique<SpectrumCaptures>(*spectrum_)),
      remotePanel_(frontPanel_,
                   FrontPanelScopeLink::WindowHandlers{
                       [this] { acquisition_.SpeedButtonRunClick(); },
                       [this] { acquisition_.SpeedButtonSingleClick(); },
                       [this](bool show) { window("showMainWindow").showMainWindow(show); }}) {
    // The settings file's default of the width thresholds is the build's.
    state_.display.Ch1WidthThreshold = profile.defaultWidthThreshold;
    state_.display.Ch2WidthThreshold = profile.defaultWidthThreshold;
    // A one-channel model has no CH2 to show: no trace, text or ground marker of it.
    if (profile.features.channels < 2) state_.display.Ch2On = 0;
    // The slider's start value is narrowed to one byte, so a profile has to keep it within 0..255.
    state_.panel.TriggerLevel = static_cast<uint8_t>(profile.triggerLevelSlider.start);
    frontPanel_.setServices(*panelServices_);
    // Both channels start on the model's start-up range, its buttons down and its texts on
    // the screen.
    if (const VoltsDivRange* range = profile_.range(profile_.defaultVoltsDivCode)) {
        // Code and texts are set together so that they agree from the first drawing. The previous
        // texts get the same string as the current ones, and the captions of the front panel
        // follow. When the profile has no range for its default code, the block is skipped and the
        // state keeps its initial values.
        state_.panel.Ch1VoltsDivCode = state_.panel.Ch2VoltsDivCode = range->code;
        auto& d = state_.display;
        for (std::string* text : {&d.Ch1VoltsDivText, &d.Ch2VoltsDivText, &d.PrevCh1VoltsDivText,
                                  &d.PrevCh2VoltsDivText, &state_.frontPanel.Ch1VoltsDivCaption,
                                  &state_.frontPanel.Ch2VoltsDivCaption})
            *text = range->screenTextX1;
    }
    // The analyser's constructor takes no host, so it is handed over here, before the view added
    // next can bring the analyser its first capture.
    spectrum_->setHost(*spectrumWindow_);
    acquisition_.addView(*spectrumCaptures_);
    // The math-mode redraw is the horizontal position slider's handler.
    math_.setRedrawAtPosition([this] { frontPanel_.ScrollBar2Change(); });
    // Defined only when the panel has no such control yet, so an existing button keeps its state.
    // Without the entry, the presses through SpeedButton23Click would have no control to set.
    if (!controls().contains(kPersistButton)) controls().define(kPersistButton, PanelControl{});
    // Must exist before autoset and calibration, which are given a reference to it. Its two
    // pointers are still null, so neither procedure may ask for its window until
    // connectProcedureWindows has run.
    procedureWindows_ = std::make_unique<ProcedureWindowGuard>();
    const CalibrationContext context{state_, acquisition_, captureBuffers_, frontPanel_};
    // Made before the calibration because the default Calibration below works on this device.
    calibrationDevice_ = backEnd_->makeCalibrationDevice(context);
    autoset_ = std::make_unique<Autoset>(state_, frontPanel_, autosetCapture_, *procedureWindows_);
    // The back end may bring its own calibration. A null result means it has none, and the general
    // one is built on the back end's calibration device instead.
    calibration_ = backEnd_->makeCalibration(context, *procedureWindows_);
    if (!calibration_)
        calibration_ = std::make_unique<Calibration>(state_, frontPanel_, *calibrationDevice_,
                                                     *procedureWindows_);
}

// Undoes the registrations while all members are still alive; members are destroyed only after
// this body, and until then the acquisition and the panel must not hold pointers to adapters about
// to go. The publisher exists only when openSharedBlocks has run, hence the test.
ScopeCore::~ScopeCore() {
    acquisition_.removeView(*spectrumCaptures_);
    if (capturePublisher_) acquisition_.removeView(*capturePublisher_);
    frontPanel_.clearServices(panelServices_.get());
}

// Clears the pointer only if this screen is the connected one. When screen B has replaced A and A
// is torn down afterwards, A's call leaves B connected.
void ScopeCore::disconnectScreen(const ScopeScreenPort* screen) {
    if (screen_ == screen) screen_ = nullptr;
}

void ScopeCore::disconnectWindow(const ScopeWindowPort* window) {
    if (window_ == window) window_ = nullptr;
}

// Keeps only the addresses, so both windows must outlive their connection or call
// disconnectProcedureWindows before they go. The procedures need no new reference, as they already
// hold the guard.
void ScopeCore::connectProcedureWindows(AutosetWindowPort& autoset,
                                        CalibrationWindowPort& calibration) {
    procedureWindows_->autoset = &autoset;
    procedureWindows_->calibration = &calibration;
}

// Each pointer is compared by itself, so a window that has been replaced in one role can still be
// removed from the other.
void ScopeCore::disconnectProcedureWindows(const AutosetWindowPort* autoset,
                                           const CalibrationWindowPort* calibration) {
    if (procedureWindows_->autoset == autoset) procedureWindows_->autoset = nullptr;
    if (procedureWindows_->calibration == calibration) procedureWindows_->calibration = nullptr;
}

// Returns a usable screen or ends the process, so callers need no null test of their own.
ScopeScreenPort& ScopeCore::screen(const char* operation) {
    if (screen_ == nullptr) portNotConnected("screen", operation);
    return *screen_;
}

ScopeWindowPort& ScopeCore::window(const char* operation) {
    if (window_ == nullptr) portNotConnected("window", operation);
    return *window_;
}

const ScopeWindowPort& ScopeCore::window(const char* operation) const {
    if (window_ == nullptr) portNotConnected("window", operation);
    return *window_;
}

// The blocks are opened first because the publisher is built on the capture view inside them. From
// the addView on, the acquisition holds a pointer to the publisher, which the destructor removes.
void ScopeCore::openSharedBlocks() {
    auto names = SharedBlocks::programNames(profile_.remoteBlock);
    // A model without the generator link passes an empty name for that block; the other names stay
    // as the profile's remote block gives them.
    if (!profile_.generatorLink) names.genLink.clear();
    sharedBlocks_ = SharedBlocks::open(names);
    capturePublisher_.emplace(*sharedBlocks_->SharedCaptureView, profile_, state_, captureBuffers_);
    acquisition_.addView(*capturePublisher_);
}

// A second call destroys the earlier IniFile, so references to the old one must not be kept across
// it.
void ScopeCore::openSettings(const std::filesystem::path& file) {
    settings_ = std::make_unique<IniFile>(file);
}

// ---------------------------------------------------------------------------------------
// Handlers beside the front panel's

void ScopeCore::SpeedButtonRunClick(bool down) {
    // The handler takes no argument, so the button has to show its new state before the handler is
    // called. The same order holds for Single, "Persist" and "Math" below.
    controls().setDown(control::kRun, down);
    acquisition_.SpeedButtonRunClick();
}

void ScopeCore::SpeedButtonSingleClick(bool down) {
    controls().setDown(control::kSingle, down);
    acquisition_.SpeedButtonSingleClick();
}

void ScopeCore::setRunSingleEnabled(bool enabled) {
    controls().setEnabled(control::kRun, enabled);
    controls().setEnabled(control::kSingle, enabled);
}

void ScopeCore::SpeedButton23Click(bool down) {
    controls().setDown(kPersistButton, down);
    screenMenu_.SpeedButton23Click();
}

void ScopeCore::SpeedButton21Click(bool down) {
    controls().setDown(kMathButton, down);
    math_.SpeedButton21Click();
}

void ScopeCore::BrightGrid1Click() {
    screenMenu_.BrightGrid1Click();
}

void ScopeCore::DotJoin1Click() {
    screenMenu_.DotJoin1Click();
}

void ScopeCore::persistenceModeClick(PersistenceKind kind) {
    screenMenu_.persistenceModeClick(kind);
}

void ScopeCore::restartPersistence() {
    screenMenu_.restartPersistence();
}

void ScopeCore::Markers1Click() {
    screenMenu_.Markers1Click();
}

void ScopeCore::fftMarkersClick(FftMarkerItem item) {
    screenMenu_.fftMarkersClick(item);
}

void ScopeCore::RMSCalculation1Click() {
    screenMenu_.RMSCalculation1Click();
}

void ScopeCore::dBmValue1Click() {
    screenMenu_.dBmValue1Click();
}

void ScopeCore::SampleRate1Click() {
    screenMenu_.SampleRate1Click();
}

// Releases the button as well as running the handler. The analyser's own persistOff calls the menu
// handler directly, since the button is up by then.
void ScopeCore::persistOff() {
    SpeedButton23Click(false);
}

std::array<WaveColumn, 2> ScopeCore::measureWaveform(const std::array<bool, wave_row::kRows>& rows,
                                                     bool ch1Selected, bool ch2Selected) {
    // In spectrum mode the shown frame is the spectrum's, while the capture frame is passed as
    // well; otherwise both arguments are the same frame. The reference stays valid because
    // captureBuffers_ owns both frames.
    const CaptureFrame& shown =
        state_.display.SpectrumMode ? captureBuffers_.spectrumFrame() : captureBuffers_.frame();
    MeasureInputs in = measureInputsFrom(state_, profile_, shown, captureBuffers_.frame());
    in.rows = rows;
    in.ch1.selected = ch1Selected;
    in.ch2.selected = ch2Selected;
    // Handed over as a callback, so the analyser is asked for a channel's peak only if the
    // measurement calls it.
    in.spectralPeak = [this](int channel) { return spectrum_->FFT_freq(channel); };
    return measurer_.measure(in);
}

PhaseResult ScopeCore::calculatePhase() {
    // Works on the capture frame in either mode, unlike measureWaveform, which switches to the
    // spectrum's frame.
    return measurer_.calculatePhase(captureBuffers_.frame());
}

void ScopeCore::Colors1Chosen() {
    // The screen is looked up at once, the window only inside the callback. A missing screen
    // therefore aborts before any colour is applied, a missing window only when the callback runs.
    applyChosenColours(state_, controls(), screen("Colors1Chosen"), screenMenu_, profile_.screen,
                       [this] { window("Colors1Chosen").recorderColours(); });
}

// ---------------------------------------------------------------------------------------
// Calibration and autoset

bool ScopeCore::startAutoset(int channel) {
    // Autoset and calibration exclude each other; because of the short circuit, start() is not
    // even tried while a calibration runs. The result is running() after the start, so true means
    // there is still work to carry on, and a procedure that has already ended gives false.
    if (calibration_->running() || !autoset_->start(channel)) return false;
    return autoset_->running();
}

void ScopeCore::calibrate(const std::function<void()>& between) {
    // The other half of the exclusion: with autoset running, or when start() refuses, the call
    // returns without a result and between is not handed on.
    if (autoset_->running() || !calibration_->start()) return;
    calibration_->runToEnd(between);
}

// ---------------------------------------------------------------------------------------
// The circuit analyser's reach into the oscilloscope

void ScopeCore::oscilloscopeMode() {
    // The handler is called only out of spectrum mode's nonzero flag, so a second call in
    // oscilloscope mode changes nothing.
    if (state_.display.SpectrumMode != 0) spectrum_->SpeedButton22Click();
}

void ScopeCore::triggerOff() {
    frontPanel_.SpeedButton8Click();
}

void ScopeCore::showCh1() {
    // The off button is released first, so that the channel's handler finds CH1 no longer switched
    // off.
    controls().setDown(control::kCh1Off, false);
    frontPanel_.channelDso(1);
}

bool ScopeCore::pressTimeDiv(std::string_view caption) {
    const TimeBaseRow* row = profile_.timeBaseByCaption(caption);
    // An unknown caption and a row that exists only as a spectrum span are both refused before any
    // click, so false means the time base was left alone.
    if (!row || row->kind == TimeBaseKind::SpanOnly) return false;
    frontPanel_.timeBaseClick(row->id);
    return true;
}

bool ScopeCore::pressRangeCode(int channel, uint8_t code) {
    const auto index = profile_.rangeIndex(code);
    // Tests whether an index was found, not its value, so index 0 is a valid range. The channel is
    // checked here too, and false means nothing was pressed.
    if (!index || (channel != 1 && channel != 2)) return false;
    frontPanel_.rangeClick(channel, *index);
    return true;
}

void ScopeCore::clearFrozenShifts() {
    acquisition_.frozenShiftReset();
}

bool ScopeCore::singleCapture() {
    return acquisition_.SingleClick();
}

RmsReading ScopeCore::measureRms(bool ch1) {
    DisplayState& display = state_.display;
    // rms_out() takes no channel and no switch, so both are passed through the display state and
    // put back afterwards. With ShowRms 0 and Ch1On 1, measureRms(false) runs the routine with 1
    // and 0 and then restores 0 and 1. The user's menu choice and channel thus stay as they were.
    const uint8_t showRms = display.ShowRms, ch1On = display.Ch1On;
    display.ShowRms = 1;
    display.Ch1On = ch1 ? 1 : 0;
    screen("measureRms").rms_out();
    display.ShowRms = showRms;
    display.Ch1On = ch1On;
    // Read after the restore, which is possible because the three results are other fields than
    // the two borrowed ones.
    return {display.RmsValue, display.MeanValue, display.RmsTraceLevel};
}

void ScopeCore::refreshRms() {
    DisplayState& display = state_.display;
    // Same loan of the flag as in measureRms, but Ch1On stays untouched, so the reading is of the
    // channel currently selected.
    const uint8_t shown = display.ShowRms;
    display.ShowRms = 1;
    screen("refreshRms").rms_out();
    display.ShowRms = shown;
}

// ---------------------------------------------------------------------------------------
// Presses of the start-up, the close and the instrument buttons

void ScopeCore::pressProbeX10(int channel) {
    // A model without probes has no x10 button: nothing to press.
    const PanelAction x10 = panel_action::probe(channel, true);
    if (!controls().nameOf(x10).empty()) frontPanel_.pressAction(x10);
}

void ScopeCore::positionSliderChanged(int channel) {
    // Any channel other than 1 or 2 is ignored.
    if (channel == 1) frontPanel_.positionChange(1);
    if (channel == 2) frontPanel_.positionChange(2);
}

void ScopeCore::stepPositionSlider(int channel, int step) {
    // Needed before the choice below, which would take any number other than 1, such as 3, for
    // CH2.
    if (channel != 1 && channel != 2) return;
    const control::Id slider = channel == 1 ? control::kCh1Position : control::kCh2Position;
    // Setting the position and running the handler are separate steps here: from position 100, a
    // step of -1 puts the slider on 99, and positionSliderChanged then makes the panel act on it.
    controls().setPosition(slider, controls().position(slider) + step);
    positionSliderChanged(channel);
}

void ScopeCore::pressOneVoltPerDiv(int channel) {
    // The model's start-up range: "1V" on the DQU7700, "5V" on the DQ730; a channel the model
    // does not have is not pressed.
    if (channel >= 1 && channel <= profile_.features.channels)
        frontPanel_.pressRange(channel, profile_.defaultVoltsDivCode);
}

void ScopeCore::pressOneMillisecondPerDiv() {
    // A fixed time base for every model, whereas pressOneVoltPerDiv follows the profile's default
    // range.
    frontPanel_.pressTimeBase(TimeBaseId::T1ms);
}

void ScopeCore::clearLogicAnalyzer() {
    frontPanel_.pressDown(control::kLogicAnalyzer, false);
}

void ScopeCore::disableFastTimer() {
    acquisition_.disableFastTimer();
}

void ScopeCore::releaseRunButton() {
    // A button still down is released through the normal click, whose handler ends the run.
    // Returning here keeps endRunMachine for the case where the button is already up.
    if (controls().down(control::kRun)) {
        SpeedButtonRunClick(false);
        return;
    }
    // A Run whose button went up without its handler still ends, so that the close sees
    // AcquisitionIdle.
    acquisition_.endRunMachine();
}

void ScopeCore::averagingOff() {
    acquisition_.Off1Click();
}

}  // namespace vaskoria

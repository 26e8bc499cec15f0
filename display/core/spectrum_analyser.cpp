/*
 * Turns a captured trace into a spectrum and switches the window between its scope and spectrum
 * states. The transform reads spectrumFrame_ and leaves its result in captureFrame_, the frame the
 * screens draw, so the scope trace is set aside on entry and put back on leaving. State shared
 * with the rest of the program lives in ScopeState and in the panel's control model, while drawing
 * requests go out through host_. The handlers follow one order: erase with the old settings,
 * change the frame or zoom step, then draw again. FftRefresh links them to the capture chain by
 * making the next continuous capture start its average or maximum afresh.
 */
#include "display/core/spectrum_analyser.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "display/core/small_screen_display.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_state.h"
#include "platform/core/numeric.h"

namespace vaskoria {

// The transform's spans are built straight from capture frames, so the two size constants have to
// agree; a change to one of them alone stops the build here.
static_assert(kSpectrumFrameWords == kFrameWords);

namespace {

namespace sc = spectrum_control;

constexpr std::string_view kSpectrumCaption = "Spectrum Analyzer";
constexpr std::string_view kSpectrumTwinCaption = "Spectrum analyzer";
constexpr int kTextRow = 3;
constexpr int kCh1TextX = 10;  // from ScreenX0
constexpr int kCh2TextX = 70;
constexpr int32_t kScrollLinearMax = 127;
constexpr int32_t kScrollLogMax = 70;

PanelControl speedButton(std::string_view caption, int group, bool down) {
    PanelControl control;
    control.caption = std::string(caption);
    control.group = group;
    control.down = down;
    return control;
}

std::string withoutFolder(const std::string& file) {
    return std::filesystem::path(file).filename().string();
}

}  // namespace

// Translates between the entries of kLinearZoomSteps and kLogZoomSteps that belong to the same
// button: 16 becomes 10, 8 becomes 5 and 4 becomes 3. The x8 step is 2 in both tables and passes
// through the default branch. A new table entry needs its pair in both functions.
int32_t zoomStepOnLogAxis(int32_t linearStep) {
    switch (linearStep) {
        case 4:
            return 3;
        case 8:
            return 5;
        case 16:
            return 10;
        default:
            return linearStep;
    }
}

// Inverse of zoomStepOnLogAxis for the table values, so switching the axis there and back keeps
// the zoom: 8 becomes 5 and then 8 again.
int32_t zoomStepOnLinearAxis(int32_t logStep) {
    switch (logStep) {
        case 3:
            return 4;
        case 5:
            return 8;
        case 10:
            return 16;
        default:
            return logStep;
    }
}

double spectrumRangeOffsetDb(const ModelProfile& profile, uint8_t voltsDivCode) {
    const VoltsDivRange* range = profile.range(voltsDivCode);
    return range ? range->spectrumOffsetDb : 0.0;
}

// The references are kept, so the state, the panel and both frames must outlive this object. Until
// setHost is called, host_ points at a port whose routines do nothing. The button states are taken
// from the display state as it stands now, so that state has to be loaded first.
SpectrumAnalyser::SpectrumAnalyser(ScopeState& state, FrontPanel& panel, CaptureFrame& captureFrame,
                                   CaptureFrame& spectrumFrame)
    : state_(state),
      panel_(panel),
      captureFrame_(captureFrame),
      spectrumFrame_(spectrumFrame),
      savedScopeTrace_(kSpectrumSampleWords, 0) {
    auto& controls = panel_.controls();
    // Keep what start-up may already have set on the analyser's button (its enabled state).
    PanelControl analyser = controls.get(sc::kSpectrumAnalyzer);
    analyser.caption = "Spectrum Analyzer";
    analyser.group = sc::kModeGroup;
    analyser.down = state_.display.SpectrumMode != 0;
    controls.define(sc::kSpectrumAnalyzer, analyser);
    controls.define(sc::kOscilloscope,
                    speedButton("Oscilloscope", sc::kModeGroup, !state_.display.SpectrumMode));
    controls.define(sc::kLin, speedButton("Lin", sc::kAxisGroup, !state_.display.FftLogScale));
    controls.define(sc::kLog, speedButton("Log", sc::kAxisGroup, state_.display.FftLogScale));
    for (size_t i = 0; i < sc::kZoom.size(); ++i)
        controls.define(sc::kZoom[i], speedButton(sc::kZoomCaptions[i], sc::kZoomGroup, i == 1));
    engine_.useWindowScales(panel_.profile().screen.windowScales);
}

int SpectrumAnalyser::channel() const {
    return state_.display.Ch1On ? 1 : 2;
}

void SpectrumAnalyser::FFT() {
    // The input stays in spectrumFrame_ and the result goes to captureFrame_, so this can be run
    // again on the same capture, as selectWindow does. Whatever captureFrame_ held before is lost,
    // and a trace that is still needed must be copied beforehand.
    const int ch = channel();
    const FftFrameSpan frame(captureFrame_);
    engine_.transform(state_.spectrum, state_.display, ch, FftConstFrameSpan(spectrumFrame_),
                      frame);
    if (state_.display.FftLogScale) engine_.linToLog(ch, frame);
}

bool SpectrumAnalyser::spectrumOfCurrentTimeBase() const {
    return acquiredTimeDiv10ns_ == state_.panel.TimeDiv10ns;
}

void SpectrumAnalyser::spectrumCapture(bool continuous) {
    // The time base is recorded for single captures too, since spectrumOfCurrentTimeBase compares
    // against it. Density per square root of hertz depends on the bin width, which follows the
    // time base, so checked density markers are worked out again after a change.
    if (acquiredTimeDiv10ns_ != state_.panel.TimeDiv10ns) {
        acquiredTimeDiv10ns_ = state_.panel.TimeDiv10ns;
        if (host_->densityMarkersChecked()) host_->kursoridb();
    }
    if (!continuous) {
        FFT();
        return;
    }
    auto& spectrum = state_.spectrum;
    const int ch = channel();
    const FftFrameSpan frame(captureFrame_);
    engine_.transform(spectrum, state_.display, ch, FftConstFrameSpan(spectrumFrame_), frame);
    // The one-channel screens average the displayed spectrum exponentially, on either axis.
    const bool exponential = panel_.profile().screen.drawing == ScreenDrawing::OneChannel;
    // A set FftRefresh keeps this capture from being combined with older spectra, which may belong
    // to another axis or option.
    const bool average = spectrum.FftRmsAverage && !spectrum.FftRefresh;
    if (average && !exponential) engine_.averageRms(ch, frame);
    // The place of the mapping matters: averageRms works on the spectrum before it, while
    // averageExponential and maximize work on the spectrum in the axis being shown.
    if (state_.display.FftLogScale) engine_.linToLog(ch, frame);
    if (average && exponential) engine_.averageExponential(frame);
    if (spectrum.FftMaximum && !spectrum.FftRefresh) engine_.maximize(frame);
    // This also runs on a capture with FftRefresh set, when averaging and maximum were skipped, so
    // the peak hold gets the fresh spectrum as well.
    if (spectrum.FftRmsAverage || spectrum.FftMaximum)
        engine_.refreshPeakHold(spectrum, FftConstFrameSpan(captureFrame_));
    // Cleared last because the steps above must see the same value. A single capture returns
    // earlier and leaves the flag for the next continuous one.
    spectrum.FftRefresh = 0;
}

// ---------------------------------------------------------------------------------------
// Mode switches

void SpectrumAnalyser::fft1Click() {
    auto& controls = panel_.controls();
    // The logic analyzer is switched off first, with its button already up when DigiClick runs, so
    // that the scope state saved by enterSpectrum is the one without it.
    if (controls.down(control::kLogicAnalyzer)) {
        controls.setDown(control::kLogicAnalyzer, false);
        panel_.DigiClick();
    }
    host_->setAverageMenuEnabled(false);
    host_->setHistorySlidersEnabled(false);
    state_.capture.AveragingOn = 0;
    state_.panel.HistoryValid = 0;

    controls.setDown(sc::kSpectrumAnalyzer);
    state_.panel.CapturesSinceChange = 0;
    state_.spectrum.FftRefresh = 1;
    // Pressing the button again while the spectrum is shown only restarts the averaging and the
    // capture count. Entering twice would save the spectrum in captureFrame_ as the scope trace
    // and the single spectrum channel as the scope's channel choice.
    if (!state_.display.SpectrumMode) enterSpectrum();
    setPersistOff();
}

void SpectrumAnalyser::enterSpectrum() {
    auto& controls = panel_.controls();
    auto& display = state_.display;
    auto& panel = state_.panel;
    auto& spectrum = state_.spectrum;

    host_->y_viivat();
    controls.setEnabled(control::kMath, false);
    if (!display.NoMath) host_->mathOff();
    host_->poisto();
    host_->repaintScreens();

    // The oscilloscope's trace is kept; the spectrum starts from the capture on screen.
    for (size_t i = 0; i < kSpectrumSampleWords; ++i) {
        // Both copies must be made before FFT overwrites captureFrame_. The saved trace holds 16
        // bits per sample, so a value outside 0 to 65535 would wrap. Filling spectrumFrame_ here
        // gives the transform an input without waiting for a new capture.
        savedScopeTrace_[i] = static_cast<uint16_t>(captureFrame_[i]);
        spectrumFrame_[i] = captureFrame_[i];
    }
    host_->kursorit();
    host_->tekstit_pois();
    // The screen routines above are called with the mode still 0 and those below with it set, so
    // moving a call across this line changes the mode it runs in.
    display.SpectrumMode = 1;

    FFT();
    // The linear axis keeps the count it finds; leaveSpectrum and SpeedButtonLinClick put
    // kLinearDrawSamples back.
    if (display.FftLogScale) panel.DrawSampleCount = kLogDisplaySamples;

    // The scope's slider position and view start are read before the spectrum's own values replace
    // them, here and in setScrollBar below. leaveSpectrum makes the opposite exchange.
    spectrum.ScopeHorizontalPos = controls.position(control::kHorizontalPosition);
    spectrum.ScopeViewStart = panel.ViewStartSample;
    panel.ViewStartSample = panel.SpectrumViewStart;
    host_->fft_viiva_on();

    spectrum.SavedCh1On = display.Ch1On;
    spectrum.SavedCh2On = display.Ch2On;
    // One channel remains on: with both on it is CH1, and with both off it is CH2. Ch1On itself is
    // not changed, so channel() still names the channel that FFT has just transformed, and the CH1
    // buttons need no update.
    const bool ch1 = display.Ch1On != 0;
    display.Ch2On = ch1 ? 0 : 1;
    host_->fft_kursorit();
    controls.setDown(control::kCh2Off, ch1);
    controls.setDown(control::kCh2On, !ch1);
    showChannelTexts(true, ch1);
    showChannelTexts(false, !ch1);

    controls.setVisible(control::kTimeDivBox, false);
    controls.setVisible(control::kFreqRangeBox, true);
    // The span handlers are the time/div handlers, which set their time/div button down as
    // well; the oscilloscope gets its own button back on return.
    spectrum.ScopeTimeDivButton = controls.downInGroup(panel_group::kTimeDiv);
    applyDownButton(panel_group::kSpan, /*skipEquivalentTime=*/false);
    host_->kursoritaajuus();
    host_->kursoridb();

    const std::string file = host_->loadedFileName();
    host_->setCaptions(file.empty() ? std::string(kSpectrumCaption)
                                    : std::string(kSpectrumCaption) + " - " + withoutFolder(file),
                       kSpectrumTwinCaption);
    // The range is 0 to 70 on the logarithmic axis and 0 to 127 on the linear one. The handler
    // this may run finds the mode, the view start and the span already set.
    setScrollBar(0, display.FftLogScale ? kScrollLogMax : kScrollLinearMax,
                 panel.SpectrumHorizontalPos);

    host_->setSpectrumItems(true);
    for (const control::Id name : {control::kAutoset1, control::kAutoset2, control::kLogicAnalyzer})
        controls.setEnabled(name, false);
}

void SpectrumAnalyser::SpeedButton22Click() {
    panel_.controls().setDown(sc::kOscilloscope);
    state_.panel.CapturesSinceChange = 0;
    // Without this test, pressing the button in scope mode would copy an old saved trace, or the
    // zeros it starts with, over the current capture.
    if (state_.display.SpectrumMode) leaveSpectrum();
    host_->setAverageMenuEnabled(true);
    // The history sliders come back here only when the acquisition is idle; during a run they stay
    // as they are.
    if (state_.panel.AcquisitionIdle) host_->setHistorySlidersEnabled(true);
    setPersistOff();
}

void SpectrumAnalyser::leaveSpectrum() {
    auto& controls = panel_.controls();
    auto& display = state_.display;
    auto& panel = state_.panel;
    auto& spectrum = state_.spectrum;

    host_->poisto();
    host_->repaintScreens();
    // poisto has been called while the frame still held the displayed spectrum; from here on it
    // holds the scope trace saved by enterSpectrum. Words beyond kSpectrumSampleWords are not
    // restored.
    for (size_t i = 0; i < kSpectrumSampleWords; ++i) captureFrame_[i] = savedScopeTrace_[i];
    host_->fft_viiva_off();
    host_->fft_kursorit();
    host_->tekstit_pois();

    display.SpectrumMode = 0;
    // The spectrum's view start has to be stored before the next line overwrites it, so that the
    // next entry opens at the same place.
    panel.SpectrumViewStart = panel.ViewStartSample;
    panel.ViewStartSample = spectrum.ScopeViewStart;
    display.Ch1On = spectrum.SavedCh1On;
    display.Ch2On = spectrum.SavedCh2On;
    host_->y_viivat();
    host_->kursorit();
    // The count is reset whichever axis was shown. FftLogScale keeps its value, and enterSpectrum
    // sets the logarithmic count again from it.
    panel.DrawSampleCount = kLinearDrawSamples;
    host_->tekstit();

    for (const bool ch1 : {true, false}) {
        // Texts and buttons follow the channel flags restored above, which brings back the channel
        // that the spectrum had switched off.
        const bool on = (ch1 ? display.Ch1On : display.Ch2On) != 0;
        showChannelTexts(ch1, on);
        controls.setDown(ch1 ? control::kCh1Off : control::kCh2Off, !on);
        controls.setDown(ch1 ? control::kCh1On : control::kCh2On, on);
    }

    controls.setVisible(control::kFreqRangeBox, false);
    controls.setVisible(control::kTimeDivBox, true);
    // An empty name means that no time/div button was down on entry, and the present one is then
    // left alone.
    if (!spectrum.ScopeTimeDivButton.empty()) controls.setDown(spectrum.ScopeTimeDivButton);
    // For an equivalent-time button the button stays down but its handler is not run.
    applyDownButton(panel_group::kTimeDiv, /*skipEquivalentTime=*/true);
    // Read before setScrollBar below moves the same slider back to the scope's position.
    panel.SpectrumHorizontalPos = controls.position(control::kHorizontalPosition);

    const std::string file = host_->loadedFileName();
    host_->setCaptions(file.empty() ? std::string(panel_.profile().mainCaption)
                                    : std::string("Oscilloscope - ") + withoutFolder(file),
                       panel_.profile().mainCaption);
    const auto& scroll = controls.get(control::kHorizontalPosition);
    setScrollBar(scroll.minimum, scroll.maximum, spectrum.ScopeHorizontalPos);

    controls.setDown(sc::kOscilloscope);
    controls.setEnabled(control::kMath, true);
    host_->setSpectrumItems(false);
    for (const control::Id name : {control::kAutoset1, control::kAutoset2, control::kLogicAnalyzer})
        controls.setEnabled(name, true);
}

// The range text of a channel at the top of the screen and the colour of its label: drawn
// in the channel's colour when shown, erased and greyed otherwise.
void SpectrumAnalyser::showChannelTexts(bool ch1, bool on) {
    const auto& display = state_.display;
    const auto& colors = state_.colors;
    const int x = display.geometry.ScreenX0 + (ch1 ? kCh1TextX : kCh2TextX);
    const std::string& text = ch1 ? display.Ch1VoltsDivText : display.Ch2VoltsDivText;
    // Erasing draws the same string at the same place in the background colour, so it works while
    // the range text is still the one that was drawn.
    host_->TulostaTeksti(text, x, kTextRow,
                         !on   ? ScreenColor::Background
                         : ch1 ? ScreenColor::Ch1
                               : ScreenColor::Ch2);
    panel_.controls().setColor(ch1 ? control::kCh1Label : control::kCh2Label,
                               !on ? kColorGrey : (ch1 ? colors.ColorCh1 : colors.ColorCh2));
}

// Runs the time-base handler of the button that is down in a group (the span buttons or the
// time/div buttons); the 1 GS/s buttons are not among those a mode switch applies.
void SpectrumAnalyser::applyDownButton(int group, bool skipEquivalentTime) {
    const TimeBaseRow* row =
        panel_.profile().timeBaseByControl(panel_.controls().downInGroup(group));
    // Nothing happens when the group has no button down or the button has no row in the profile's
    // time-base table.
    if (!row) return;
    if (skipEquivalentTime && row->kind == TimeBaseKind::EquivalentTime) return;
    panel_.timeBaseClick(row->id);
}

// A changed position runs the slider's change handler, as moving it would.
void SpectrumAnalyser::setScrollBar(int minimum, int maximum, int position) {
    auto& controls = panel_.controls();
    // The old position is read before the range is changed, and the new one is read back from the
    // control, so the handler also runs if the range itself moves the slider. With 40 before and
    // after, it does not run.
    const int before = controls.position(control::kHorizontalPosition);
    controls.setRange(control::kHorizontalPosition, minimum, maximum);
    controls.setPosition(control::kHorizontalPosition, position);
    if (controls.position(control::kHorizontalPosition) != before) panel_.ScrollBar2Change();
}

void SpectrumAnalyser::setPersistOff() {
    auto& controls = panel_.controls();
    // The handler runs just for a button that was down, so a mode switch without persistence
    // causes no extra work on the screens.
    if (!controls.down(control::kPersist)) return;
    controls.setDown(control::kPersist, false);
    host_->persistOff();
}

// ---------------------------------------------------------------------------------------
// Frequency axis and zoom

void SpectrumAnalyser::SpeedButtonLogClick() {
    auto& controls = panel_.controls();
    auto& display = state_.display;
    // The handler expects the click to have changed the button already. A press on the active axis
    // only puts the button down again; converting then would map a spectrum that is already
    // logarithmic a second time.
    if (!controls.down(sc::kLog) || !display.SpectrumMode || display.FftLogScale) {
        controls.setDown(sc::kLog);
        return;
    }
    // The next continuous capture must not be averaged with, or compared to, spectra held on the
    // linear axis.
    state_.spectrum.FftRefresh = 1;
    host_->putsataanko();
    display.FftLogScale = 1;
    host_->fft_viiva_off();
    host_->poisto();
    // The spectrum on screen is converted in place, so the axis can change while stopped. poisto
    // comes before this with the old frame, step and count, and piirrot comes after all three are
    // new.
    engine_.linToLog(channel(), FftFrameSpan(captureFrame_));
    display.FftZoomStep = zoomStepOnLogAxis(display.FftZoomStep);
    state_.panel.DrawSampleCount = kLogDisplaySamples;
    host_->piirrot();
    // The marker is hidden at its old bin before the conversion and shown by fft_viiva_on at the
    // converted one, so it stays at about the same frequency.
    display.FftMarkerBin = linKursLog(display.FftMarkerBin);
    host_->bigScreenMarkerToAxis(true);
    host_->fft_viiva_on();
    controls.setRange(control::kHorizontalPosition, 0, kScrollLogMax);
}

void SpectrumAnalyser::SpeedButtonLinClick() {
    auto& controls = panel_.controls();
    auto& display = state_.display;
    // Mirror of SpeedButtonLogClick with the same order of steps; the test keeps logToLin from
    // running on a spectrum that is already linear.
    if (!controls.down(sc::kLin) || !display.SpectrumMode || !display.FftLogScale) {
        controls.setDown(sc::kLin);
        return;
    }
    state_.spectrum.FftRefresh = 1;
    host_->putsataanko();
    display.FftLogScale = 0;
    host_->fft_viiva_off();
    host_->poisto();
    engine_.logToLin(channel(), FftFrameSpan(captureFrame_));
    // At x2 the step goes from 5 back to 8, so the pressed zoom button stays valid.
    display.FftZoomStep = zoomStepOnLinearAxis(display.FftZoomStep);
    state_.panel.DrawSampleCount = kLinearDrawSamples;
    host_->piirrot();
    display.FftMarkerBin = logKursLin(display.FftMarkerBin);
    host_->bigScreenMarkerToAxis(false);
    host_->fft_viiva_on();
    controls.setRange(control::kHorizontalPosition, 0, kScrollLinearMax);
}

void SpectrumAnalyser::zoomClick(int button) {
    auto& controls = panel_.controls();
    // An index outside the four buttons goes to the nearest one: -1 acts as x1 and 7 as x8.
    const auto index = static_cast<size_t>(std::clamp(button, 0, 3));
    if (!controls.down(sc::kZoom[index])) {
        controls.setDown(sc::kZoom[index]);
        return;
    }
    auto& display = state_.display;
    host_->putsataanko();
    host_->fft_viiva_off();
    host_->poisto();
    // The step is the number of samples per column, so a smaller one magnifies: on the linear axis
    // 325 columns cover 650 samples at x8, while x1 could take 5200 and is limited by the draw
    // count. It changes after poisto, so the old trace is erased at its old zoom.
    display.FftZoomStep = display.FftLogScale ? kLogZoomSteps[index] : kLinearZoomSteps[index];
    host_->piirrot();
    host_->fft_viiva_on();
}

// ---------------------------------------------------------------------------------------
// Menus

void SpectrumAnalyser::selectWindow(FftWindowKind kind) {
    // The choice is stored in scope mode too and takes effect at the next transform. In spectrum
    // mode the same input is transformed again, and the density markers follow because noise
    // bandwidth depends on the window.
    engine_.selectWindow(state_.spectrum, kind);
    if (!state_.display.SpectrumMode) return;
    host_->putsataanko();
    host_->poisto();
    FFT();
    host_->piirrot();
    if (host_->densityMarkersChecked()) host_->kursoridb();
}

bool SpectrumAnalyser::optionChecked(FftOption option) const {
    switch (option) {
        case FftOption::Maximum:
            return state_.spectrum.FftMaximum != 0;
        case FftOption::RmsAverage:
            return state_.spectrum.FftRmsAverage != 0;
        case FftOption::VectorAverage:
            return state_.display.FftVectorAverage != 0;
    }
    return false;
}

void SpectrumAnalyser::toggleOption(FftOption option) {
    // The new state is taken before the flags change. With Maximum on, choosing RmsAverage leaves
    // just RmsAverage set; choosing it again clears all three.
    const bool on = !optionChecked(option);
    state_.spectrum.FftMaximum = on && option == FftOption::Maximum;
    state_.spectrum.FftRmsAverage = on && option == FftOption::RmsAverage;
    state_.display.FftVectorAverage = on && option == FftOption::VectorAverage;
    state_.spectrum.FftRefresh = 1;
    // The note only informs; the option has already been switched on.
    if (option == FftOption::VectorAverage && on && state_.panel.TriggerOffCode == 64)
        host_->showVectorAverageNote();
}

// ---------------------------------------------------------------------------------------
// Frequency estimate and data table

std::optional<double> SpectrumAnalyser::FFT_freq(int channel) {
    // In spectrum mode captureFrame_ holds the transformed result, so the samples have to come
    // from spectrumFrame_.
    const CaptureFrame& source = state_.display.SpectrumMode ? spectrumFrame_ : captureFrame_;
    const size_t base = channel == 1 ? kCh1Offset : kCh2Offset;
    return engine_.frequencyEstimate(FftChannelSpan(source.data() + base, kFftPoints));
}

std::vector<std::string> SpectrumAnalyser::BitBtn1Click() const {
    std::vector<std::string> lines;
    const auto& display = state_.display;
    const auto& panel = state_.panel;
    if (!display.SpectrumMode) return lines;
    const ScreenProfile& screen = panel_.profile().screen;
    if (screen.drawing == ScreenDrawing::OneChannel) {
        const auto* range = small_screen::range(panel.Ch1VoltsDivCode, screen.ranges);
        // The displayed values (0 the screen's bottom, 255 its top), not the levels.
        return small_screen::spectrumTable(
            std::span<const int32_t>(captureFrame_.data() + kCh1Offset, kFftPoints),
            small_screen::timeValueOf(panel_.profile().timeBaseRows, panel.TimeDiv10ns),
            display.FftZoomStep, panel.ViewStartSample, panel.DrawSampleCount,
            range ? range->topLevelDbv : 0.0, display.FftLogScale != 0);
    }

    const bool ch1 = display.Ch1On != 0;
    // The offset joins the range and the probe of the channel shown, so the table gives the
    // voltage at the probe tip.
    const double offsetDb = spectrumRangeOffsetDb(panel_.profile(), ch1 ? panel.Ch1VoltsDivCode
                                                                        : panel.Ch2VoltsDivCode) +
                            (ch1 ? state_.channels.Ch1ProbeDb : state_.channels.Ch2ProbeDb);
    // The limit of 1 avoids a division by zero. The scale is the frequency at index kFftPoints: a
    // TimeDiv10ns of 100 gives 62.5 MHz and 50000 gives 125 kHz. Exactly 30000 is still listed in
    // MHz.
    const double timeDiv = std::max(panel.TimeDiv10ns, 1);
    const bool kilohertz = panel.TimeDiv10ns > 30000;
    const double scale = kilohertz ? 6250000.0 / timeDiv : 6250.0 / timeDiv;
    lines.push_back(std::string("N\t") + (kilohertz ? "f/[kHz]" : "f/[MHz]") + "\tV/[dBV]");

    const auto levels = engine_.levels();
    const size_t base = ch1 ? kCh1Offset : kCh2Offset;
    // A step of at least 1 keeps the row loop moving forward.
    const int step = std::max(display.FftZoomStep, 1);
    const int start = std::max(panel.ViewStartSample, 0);
    // Subtracting the step keeps s + step inside both the drawn samples and the transform. At x1
    // on the linear axis 325 * 16 = 5200 is cut to at most 4096 - 16 = 4080. A start beyond the
    // end leaves just the header.
    const int end = std::min<int>(start + kSpectrumColumns * step,
                                  std::min(panel.DrawSampleCount, kFftPoints) - step);
    int row = 0;
    for (int s = start; s < end; s += step, ++row) {
        // The highest level of the column's samples s..s + step.
        int loudest = s;
        // The last sample belongs to the next column too, so a peak on the border shows in both
        // rows. With equal levels the first sample is kept.
        for (int i = s + 1; i <= s + step; ++i)
            if (levels[base + static_cast<size_t>(i)] > levels[base + static_cast<size_t>(loudest)])
                loudest = i;
        const int level = levels[base + static_cast<size_t>(loudest)];
        // The display sample's index on the linear axis; on the logarithmic axis that of the
        // bin the mapping put at the loudest sample, so that the frequency belongs to the
        // level beside it (the rounded inverse of the axis named a neighbouring bin).
        const int h = display.FftLogScale
                          ? 2 * engine_.logAxisBin(std::min(loudest, kLogDisplaySamples - 1))
                          : s;
        // Two display samples make one bin on the linear axis, hence the doubled bin number on the
        // logarithmic one. With a scale of 62.5 MHz, an index of half kFftPoints gives 31.25 MHz.
        const double f = h * scale / kFftPoints;
        // A level equal to kLevelScreenBottom reads -80 dB plus the offset, so an offset of 20
        // makes it -60.
        const double dbv = (level - kLevelScreenBottom) / kLevelUnitsPerDb - 80 + offsetDb;
        lines.push_back(std::to_string(row) + "\t" + formatFixed(f, 4) + "\t" +
                        formatFixed(dbv, 1));
    }
    return lines;
}

bool writeSpectrumDataFile(const std::filesystem::path& file,
                           const std::vector<std::string>& lines) {
    // Binary mode keeps the CR LF written below from being expanded again on Windows. An existing
    // file is replaced.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (const auto& line : lines) out << line << "\r\n";
    // Flushing before the test brings out errors such as a full disk, which buffered output would
    // otherwise report after the result was returned.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace vaskoria

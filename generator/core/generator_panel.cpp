/*
 * Turns the panel's controls into generator state and decides when that state is computed and
 * sent. A handler edits state_, redraws its read-out and then either applies at once through
 * Timer8Timer() or arms timer 8, which tick() turns into an apply. applyOnce() arranges the
 * window, has the device compute and transfer, and waits for GenBusy to clear. Events run in the
 * middle of that work, so handlers can be entered again: applying_ marks the pass in progress and
 * applyPending_ remembers that another must follow. Disable() does not queue and stops the output
 * at once.
 */
#include "generator/core/generator_panel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "engine/core/fine_tune.h"
#include "generator/core/synthesis.h"
#include "generator/core/wave_library.h"
#include "platform/core/folders.h"
#include "platform/core/numeric.h"

namespace vaskoria {

namespace {

constexpr int kFrequencySliderMax = 90;
constexpr double kSweepLimitHz = 25000000.0;
constexpr const char* kCaption = "Function Generator ";
constexpr const char* kSweepReadout = "SWEEP            ";
constexpr int32_t kSweepStartRange = 5;  // "1k"
constexpr const char* kLoading = "LOADING...        ";
constexpr const char* kNotReachable = "NOT REACHABLE     ";
constexpr const char* kSingle25MHz =
    "Single frequency of 25MHz not possible.\r24.99999999MHz will be used instead.";

bool is(int32_t code, GenWaveformCode w) {
    return code == static_cast<int32_t>(w);
}

int32_t nearest(double x) {
    // Infinity and NaN become 0, and the clamp comes before the cast because an out-of-range value
    // would not survive the narrowing.
    if (!std::isfinite(x)) return 0;
    return static_cast<int32_t>(std::clamp<int64_t>(roundHalfEven(x), INT32_MIN, INT32_MAX));
}

// The shortest decimal text that reads back the same value, without an exponent.
std::string shortestText(double value) {
    // The largest double has 309 digits before the point when written without an exponent, which
    // sets the scale of this buffer.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return formatFixed(value, 6);
    return std::string(text, result.ptr);
}

}  // namespace

// Code 127 is 0 V, code 0 is -5 V and code 254 is +5 V. Code 255 comes out at 640 / 127 = 5.04 V,
// which is why the read-outs cap the result at 5.
double offsetVolts(uint8_t offsetCode) {
    return (offsetCode * 5.0 - 635.0) / 127.0;
}

std::string offsetReadout(uint8_t offsetCode) {
    return formatFixed(std::min(offsetVolts(offsetCode), 5.0), 2) + "  ";
}

std::string frequencyReadout(const GeneratorState& state) {
    return formatFixed(state.GenFrequency[0], std::clamp(state.GenFreqDecimals, 0, 6)) +
           state.GenFreqUnit;
}

GeneratorPanel::GeneratorPanel(GeneratorState& state, GeneratorScopePort& scope,
                               GeneratorPanelWindowPort& view, GeneratorDevice& device,
                               EventPump& pump)
    : state_(state),
      scope_(scope),
      view_(view),
      device_(device),
      pump_(pump),
      random_(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {
    // Comes last in the constructor, when the members the device may reach through the panel are
    // initialised.
    device_.connectPanel(*this);
}

GeneratorPanel::~GeneratorPanel() = default;

// Codes outside 1 to 8 are pulled to the nearest end, so a code of 0 gives the first row. The
// reference points into the device's own table, which must hold eight rows.
const GenRangeRow& GeneratorPanel::rangeRow(int32_t code) const {
    return device_.ranges()[static_cast<std::size_t>(std::clamp(code, 1, 8) - 1)];
}

void GeneratorPanel::FormCreate() {
    stopTimer8();
    device_.setDemoMode(scope_.demoMode());
    ini_ = std::make_unique<IniFile>(scope_.settingsDir() / device_.settingsFile());
    // The stored settings have to be in state_ before the lines below use them: the fine-tune
    // positions, the sweep texts and the first apply all build on them.
    fileValues_ = readGeneratorSettings(*ini_, state_);
    device_.readSettings(*ini_);
    scope_.circuitAnalyserSettingsRead(fileValues_);
    scope_.setFineTuneGainScale(device_.profile().fineTuneGain);
    // The offset trim runs from -3 to 3 and its slider from 0 to 6, so a trim of 0 sits at
    // position 3.
    scope_.setFineTunePositions(device_.fineTuneGainPosition(), state_.GenOffsetTrim + 3);
    view_.showOffsetText("0.00", false);
    drawAmplitude();
    view_.setAreaVisible(GeneratorPanelWindowPort::Area::Vrms, false);
    if (!device_.profile().sweepTimeAndMode) {
        sweepStart_ = "1";
        sweepStop_ = "2";
    }
    view_.setSweepTexts(sweepStart_, sweepStop_, sweepTime_);
    sine_count(state_);
    // Set before the first apply, so that opening the panel fills its read-outs and preview with
    // the output held off.
    state_.GenOutputOff = 1;
    Timer8Timer();
}

void GeneratorPanel::startup() {
    // Cleared before device_.startup(), because a port that cannot be opened can lead to
    // linkUnreachable() inside that call, which sets it again.
    reconnect_ = false;
    device_.setDemoMode(scope_.demoMode());
    if (scope_.demoMode()) {
        view_.setPanelEnabled(true);
        drawFrequency();
        return;
    }
    if (state_.GenAlive) return;
    // True means that the load is running; the panel stays locked until linkStartupEnded() enables
    // it and replaces the text.
    if (device_.startup()) {
        view_.setPanelEnabled(false);
        view_.showFrequencyText(kLoading);
    }
}

void GeneratorPanel::shown() {
    if (reconnect_) startup();
}

// Stops the output first, then closes the link, then writes the settings. The return value tells
// whether the wave editor counts as closed after it was asked to close.
bool GeneratorPanel::FormClose(bool writePlaces) {
    state_.link.GenOutputMode = 0;
    Disable();
    // A close in the events a computation lets run: the computation ends in the stop sequence
    // instead of its transfer, so that the hidden panel leaves no output playing.
    if (applying_ && !outputOffHeld_) {
        // setApplying(false) puts the saved value back when the running apply ends. The test of
        // outputOffHeld_ keeps a second close during the same apply from saving the forced 1 as if
        // it were the user's choice.
        outputOffHeld_ = state_.GenOutputOff;
        state_.GenOutputOff = 1;
    }
    // A start-up cut short here never ends its check: the next showing starts it again.
    if (device_.starting()) reconnect_ = true;
    // Must follow the starting() test above: shutting the link down ends a running start-up, and
    // the question would then be answered with false.
    device_.shutdown();
    scope_.circuitAnalyserSettingsToWrite(fileValues_, writePlaces);
    if (ini_) {
        writeGeneratorSettings(*ini_, state_, fileValues_, writePlaces);
        device_.writeSettings(*ini_);
    }
    stopTimer8();
    view_.setRepetitionTimer(std::nullopt);
    scope_.closeWaveEditorAndCircuitAnalyser();
    if (!scope_.hideScope() && !scope_.recorderVisible()) scope_.showScopeWindow(true);
    return state_.link.WaveEditorClosed != 0;
}

void GeneratorPanel::linkMessage(const std::string& text) {
    view_.message(text);
}

// The oscilloscope and its captures stay; the panel waits, disabled, for its next showing.
void GeneratorPanel::linkUnreachable() {
    // shown() reads this flag and calls startup() again, so a failed connection is retried at the
    // next showing and not by a timer.
    reconnect_ = true;
    view_.setPanelEnabled(false);
    view_.showFrequencyText(kNotReachable);
}

void GeneratorPanel::linkStartupEnded() {
    view_.setPanelEnabled(true);
    drawFrequency();
}

void GeneratorPanel::tick(Clock now) {
    now_ = now;
    device_.tick(now);
    // Calls apply() and not Timer8Timer(), so a GenSettingsOnly chosen by the change that armed
    // the timer survives until the apply.
    if (timer8Due_ && now_ >= *timer8Due_) apply();
}

// --- read-outs -------------------------------------------------------------------------

void GeneratorPanel::drawOffset() {
    view_.showOffsetText(offsetReadout(state_.GenOffsetCode), state_.GenAutoOffset != 0);
}

// GenAmplitudeVpp holds the full swing whatever the panel shows. A value of 8 reads 8.00 Vpp
// normally, 4.00 Vpp with the peak offset on and 4.00 Vp for DC.
void GeneratorPanel::drawAmplitude() {
    double value = state_.GenAmplitudeVpp;
    std::string label = "Vpp";
    if (state_.GenPeakOffset) value /= 2.0;
    if (is(state_.GenWaveform, GenWaveformCode::Dc)) {
        label = "Vp";
        value /= 2.0;
    }
    view_.showAmplitudeText(formatFixed(value, 2) + "  ", label);
}

double GeneratorPanel::vrms() const {
    // This is the sine relation, so the read-out is drawn for sine only: 10 Vpp gives 10 / 2 /
    // 1.414 = 3.54 V, and 1.77 V with the peak offset.
    double v = state_.GenAmplitudeVpp / 2.0 / std::sqrt(2.0);
    return state_.GenPeakOffset ? v / 2.0 : v;
}

void GeneratorPanel::drawVrms() {
    view_.showVrmsText(formatFixed(vrms(), 2) + "  ");
}

void GeneratorPanel::drawFrequency() {
    view_.showFrequencyText(frequencyReadout(state_));
}

// --- ranges and sliders -----------------------------------------------------------------

void GeneratorPanel::moveFrequencySliderKeeping(double frequency) {
    const GenRangeRow& row = rangeRow(state_.GenRangeCode);
    // The slider is coarser than the frequency. In a range from 1 to 10, 5.53 gives (5.53 - 1) *
    // 100 / 10 = 45.3 and position 45, while 10 gives the top position 90.
    view_.setFrequencySlider(std::clamp(nearest((frequency - row.minimum) * 100.0 / row.maximum), 0,
                                        kFrequencySliderMax));
    // Stored after the slider has moved, so that the exact frequency stands and not the one its
    // position would give.
    state_.GenFrequency[0] = frequency;
}

void GeneratorPanel::pressRange(int32_t code) {
    const GenRangeRow& row = rangeRow(code);
    view_.setRangeButtonDown(row.code);
    state_.GenFreqDecimals = row.decimals;
    state_.GenRangeCode = row.code;
    state_.GenFilterCode = row.filterCode;
    // A null return leaves the sweep unit and its labels as they were.
    if (const char* unit = device_.rangeSelected(row)) {
        sweepUnit_ = unit;
        view_.setSweepUnitLabels(sweepUnit_);
    }
    // Elements 1 and 2 hold the limits of the current range; set_fg() clamps against them later.
    state_.GenFrequency[1] = row.minimum;
    state_.GenFrequency[2] = row.maximum;
    state_.GenFreqUnit = row.unit;
    double f = state_.GenFrequency[0];
    // Zero, negative and non-finite values are replaced first, because multiplying them by ten
    // would never bring them into the range.
    if (!(f > 0.0) || !std::isfinite(f)) f = row.minimum;
    // The digits are kept and only the decade changes: 5 taken into a range from 100 to 1000
    // becomes 50 and then 500. The count of 40 bounds the loop.
    for (int i = 0; i < 40 && f < row.minimum; ++i) f *= 10.0;
    for (int i = 0; i < 40 && f > row.maximum; ++i) f /= 10.0;
    const double ratio = f / row.minimum;
    // A frequency within the tolerance of a whole multiple of the minimum follows a slider resting
    // at its end: position 90 selects the maximum and position 0 the minimum.
    if (std::fabs(ratio - std::round(ratio)) <= row.tolerance) {
        if (view_.frequencySlider() >= kFrequencySliderMax)
            f = row.maximum;
        else if (view_.frequencySlider() <= 0)
            f = row.minimum;
    }
    f = std::clamp(f, row.minimum, row.maximum);
    moveFrequencySliderKeeping(f);
    drawFrequency();
    pump_.processPending();
    // Each branch ends in exactly one apply request, because StartSweepClick() reaches
    // Timer8Timer() through read_edit34().
    if (is(state_.GenWaveform, GenWaveformCode::Sweep))
        StartSweepClick();
    else
        Timer8Timer();
}

void GeneratorPanel::TrackBar1Change(int position) {
    stopTimer8();
    const GenRangeRow& row = rangeRow(state_.GenRangeCode);
    position = std::clamp(position, 0, kFrequencySliderMax);
    // With a minimum of 100 and a step divisor of 10, position 40 gives 100 + 40 * 10 = 500.
    double f = row.minimum + position * (row.minimum / row.stepDivisor);
    f = std::clamp(f, row.minimum, row.maximum);
    // The top position is set outright, since the step sum need not land exactly on the maximum.
    if (position == kFrequencySliderMax) f = row.maximum;
    state_.GenFrequency[0] = f;
    drawFrequency();
    startTimer8ForChange();
}

void GeneratorPanel::TrackBar2Change(int position) {
    stopTimer8();
    // The slider runs against the code: position 0 is code 255 and position 128 is code 127, which
    // is 0 V.
    state_.GenOffsetCode = static_cast<uint8_t>(255 - std::clamp(position, 0, 255));
    drawOffset();
    markOffsetChange();
    pump_.processPending();
    startTimer8();
}

void GeneratorPanel::TrackBar3Change(int position) {
    stopTimer8();
    // Position 0 is 10.0 V, position 50 is 5.0 V and position 99 is 0.1 V, so the amplitude never
    // reaches zero.
    state_.GenAmplitudeVpp = (100 - std::clamp(position, 0, 99)) / 10.0;
    drawAmplitude();
    if (is(state_.GenWaveform, GenWaveformCode::Sine)) drawVrms();
    startTimer8ForChange();
}

void GeneratorPanel::TrackBar4Change(int position) {
    stopTimer8();
    const GeneratorProfile& profile = device_.profile();
    if (profile.dutyInPercent) {
        state_.GenDutyPercent = std::clamp(position, profile.dutyMinimum, profile.dutyMaximum);
        view_.showDutyText(std::to_string(state_.GenDutyPercent));
        startTimer8ForChange();
        return;
    }
    position = std::clamp(position, 0, 1000);
    // Both duty values are kept together. Position 125 stores 12 percent by integer division and
    // 125 per mille, and the text shows 12.5; the clamps keep the duty off 0 and 100 percent.
    state_.GenDutyPercent = std::clamp(position / 10, 1, 99);
    state_.GenDutyPerMille = std::clamp(position, 1, 999);
    view_.showDutyText(shortestText(state_.GenDutyPerMille / 10.0));
    startTimer8ForChange();
}

// --- typed entries ----------------------------------------------------------------------

bool GeneratorPanel::enterFrequency(const std::string& text) {
    const auto value = parseNumber(text);
    const GenRangeRow& row = rangeRow(state_.GenRangeCode);
    // The small allowance accepts a typed minimum that parses a hair too low, and the max() below
    // lifts it back. A refused entry leaves state and slider untouched and starts no apply.
    if (!value || *value < row.minimum - 1e-9 || *value > row.maximum) return false;
    moveFrequencySliderKeeping(std::max(*value, row.minimum));
    drawFrequency();
    Timer8Timer();
    return true;
}

void GeneratorPanel::enterOffset(const std::string& text) {
    if (const auto value = parseNumber(text)) {
        const double v = std::clamp(*value, -5.0, 5.0);
        view_.showOffsetText(formatFixed(v, 2) + "  ", false);
        // The code is coarser than the text: 1 V gives 25 + 127 = 152, which stands for 0.98 V.
        // The typed figure stays on show until drawOffset() next runs.
        state_.GenOffsetCode =
            static_cast<uint8_t>(std::clamp(nearest(v * 127.0 / 5.0) + 127, 0, 255));
        view_.setOffsetSlider(255 - state_.GenOffsetCode);
    }
    // Reached for unreadable text as well; the old code then stays and is applied again.
    markOffsetChange();
    startTimer8();
}

// The amplitude slider follows a typed amplitude; where the panel keeps no typed value, the
// amplitude is the slider's (its 0.1 V grid).
void GeneratorPanel::moveAmplitudeSliderToTyped() {
    const int position = std::clamp(nearest((10.0 - state_.GenAmplitudeVpp) * 10.0), 0, 99);
    view_.setAmplitudeSlider(position);
    // On the 0.1 V grid a typed 3.27 goes to position 67 and comes back as (100 - 67) / 10 = 3.3.
    if (!device_.profile().typedAmplitudeKept) state_.GenAmplitudeVpp = (100 - position) / 10.0;
}

bool GeneratorPanel::enterAmplitude(const std::string& text) {
    const auto value = parseNumber(text);
    if (!value) {
        startTimer8();
        return false;
    }
    const bool dc = is(state_.GenWaveform, GenWaveformCode::Dc);
    double shown = 0;
    std::string label = "Vpp";
    if (dc || state_.GenPeakOffset) {
        // Here the entry is a peak value, so its limits are half of 0.1 and 10 and the state
        // receives twice the entry: 3 typed means 6 Vpp.
        shown = std::clamp(*value, 0.05, 5.0);
        state_.GenAmplitudeVpp = 2.0 * shown;
        if (dc && !state_.GenPeakOffset) label = "Vp";
    } else {
        shown = std::clamp(*value, 0.1, 10.0);
        state_.GenAmplitudeVpp = shown;
    }
    moveAmplitudeSliderToTyped();
    // Moving the slider may have rounded the amplitude to its grid, so the shown figure is derived
    // again from the state, halved where the entry was a peak.
    if (!device_.profile().typedAmplitudeKept)
        shown = dc || state_.GenPeakOffset ? state_.GenAmplitudeVpp / 2.0 : state_.GenAmplitudeVpp;
    view_.showAmplitudeText(formatFixed(shown, 2) + "  ", label);
    const bool sine = is(state_.GenWaveform, GenWaveformCode::Sine);
    view_.setAreaVisible(GeneratorPanelWindowPort::Area::Vrms, sine);
    if (sine) drawVrms();
    startTimer8ForChange();
    return true;
}

bool GeneratorPanel::enterVrms(const std::string& text) {
    const auto value = parseNumber(text);
    if (!value) {
        startTimer8();
        return false;
    }
    // Reverses vrms() without the peak offset: 1 V typed becomes 2.83 Vpp. The clamp caps the
    // entry at 10 Vpp, and the redraws below show the value that was really taken.
    state_.GenAmplitudeVpp = std::clamp(*value * 2.0 * std::sqrt(2.0), 0.1, 10.0);
    moveAmplitudeSliderToTyped();
    drawAmplitude();
    drawVrms();
    startTimer8ForChange();
    return true;
}

void GeneratorPanel::setSweepTexts(const std::string& start, const std::string& stop,
                                   const std::string& time) {
    sweepStart_ = start;
    sweepStop_ = stop;
    sweepTime_ = time;
}

// The three strings are both input and output. If the device accepts the entries itself, they are
// stored as it left them and the filter is switched on; otherwise they are parsed and limited
// here, the sweep fields of the state are filled and the filter goes off. Both paths end in a full
// apply.
void GeneratorPanel::read_edit34(std::string& start, std::string& stop, std::string& time) {
    if (device_.readSweepEntries(start, stop, sweepUnit_ == "kHz")) {
        setSweepTexts(start, stop, time);
        view_.setSweepTexts(start, stop, time);
        pump_.processPending();
        state_.GenFilterOn = 1;
        Timer8Timer();
        return;
    }
    auto frequency = [](const std::string& text) {
        // Unreadable text and zero both become 1 Hz, so neither end of the sweep can be zero.
        double v = parseNumber(text).value_or(1.0);
        if (v == 0.0) v = 1.0;
        return std::clamp(v, 0.0001, kSweepLimitHz);
    };
    double startHz = frequency(start);
    double stopHz = frequency(stop);
    double seconds = parseNumber(time).value_or(1.0);
    // Zero becomes the shortest time, 1 ms, while unreadable text has already become 1 s.
    if (seconds == 0.0) seconds = 0.001;
    seconds = std::clamp(seconds, 0.001, 200000.0);
    start = shortestText(startHz);
    stop = shortestText(stopHz);
    time = shortestText(seconds);
    // Only equal ends at the limit ask for a single frequency there; a sweep that merely ends at
    // 25 MHz passes unchanged.
    if (startHz == kSweepLimitHz && stopHz == kSweepLimitHz) {
        view_.message(kSingle25MHz);
        startHz = stopHz = 24999999.99;
        start = stop = formatFixed(startHz, 2);
    }
    state_.GenSweepStart = startHz;
    state_.GenSweepStop = stopHz;
    state_.GenSweepTime = seconds;
    setSweepTexts(start, stop, time);
    view_.setSweepTexts(start, stop, time);
    pump_.processPending();
    state_.GenFilterOn = 0;
    Timer8Timer();
}

void GeneratorPanel::StartSweepClick() {
    // Copies are passed because read_edit34() writes through its arguments while it also replaces
    // the stored texts.
    std::string start = sweepStart_, stop = sweepStop_, time = sweepTime_;
    read_edit34(start, stop, time);
}

void GeneratorPanel::setSweepLog(bool log) {
    state_.GenSweepLog = log;
    StartSweepClick();
}

// --- waveform buttons -------------------------------------------------------------------

void GeneratorPanel::selectBasicWaveform(int32_t code, bool down) {
    using Area = GeneratorPanelWindowPort::Area;
    using Button = GeneratorPanelWindowPort::Button;
    const bool square = code == static_cast<int32_t>(GenWaveformCode::Square);
    view_.setAreaVisible(Area::DutyControls, square && down);
    // Releasing the button stops the output but keeps GenWaveform, so the state still names the
    // last waveform.
    if (!down) {
        state_.GenOutputOff = 1;
        Disable();
        return;
    }
    const Button buttons[3] = {Button::Sine, Button::Square, Button::Triangle};
    // Codes 1, 2 and 3 are sine, square and triangle in the order of this array, hence i + 1.
    for (int i = 0; i < 3; ++i) view_.setButtonDown(buttons[i], i + 1 == code);
    view_.setButtonDown(Button::MoreFunctions, false);
    for (auto b : {GeneratorPanelWindowPort::DialogButton::SinXOverX,
                   GeneratorPanelWindowPort::DialogButton::Noise,
                   GeneratorPanelWindowPort::DialogButton::Sweep,
                   GeneratorPanelWindowPort::DialogButton::Library,
                   GeneratorPanelWindowPort::DialogButton::PlusDc,
                   GeneratorPanelWindowPort::DialogButton::MinusDc})
        view_.setDialogButtonDown(b, false);
    dialogWaveformDown_ = false;
    view_.setAreaVisible(Area::MoreFunctionsDialog, false);
    view_.setAreaVisible(Area::FilterOn, false);
    view_.setAreaVisible(Area::FrequencySlider, true);
    state_.GenOutputOff = 0;
    // The square shape is built on each press. Sine and triangle share the table of sine_count(),
    // which is rebuilt only if another shape has replaced it.
    if (square)
        skew_count(state_);
    else if (!state_.GenShapeIsSine)
        sine_count(state_);
    state_.GenWaveform = code;
    state_.GenFilterOn = square ? 0 : 1;
    state_.GenNoiseOrSweep = 0;
    Timer8Timer();
}

void GeneratorPanel::SpeedButton10Click(bool down) {
    selectBasicWaveform(1, down);
}
void GeneratorPanel::SpeedButton11Click(bool down) {
    selectBasicWaveform(2, down);
}
void GeneratorPanel::SpeedButton12Click(bool down) {
    selectBasicWaveform(3, down);
}

void GeneratorPanel::SpeedButton1Click(bool down) {
    using Area = GeneratorPanelWindowPort::Area;
    view_.setAreaVisible(Area::DutyControls, false);
    view_.setButtonDown(GeneratorPanelWindowPort::Button::MoreFunctions, down);
    if (!down) {
        view_.setAreaVisible(Area::MoreFunctionsDialog, false);
        state_.GenOutputOff = 1;
        Disable();
        return;
    }
    for (auto b : {GeneratorPanelWindowPort::Button::Sine, GeneratorPanelWindowPort::Button::Square,
                   GeneratorPanelWindowPort::Button::Triangle})
        view_.setButtonDown(b, false);
    view_.setAreaVisible(Area::MoreFunctionsDialog, true);
    // Codes below 4 are not dialog waveforms, so opening the dialog silences the output until a
    // choice is made. If a dialog waveform is current and its button is still down, its output
    // resumes instead.
    if (state_.GenWaveform < 4) {
        state_.GenOutputOff = 1;
        Disable();
    } else if (dialogWaveformDown_) {
        state_.GenOutputOff = 0;
        Timer8Timer();
    }
}

namespace {

using DialogButton = GeneratorPanelWindowPort::DialogButton;

// What a More Functions button does when pressed down, by button.
struct DialogEffect {
    enum class Filter : uint8_t { On, Off, AsButton, BySweep };
    GenWaveformCode waveform;
    const char* readoutFirst;  // shown before the apply
    const char* readoutAfter;  // shown after the apply (the apply shows no frequency for DC)
    Filter filter;
    bool noiseOrSweep;
    bool frequencySlider;
    bool filterButton;  // "Filter On" shown
};
// Indexed with the numeric value of the button, so the rows have to stay in the order of the
// DialogButton enumeration and a new button needs its row at the matching place.
constexpr DialogEffect kDialogEffects[] = {
    // SinXOverX, Noise, Sweep, Library, PlusDc, MinusDc
    {GenWaveformCode::SinXOverX, nullptr, nullptr, DialogEffect::Filter::On, false, true, false},
    {GenWaveformCode::Noise, "NOISE             ", nullptr, DialogEffect::Filter::Off, true, false,
     false},
    {GenWaveformCode::Sweep, kSweepReadout, nullptr, DialogEffect::Filter::BySweep, true, false,
     false},
    {GenWaveformCode::Library, nullptr, nullptr, DialogEffect::Filter::AsButton, false, true, true},
    {GenWaveformCode::Dc, nullptr, "+DC               ", DialogEffect::Filter::On, false, false,
     false},
    {GenWaveformCode::Dc, nullptr, "-DC               ", DialogEffect::Filter::On, false, false,
     false},
};
constexpr DialogButton kDialogButtons[] = {DialogButton::SinXOverX, DialogButton::Noise,
                                           DialogButton::Sweep,     DialogButton::Library,
                                           DialogButton::PlusDc,    DialogButton::MinusDc};

}  // namespace

void GeneratorPanel::moreFunctionsButton(DialogButton button, bool down) {
    using Area = GeneratorPanelWindowPort::Area;
    if (!down) {
        view_.setDialogButtonDown(button, false);
        dialogWaveformDown_ = false;
        state_.GenOutputOff = 1;
        pump_.processPending();
        Disable();
        return;
    }
    // The library's file comes first; without one the button pops up and nothing changes.
    if (button == DialogButton::Library && !file1_count()) {
        view_.setDialogButtonDown(DialogButton::Library, false);
        return;
    }
    const DialogEffect& effect = kDialogEffects[static_cast<int>(button)];
    for (DialogButton b : kDialogButtons) view_.setDialogButtonDown(b, b == button);
    dialogWaveformDown_ = true;
    for (auto b : {GeneratorPanelWindowPort::Button::Sine, GeneratorPanelWindowPort::Button::Square,
                   GeneratorPanelWindowPort::Button::Triangle})
        view_.setButtonDown(b, false);
    view_.setAreaVisible(Area::FilterOn, effect.filterButton);
    state_.GenOutputOff = 0;
    if (effect.readoutFirst) view_.showFrequencyText(effect.readoutFirst);
    switch (button) {
        case DialogButton::SinXOverX:
            sinxx_count(state_);
            break;
        case DialogButton::Noise:
            noise_count(state_, random_);
            break;
        case DialogButton::Sweep:
            // Remembers which waveform is to be swept. A second press during a sweep must not
            // store Sweep itself, hence the test.
            if (!is(state_.GenWaveform, GenWaveformCode::Sweep))
                state_.GenSweptWaveform = state_.GenWaveform;
            break;
        case DialogButton::PlusDc:
            dcn_count(state_);
            break;
        case DialogButton::MinusDc:
            dcp_count(state_);
            break;
        case DialogButton::Library:
            break;  // loaded by the dialog
    }
    // Assigned after the switch, because the Sweep case still needs the previous waveform.
    state_.GenWaveform = static_cast<int32_t>(effect.waveform);
    switch (effect.filter) {
        case DialogEffect::Filter::On:
            state_.GenFilterOn = 1;
            break;
        case DialogEffect::Filter::Off:
            state_.GenFilterOn = 0;
            break;
        case DialogEffect::Filter::AsButton:
            state_.GenFilterOn = filterButtonDown_ ? 1 : 0;
            break;
        case DialogEffect::Filter::BySweep:
            break;  // the sweep limits switch it off
    }
    state_.GenNoiseOrSweep = effect.noiseOrSweep ? 1 : 0;
    view_.setAreaVisible(Area::FrequencySlider, effect.frequencySlider);
    pump_.processPending();
    if (button == DialogButton::Sweep) {
        if (device_.profile().sweepTimeAndMode) {
            StartSweepClick();
            return;
        }
        // A generator sweeping its own table starts every sweep from 1 to 2 kHz in "0.1k-5k".
        setSweepTexts("1", "2", sweepTime_);
        view_.setSweepTexts(sweepStart_, sweepStop_, sweepTime_);
        // GenWaveform is already Sweep, so pressRange() parses the two texts and applies; no
        // further apply is needed here.
        pressRange(kSweepStartRange);
        // pressRange() has drawn a frequency over the read-out, so the sweep text is written once
        // more.
        view_.showFrequencyText(kSweepReadout);
        return;
    }
    Timer8Timer();
    if (effect.readoutAfter) view_.showFrequencyText(effect.readoutAfter);
}

// --- library waveforms -----------------------------------------------------------------------

LibraryFolders GeneratorPanel::libraryFolders() const {
    return {scope_.settingsDir() / "lib", scope_.programDir() / "lib"};
}

// Sets buttons and state for a library waveform but neither loads a file nor starts an apply; the
// caller has to do both.
void GeneratorPanel::selectLibraryWaveform() {
    using Area = GeneratorPanelWindowPort::Area;
    for (auto b : {GeneratorPanelWindowPort::Button::Sine, GeneratorPanelWindowPort::Button::Square,
                   GeneratorPanelWindowPort::Button::Triangle})
        view_.setButtonDown(b, false);
    view_.setAreaVisible(Area::FilterOn, true);
    view_.setAreaVisible(Area::FrequencySlider, true);
    view_.setAreaVisible(Area::DutyControls, false);
    state_.GenOutputOff = 0;
    state_.GenWaveform = static_cast<int32_t>(GenWaveformCode::Library);
    state_.GenFilterOn = filterButtonDown_ ? 1 : 0;
    state_.GenNoiseOrSweep = 0;
}

bool GeneratorPanel::file1_count() {
    // The user's own folder is where the dialog starts; it is made on first use.
    const LibraryFolders folders = libraryFolders();
    const auto& start = makeFolders(folders.user) ? folders.user : folders.program;
    const auto file = view_.chooseLibraryFile(start);
    if (!file) return false;
    return loadLibrary(*file, LibraryFileSource::UserChoice);
}

bool GeneratorPanel::file3_count(const std::string& name) {
    if (isPlainFileName(name)) {
        const auto file = resolveLibraryFile(name, libraryFolders());
        return !file.empty() && loadLibrary(file, LibraryFileSource::FoundByName);
    }
    // Paths come from this program's own callers, which resolved them; nothing else is taken.
    const std::filesystem::path file(name);
    // A path that is neither a plain name nor absolute is refused, so the result does not depend
    // on the working directory.
    if (!file.is_absolute()) return false;
    return loadLibrary(file, LibraryFileSource::FoundByName);
}

bool GeneratorPanel::loadLibrary(const std::filesystem::path& file, LibraryFileSource source) {
    const std::string name = file.filename().string();
    const LibraryFileLoad load = loadWaveLibraryFile(file, state_.buffers.GenShape, source);
    // A file that cannot be opened is reported only if the user picked it; for one found by name
    // the caller just gets false. The refusals below are reported in both cases.
    if (!load.opened) {
        if (source == LibraryFileSource::UserChoice)
            view_.message("The library file " + name + " cannot be opened.");
        return false;
    }
    if (load.reading.refusal != LibraryRefusal::None) {
        view_.message(std::string(libraryRefusalMessage(load.reading.refusal)));
        return false;
    }
    // A number error is only a warning: the load goes on, provided that a shape was written.
    if (load.reading.numberError) view_.message(std::string(kLibraryNumberErrorMessage));
    if (!load.reading.shapeWritten) {
        view_.message("The library file " + name +
                      " holds no waveform: at least two data points are needed.");
        return false;
    }
    // Changed only after a successful load. The cleared flag makes the next sine or triangle press
    // rebuild its table, and the stored path supplies the caption in showComputation().
    state_.GenShapeIsSine = 0;
    state_.GenLibraryFile = file.string();
    view_.setCaption(kCaption + name);
    return true;
}

// --- options ----------------------------------------------------------------------------

void GeneratorPanel::CheckBox1Click(bool ticked) {
    state_.GenAttenuated = ticked;
    state_.GenAttenuatorCode = ticked ? 2 : 1;
    view_.redrawPreview();
    // Goes straight to the device without an apply, so the read-outs are not redrawn; applyOnce()
    // derives the same attenuator code from the tick.
    device_.asetus();
}

void GeneratorPanel::SpeedButton34Click(bool down) {
    filterButtonDown_ = down;
    state_.GenFilterOn = down ? 1 : 0;
    laske();
}

void GeneratorPanel::FixedNegativePeak1Click() {
    // The two offset modes exclude each other, so each click clears the other mode before it
    // toggles its own.
    state_.GenAutoOffset = 0;
    state_.GenPeakOffset = state_.GenPeakOffset ? 0 : 1;
    for (auto b : {GeneratorPanelWindowPort::Button::Sine, GeneratorPanelWindowPort::Button::Square,
                   GeneratorPanelWindowPort::Button::Triangle,
                   GeneratorPanelWindowPort::Button::MoreFunctions})
        view_.setButtonDown(b, false);
    // Both mode changes release the waveform buttons and stop the output, so a waveform has to be
    // pressed again before anything plays.
    state_.GenOutputOff = 1;
    Disable();
    view_.setDcButtonsEnabled(!state_.GenPeakOffset);
    view_.setOffsetControlsEnabled(true);
    view_.setOffsetSlider(128);
    // Position 128 is code 127, so a mode change starts from an offset of 0 V.
    TrackBar2Change(128);
}

void GeneratorPanel::GroundFixedNegativePeak1Click() {
    state_.GenPeakOffset = 0;
    state_.GenAutoOffset = state_.GenAutoOffset ? 0 : 1;
    for (auto b : {GeneratorPanelWindowPort::Button::Sine, GeneratorPanelWindowPort::Button::Square,
                   GeneratorPanelWindowPort::Button::Triangle,
                   GeneratorPanelWindowPort::Button::MoreFunctions})
        view_.setButtonDown(b, false);
    state_.GenOutputOff = 1;
    Disable();
    view_.setDcButtonsEnabled(!state_.GenAutoOffset);
    view_.setOffsetSlider(128);
    TrackBar2Change(128);
    // The offset controls are locked while the automatic mode is on. The read-out is then drawn
    // again so that it carries the automatic mark.
    view_.setOffsetControlsEnabled(!state_.GenAutoOffset);
    drawOffset();
}

void GeneratorPanel::SyncModeMSB1Click() {
    state_.GenSyncMsb = state_.GenSyncMsb ? 0 : 1;
    device_.asetus();
}

void GeneratorPanel::setRepetition(bool on, const std::string& text) {
    if (!on) {
        state_.GenBurstOn = 0;
        repetitionRunning_ = false;
        view_.setRepetitionTimer(std::nullopt);
        return;
    }
    std::string t = text;
    // Empty text and text with a comma or point count as 0, which ends the repetition without a
    // message. Other unreadable or negative text is reported and changes nothing.
    if (t.empty() || t.find_first_of(",.") != std::string::npos) t = "0";
    const auto ms = parseInteger(t);
    if (!ms || *ms < 0) {
        view_.message("'" + text + "' is not a whole number of milliseconds.");
        return;  // the repetition stays as it was
    }
    repetitionRunning_ = *ms > 0;
    // The interval is capped at 86400000 ms, which is 24 hours; an interval of 0 switches the
    // timer off.
    if (repetitionRunning_)
        view_.setRepetitionTimer(Clock{std::min<int64_t>(*ms, 86400000)});
    else
        view_.setRepetitionTimer(std::nullopt);
    state_.GenBurstOn = repetitionRunning_ ? 1 : 0;
}

void GeneratorPanel::Timer9Timer() {
    device_.burstTrigger();
}

// --- operations ---------------------------------------------------------------------------

void GeneratorPanel::set_fg(const SetFg& values) {
    stopTimer8();
    // Frequency and amplitude change the table: the next apply, whoever starts it, loads it.
    state_.GenSettingsOnly = 0;
    fullApplyPending_ = true;
    // Non-finite values are replaced before the clamping, because a NaN passes through std::clamp
    // unchanged. The fallbacks are the range minimum, 5 Vpp and 0 V. The range stays as it is, so
    // a frequency outside it ends at the nearer limit.
    state_.GenFrequency[0] =
        std::isfinite(values.frequency) ? values.frequency : state_.GenFrequency[1];
    state_.GenAmplitudeVpp =
        std::isfinite(values.amplitude) ? std::clamp(values.amplitude, 0.1, 10.0) : 5.0;
    const double offset = std::isfinite(values.offset) ? values.offset : 0.0;
    state_.GenOffsetCode =
        static_cast<uint8_t>(std::clamp(nearest(offset * 127.0 / 5.0) + 127, 0, 255));
    state_.GenFrequency[0] =
        std::clamp(state_.GenFrequency[0], state_.GenFrequency[1], state_.GenFrequency[2]);
}

void GeneratorPanel::waitWhileBusy() {
    // The transfer sequences clear GenBusy from events that run during this wait. After the limit
    // it is cleared here, so that one stalled transfer does not make the next apply wait as well.
    if (pump_.waitUntil([this] { return state_.GenBusy == 0; }, kBusyLimit)) return;
    state_.GenBusy = 0;
    view_.message(gen_link_text::kStalled);
}

SynthesisHooks GeneratorPanel::synthesisHooks() {
    SynthesisHooks hooks;
    hooks.drawPreview = [this] { view_.redrawPreview(); };
    // This is where handlers can run in the middle of a computation; the pending flag in apply()
    // and laske() exists for such calls.
    hooks.letEventsRun = [this] { pump_.processPending(); };
    hooks.random = &random_;
    return hooks;
}

void GeneratorPanel::showComputation() {
    const bool library = is(state_.GenWaveform, GenWaveformCode::Library);
    std::string caption = kCaption;
    if (library && !state_.GenLibraryFile.empty())
        caption += std::filesystem::path(state_.GenLibraryFile).filename().string();
    view_.setCaption(caption);
    view_.setFilterLabel(library, state_.GenFilterOn != 0);
}

void GeneratorPanel::runLaske() {
    showComputation();
    // Read once, because events during the computation may change GenFilterOn and a cover that was
    // put up must come down again.
    const bool covered = state_.GenFilterOn != 0;
    if (covered) view_.setComputationCover(true);
    device_.laske(synthesisHooks());
    if (covered) view_.setComputationCover(false);
}

void GeneratorPanel::laske() {
    // An apply or computation entered while another one waits runs after it, so the blocks of
    // the two never mix.
    state_.GenSettingsOnly = 0;
    if (applying_) {
        applyPending_ = true;
        return;
    }
    setApplying(true);
    // Recomputes without the window arrangement of applyOnce(). Requests that came in meanwhile
    // get full passes in the loop below, which repeats because such a pass can collect new ones.
    runLaske();
    waitWhileBusy();
    while (applyPending_) {
        applyPending_ = false;
        applyOnce();
    }
    setApplying(false);
}

void GeneratorPanel::applyTrims(int gainTrim, int offsetTrim) {
    // The range 0 to 7 fits the three bits that the settings block reserves for the gain trim.
    state_.GenGainTrim = std::clamp(gainTrim, 0, 7);
    state_.GenOffsetTrim = std::clamp(offsetTrim, -3, 3);
    laske();
}

void GeneratorPanel::applyFineTune(int gainPosition, int offsetPosition) {
    device_.setFineTuneGain(gainPosition);
    state_.GenOffsetTrim = fineTuneOffsetTrim(offsetPosition);
    laske();
}

void GeneratorPanel::Timer8Timer() {
    // Forces a full computation, in contrast to the timer path in tick(), which may send settings
    // only.
    state_.GenSettingsOnly = 0;
    apply();
}

void GeneratorPanel::apply() {
    if (applying_) {
        // Requests merge: three changes during one pass cause a single further pass, which reads
        // the state as it is then. That pass covers the armed timer too, so the timer is stopped.
        applyPending_ = true;
        stopTimer8();
        return;
    }
    setApplying(true);
    do {
        applyPending_ = false;
        applyOnce();
    } while (applyPending_);
    setApplying(false);
}

// The oscilloscope's close waits while this is set: a close inside the events let run during
// a computation would stop the output, and the transfer after the computation start it again.
void GeneratorPanel::setApplying(bool applying) {
    applying_ = applying;
    state_.link.GenApplying = applying ? 1 : 0;
    // Runs after the last pending pass, so a close during an apply keeps the output off for all of
    // them. The exchange also empties the holder for the next close.
    if (!applying && outputOffHeld_) state_.GenOutputOff = *std::exchange(outputOffHeld_, {});
}

void GeneratorPanel::applyOnce() {
    using Area = GeneratorPanelWindowPort::Area;
    stopTimer8();
    fullApplyPending_ = false;
    state_.GenAttenuatorCode = state_.GenAttenuated ? 2 : 1;
    view_.setAreaVisible(Area::Vrms, false);
    // The window areas and read-outs of this pass follow one waveform, even if events change it
    // during the waits below.
    const int32_t w = state_.GenWaveform;
    if (is(w, GenWaveformCode::Noise)) {
        view_.setAreaVisible(Area::SweepPanel, false);
        view_.setAreaVisible(Area::DcCover, false);
        view_.setAreaVisible(Area::NoiseNote, true);
    } else if (is(w, GenWaveformCode::Sweep)) {
        view_.setAreaVisible(Area::NoiseNote, false);
        view_.setAreaVisible(Area::DcCover, false);
        view_.setAreaVisible(Area::SweepPanel, true);
    } else if (is(w, GenWaveformCode::Dc)) {
        view_.setAreaVisible(Area::SweepPanel, false);
        view_.setAreaVisible(Area::NoiseNote, false);
        view_.setAreaVisible(Area::DcCover, true);
    } else {
        if (is(w, GenWaveformCode::Sine)) {
            view_.setAreaVisible(Area::Vrms, true);
            drawVrms();
        }
        view_.setAreaVisible(Area::SweepPanel, false);
        view_.setAreaVisible(Area::NoiseNote, false);
        view_.setAreaVisible(Area::DcCover, false);
    }
    device_.prepareApply();
    // Lets an earlier transfer finish before the computation replaces the blocks and tables it is
    // sending.
    waitWhileBusy();
    // Without a chosen waveform the pass still computes and draws, but with the output off.
    if (w == 0) state_.GenOutputOff = 1;
    drawOffset();
    drawAmplitude();
    if (!is(w, GenWaveformCode::Noise) && !is(w, GenWaveformCode::Sweep) &&
        !is(w, GenWaveformCode::Dc))
        drawFrequency();
    if (state_.GenSettingsOnly) {
        showComputation();
        device_.applySettingsOnly(synthesisHooks());
        waitWhileBusy();
        // Settings-only holds for one pass; the next one is full unless a change asks for it
        // again.
        state_.GenSettingsOnly = 0;
    } else {
        runLaske();
        waitWhileBusy();
    }
    if (state_.GenAutoOffset) {
        const double v = offsetVolts(state_.GenOffsetCode);
        // Drawn after the computation, because the divisor depends on whether the amplitude was
        // limited. Code 191 is 2.52 V and reads 2.45 normally or 2.58 when limited.
        const double effective = state_.GenAmplitudeLimited ? v / 0.9785 : v / 1.03;
        view_.showOffsetText(formatFixed(std::min(effective, 5.0), 2) + "  ", true);
    }
}

void GeneratorPanel::Disable() {
    device_.disableOutput();
    // Also releases a waitWhileBusy() that is in progress, since no transfer is left to wait for.
    state_.GenBusy = 0;
    view_.redrawPreview();
}

}  // namespace vaskoria

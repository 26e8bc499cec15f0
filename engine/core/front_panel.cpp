/*
 * Carries out the oscilloscope's front panel: a press, a slider move or a text entry is first
 * stored in the control table, then sent to a handler by the control's action or by its bound
 * function. The handlers change the shared ScopeState, tell the registered views to draw, and send
 * the result to the device. Changes of range, time base, coupling and trigger pass through asetus,
 * which updates the screen texts and sends the settings; time base changes then go on to
 * AsetaAika. Screen marks are often removed by drawing them again, so the calls before and after a
 * state change belong together.
 */
#include "engine/core/front_panel.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

#include "engine/core/capture_frame.h"
#include "engine/core/command_stream.h"
#include "engine/core/scope_device.h"
#include "engine/core/scope_state.h"
#include "platform/core/event_pump.h"
#include "platform/core/numeric.h"

namespace vaskoria {

namespace {

constexpr size_t kMaxTextLength = 50;  // the short strings of the screen texts
constexpr int kTextRow = 3;
constexpr int kCh1TextX = 10;  // from ScreenX0
constexpr int kCh2TextX = 70;
constexpr int kKeyEnter = 13;

// The delays become 32-bit counts of 10 ns, so these limits bound the count too: 42000000 us is
// 4200000000 units, below 4294967295, and 0.01 us is exactly one unit.
constexpr double kMaxDelayMicroseconds = 42000000.0;
constexpr double kMinDelayMicroseconds = 0.01;
constexpr double kMaxDelayEvents = 4e9;

std::string limited(std::string_view text) {
    return std::string(text.substr(0, kMaxTextLength));
}

// The shortest general decimal form, always with a "." (the edits show corrected values so).
std::string generalNumber(double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 15);
    return std::string(buffer.data(), result.ptr);
}

// The text of a delay edit as a number: the first "," becomes "."; a text that is not a finite
// number gives 0.
double delayEditValue(std::string text) {
    if (const auto comma = text.find(','); comma != std::string::npos) text[comma] = '.';
    return parseNumber(text).value_or(0.0);
}

}  // namespace

FrontPanel::FrontPanel(const ModelProfile& profile, ScopeState& state, ScopeDevice& device,
                       EventPump& pump)
    : profile_(profile), state_(state), device_(device), pump_(pump) {
    defineFrontPanelControls(controls_, profile_);
}

// Views are known by address. A second add of the same view is ignored, because a view called
// twice in one pass would draw its inverting marks twice and so remove them again. The pointer is
// kept, not the view, so a view must be removed before it is destroyed.
void FrontPanel::addView(FrontPanelScreenPort& view) {
    if (std::find(views_.begin(), views_.end(), &view) == views_.end()) views_.push_back(&view);
}

void FrontPanel::removeView(FrontPanelScreenPort& view) {
    std::erase(views_, &view);
}

void FrontPanel::setServices(FrontPanelServicePort& services) {
    services_ = &services;
}

void FrontPanel::clearServices(const FrontPanelServicePort* services) {
    // Only the port that is still in use is cleared: an old port that goes away after a new one
    // was set must not cut off the new one. Falling back to defaultServices_ keeps services_
    // usable without null checks.
    if (services_ == services) services_ = &defaultServices_;
}

// ---------------------------------------------------------------------------------------
// Pressing a control

void FrontPanel::press(std::string_view control) {
    // The new state is stored before the handler runs, because handlers such as DigiClick and
    // SpeedButton005usClick read the button from the control table and take no argument. A control
    // that is neither a toggle nor in a group keeps its state and only runs its handler.
    const PanelControl& c = controls_.get(control);
    if (c.toggle)
        controls_.setDown(control, !c.down);
    else if (c.group != 0)
        controls_.setDown(control, true);  // a group button stays down when clicked again
    runHandler(control);
}

void FrontPanel::pressDown(std::string_view control, bool down) {
    controls_.setDown(control, down);
    runHandler(control);
}

void FrontPanel::move(std::string_view control, int position) {
    controls_.setPosition(control, position);
    runHandler(control);
}

void FrontPanel::enter(std::string_view control, std::string_view text) {
    controls_.setCaption(control, text);
    runHandler(control);
}

void FrontPanel::pressRange(int channel, uint8_t voltsDivCode) {
    // Bad input throws here before anything changes, while rangeClick silently ignores it. The
    // index is the range's place in the profile's table; the code is the byte that the panel state
    // holds.
    const auto index = profile_.rangeIndex(voltsDivCode);
    if (!index || channel < 1 || channel > profile_.features.channels)
        throw UnknownControl("range code " + std::to_string(voltsDivCode) + " of channel " +
                             std::to_string(channel));
    rangeClick(channel, *index);
}

void FrontPanel::pressTimeBase(TimeBaseId id) {
    const TimeBaseRow* row = profile_.timeBase(id);
    if (!row || row->control.empty())
        throw UnknownControl("time/div row " + std::to_string(int(id)));
    timeBaseClick(id);
}

void FrontPanel::pressAction(const PanelAction& action) {
    const std::string_view control = nameOf(action);
    if (control.empty())
        throw UnknownControl("action " + std::to_string(int(action.kind)) + " of channel " +
                             std::to_string(action.channel));
    press(control);
}

void FrontPanel::setDownIfAny(const PanelAction& action) {
    const std::string_view control = nameOf(action);
    if (!control.empty()) controls_.setDown(control);
}

namespace {

// The handlers that take nothing from their action.
using Handler = void (FrontPanel::*)();
constexpr std::pair<PanelActionKind, Handler> kPlainHandlers[] = {
    {PanelActionKind::TriggerOn, &FrontPanel::SpeedButton7Click},
    {PanelActionKind::TriggerOff, &FrontPanel::SpeedButton8Click},
    {PanelActionKind::TriggerLevel, &FrontPanel::TrackBar3Change},
    {PanelActionKind::TriggerPoint, &FrontPanel::SpeedButton24Click},
    {PanelActionKind::HorizontalPosition, &FrontPanel::ScrollBar2Change},
    {PanelActionKind::LinearInterpolation, &FrontPanel::SpeedButton005usClick},
    {PanelActionKind::NoiseReject, &FrontPanel::HFReject1Click},
    {PanelActionKind::LogicAnalyzer, &FrontPanel::DigiClick},
    {PanelActionKind::InvertX, &FrontPanel::invertAxisClick},
    {PanelActionKind::InvertY, &FrontPanel::invertAxisClick},
    {PanelActionKind::TriggerTabs, &FrontPanel::TabControl1Change},
    {PanelActionKind::HoldoffDelay, &FrontPanel::read_holdoff_delay},
};

}  // namespace

void FrontPanel::run(const PanelAction& a) {
    using K = PanelActionKind;
    for (const auto& [kind, handler] : kPlainHandlers)
        if (kind == a.kind) return (this->*handler)();
    const int channel = a.channel;
    const auto value = static_cast<uint8_t>(a.value);
    switch (a.kind) {
        case K::VoltsDiv:
            if (const auto index = profile_.rangeIndex(value)) rangeClick(channel, *index);
            return;
        case K::TimeDiv:
        case K::Span:
            // TimeDiv and Span take the same path: timeBaseClick looks at SpectrumMode, not at the
            // button used, to choose between the row's normal and spectrum values.
            return timeBaseClick(static_cast<TimeBaseId>(a.value));
        case K::Probe:
            return probeClick(channel, a.value == 10);
        case K::Coupling:
            return couplingClick(channel, static_cast<PanelCoupling>(a.value));
        case K::TriggerSource:
            return triggerSourceClick(value);
        case K::TriggerEdge:
            return triggerEdgeClick(value);
        case K::ChannelOn:
            return channelOnClick(channel);
        case K::ChannelOff:
            return channelOffButtonClick(channel);
        case K::Position:
            return positionChange(channel);
        default:
            return;  // None, or a handler of the table above
    }
}

void FrontPanel::bindHandler(std::string_view control, std::function<void()> handler) {
    controls_.get(control);  // only a control of the panel takes a handler
    boundHandlers_.insert_or_assign(std::string(control), std::move(handler));
}

void FrontPanel::unbindHandler(std::string_view control) {
    if (const auto it = boundHandlers_.find(control); it != boundHandlers_.end())
        boundHandlers_.erase(it);
}

// The control's own action comes first and a bound handler second, so a binding on a control that
// has an action does not run. A control with neither throws logic_error and is not silently
// ignored.
void FrontPanel::runHandler(std::string_view control) {
    const PanelControl& c = controls_.get(control);  // UnknownControl for no control at all
    if (c.action.kind != PanelActionKind::None) return run(c.action);
    if (const auto it = boundHandlers_.find(control); it != boundHandlers_.end()) {
        const auto handler = it->second;  // the handler may rebind
        return handler();
    }
    throw std::logic_error("panel control \"" + std::string(control) + "\" has no handler");
}

bool FrontPanel::hasHandler(std::string_view control) const {
    return controls_.contains(control) &&
           controls_.get(control).action.kind != PanelActionKind::None;
}

void FrontPanel::each(void (FrontPanelScreenPort::*routine)()) {
    // The copy lets a routine add or remove views without breaking the loop. A view added
    // meanwhile gets its first call in the next pass.
    const auto views = views_;
    for (auto* view : views) (view->*routine)();
}

// ---------------------------------------------------------------------------------------
// Volts/div, probe and relays

void FrontPanel::rangeClick(int channel, int index) {
    if (channel < 1 || channel > profile_.features.channels) return;
    const auto& ranges = profile_.voltsDivRanges;
    if (index < 0 || index >= static_cast<int>(ranges.size())) return;
    const auto& range = ranges[static_cast<size_t>(index)];
    controls_.setDown(channel == 1 ? range.ch1Control : range.ch2Control);

    // A click while the relays settle is remembered; the range asked for last is applied when
    // the settling ends, so that the instrument follows the button that is down.
    if (settlingDepth_ > 0) {
        pendingRange_[channel] = index;
        return;
    }
    applyRange(channel, index);
    // Ranges clicked during the settling are applied now, CH1 before CH2; -1 means none is
    // waiting. Each of them may need a relay wait of its own, in which more clicks can arrive, so
    // the number of rounds is bounded. For example, a CH2 click during CH1's wait is stored in
    // pendingRange_[2] and taken in the first round.
    for (int again = 0; again < 8; ++again) {
        const int ch = pendingRange_[1] >= 0 ? 1 : pendingRange_[2] >= 0 ? 2 : 0;
        if (ch == 0) break;
        const int next = pendingRange_[ch];
        pendingRange_[ch] = -1;
        applyRange(ch, next);
    }
}

void FrontPanel::applyRange(int channel, int index) {
    auto& panel = state_.panel;
    const auto& range = profile_.voltsDivRanges[static_cast<size_t>(index)];
    uint8_t& code = channel == 1 ? panel.Ch1VoltsDivCode : panel.Ch2VoltsDivCode;

    if (range.relayStepFrom != 0 && code == range.relayStepFrom) {
        // The relays switch in a safe order: the intermediate range first, control words only
        // (no DACs, no text, the old range's offset), then time to settle.
        code = range.relayStepVia;
        device_.sendControlWords();
        waitRelaySettling();
        if (pendingRange_[channel] >= 0) {
            // A newer click on the same channel replaces this one before its text or offset is
            // used. The entry is cleared before the recursion, so rangeClick does not apply it a
            // second time.
            const int newer = pendingRange_[channel];
            pendingRange_[channel] = -1;
            applyRange(channel, newer);
            return;
        }
    }

    // The final code and its calibration offset must both be in place before asetus, which sends
    // the settings to the device.
    code = range.code;
    (channel == 1 ? state_.frontPanel.Ch1RangeOffset : state_.frontPanel.Ch2RangeOffset) =
        calibrationOffset(state_.calibration, range.offsetGroup, channel);

    const bool x10 =
        (channel == 1 ? state_.channels.Ch1ProbeX10 : state_.channels.Ch2ProbeX10) != 0;
    asetus(x10 ? range.screenTextX10 : range.screenTextX1, channel);
    each(&FrontPanelScreenPort::kursorivoltit);
    if (channel == 1)
        services_->circuitAnalyserRange(index, state_.generator.BodeVRangeLocked == 0);
}

// Waits for the relays while the pump keeps running, so clicks can arrive meanwhile;
// settlingDepth_ makes rangeClick queue new ranges instead of starting them. RelaySettled is
// cleared before the timer starts, or a 1 left from the last wait would end this one at once. The
// interval is at least 1 ms. When the limit passes without a tick, Timer6Timer is called directly,
// so timer and flag end in the same state either way.
void FrontPanel::waitRelaySettling() {
    auto& fp = state_.frontPanel;
    const std::chrono::milliseconds interval{std::max(fp.Timer6IntervalMs, 1)};
    fp.RelaySettled = 0;
    fp.Timer6Enabled = true;
    services_->setTimer6(true, interval);
    ++settlingDepth_;
    const bool settled =
        pump_.waitUntil([&fp] { return fp.RelaySettled != 0; }, interval * kSettleLimitIntervals);
    --settlingDepth_;
    // No tick within the limit (no timer behind this panel): the relays have had longer than
    // the settling time anyway.
    if (!settled) Timer6Timer();
}

void FrontPanel::Timer6Timer() {
    auto& fp = state_.frontPanel;
    fp.Timer6Enabled = false;
    services_->setTimer6(false, std::chrono::milliseconds{fp.Timer6IntervalMs});
    fp.RelaySettled = 1;
}

// Common end of a settings change: updates the screen texts and sends the settings. Channel 1 or 2
// replaces that channel's volts/div text; channel 0 touches no volts/div text and ignores the
// argument, which is why callers pass an empty one. The state to be sent must be complete before
// the call.
void FrontPanel::asetus(std::string_view text, int channel) {
    auto& panel = state_.panel;
    auto& display = state_.display;
    auto& fp = state_.frontPanel;
    if (channel == 0) panel.CapturesSinceChange = 0;
    each(&FrontPanelScreenPort::putsataanko);
    if (display.SpectrumMode) each(&FrontPanelScreenPort::kursoridb);

    if (channel == 1 || channel == 2) {
        const bool ch1 = channel == 1;
        if (panel.TriggerSource == (ch1 ? kTriggerSourceCh1 : kTriggerSourceCh2))
            panel.CapturesSinceChange = 0;
        const int x = display.geometry.ScreenX0 + (ch1 ? kCh1TextX : kCh2TextX);
        std::string& shown = ch1 ? display.Ch1VoltsDivText : display.Ch2VoltsDivText;
        // The old text is removed by writing it in the background colour, so shown must still hold
        // what was last drawn; it takes the new text only at the end.
        for (auto* view : std::vector(views_))
            view->TulostaTeksti(shown, x, kTextRow, ScreenColor::Background);
        (ch1 ? fp.Ch1VoltsDivCaption : fp.Ch2VoltsDivCaption) = limited(text);
        std::string newText(text);
        // The mark for AC coupling goes on the screen text only. The caption stays without it
        // because couplingClick hands the caption back in: a caption of 2 V shows as 2 V~ and
        // would otherwise grow another ~ at a later coupling change.
        if ((ch1 ? panel.Ch1AcCoupling : panel.Ch2AcCoupling) == 1) newText += "~";
        if (ch1 ? display.Ch1On : display.Ch2On) {
            for (auto* view : std::vector(views_)) {
                view->TulostaTeksti(newText, x, kTextRow,
                                    ch1 ? ScreenColor::Ch1 : ScreenColor::Ch2);
                if ((ch1 ? display.InvertCh1 : display.InvertCh2) && !display.NoMath)
                    view->TulostaTeksti(newText, x, kTextRow, ScreenColor::Math2);
            }
        }
        // Stored even when the channel is off, so that channelSwitch can draw the current text
        // when the channel is switched on.
        shown = limited(newText);
    }

    device_.sendSettings();
    state_.spectrum.FftRefresh = 1;
    state_.equivalentTime.EtSlotAge.fill(0);
    if (state_.flags.DemoMode) services_->tee_demo();
    if (!display.ShowRms) each(&FrontPanelScreenPort::wipeRmsReadout);
    if (!display.ShowDbm) each(&FrontPanelScreenPort::wipeDbmReadout);

    // ReArmNormal is set by ms730off and used up here once; in demo mode it stays set.
    if (fp.ReArmNormal && !state_.flags.DemoMode) {
        // Back to real-time sampling after the 1 GS/s mode was left during Run.
        fp.ReArmNormal = 0;
        auto& words = state_.commandStream;
        const bool equivalent =
            !display.SpectrumMode && panel.EquivalentTimeMode && panel.TimeDiv10ns == 1;
        // Exactly one of the two bits is set. After ms730off has cleared EquivalentTimeMode this
        // gives bit 15 = 1 and bit 14 = 0, and both must be in place before rearm.
        words.ControlBit15 = equivalent ? 0 : 1;
        words.ControlBit14 = equivalent ? 1 : 0;
        device_.rearm();
    }
    services_->refreshReadoutsNextCapture();
}

void FrontPanel::probeClick(int channel, bool x10) {
    auto& ch = state_.channels;
    // A x10 probe divides the voltage by ten, so the factor is 10 and the level correction 20 dB
    // (20 log10 10). The warning comes only when switching to x10 while the other channel is still
    // at factor 1, and before any state changes.
    const double other = channel == 1 ? ch.Ch2ProbeFactor : ch.Ch1ProbeFactor;
    if (x10 && other == 1.0 && !ch.ProbeWarningOff) services_->showProbeWarning();

    (channel == 1 ? ch.Ch1ProbeFactor : ch.Ch2ProbeFactor) = x10 ? 10.0 : 1.0;
    (channel == 1 ? ch.Ch1ProbeDb : ch.Ch2ProbeDb) = x10 ? 20.0 : 0.0;
    (channel == 1 ? ch.Ch1ProbeX10 : ch.Ch2ProbeX10) = x10 ? 1 : 0;
    setDownIfAny(panel_action::probe(channel, x10));
    relabelRanges(channel);

    const uint8_t code = channel == 1 ? state_.panel.Ch1VoltsDivCode : state_.panel.Ch2VoltsDivCode;
    if (const auto index = profile_.rangeIndex(code)) rangeClick(channel, *index);
}

void FrontPanel::relabelRanges(int channel) {
    const bool x10 =
        (channel == 1 ? state_.channels.Ch1ProbeX10 : state_.channels.Ch2ProbeX10) != 0;
    for (const auto& range : profile_.voltsDivRanges) {
        const std::string_view button = channel == 1 ? range.ch1Control : range.ch2Control;
        if (controls_.contains(button))
            controls_.setCaption(button, x10 ? range.captionX10 : range.captionX1);
    }
    services_->recorderRangeCaptions(channel, x10);
}

// ---------------------------------------------------------------------------------------
// Time/div

bool FrontPanel::timeBaseDown(TimeBaseId id) const {
    const std::string_view control = profile_.timeBaseControl(id);
    return !control.empty() && controls_.down(control);
}

// Puts a time base row into force: press its button, enter or leave equivalent time, copy the
// row's values, send them through asetus, then redraw in AsetaAika. An id without a row in this
// model does nothing.
void FrontPanel::timeBaseClick(TimeBaseId id) {
    const TimeBaseRow* found = profile_.timeBase(id);
    if (!found) return;
    const auto& row = *found;
    auto& panel = state_.panel;
    auto& fp = state_.frontPanel;
    const auto& cal = state_.calibration;
    const bool spectrum = state_.display.SpectrumMode != 0;
    const bool demo = state_.flags.DemoMode != 0;

    const auto timeBaseOffsets = [&] {
        fp.Ch1TimeBaseOffset = calibrationOffset(cal, row.timeBaseOffset, 1);
        fp.Ch2TimeBaseOffset = calibrationOffset(cal, row.timeBaseOffset, 2);
    };
    switch (row.kind) {
        case TimeBaseKind::RealTime:
        case TimeBaseKind::FastRealTime:
        case TimeBaseKind::SpanOnly: {
            const bool spanOnly = row.kind == TimeBaseKind::SpanOnly;
            // The demo row of the 1 GS/s handlers leaves its button alone in demo mode: they
            // call it there and their own button must stay down.
            const bool ownButton = !spanOnly && (!demo || row.id != profile_.equivalentTimeDemoRow);
            if (ownButton) controls_.setDown(row.control);
            // This has to come before asetus: it clears EquivalentTimeMode and may set
            // ReArmNormal, which that asetus call then acts on.
            ms730off();
            if (!spanOnly) fp.SampleRateTextNew = std::string(row.sampleRateText);
            if (spectrum && !row.spanControl.empty()) controls_.setDown(row.spanControl);
            const bool useSpectrum = spectrum && row.spectrumValues;
            panel.TimeDiv10ns = useSpectrum ? row.spectrumTimeDiv10ns : row.timeDiv10ns;
            panel.TimeBaseCode = useSpectrum ? row.spectrumTimeBaseCode : row.timeBaseCode;
            panel.PixelsPerSample = useSpectrum ? row.spectrumPixelsPerSample : row.pixelsPerSample;
            timeBaseOffsets();
            asetus("", 0);
            AsetaAika(row.zoom, row.screenText);
            break;
        }
        case TimeBaseKind::EquivalentTime: {
            controls_.setDown(row.control);
            ms730on();
            fp.SampleRateTextNew = std::string(row.sampleRateText);
            panel.TimeBaseCode = row.timeBaseCode;
            panel.PixelsPerSample = row.pixelsPerSample;
            timeBaseOffsets();
            asetus("", 0);
            panel.TimeDiv10ns = row.timeDiv10ns;
            AsetaAika(row.zoom, row.screenText);
            // The demo row is run in full, which also switches equivalent time off through
            // ms730off. The lines after it restore the mode, the sample rate text and TimeDiv10ns,
            // while TimeBaseCode and PixelsPerSample keep the demo row's values.
            // equivalentTimeDemoRow must name a row of another kind than EquivalentTime, or this
            // call would recurse without end.
            if (demo && !services_->loadedFileShown()) {
                // The demo signal is made on the model's fastest real-time row.
                timeBaseClick(profile_.equivalentTimeDemoRow);
                panel.EquivalentTimeMode = 1;
                fp.SampleRateTextNew = std::string(row.sampleRateText);
                panel.TimeDiv10ns = row.timeDiv10ns;
                AsetaAika(row.demoZoom, row.screenText);
            }
            break;
        }
    }
}

// Redraws the screen for a new time base. The caller has already set TimeDiv10ns, PixelsPerSample
// and SampleRateTextNew; zoom divides the view step, and text is the time/div reading. The
// spectrum branch draws no time texts and leaves the sample window alone.
void FrontPanel::AsetaAika(uint8_t zoom, std::string_view text) {
    auto& panel = state_.panel;
    auto& display = state_.display;
    auto& fp = state_.frontPanel;
    const bool demo = state_.flags.DemoMode != 0;

    each(&FrontPanelScreenPort::putsataanko);
    each(&FrontPanelScreenPort::poisto);
    if (services_->annotationPlaced()) each(&FrontPanelScreenPort::note);
    panel.InterpolationMode = 0;

    if (display.SpectrumMode) {
        each(&FrontPanelScreenPort::f_alue);
        each(&FrontPanelScreenPort::kursoritaajuus);
        if (services_->spectrumOfCurrentTimeBase()) each(&FrontPanelScreenPort::piirrot);
    } else {
        const int x0 = display.geometry.ScreenX0;
        const int timeDivX = x0 + profile_.screen.places.timeDiv;
        const int sampleRateX = x0 + profile_.screen.places.sampleRate;
        for (auto* view : std::vector(views_)) {
            view->TulostaTeksti(display.TimeDivText, timeDivX, kTextRow, ScreenColor::Background);
            view->TulostaTeksti(text, timeDivX, kTextRow, ScreenColor::TimeMarker);
            view->TulostaTeksti(display.SampleRateText, sampleRateX, kTextRow,
                                ScreenColor::Background);
            if (display.ShowSampleRate)
                view->TulostaTeksti(fp.SampleRateTextNew, sampleRateX, kTextRow,
                                    ScreenColor::TimeMarker);
        }
        display.TimeDivText = limited(text);
        display.SampleRateText = fp.SampleRateTextNew;

        panel.ZoomStep = std::max<int>(zoom, 1);
        // A stopped trace is redrawn stretched by the ratio of the new to the captured time base;
        // on a model whose rows give sample periods (several rows share a rate), by the ratio
        // of the periods.
        const int32_t traced =
            panel.TraceTimeDiv10ns > 0 ? panel.TraceTimeDiv10ns : panel.TimeDiv10ns;
        // With no captured time base, traced equals TimeDiv10ns and the stretch is 1. A trace
        // captured at 100 and shown at 200 is stretched by 2, so 5 pixels per sample become 10.
        double stretch = static_cast<double>(panel.TimeDiv10ns) / traced;
        const TimeBaseRow* shown = downTimeBaseRow();
        const TimeBaseRow* captured = nullptr;
        // The loop does not stop at the first match: when several rows share a TimeDiv10ns, the
        // last one with a time value is used. Without both time values the plain ratio above
        // stands.
        for (const auto& row : profile_.timeBaseRows)
            if (row.timeDiv10ns == traced && row.timeValue > 0) captured = &row;
        if (shown && shown->timeValue > 0 && captured)
            stretch = static_cast<double>(shown->timeValue) / captured->timeValue;
        panel.SampleStepPx = stretch * panel.PixelsPerSample;
        if (panel.SampleStepPx >= 65535.0) panel.SampleStepPx = 100.0;
        const bool drawable =
            panel.SampleStepPx > profile_.redrawStepAbove && panel.SampleStepPx < 80.0;

        // Scale of the horizontal slider: with 5 pixels per sample, zoom 1 and no logic analyser,
        // step is 1 and one slider unit moves the view by 32 samples. Position 32 gives sample
        // 1024, and position 40 gives 8 * 32 + 1024 = 1280.
        const double step = static_cast<double>(panel.PixelsPerSample) /
                            (panel.ZoomStep * (panel.LogicAnalyzerMode ? 20.0 : 5.0));
        int64_t start =
            roundHalfEven((controls_.position(control::kHorizontalPosition) - 32) * step * 32.0) +
            1024;
        if (panel.LogicAnalyzerMode) start = 1024;
        panel.ViewStartSample =
            static_cast<int32_t>(std::clamp<int64_t>(start, 1, kLastViewStartSample));
        if (drawable) each(&FrontPanelScreenPort::piirrot);

        // The ends solve the start formula for samples 0 and 4096. With step 1 the slider runs
        // from 0 to 128, with step 2 from 16 to 80; the clamp on ViewStartSample takes care of the
        // values at the very ends.
        controls_.setRange(control::kHorizontalPosition,
                           static_cast<int>(roundHalfEven((step * 1024 - 1024) / (step * 32))),
                           static_cast<int>(roundHalfEven((step * 1024 + 3072) / (step * 32))));
        each(&FrontPanelScreenPort::kursoriaika);
        controls_.setEnabled(control::kSpectrumAnalyzer, true);

        // The rows on the fastest real-time clock and the 1 GS/s rows are interpolated.
        const TimeBaseRow* down = downTimeBaseRow();
        const bool equivalent = down && down->kind == TimeBaseKind::EquivalentTime;
        if (down && (equivalent || down->kind == TimeBaseKind::FastRealTime)) {
            each(&FrontPanelScreenPort::poisto);
            if (!equivalent || (!demo && panel.EquivalentTimeMode))
                panel.InterpolationMode = down->interpolationMode;
            if (panel.TimeDiv10ns == 1) controls_.setEnabled(control::kSpectrumAnalyzer, false);
            if (drawable) each(&FrontPanelScreenPort::piirrot);
        }
    }

    state_.spectrum.FftRefresh = 1;
    if (!display.SpectrumMode && panel.EquivalentTimeMode && panel.TimeDiv10ns == 1) {
        // No single captures in equivalent time.
        panel.StopSingle = 1;
        controls_.setDown(control::kSingle, false);
        controls_.setEnabled(control::kSingle, false);
    } else if (!controls_.down(control::kRun)) {
        controls_.setEnabled(control::kSingle, true);
    }
    if (demo && !services_->loadedFileShown()) services_->tee_demo();
    updateSlButton();
}

const TimeBaseRow* FrontPanel::downTimeBaseRow() const {
    for (const auto& row : profile_.timeBaseRows)
        if (!row.control.empty() && controls_.down(row.control)) return &row;
    return nullptr;
}

void FrontPanel::updateSlButton() {
    // "S/L" chooses how the interpolated real-time rows are drawn.
    const TimeBaseRow* down = downTimeBaseRow();
    const bool fastRange =
        down && down->kind != TimeBaseKind::EquivalentTime && down->interpolationMode != 0;
    if (!fastRange)
        controls_.setEnabled(control::kLinearInterpolation, false);
    else if (!state_.panel.LogicAnalyzerMode)
        controls_.setEnabled(control::kLinearInterpolation, true);
}

void FrontPanel::SpeedButton005usClick() {
    each(&FrontPanelScreenPort::poisto);
    const bool linear = controls_.down(control::kLinearInterpolation);
    state_.panel.DigitalDisplay = linear ? 1 : 0;
    each(&FrontPanelScreenPort::piirrot);
    controls_.setCaption(control::kStatusLabel,
                         linear ? "Linear interpolation" : "Sine interpolation");
}

void FrontPanel::SpeedButton24Click() {
    // 31 is used when no time/div button is down. In the spectrum, position 0 makes
    // ScrollBar2Change compute (0 - 32) * 32 + 1024 = 0, which it raises to sample 1.
    int position = 31;
    if (state_.display.SpectrumMode)
        position = 0;
    else if (const TimeBaseRow* down = downTimeBaseRow())
        position = down->triggerPointPosition;
    controls_.setPosition(control::kHorizontalPosition, position);
    ScrollBar2Change();
}

void FrontPanel::ms730on() {
    auto& panel = state_.panel;
    // Entering twice does nothing, so moving between equivalent-time rows neither presses the
    // trigger button again nor repeats the notice.
    if (panel.EquivalentTimeMode != 0) return;
    controls_.setEnabled(control::kLogicAnalyzer, false);
    // Equivalent-time sampling builds one trace from many triggered captures, so the trigger is
    // switched on with the mode. This runs before EquivalentTimeMode is set, so the asetus inside
    // still sees real-time mode.
    setDownIfAny(panel_action::of(PanelActionKind::TriggerOn));
    SpeedButton7Click();
    panel.EquivalentTimeMode = 1;
    controls_.setEnabled(control::kAutoset1, false);
    controls_.setEnabled(control::kAutoset2, false);
    if (state_.flags.NoNote == 0) services_->showEquivalentTimeNotice();
}

void FrontPanel::ms730off() {
    auto& panel = state_.panel;
    // Only a real exit from the mode asks for a new arming, and only on models that want it and
    // while Run is down. The buttons below are updated on each call, also when the mode was not
    // on.
    if (panel.EquivalentTimeMode) {
        panel.EquivalentTimeMode = 0;
        if (profile_.equivalentTimeRearm && controls_.down(control::kRun))
            state_.frontPanel.ReArmNormal = 1;
    }
    controls_.setEnabled(control::kLogicAnalyzer, state_.display.SpectrumMode == 0);
    controls_.setEnabled(control::kAutoset1, true);
    controls_.setEnabled(control::kAutoset2, true);
    controls_.setEnabled(control::kSpectrumAnalyzer, true);
}

// ---------------------------------------------------------------------------------------
// Coupling, trigger, positions, channel switches

void FrontPanel::couplingClick(int channel, PanelCoupling coupling) {
    auto& panel = state_.panel;
    auto& fp = state_.frontPanel;
    const bool ch1 = channel == 1;
    setDownIfAny(panel_action::coupling(channel, coupling));
    const bool channelSource = panel.TriggerSource != kTriggerSourceExt;

    if (coupling == PanelCoupling::Gnd) {
        // A grounded channel cannot trigger: the trigger goes off, and comes back on when the
        // channel leaves GND if the user had it on.
        if (fp.TriggerWanted && channelSource && !panel.EquivalentTimeMode) {
            // SpeedButton8Click clears TriggerWanted, so the user's choice is saved around it;
            // leaving GND later finds it and switches the trigger on again. Equivalent time keeps
            // its trigger, and the external source does not depend on a channel's coupling.
            const uint8_t wanted = fp.TriggerWanted;
            setDownIfAny(panel_action::of(PanelActionKind::TriggerOff));
            SpeedButton8Click();
            fp.TriggerWanted = wanted;
        }
        (ch1 ? panel.Ch1NotGnd : panel.Ch2NotGnd) = 0;
    } else {
        if (fp.TriggerWanted && channelSource) {
            setDownIfAny(panel_action::of(PanelActionKind::TriggerOn));
            SpeedButton7Click();
        }
        (ch1 ? panel.Ch1AcCoupling : panel.Ch2AcCoupling) = coupling == PanelCoupling::Ac ? 1 : 0;
        (ch1 ? panel.Ch1NotGnd : panel.Ch2NotGnd) = 1;
    }
    device_.sendControlWords();
    // A copy is needed: asetus takes a view of the text and overwrites this very caption before it
    // reads the text again to build the screen text.
    const std::string caption = ch1 ? fp.Ch1VoltsDivCaption : fp.Ch2VoltsDivCaption;
    asetus(caption, channel);
}

TriggerPen triggerPenOf(uint8_t triggerSource) {
    switch (triggerSource) {
        case kTriggerSourceCh1:
            return TriggerPen::Ch1;
        case kTriggerSourceCh2:
            return TriggerPen::Ch2;
        default:
            return TriggerPen::Ext;
    }
}

TriggerPen FrontPanel::sourcePen() const {
    return triggerPenOf(state_.panel.TriggerSource);
}

void FrontPanel::triggerLabelColour() {
    const auto& display = state_.display;
    const auto& colors = state_.colors;
    uint32_t colour = colors.ColorMath1;
    if (state_.panel.TriggerSource == kTriggerSourceCh1)
        colour = display.InvertCh1 && !display.NoMath ? colors.ColorMath2 : colors.ColorCh1;
    else if (state_.panel.TriggerSource == kTriggerSourceCh2)
        colour = display.InvertCh2 && !display.NoMath ? colors.ColorMath2 : colors.ColorCh2;
    controls_.setColor(control::kStatusLabel, colour);
}

// Three fields describe the trigger: TriggerOffCode holds the on or off code, TriggerWanted is the
// user's choice that survives GND coupling, and TriggerOn tells whether the trigger line is on the
// screen. Code and level are set before asetus, which sends the settings.
void FrontPanel::SpeedButton7Click() {
    auto& fp = state_.frontPanel;
    setDownIfAny(panel_action::of(PanelActionKind::TriggerOn));
    state_.panel.TriggerOffCode = kTriggerOn;
    fp.TriggerWanted = 1;
    set_trig_level();
    asetus("", 0);
    controls_.setCaption(control::kStatusLabel, "Trigger on");
    controls_.setColor(control::kTriggerPanel, kColorTriggerPanel);
    triggerLabelColour();
    // t_viiva inverts the line, so it is drawn only when it is not there yet; a repeated click
    // would otherwise remove it. SpeedButton8Click uses the same test to take it away.
    if (!fp.TriggerOn)
        for (auto* view : std::vector(views_)) view->t_viiva(sourcePen());
    fp.TriggerOn = 1;
    services_->setTriggerWaitTimer(true);
}

void FrontPanel::SpeedButton8Click() {
    auto& fp = state_.frontPanel;
    setDownIfAny(panel_action::of(PanelActionKind::TriggerOff));
    state_.panel.TriggerOffCode = kTriggerOff;
    fp.TriggerWanted = 0;
    asetus("", 0);
    controls_.setColor(control::kStatusLabel, kColorBlack);
    controls_.setColor(control::kTriggerPanel, kColorButtonFace);
    controls_.setCaption(control::kStatusLabel, "Trigger off");
    if (fp.TriggerOn)
        for (auto* view : std::vector(views_)) view->t_viiva(sourcePen());
    fp.TriggerOn = 0;
    services_->setTriggerWaitTimer(false);
}

void FrontPanel::triggerEdgeClick(uint8_t slope) {
    setDownIfAny(panel_action::triggerEdge(slope));
    state_.panel.TriggerSlope = slope;
    asetus("", 0);
}

void FrontPanel::triggerSourceClick(uint8_t source) {
    auto& panel = state_.panel;
    setDownIfAny(panel_action::triggerSource(source));
    each(&FrontPanelScreenPort::putsataanko);
    if (panel.TriggerSource == source) return;

    const auto markers = [this] {
        const TriggerPen pen = sourcePen();
        for (auto* view : std::vector(views_)) {
            if (state_.frontPanel.TriggerOn) view->t_viiva(pen);
            if (!state_.display.SpectrumMode) view->viiva(pen);
        }
    };
    markers();  // erase with the old source's pen
    panel.TriggerSource = source;
    markers();  // draw with the new one
    set_trig_level();
    asetus("", 0);
    if (panel.TriggerOffCode == kTriggerOn) triggerLabelColour();
    TrackBar3Change();
}

// Turns the trigger slider into the 8-bit DAC value for the present source and slope. It only
// stores the value, so the caller has to send the settings afterwards.
void FrontPanel::set_trig_level() {
    const auto& cal = state_.calibration;
    const auto& panel = state_.panel;
    const int p = controls_.position(control::kTriggerLevel);
    // The slider's ends reach a third beyond the calibrated minimum and maximum. The factor is
    // an extended-precision constant; rounding is to nearest, halves to even.
    constexpr long double k = 4.0L / 3.0L;
    const auto channelLevel = [p](int32_t min, int32_t mid, int32_t max) -> int64_t {
        // Each half of the slider has its own slope, so an uneven calibration still meets at mid
        // for position 128. With min 40, mid 128 and max 216, position 192 gives 128 + round(88 *
        // 4/3 * 64 / 128) = 128 + 59 = 187, and position 64 gives 69.
        if (p >= 128)
            return mid + static_cast<int64_t>(std::nearbyintl((max - mid) * k * (p - 128) / 128));
        return mid - static_cast<int64_t>(std::nearbyintl((mid - min) * k * (128 - p) / 128));
    };
    const auto& corr = state_.capture;
    const bool rising = panel.TriggerSlope == kTriggerSlopeRising;
    int64_t v = 0;
    if (panel.TriggerSource == kTriggerSourceCh1)
        v = channelLevel(cal.trg_ch1_min, cal.trg_ch1_mid, cal.trg_ch1_max) +
            (rising ? corr.TrigCorrCh1Rising : corr.TrigCorrCh1Falling);
    else if (panel.TriggerSource == kTriggerSourceCh2)
        v = channelLevel(cal.trg_ch2_min, cal.trg_ch2_mid, cal.trg_ch2_max) +
            (rising ? corr.TrigCorrCh2Rising : corr.TrigCorrCh2Falling);
    else
        v = cal.trg_ext_mid + 2 * (128 - p);  // opposite direction to the channels
    // The extended ends and the slope correction can leave the byte range, so the sum is taken in
    // 64 bits and limited only here. For the external source with a mid of 128, position 0 gives
    // 128 + 256 = 384, stored as 255.
    state_.panel.TriggerDacValue = static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}

void FrontPanel::TrackBar3Change() {
    auto& panel = state_.panel;
    const auto& fp = state_.frontPanel;
    panel.CapturesSinceChange = 0;
    each(&FrontPanelScreenPort::putsataanko);
    const TriggerPen pen = sourcePen();
    const int position = controls_.position(control::kTriggerLevel);
    // The line is inverted at the old level, then again at the new one, so TriggerLevel may change
    // only between the two loops.
    if (fp.TriggerOn)
        for (auto* view : std::vector(views_)) view->t_viiva(pen);
    panel.TriggerLevel = static_cast<uint8_t>(std::clamp(position, 0, 254));
    if (fp.TriggerOn)
        for (auto* view : std::vector(views_)) view->t_viiva(pen);
    set_trig_level();
    device_.sendSettings();
    panel.InvertedTriggerLevel = static_cast<uint8_t>(255 - panel.TriggerLevel);
    state_.capture.TriggerLevelMoved = 1;
}

void FrontPanel::positionChange(int channel) {
    auto& panel = state_.panel;
    auto& fp = state_.frontPanel;
    auto& ch = state_.channels;
    const auto& cal = state_.calibration;
    const bool ch1 = channel == 1;
    const int position = controls_.position(ch1 ? control::kCh1Position : control::kCh2Position);
    int32_t& slider = ch1 ? ch.Ch1PositionSlider : ch.Ch2PositionSlider;
    int32_t& offset = ch1 ? ch.Ch1PositionOffset : ch.Ch2PositionOffset;

    if (panel.TriggerSource == (ch1 ? kTriggerSourceCh1 : kTriggerSourceCh2))
        panel.CapturesSinceChange = 0;
    if (!panel.AutosetRunning) {
        // A stopped trace moves with the slider.
        if (fp.FrozenShiftArmed && !controls_.down(control::kPersist) &&
            !controls_.visible(control::kMath) && panel.AcquisitionIdle &&
            (state_.lifecycle.DisplayStateBits & kCaptureShownBit)) {
            // The shift uses slider, which still holds the previous position: moving from 100 to
            // 90 adds 10. This happens only when the acquisition is idle, a capture is shown,
            // persistence is off and the math control is hidden.
            each(&FrontPanelScreenPort::poisto);
            (ch1 ? panel.Ch1FrozenShift : panel.Ch2FrozenShift) += slider - position;
            each(&FrontPanelScreenPort::piirrot);
        }
        if (state_.display.ScreenDirty) {
            each(&FrontPanelScreenPort::putsataanko);
            each(&FrontPanelScreenPort::piirrot);
        }
        // Disarmed while the recorder is told, so that a position change coming back through here
        // meanwhile adds no second shift; armed again for the next move.
        fp.FrozenShiftArmed = 0;
        services_->recorderPosition(channel, position);
        fp.FrozenShiftArmed = 1;
    } else {
        services_->recorderPosition(channel, position);
    }

    // Called here with the old slider value and again near the end with the new one, so slider
    // must not change before this line.
    each(ch1 ? &FrontPanelScreenPort::y1_viiva : &FrontPanelScreenPort::y2_viiva);
    slider = position;
    offset = position;
    // Keep the offset-DAC sum inside 0..255 by trimming the position term.
    const int32_t base = ch1 ? cal.offs_1 : cal.offs_2;
    const int32_t rangeOffset = ch1 ? fp.Ch1RangeOffset : fp.Ch2RangeOffset;
    const int32_t timeOffset = ch1 ? fp.Ch1TimeBaseOffset : fp.Ch2TimeBaseOffset;
    // With offsets 200 + 30 + 50 = 280 the remainder is 24; a position of 240 makes 264, so the
    // position term is cut to 231 and the sum becomes 255. The remainder of a negative sum is
    // negative in C++, and the second case lifts a total below 0 to 0. The slider value keeps the
    // full position.
    const int32_t sum = ((base + rangeOffset + timeOffset) % 256) + offset;
    if (sum > 255)
        offset = offset - sum + 255;
    else if (sum < 0)
        offset = offset - sum;
    (ch1 ? ch.Ch1OffsetBase : ch.Ch2OffsetBase) = base + offset;

    device_.sendSettings();
    if (state_.flags.DemoMode) services_->tee_demo();
    each(ch1 ? &FrontPanelScreenPort::y1_viiva : &FrontPanelScreenPort::y2_viiva);
    each(&FrontPanelScreenPort::kursorivoltit);
}

void FrontPanel::channelOnClick(int channel) {
    const bool ch1 = channel == 1;
    each(&FrontPanelScreenPort::y_viivat);
    const std::string_view on = ch1 ? control::kCh1On : control::kCh2On;
    const std::string_view off = ch1 ? control::kCh1Off : control::kCh2Off;
    // OFF is set from ON first, because channelOffButtonClick reads only OFF. Both ON buttons are
    // then set from the OFF buttons, since in the spectrum the other channel may have changed as
    // well.
    controls_.setDown(off, !controls_.down(on));
    channelOffButtonClick(channel);
    controls_.setDown(control::kCh1On, !controls_.down(control::kCh1Off));
    controls_.setDown(control::kCh2On, !controls_.down(control::kCh2Off));
    each(&FrontPanelScreenPort::y_viivat);
    state_.spectrum.FftRefresh = 1;
    if (services_->bigScreenVisible()) ScrollBar2Change();
}

void FrontPanel::channelOffButtonClick(int channel) {
    const bool ch1 = channel == 1;
    const std::string_view off = ch1 ? control::kCh1Off : control::kCh2Off;
    const std::string_view otherOff = ch1 ? control::kCh2Off : control::kCh1Off;
    if (state_.display.SpectrumMode) {
        // The spectrum shows one channel: switching one off shows the other.
        controls_.setDown(otherOff, !controls_.down(off));
        // The other channel is handled first: pressing CH1 OFF lifts CH2 OFF, then channelFft(2)
        // shows CH2 and channelFft(1) takes CH1 away.
        channelFft(ch1 ? 2 : 1);
        channelFft(channel);
    } else {
        channelDso(channel);
    }
    controls_.setDown(ch1 ? control::kCh1On : control::kCh2On, !controls_.down(off));
}

// The trace is drawn with a not-xor pen, so drawing it again removes it; `drawn` follows.
void FrontPanel::flipTrace(int channel, uint8_t& drawn) {
    for (auto* view : std::vector(views_)) view->piirra(channel);
    drawn = drawn ? 0 : 1;
}

void FrontPanel::channelDso(int channel) {
    channelSwitch(channel, false);
}
void FrontPanel::channelFft(int channel) {
    channelSwitch(channel, true);
}

// A channel's ON/OFF switch as the oscilloscope or the spectrum shows it.
void FrontPanel::channelSwitch(int channel, bool spectrum) {
    auto& display = state_.display;
    const bool ch1 = channel == 1;
    const bool on = !controls_.down(ch1 ? control::kCh1Off : control::kCh2Off);
    uint8_t& drawn = ch1 ? display.Ch1TraceDrawn : display.Ch2TraceDrawn;
    each(&FrontPanelScreenPort::putsataanko);
    if (!on) {
        each(&FrontPanelScreenPort::invalidate);
        // The drawn flag guards the inverting pen: drawing when the trace is already gone would
        // bring it back.
        if (drawn) flipTrace(channel, drawn);
    } else {
        if (spectrum) {
            // The spectrum of this channel alone.
            const uint8_t savedCh1 = display.Ch1On;
            const uint8_t savedCh2 = display.Ch2On;
            // FFT runs with this channel alone marked on. The saved flags are put back at once,
            // because the first cursor call below needs the old state.
            display.Ch1On = ch1 ? 1 : 0;
            display.Ch2On = ch1 ? 0 : 1;
            services_->FFT(channel);
            display.Ch1On = savedCh1;
            display.Ch2On = savedCh2;
        }
        if (!drawn) flipTrace(channel, drawn);
    }
    const auto cursors =
        spectrum ? &FrontPanelScreenPort::fft_kursorit : &FrontPanelScreenPort::kursorit;
    each(&FrontPanelScreenPort::invalidate);
    each(cursors);
    (ch1 ? display.Ch1On : display.Ch2On) = on ? 1 : 0;
    each(cursors);

    const int x = display.geometry.ScreenX0 + (ch1 ? kCh1TextX : kCh2TextX);
    const std::string& text = ch1 ? display.Ch1VoltsDivText : display.Ch2VoltsDivText;
    const std::string_view label = ch1 ? control::kCh1Label : control::kCh2Label;
    const auto& colors = state_.colors;
    // An inverted channel shows in the math colour, in the oscilloscope only.
    const bool inverted =
        !spectrum && (ch1 ? display.InvertCh1 : display.InvertCh2) && !display.NoMath;
    const ScreenColor colour = !on        ? ScreenColor::Background
                               : inverted ? ScreenColor::Math2
                               : ch1      ? ScreenColor::Ch1
                                          : ScreenColor::Ch2;
    for (auto* view : std::vector(views_)) view->TulostaTeksti(text, x, kTextRow, colour);
    controls_.setColor(label, !on        ? kColorGrey
                              : inverted ? colors.ColorMath2
                              : ch1      ? colors.ColorCh1
                                         : colors.ColorCh2);
    if (spectrum) {
        each(&FrontPanelScreenPort::kursoridb);
    } else {
        each(&FrontPanelScreenPort::rms_out);
        each(&FrontPanelScreenPort::kursorivoltit);
    }
}

void FrontPanel::ScrollBar2Change() {
    auto& panel = state_.panel;
    if (controls_.down(control::kPersist)) {
        controls_.setDown(control::kPersist, false);
        services_->persistOff();
    }
    panel.CapturesSinceChange = 0;
    each(&FrontPanelScreenPort::putsataanko);
    if (panel.SampleStepPx > profile_.redrawStepAbove) {
        each(&FrontPanelScreenPort::fft_viiva_off);
        each(&FrontPanelScreenPort::poisto);
        double step = 1.0;
        if (!state_.display.SpectrumMode)
            step = static_cast<double>(panel.PixelsPerSample) /
                   (std::max(panel.ZoomStep, 1) * (panel.LogicAnalyzerMode ? 20.0 : 5.0));
        // Same formula as in AsetaAika, so a change there must be made here too. The start is at
        // least sample 1 and at most kLastViewStartSample, or 4080 for the logic analyser's lanes.
        const int64_t start = std::max<int64_t>(
            roundHalfEven((controls_.position(control::kHorizontalPosition) - 32) * step * 32.0) +
                1024,
            1);
        if (panel.LogicAnalyzerMode) {
            // The lanes scroll; the window stays.
            panel.CapturedViewStart = static_cast<int32_t>(std::min<int64_t>(start, 4080));
            panel.ViewStartSample = 1024;
        } else {
            panel.ViewStartSample =
                static_cast<int32_t>(std::min<int64_t>(start, kLastViewStartSample));
        }
        each(&FrontPanelScreenPort::piirrot);
        each(&FrontPanelScreenPort::fft_viiva_on);
    }
}

void FrontPanel::HFReject1Click() {
    state_.panel.CapturesSinceChange = 0;
    // The handler flips the tick itself, unlike DigiClick, which reads the state that press has
    // stored. If press treated this control as a toggle as well, the two flips would cancel out.
    const bool ticked = !controls_.down(control::kNoiseReject);
    controls_.setDown(control::kNoiseReject, ticked);
    state_.panel.NoiseReject = ticked ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// Logic analyser, holdoff and delay

void FrontPanel::DigiClick() {
    auto& panel = state_.panel;
    const bool ticked = controls_.down(control::kLogicAnalyzer);
    // Runs the present row again, since the logic analyser changes the divisor of the view step
    // from 5 to 20 and fixes the view start. Equivalent-time rows are left out: their click would
    // enter the mode that excludes the logic analyser.
    const auto rerunTimeBase = [this] {
        const TimeBaseRow* row =
            profile_.timeBaseByControl(controls_.downInGroup(panel_group::kTimeDiv));
        if (row && row->kind != TimeBaseKind::EquivalentTime) timeBaseClick(row->id);
    };
    each(&FrontPanelScreenPort::poisto);
    panel.LogicAnalyzerMode = ticked ? 1 : 0;
    if (ticked) panel.DigitalDisplay = 1;
    rerunTimeBase();
    each(&FrontPanelScreenPort::piirrot);
    if (ticked) controls_.setDown(control::kLinearInterpolation);
    // The two modes exclude each other: here the equivalent-time buttons are disabled, and ms730on
    // disables the logic analyser button.
    for (const auto& row : profile_.timeBaseRows)
        if (row.kind == TimeBaseKind::EquivalentTime) controls_.setEnabled(row.control, !ticked);
    if (ticked && panel.AveragingEnabled) services_->averagingOff();
}

void FrontPanel::TabControl1Change() {
    // The Trigger tab: its labels and the profile's trigger buttons.
    static constexpr std::array<std::string_view, 4> kTriggerLabels{
        control::kTriggerPoint, control::kOnOffLabel, control::kSourceLabel, control::kEdgeLabel};
    using K = PanelActionKind;
    std::vector<std::string_view> triggerTab(kTriggerLabels.begin(), kTriggerLabels.end());
    for (const PanelButton& b : profile_.controls)
        if (b.action.kind == K::TriggerOn || b.action.kind == K::TriggerOff ||
            b.action.kind == K::TriggerSource || b.action.kind == K::TriggerEdge)
            triggerTab.push_back(b.name);
    static constexpr std::array<std::string_view, 12> kDelayTab{
        control::kHoldoffLabel, control::kHoldoffCheck, control::kHoldoffEdit,
        control::kHoldoffUnit,  control::kDelayLabel,   control::kDelayCheck,
        control::kDelayEdit,    control::kDelayUnit,    control::kEventsLabel,
        control::kEventsCheck,  control::kEventsEdit,   control::kEventsUnit};
    const bool delayTab = controls_.position(control::kTriggerTabs) == 1;
    for (auto name : triggerTab) controls_.setVisible(name, !delayTab);
    for (auto name : kDelayTab) controls_.setVisible(name, delayTab);
    read_holdoff_delay();
}

void FrontPanel::delayEditKey(int key) {
    if (key == kKeyEnter) read_holdoff_delay();
}

void FrontPanel::read_holdoff_delay() {
    auto& panel = state_.panel;
    const auto time = [this](std::string_view edit, std::string_view box) -> uint32_t {
        double v = delayEditValue(controls_.caption(edit));
        // Limited, shown, then converted: 2.5 us becomes 250 units of 10 ns. Anything below 0.01,
        // negative numbers included, becomes 0. The corrected text is written back even when the
        // box is not ticked, but the value used is then 0.
        if (v > kMaxDelayMicroseconds) v = kMaxDelayMicroseconds;
        if (v < kMinDelayMicroseconds) v = 0.0;
        controls_.setCaption(edit, generalNumber(v));
        return controls_.down(box) ? static_cast<uint32_t>(roundHalfEven(v * 100.0)) : 0u;
    };
    panel.Holdoff10ns = time(control::kHoldoffEdit, control::kHoldoffCheck);
    panel.HorizontalDelay10ns = time(control::kDelayEdit, control::kDelayCheck);

    double events = delayEditValue(controls_.caption(control::kEventsEdit));
    if (events > kMaxDelayEvents) events = kMaxDelayEvents;
    // Less than one event means none. Halves round to even, so 2.5 events become 2, and the cap of
    // 4e9 keeps the count within 32 bits.
    if (events < 1.0) events = 0.0;
    const int64_t count = roundHalfEven(events);
    controls_.setCaption(control::kEventsEdit, std::to_string(count));
    panel.DelayEventCount =
        controls_.down(control::kEventsCheck) ? static_cast<uint32_t>(count) : 0u;

    // Sent once, after all three values are set, so the device does not get a mix of old and new.
    device_.sendControlWords();
}

void FrontPanel::invertAxisClick() {
    state_.display.ScreenDirty = 1;
    each(&FrontPanelScreenPort::putsataanko);
    each(&FrontPanelScreenPort::piirrot);
}

}  // namespace vaskoria

/*
 * Sets up one channel by pressing the front panel's own controls and judging the single captures
 * that follow. start() brings the panel to a known state, then each tick() carries out one phase:
 * range search, first time/div row, time search, trigger capture. The searches keep no copy of the
 * range or time base; they read the codes in ScopeState again after each press, so a press has to
 * take effect before the next decision. Success and failure both leave through finish(), which
 * puts phase_ back to Idle.
 */
#include "engine/core/autoset.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/acquisition.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/control_ids.h"
#include "engine/core/front_panel.h"
#include "engine/core/model_tables.h"
#include "engine/core/scope_state.h"

namespace vaskoria {

namespace {

using T = TimeBaseId;
// The time/div rows autoset steps through, slowest first (100 ms/div down to 2 us/div).
constexpr std::array<TimeBaseId, 15> kTimeSteps{T::T100ms, T::T50ms, T::T20ms, T::T10ms, T::T5ms,
                                                T::T2ms,   T::T1ms,  T::T05ms, T::T02ms, T::T01ms,
                                                T::T50us,  T::T20us, T::T10us, T::T5us,  T::T2us};
// Refinement below 2 us/div: run shorter than the bound selects the row.
constexpr std::array<AutosetRefinement, 4> kRefinement{
    {{40, T::T1us}, {30, T::T05us}, {20, T::T02us}, {10, T::T01us}}};

std::span<const TimeBaseId> timeSteps(const AutosetProfile& p) {
    return p.timeSteps.empty() ? std::span<const TimeBaseId>(kTimeSteps) : p.timeSteps;
}
std::span<const AutosetRefinement> refinement(const AutosetProfile& p) {
    return p.refinement.empty() ? std::span<const AutosetRefinement>(kRefinement) : p.refinement;
}

}  // namespace

bool AcquisitionAutosetCapture::instrumentReady() const {
    return state_.flags.DemoMode ||
           (state_.lifecycle.UsbConfigured && !state_.lifecycle.DeviceMissing);
}

bool AcquisitionAutosetCapture::singleCapture() {
    return acquisition_.SingleClick();
}

std::span<const int32_t> AcquisitionAutosetCapture::samples(int channel) const {
    const auto& frame = buffers_.frame();
    return std::span<const int32_t>(frame).subspan(channel == 1 ? kCh1Offset : kCh2Offset,
                                                   kChannelSamples);
}

void AcquisitionAutosetCapture::stopAcquisition() {
    acquisition_.stopAll();
}

void AcquisitionAutosetCapture::startRun() {
    panel_.controls().setDown(control::kRun, true);
    acquisition_.SpeedButtonRunClick();
}

Autoset::Autoset(ScopeState& state, FrontPanel& panel, AutosetCapturePort& capture,
                 AutosetWindowPort& window)
    : state_(state), panel_(panel), capture_(capture), window_(window) {}

// A sample extends one run and resets the other, and the maxima are taken at each sample, so a run
// still open at the last one counts too. Levels 200, 200, 50, 200 give high 2 and low 1.
Autoset::Runs Autoset::longestRuns(std::span<const int32_t> samples) {
    Runs runs;
    int high = 0;
    int low = 0;
    // A full channel of 4096 samples stops at 4004; a shorter span stops at its own end. An empty
    // one gives -1, so the loop does not run and both runs stay 0.
    const int last = std::min(kLastSample, static_cast<int>(samples.size()) - 1);
    for (int i = kFirstSample; i <= last; ++i) {
        if (samples[static_cast<std::size_t>(i)] >= kMidLevel) {
            ++high;
            low = 0;
        } else {
            ++low;
            high = 0;
        }
        runs.high = std::max(runs.high, high);
        runs.low = std::max(runs.low, low);
    }
    return runs;
}

void Autoset::minMax(int& minimum, int& maximum) const {
    const auto samples = capture_.samples(channel_);
    // Without samples the extremes stay reversed, a negative span that trigger() does not take for
    // a signal.
    minimum = 255;
    maximum = 0;
    const int last = std::min(kLastSample, static_cast<int>(samples.size()) - 1);
    for (int i = kFirstSample; i <= last; ++i) {
        minimum = std::min(minimum, static_cast<int>(samples[static_cast<std::size_t>(i)]));
        maximum = std::max(maximum, static_cast<int>(samples[static_cast<std::size_t>(i)]));
    }
}

bool Autoset::start(int channel) {
    if (running() || (channel != 1 && channel != 2)) return false;
    channel_ = channel;
    state_.panel.AutosetRunning = 1;
    if (!capture_.instrumentReady()) {
        state_.panel.AutosetRunning = 0;
        // True although nothing follows: phase_ is still Idle, so a caller that wants to know
        // whether work remains has to ask running().
        return true;
    }
    prepare();
    phase_ = Phase::Range;
    rounds_ = 0;
    return true;
}

void Autoset::prepare() {
    const bool ch1 = channel_ == 1;
    auto& controls = panel_.controls();
    window_.showBusy(true);
    panel_.run(panel_action::of(PanelActionKind::TriggerOff));  // its button goes down
    if (ch1) {
        panel_.run(panel_action::coupling(1, PanelCoupling::Ac));  // its button goes down
        controls.setDown("SpeedButtonCh1", false);
        panel_.channelOffButtonClick(1);
        panel_.rangeClick(1, 0);  // the widest range, first of the table
    } else {
        panel_.run(panel_action::coupling(2, PanelCoupling::Ac));
        // CH1 is hidden while CH2 is set; its button comes back as it was.
        ch1HiddenBefore_ = controls.down("SpeedButtonCh1");
        // The former state has to be read before this line overwrites it; finish() puts it back
        // after success and after an abort alike.
        controls.setDown("SpeedButtonCh1", true);
        panel_.channelOffButtonClick(1);
        controls.setDown("SpeedButtonCh2", false);
        panel_.channelOffButtonClick(2);
        panel_.rangeClick(2, 0);
    }
    pressTimeRow(panel_.profile().autoset.startRow);
    capture_.stopAcquisition();

    auto& fp = state_.frontPanel;
    fp.Timer6IntervalMs = kSettleMs;
    panel_.waitRelaySettling();
    fp.Timer6IntervalMs = kNormalSettleMs;

    controls.setPosition(ch1 ? "TrackBar1" : "TrackBar2", 0);
    ch1 ? panel_.positionChange(1) : panel_.positionChange(2);
}

// False means that abort() has already run and phase_ is Idle. The caller must return without
// setting phase_, or the ended autoset would go on.
bool Autoset::capture() {
    if (capture_.singleCapture()) return true;
    abort();
    return false;
}

void Autoset::tick() {
    if (!running() || inTick_) return;
    // Turns away a tick() that comes in while a step is still waiting for its capture; otherwise
    // two steps could work on the same phase.
    inTick_ = true;
    switch (phase_) {
        case Phase::Idle:
            break;
        case Phase::Range:
            rangeRound();
            break;
        case Phase::TimeStart:
            pressTimeRow(state_.flags.DemoMode ? panel_.profile().autoset.timeStartDemo
                                               : panel_.profile().autoset.timeStart);
            captures_ = 0;
            phase_ = Phase::Time;
            break;
        case Phase::Time:
            timeStep();
            break;
        case Phase::Trigger:
            trigger();
            break;
    }
    inTick_ = false;
}

// Not to be called from inside a step: the nested tick() returns at once, running() stays true and
// the loop would not end.
void Autoset::runToEnd() {
    while (running()) tick();
}

// Tries a more sensitive range and takes it back if the signal then touches 0 or 255. A signal at
// 90..170 steps up; if the second capture shows 60..195 the range stays and the search ends, 195
// being above 192. At 0..255 the range steps back and the search ends as well, because the last
// test still sees the clipped extremes.
void Autoset::rangeRound() {
    int minimum = 0;
    int maximum = 0;
    if (!capture()) return;
    minMax(minimum, maximum);
    window_.refreshRms();
    if (maximum < 255 && minimum > 0) rangeStep(+1);
    if (!capture()) return;
    minMax(minimum, maximum);
    if (maximum == 255 || minimum == 0) rangeStep(-1);
    // The round limit ends the search for a signal that stays within 64..192 even on the last
    // range, where rangeStep() no longer moves.
    ++rounds_;
    if (maximum > kSpanHigh || minimum < kSpanLow || rounds_ >= kRangeRounds)
        phase_ = Phase::TimeStart;
}

void Autoset::timeStep() {
    if (!capture()) return;
    const Runs runs = countedRuns(longestRuns(capture_.samples(channel_)));
    const auto endSearch = [&] {
        refine(runs);
        phase_ = Phase::Trigger;
    };
    // Tested before any step, so the last capture is judged on the time base it was made with. The
    // limit also stops a lopsided signal whose runs ask for slower and faster in turn.
    if (++captures_ >= kTimeCaptures) return endSearch();
    const int32_t before = state_.panel.TimeDiv10ns;
    // Too long wins over too short: runs of 300 and 30 select a slower row, which puts more
    // periods on the screen and shortens both.
    if (runs.high > kRunMax || runs.low > kRunMax)
        timeStepBy(-1);
    else if (runs.high < kRunMin || runs.low < kRunMin)
        timeStepBy(+1);
    const auto within = [](int run) { return run >= kRunMin && run <= kRunMax; };
    if (within(runs.high) && within(runs.low)) return endSearch();
    // Nothing changed, so the ladder is at its end or the row could not be pressed, and the runs
    // still belong to the time base in force, as refine() needs.
    if (state_.panel.TimeDiv10ns == before) endSearch();
}

void Autoset::refine(const Runs& runs) {
    const AutosetProfile& profile = panel_.profile().autoset;
    const TimeBaseRow* from = panel_.profile().timeBase(profile.refineFrom);
    if (!from || state_.panel.TimeDiv10ns != from->timeDiv10ns) return;
    const int shortest = std::min(runs.high, runs.low);
    // Each bound above the run presses its row and the last press stays in force, so the table has
    // to go from larger to smaller bounds. With the built-in one a shortest run of 15 presses
    // T1us, T05us and T02us and stays on T02us.
    for (const auto& [bound, row] : refinement(profile))
        if (shortest < bound) pressTimeRow(row);
}

void Autoset::trigger() {
    if (!capture()) return;
    int minimum = 0;
    int maximum = 0;
    minMax(minimum, maximum);
    // With a span of 16 or less the level is left alone and the trigger stays off, as prepare()
    // set it; Run starts all the same.
    if (maximum - minimum > kTriggerSpan) {
        // Both sliders run against the signal. For extremes 100 and 180 the middle is 140, which
        // gives 16 - 140 / 16 = 8 here and 255 - 140 = 115 in the other branch. The cap at 15 acts
        // when the middle is below 16, where the formula yields 16.
        if (panel_.profile().autoset.triggerLevel == AutosetTriggerLevel::Nibble) {
            // The level nibble of the signal's middle; the channel back on "AC".
            panel_.controls().setPosition("TrackBar3",
                                          std::min(15, 16 - (minimum + maximum) / 2 / 16));
            panel_.TrackBar3Change();
            panel_.run(panel_action::coupling(channel_, PanelCoupling::Ac));
        } else {
            panel_.controls().setPosition("TrackBar3", 255 - (maximum + minimum) / 2);
            panel_.TrackBar3Change();
            panel_.run(
                panel_action::triggerSource(channel_ == 1 ? kTriggerSourceCh1 : kTriggerSourceCh2));
        }
        panel_.run(panel_action::of(PanelActionKind::TriggerOn));
    }
    finish(/*startRun=*/true);
}

void Autoset::finish(bool startRun) {
    window_.showBusy(false);
    window_.wipeHiddenReadouts();
    if (channel_ == 2) {
        panel_.controls().setDown("SpeedButtonCh1", ch1HiddenBefore_);
        panel_.channelOffButtonClick(1);
    }
    // Idle comes before startRun(), so a tick() arriving from there finds nothing to do, while
    // AutosetRunning stays 1 until Run has been started.
    phase_ = Phase::Idle;
    if (startRun) capture_.startRun();
    state_.panel.AutosetRunning = 0;
}

void Autoset::abort() {
    finish(/*startRun=*/false);
    window_.showMessage(kAutosetNoCapture);
}

void Autoset::rangeStep(int direction) {
    const uint8_t code =
        channel_ == 1 ? state_.panel.Ch1VoltsDivCode : state_.panel.Ch2VoltsDivCode;
    const ModelProfile& model = panel_.profile();
    const auto index = model.rangeIndex(code);
    if (!index) return;
    const int next = *index + direction;
    if (next < 0 || next >= static_cast<int>(model.voltsDivRanges.size())) return;
    panel_.rangeClick(channel_, next);
}

void Autoset::timeStepBy(int direction) {
    // The steps of this model's table.
    const ModelProfile& model = panel_.profile();
    // Rows the model lacks are left out first, so a step goes to the nearest row that exists. If
    // the time base in force is not in the list nothing moves, and timeStep() ends the search.
    std::vector<const TimeBaseRow*> steps;
    for (TimeBaseId id : timeSteps(model.autoset))
        if (const TimeBaseRow* row = model.timeBase(id)) steps.push_back(row);
    const int32_t now = state_.panel.TimeDiv10ns;
    const auto it = std::find_if(steps.begin(), steps.end(),
                                 [now](const TimeBaseRow* row) { return row->timeDiv10ns == now; });
    if (it == steps.end()) return;
    const auto at = it - steps.begin() + direction;
    if (at < 0 || at >= static_cast<std::ptrdiff_t>(steps.size())) return;
    pressTimeRow(steps[static_cast<std::size_t>(at)]->id);
}

Autoset::Runs Autoset::countedRuns(Runs runs) const {
    if (!panel_.profile().autoset.runsPerDrawnPoint) return runs;
    const int32_t now = state_.panel.TimeDiv10ns;
    for (const TimeBaseRow& row : panel_.profile().timeBaseRows) {
        if (row.timeDiv10ns != now || row.timeValue < 1000 || row.sampleStepFactor <= 0) continue;
        // A factor of 2 makes a sample count 5, so a run of 30 becomes 150 and lies within
        // 50..200. Halves round to even in the default mode: a factor of 4 gives 2.5 and counts 2.
        const int per = static_cast<int>(std::nearbyint(10.0 / row.sampleStepFactor));
        return {runs.high * per, runs.low * per};
    }
    return runs;
}

void Autoset::pressTimeRow(TimeBaseId id) {
    const std::string_view control = panel_.profile().timeBaseControl(id);
    if (control.empty()) return;
    panel_.controls().setDown(control);
    panel_.timeBaseClick(id);
}

}  // namespace vaskoria

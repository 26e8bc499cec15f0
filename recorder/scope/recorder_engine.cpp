/*
 * Runs a chart-style recording on an oscilloscope: a start sets the scope's codes and the screen,
 * timed ticks then fetch samples, save them and draw them live, and a stop closes the file and
 * redraws the record. The Run and Single handlers lead to aloitus and lopetus, and tick feeds
 * takeSample between the two. RecStopped, the timer flag and generation_ are shared by these
 * paths, so work that lets events run can tell that its recording has ended. Setting changes go
 * into the shared scope state first and from there to the device. In demo mode, tables rebuilt
 * after such changes replace the device's samples.
 */
#include "recorder/scope/recorder_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <numbers>

#include "display/core/colour_sets.h"
#include "display/core/ground_level.h"
#include "engine/core/command_stream.h"
#include "engine/core/control_ids.h"
#include "engine/core/front_panel.h"
#include "engine/core/scope_device.h"
#include "engine/core/scope_state.h"
#include "platform/core/event_pump.h"
#include "platform/core/numeric.h"
#include "recorder/core/recorder_file_output.h"

namespace vaskoria::recorder {

namespace {

constexpr uint8_t kTriggerFreeRun = 64;
constexpr uint8_t kPlainTimeBaseCode = 32;
constexpr const char* kCaption = "Transient Recorder";
constexpr const char* kSavingTo = "SAVING DATA TO FILE: ";
constexpr const char* kAutosaveOn = "AUTOSAVE ON";
constexpr const char* kLiveTimeDivText = "1s";  // 1 s/div and faster record at 10 ms per sample
// Tested in both aloitus and lopetus: at this value the time caption gives way to kLiveTimeDivText
// during the recording and comes back at the stop, so the two tests must stay alike.
constexpr int32_t kFastTimeValue = 500;
constexpr uint16_t kDemoBytes = 2 * kDemoPeriod;  // DemoIndex, a byte offset, wraps at 600

// Does not return, which is what lets screen() and window() dereference their pointer right after
// the check.
[[noreturn]] void portNotConnected(const char* port, const char* operation) {
    std::fprintf(stderr, "Recorder core: %s needs the %s port, which nobody connected.\n",
                 operation, port);
    std::fflush(stderr);
    std::abort();
}

// Gives the date, a tab and the time, 19 characters in total. strftime returns 0 when a text does
// not fit, so a longer format would yield an empty string, not a cut one.
std::string localStamp() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[64];
    const std::size_t n = std::strftime(text, sizeof text, "%d.%m.%Y\t%H:%M:%S", &tm);
    return std::string(text, n);
}

// "/data/run.txt" gives "run.txt"; a path without a slash comes back whole, and one that ends in a
// slash gives an empty string.
std::string fileNameOnly(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Saturates instead of wrapping, so a demo curve pushed past the edge lies flat there: 382 becomes
// 255 and -75 becomes 0. LueDemo relies on this range when it narrows table entries to a byte.
uint8_t clampDemo(int32_t value) {
    if (value < 1) return 0;
    if (value > 255) return 255;
    return static_cast<uint8_t>(value);
}

}  // namespace

RecorderEngine::RecorderEngine(RecorderState& state, ScopeState& scope, ScopeDevice& device,
                               FrontPanel& panel, RecorderSampleSource& samples, EventPump& pump,
                               RecorderClocks clocks, const RecorderModel& model)
    : state_(state),
      scope_(scope),
      device_(device),
      panel_(panel),
      samples_(samples),
      pump_(pump),
      clocks_(std::move(clocks)),
      model_(model) {
    // setTimer calls this clock without a check, so it needs a default here; the stamp clock may
    // stay empty because stamp() has its own fallback.
    if (!clocks_.now) clocks_.now = [] { return RecorderClock::now(); };
}

RecorderEngine::~RecorderEngine() = default;

// The comparison keeps an old screen that disconnects late from cutting off the one that has
// replaced it.
void RecorderEngine::disconnectScreen(const RecorderScreenPort* screen) {
    if (screen_ == screen) screen_ = nullptr;
}

void RecorderEngine::disconnectWindow(const RecorderWindowPort* window) {
    if (window_ == window) window_ = nullptr;
}

// Aborts when no screen is connected. aloitus fetches both ports before it changes anything, so a
// missing one cannot leave a half-started recording.
RecorderScreenPort& RecorderEngine::screen(const char* operation) {
    if (!screen_) portNotConnected("RecorderScreenPort", operation);
    return *screen_;
}

RecorderWindowPort& RecorderEngine::window(const char* operation) {
    if (!window_) portNotConnected("RecorderWindowPort", operation);
    return *window_;
}

std::string RecorderEngine::stamp() const {
    return clocks_.stamp ? clocks_.stamp() : localStamp();
}

// ---------------------------------------------------------------------------------------
// Window life

void RecorderEngine::FormCreate() {
    const auto& cal = scope_.calibration;
    // The same sum that positionChange maintains: calibration offset plus position offset, without
    // the range and time base parts. groundLevel reads it outside demo mode.
    state_.RecCh1OffsetSum = cal.offs_1 + scope_.channels.Ch1PositionOffset;
    state_.RecCh2OffsetSum = cal.offs_2 + scope_.channels.Ch2PositionOffset;
    state_.StatusText = kStatusReady;
    state_.StatusRecording = 0;
    state_.controls.PagerPreviousEnabled = 0;
    state_.controls.PagerNextEnabled = 0;
    state_.OverlayActive = 0;
    scope_.panel.TimeBaseCode = 0;
    const auto& start = model_.ranges[static_cast<std::size_t>(model_.defaultRangeRow)];
    scope_.panel.Ch1VoltsDivCode = start.voltsDivCode;
    scope_.panel.Ch2VoltsDivCode = start.voltsDivCode;
    if (model_.channels() < 2) {
        // A one-channel recorder has no CH2 controls: CH2 is never on.
        state_.RecCh2On = 0;
        state_.controls.ChannelOn[1] = 0;
    }
    scope_.recorder.RecScreenDirty = 1;
    screen("FormCreate").putsataanko();
}

// Stops before it answers. lopetus sets RecStopped, so the window may close unless a new start has
// cleared the flag by the time the stop returns.
bool RecorderEngine::FormCloseQuery() {
    lopetus();
    return state_.RecStopped != 0;
}

// ---------------------------------------------------------------------------------------
// Run and Single

void RecorderEngine::stopScopeAcquisition() {
    auto& controls = panel_.controls();
    controls.setDown(control::kRun, false);
    controls.setDown(control::kSingle, false);
    scope_.panel.requestStop();
}

// A press during a recording returns before aloitus, which would reset the sample index and the
// row count under the running one. The shifts are cleared ahead of that test, so even an ignored
// press resets them.
void RecorderEngine::SpeedButtonRunClick(bool down) {
    state_.RecCh1Shift = 0;
    state_.RecCh2Shift = 0;
    if (down) {
        if (!state_.RecStopped) return;  // a recording runs already
        state_.controls.RunDown = 1;
        stopScopeAcquisition();
        aloitus();
    } else {
        state_.controls.RunDown = 0;
        lopetus();
        // From here on a slider move also shifts the stopped record, because positionChange tests
        // this bit together with RecStopped.
        scope_.lifecycle.DisplayStateBits |= kRecordShownBit;
    }
}

void RecorderEngine::SpeedButtonSingleClick(bool down) {
    state_.RecCh1Shift = 0;
    state_.RecCh2Shift = 0;
    if (down) {
        if (!state_.RecStopped) return;
        state_.controls.SingleDown = 1;
        stopScopeAcquisition();
        // Set before the start, since takeSample reads it to end the recording at a full sweep.
        // lopetus clears it, so a later Run is not cut short.
        state_.SingleMode = 1;
        aloitus();
    } else {
        state_.controls.SingleDown = 0;
        lopetus();
        scope_.lifecycle.DisplayStateBits |= kRecordShownBit;
    }
}

// A new schedule begins only on the change from off to on. Enabling a timer that already runs
// keeps scheduleStart_ and samplesTaken_, so samples still owed are not lost.
void RecorderEngine::setTimer(bool enabled) {
    if (enabled && !state_.timer.Enabled) {
        scheduleStart_ = clocks_.now();
        samplesTaken_ = 0;
    }
    state_.timer.Enabled = enabled ? 1 : 0;
}

void RecorderEngine::lockWindow(bool locked) {
    state_.controls.Locked = locked ? 1 : 0;
    state_.StatusRecording = locked ? 1 : 0;
    state_.StatusText = locked ? kStatusRecording : kStatusStopped;
}

void RecorderEngine::aloitus() {
    auto& screen = this->screen("aloitus");
    auto& window = this->window("aloitus");
    // Outdates a tick loop or sample fetch left from an earlier recording; RecStopped alone could
    // not show it, as it reads 0 again from here.
    ++generation_;
    // Cleared before applyRecorderPositions, because positionChange treats a slider as a move of
    // the stopped record while RecStopped is set and could then add to the shifts.
    state_.RecStopped = 0;
    scope_.recorder.RecScreenDirty = 1;
    screen.putsataanko();
    if (model_.recording.demoTextAtStart)
        screen.writeText(RecText::Demo, "DEMO", scope_.flags.DemoMode == 0);

    applyRecorderPositions();

    scope_.frontPanel.Ch1TimeBaseOffset = scope_.calibration.f10us_offs1;
    scope_.frontPanel.Ch2TimeBaseOffset = scope_.calibration.f10us_offs2;
    scope_.panel.TriggerOffCode = kTriggerFreeRun;
    scope_.panel.TimeBaseCode = kPlainTimeBaseCode;
    if (!scope_.flags.DemoMode) samples_.prepare();
    // Channel 0 leaves both channel labels alone; the call serves to send the codes and offsets
    // set just above.
    asetus("", 0);

    state_.DemoIndex = 0;
    // These copies hold the texts as they are at the start. The autosave header takes them, so it
    // describes the recording even if the live texts change later.
    state_.RecordedTimeDivText = state_.RecTimeDivText;
    state_.RecordedCh1Text = state_.RecCh1Text;
    state_.RecordedCh2Text = state_.RecCh2Text;
    state_.StartStamp = stamp();
    state_.RowCount = 0;

    lockWindow(true);
    window.stateChanged();
    // Waiting events run here, so a click can reach lopetus. RecStopped is then set again, and the
    // start has to end before it starts the sample source and the timer.
    pump_.processPending();
    if (state_.RecStopped) return;  // stopped while the window caught up

    state_.RecStopped = 0;
    state_.LiveCh1Points.count = 0;
    state_.LiveCh2Points.count = 0;
    state_.SampleIndex = 0;
    state_.LiveColumn = 0;

    // Switched after the first asetus has sent the plain code, so a model with this flag is sent
    // both codes, one after the other.
    if (model_.recording.recorderModeCode) {
        scope_.panel.TimeBaseCode = kRecorderTimeBaseCode;
        asetus("", 0);
    }

    if (state_.RecTimeValue == kFastTimeValue) {
        screen.writeText(RecText::TimeDiv, state_.RecTimeDivText, true);
        screen.writeText(RecText::TimeDiv, kLiveTimeDivText, false);
    }
    screen.poisto();
    if (state_.RecNoteShown) screen.note();
    screen.paintbox_1();
    state_.OverlayActive = 1;

    // A loaded file passes through the same start but takes no samples: neither the source nor the
    // timer is switched on.
    if (state_.LoadingFile) {
        state_.Caption = std::string(kCaption) + " - " + fileNameOnly(state_.DataFileName);
    } else {
        state_.Caption = kCaption;
        state_.controls.PagerPreviousEnabled = 0;
        state_.controls.PagerNextEnabled = 0;
        state_.RecNextRow = model_.pageSamples();
        screen.kursoriaika();
        if (!scope_.flags.DemoMode) samples_.start();
        setTimer(true);
    }

    // A missing file or a failed begin turns AutoSaveOn off and reports it, and the recording goes
    // on without a file. The null test comes first because setAutosave accepts null.
    if (state_.AutoSaveOn) {
        if (autosave_ && autosave_->active() &&
            autosave_->begin({state_.StartStamp,
                              {},
                              state_.RecordedTimeDivText,
                              {state_.RecordedCh1Text, state_.RecordedCh2Text, {}, {}}})) {
            // The file the rows really go to until the stop.
            savingTo_ = kSavingTo + autosave_->partPath().string();
            screen.writeText(RecText::SavingTo, savingTo_, false);
        } else {
            state_.AutoSaveOn = 0;
            window.showAutosaveError(autosave_ ? autosave_->message() : std::string());
        }
    }
    window.stateChanged();
}

// Stores a plain pointer, so the file object must stay alive until it is replaced or set to null
// here. lopetus clears AutoSaveOn, so a further recording is not saved until the flag is set
// again. A null file leaves DataFileName as it was.
void RecorderEngine::setAutosave(AutosaveFile* file) {
    autosave_ = file;
    state_.AutoSaveOn = file && file->active() ? 1 : 0;
    if (file) state_.DataFileName = file->chosenPath().string();
}

// ---------------------------------------------------------------------------------------
// The sample tick

void RecorderEngine::tick(RecorderClock::time_point now) {
    // ticking_ turns away a tick that arrives while a sample is still being fetched; a nested one
    // would store a second sample at the same index.
    if (ticking_ || !state_.timer.Enabled || state_.RecStopped) return;
    ticking_ = true;
    const auto interval = std::chrono::milliseconds(std::max(1, state_.timer.IntervalMs));
    const auto elapsed = now - scheduleStart_;
    // Samples due are counted from the start of the schedule, not from the last tick, so late
    // ticks do not slow the recording. With a 10 ms interval and 35 ms elapsed, 3 are due; if 1
    // was taken, the loop takes 2. A time before the start counts as 0, and a backlog beyond
    // kMaxSamplesPerTick stays due for the next tick.
    const int64_t due = elapsed < RecorderClock::duration::zero() ? 0 : elapsed / interval;
    const uint64_t generation = generation_;
    for (int taken = 0; taken < kMaxSamplesPerTick && samplesTaken_ < due; ++taken) {
        // Checked before each sample, because takeSample can end the recording and a new one
        // started meanwhile has a schedule of its own.
        if (generation != generation_ || state_.RecStopped || !state_.timer.Enabled) break;
        takeSample();
    }
    ticking_ = false;
}

// DemoIndex counts bytes over two-byte entries, hence the halving and the doubled step. With
// DemoStep 1, index 598 reads position 299 and moves to 600, which the next call wraps to 0. The
// CH2 curve lies one period behind the CH1 curve.
void RecorderEngine::LueDemo() {
    while (state_.DemoIndex >= kDemoBytes) state_.DemoIndex -= kDemoBytes;
    const int position = state_.DemoIndex / 2;
    const uint16_t i = state_.SampleIndex;
    state_.RecCh1Samples[i] = static_cast<uint8_t>(state_.DemoTables[position] & 0xFF);
    state_.RecCh2Samples[i] =
        static_cast<uint8_t>(state_.DemoTables[kDemoPeriod + position] & 0xFF);
    state_.DemoIndex = static_cast<uint16_t>(state_.DemoIndex + 2 * state_.DemoStep);
}

// Works in a fixed order: store at SampleIndex, save the row, wrap if the sweep is full, draw,
// then advance. The steps in between all read SampleIndex, so it must not move before they are
// done, except in the wrap.
void RecorderEngine::takeSample() {
    auto& screen = this->screen("FastTimer1Timer");
    if (scope_.flags.DemoMode) {
        LueDemo();
    } else {
        const uint64_t generation = generation_;
        RowEntries entries{state_.RecCh1Samples[state_.SampleIndex],
                           state_.RecCh2Samples[state_.SampleIndex], kNoSample, kNoSample};
        // The callback lets a waiting take give up once this recording is stopped or replaced. On
        // Abandoned nothing is stored or counted, since the arrays may already serve another
        // recording.
        const auto outcome = samples_.take(
            entries, [&] { return generation != generation_ || state_.RecStopped != 0; });
        if (outcome == RecorderSampleSource::Outcome::Abandoned) return;  // stopped meanwhile
        if (outcome == RecorderSampleSource::Outcome::Taken) {
            state_.RecCh1Samples[state_.SampleIndex] = entries[0];
            state_.RecCh2Samples[state_.SampleIndex] = entries[1];
        } else {
            // Nothing came: no row and no sample; the record keeps what was taken and the
            // stop marks the rest empty.
            setTimer(false);
            scope_.recorder.RecScreenDirty = 1;
            state_.SingleMode = 1;
            window("FastTimer1Timer").showWarning(kNoDataWarning);
            lopetus();
            return;
        }
    }
    ++samplesTaken_;

    writeAutosaveRow();

    const int full = model_.sweepFull();
    // The last sample of a full sweep also becomes entry 0 of the next, which joins the two.
    // liveDraw finds no new column at index 0, and the increment below leads to 1, where the next
    // sample sets fresh starting points.
    if (state_.SampleIndex == full) {
        state_.RecCh2Samples[0] = state_.RecCh2Samples[static_cast<std::size_t>(full)];
        state_.RecCh1Samples[0] = state_.RecCh1Samples[static_cast<std::size_t>(full)];
        screen.paintbox_1();
        state_.SampleIndex = 0;
        state_.LiveColumn = 0;
        state_.LiveCh1Points.count = 0;
        state_.LiveCh2Points.count = 0;
        if (model_.recording.wrapSendsSettings) {
            scope_.panel.TimeBaseCode = kPlainTimeBaseCode;
            asetus("", 0);
        }
    }
    liveDraw();
    ++state_.SampleIndex;

    // Tested after the increment, so a Single ends with entries 0 to full - 1 filled and does not
    // reach the wrap above.
    if (state_.SingleMode && state_.SampleIndex == full) lopetus();
}

// Must run while SampleIndex still points at the new sample. RowCount advances after a successful
// write, so the row numbers passed to the file have no gaps.
void RecorderEngine::writeAutosaveRow() {
    if (!state_.AutoSaveOn) return;
    const uint16_t i = state_.SampleIndex;
    if (!autosave_ || !autosave_->writeRow(state_.RowCount, {state_.RecCh1Samples[i],
                                                             state_.RecCh2Samples[i], 0, 0})) {
        // The file is closed under its ".part" name with the rows it has; recording goes on.
        state_.AutoSaveOn = 0;
        window("FastTimer1Timer").showAutosaveError(autosave_ ? autosave_->message() : "");
        return;
    }
    ++state_.RowCount;
}

void RecorderEngine::liveDraw() {
    auto& screen = this->screen("FastTimer1Timer");
    const uint16_t i = state_.SampleIndex;
    const int left = model_.screen.originX;
    const int top = model_.screen.originY;
    // Entry 1 sets the starting point and draws nothing, as a segment needs two points. LiveX
    // serves both channels and so moves on after both segments are drawn.
    if (i == 1) {
        state_.LiveX = static_cast<uint16_t>(left + 1);
        state_.LiveCh2Y = static_cast<uint16_t>(top + state_.RecCh2Samples[1]);
        state_.LiveCh1Y = static_cast<uint16_t>(top + state_.RecCh1Samples[1]);
        return;
    }
    // A segment is drawn when the rounded column grows; samples in between stay in the record but
    // are not drawn live. Column 5 lies at left + 10.
    const auto column = static_cast<int>(roundHalfEven(i / kLiveSamplesPerColumn));
    if (column <= state_.LiveColumn) return;
    const int x = left + 2 * column;
    const auto segment = [&](int channel, uint16_t& previousY, LivePoints& points, uint8_t entry) {
        const LivePoint from{state_.LiveX, previousY};
        const LivePoint to{x, top + entry};
        screen.liveSegment(channel, from, to);
        // Once the array is full, segments are still drawn but their starting points are no longer
        // kept.
        if (points.count < points.points.size()) points.points[points.count++] = from;
        previousY = static_cast<uint16_t>(to.y);
    };
    if (state_.RecCh2On) segment(2, state_.LiveCh2Y, state_.LiveCh2Points, state_.RecCh2Samples[i]);
    if (state_.RecCh1On) segment(1, state_.LiveCh1Y, state_.LiveCh1Points, state_.RecCh1Samples[i]);
    state_.LiveX = static_cast<uint16_t>(x);
    state_.LiveColumn = static_cast<uint16_t>(column);
}

// ---------------------------------------------------------------------------------------
// Stop

void RecorderEngine::lopetus() {
    auto& screen = this->screen("lopetus");
    // Outdates a fetch or tick loop that is still on the call stack, as when the stop comes from
    // an event handled during samples_.take.
    ++generation_;
    setTimer(false);
    state_.StopStamp = stamp();

    // AutoSaveOn is cleared at the end of this block, so a second stop does not finish the same
    // file again. An empty annotation is passed when no note is shown.
    if (state_.AutoSaveOn) {
        const Annotation none;
        if (autosave_ &&
            !autosave_->finish(state_.StopStamp, state_.RecNoteShown ? state_.Note : none))
            window("lopetus").showAutosaveError(autosave_->message());
        screen.writeText(RecText::AutosaveOn, kAutosaveOn, true);
        screen.writeText(RecText::SavingTo, savingTo_, true);
        screen.tekstit();
        state_.AutoSaveOn = 0;
    }

    // SampleIndex is the next free entry. At 120, TraceEnd becomes 119 and entries 120 to
    // scratchEnd are marked empty, which wipes what a longer sweep left there. At 0 or 1 there is
    // no segment to show, and the old end and entries stay.
    if (state_.SampleIndex > 1) {
        state_.TraceEnd = state_.SampleIndex - 1;
        const int scratchEnd = model_.scratchEnd();
        if (state_.SampleIndex <= scratchEnd) {
            std::fill(state_.RecCh2Samples.begin() + state_.SampleIndex,
                      state_.RecCh2Samples.begin() + scratchEnd + 1, kNoSample);
            std::fill(state_.RecCh1Samples.begin() + state_.SampleIndex,
                      state_.RecCh1Samples.begin() + scratchEnd + 1, kNoSample);
        }
    }

    screen.paintbox_0();
    state_.OverlayActive = 0;
    // AsetaAika later scales the record against RecordedTimeValue, so it must hold the time base
    // the samples were taken at. While Paging is set, both values are left alone.
    if (!state_.Paging) {
        state_.RecXScale = state_.RecBaseXScale;
        state_.RecordedTimeValue = state_.RecTimeValue;
    }
    screen.piirrot();

    state_.controls.RunDown = 0;
    state_.controls.SingleDown = 0;
    lockWindow(false);
    state_.SingleMode = 0;
    state_.RecStopped = 1;
    // ScrollBar2 to 0 and its handler.
    state_.controls.ScrollBar = 0;
    screen.putsataanko();
    // The trace drawn above has to be taken off with the offset it was drawn with, so poisto runs
    // before ScrollOffset changes and piirrot after it.
    screen.poisto();
    state_.ScrollOffset = 0;
    screen.piirrot();
    screen.kursoriaika();

    if (state_.RecTimeValue == kFastTimeValue) {
        screen.writeText(RecText::TimeDiv, kLiveTimeDivText, true);
        screen.writeText(RecText::TimeDiv, state_.RecTimeDivText, false);
    }
    window("lopetus").stateChanged();
}

// ---------------------------------------------------------------------------------------
// Demo tables

void RecorderEngine::tee_demo_taulut() {
    // Builds the raw curves in entries 600 to 1199; tee_demo scales them into 0 to 599, the part
    // LueDemo reads. The button presses come first because they set the range codes that choose
    // the divisors. Scaling they trigger in demo mode is overwritten by the final tee_demo.
    scope_.panel.TimeBaseCode = kPlainTimeBaseCode;
    rangeButtonClick(1, model_.demoRangeRow);
    rangeButtonClick(2, model_.demoRangeRow);
    timeButtonClick(kDefaultTimeRow);
    scope_.recorder.RecScreenDirty = 1;
    screen("tee_demo_taulut").putsataanko();

    auto& t = state_.DemoTables;
    int32_t triangle = 0;
    for (int i = 0; i < kDemoPeriod; ++i) {
        const double phase = 2.0 * std::numbers::pi * i / kDemoPeriod;
        // The curve falls by 50 a step while the sine is not negative, then climbs: i = 0 gives
        // -50, i = 149 gives -7500, and the second half brings it back near 0. It is a running
        // sum, so i must go in order.
        triangle += 3000.0 * std::sin(phase) >= 0 ? -50 : 50;
        t[900 + i] = static_cast<int16_t>(triangle);
        // The three amplitudes add up to 5500 at the most, so the result fits int16_t. At i = 0
        // just the second term counts, which gives 1500.
        const double mixed = 3000.0 * std::sin(phase) +
                             1500.0 * std::sin(2 * phase + std::numbers::pi / 2) +
                             1000.0 * std::sin(3 * phase + std::numbers::pi);
        t[600 + i] = static_cast<int16_t>(roundHalfEven(mixed));
    }
    tee_demo();
}

// Scales from the raw curves and leaves them untouched, so repeated range or slider changes do not
// add up rounding or clipping.
void RecorderEngine::tee_demo() {
    if (scope_.flags.DemoMode) screen("tee_demo").writeText(RecText::Demo, "DEMO", false);
    auto& t = state_.DemoTables;
    const int32_t d1 = model_.demoDivisorOf(scope_.panel.Ch1VoltsDivCode);
    const int32_t d2 = model_.demoDivisorOf(scope_.panel.Ch2VoltsDivCode);
    // Slider 0 puts the curve's zero at 128, and one slider step moves it by 2. With a divisor of
    // 100, a raw -7500 becomes -75 + 128 = 53. The division is an integer one, so a divisor must
    // not be 0.
    const int32_t level1 = 2 * state_.controls.Slider[0] + 128;
    const int32_t level2 = 2 * state_.controls.Slider[1] + 128;
    for (int i = 0; i < kDemoPeriod; ++i) {
        t[i] = clampDemo(t[900 + i] / d1 + level1);
        t[kDemoPeriod + i] = clampDemo(t[600 + i] / d2 + level2);
    }
}

// ---------------------------------------------------------------------------------------
// Time base

void RecorderEngine::timeButtonClick(int row) {
    if (row < 0 || row >= static_cast<int>(kTimeRows.size())) return;
    // tick divides the whole elapsed time by IntervalMs, so a new interval in mid-recording would
    // change how many samples count as due.
    if (!state_.RecStopped) return;  // the group is locked while recording
    const TimeRow& r = kTimeRows[row];
    state_.controls.TimeRow = row;
    const bool fastest = row + 1 == static_cast<int>(kTimeRows.size());
    if (!(fastest && model_.recording.fastestKeepsSampleRate))
        state_.RecSampleRateText = r.sampleRateText;
    state_.RecTimeValue = r.timeValue;
    state_.timer.IntervalMs = r.intervalMs;
    state_.timer.ResolutionMs = r.resolutionMs;
    state_.RecBaseXScale = r.baseXScale;
    AsetaAika(r.caption);
}

// Takes the old trace and texts off with the values they were drawn with, then changes the values
// and draws again. ShownSampleRateText remembers what is on the screen, because RecSampleRateText
// already holds the new text when timeButtonClick calls this.
void RecorderEngine::AsetaAika(std::string_view text) {
    auto& screen = this->screen("AsetaAika");
    screen.putsataanko();
    screen.poisto();

    screen.writeText(RecText::SampleRate, state_.ShownSampleRateText, true);
    if (state_.SampleRateShown)
        screen.writeText(RecText::SampleRate, state_.RecSampleRateText, false);
    state_.ShownSampleRateText = state_.RecSampleRateText;

    // Stretches a record taken at another time base: recorded at 500 and shown at 1000 with a base
    // scale of 1.0, it gets 2.0. The cast prevents integer division, and with nothing recorded yet
    // the base scale is used alone.
    state_.RecXScale = state_.RecordedTimeValue > 0
                           ? static_cast<double>(state_.RecTimeValue) / state_.RecordedTimeValue *
                                 state_.RecBaseXScale
                           : state_.RecBaseXScale;

    screen.writeText(RecText::TimeDiv, state_.RecTimeDivText, true);
    screen.writeText(RecText::TimeDiv, text, false);
    state_.RecTimeDivText = std::string(text);

    screen.kursoriaika();
    screen.piirrot();

    if (scope_.flags.DemoMode) {
        // Adding 0.5 before the cut to an integer rounds the quotient: 500 gives 1 and 1000 gives
        // 2. A result of 0 from demoStepFor keeps the previous step; storing it would hold LueDemo
        // on one entry.
        const auto k = static_cast<int32_t>(state_.RecTimeValue / 500.0 + 0.5);
        if (const int32_t step = demoStepFor(k)) state_.DemoStep = step;
        tee_demo();
    }
}

// ---------------------------------------------------------------------------------------
// Channels

std::string RecorderEngine::rangeLabel(int channel, int row) const {
    if (row < 0 || row >= static_cast<int>(model_.ranges.size())) return {};
    const RangeRow& r = model_.ranges[static_cast<std::size_t>(row)];
    const bool x10 = model_.probes && (channel == 1 ? scope_.channels.Ch1ProbeX10
                                                    : scope_.channels.Ch2ProbeX10) != 0;
    return std::string(x10 ? r.x10Label : r.caption);
}

void RecorderEngine::rangeButtonClick(int channel, int row) {
    if ((channel != 1 && channel != 2) || row < 0 || row >= static_cast<int>(model_.ranges.size()))
        return;
    const RangeRow& r = model_.ranges[static_cast<std::size_t>(row)];
    const auto& cal = scope_.calibration;
    const bool ch1 = channel == 1;
    state_.controls.RangeRow[channel - 1] = row;
    // Starts at 0 so that a row without one of these sources clears the offset left by the
    // previous range. Code and offset must both be in place before asetus sends the settings.
    int32_t offset = 0;
    if (r.offset == RangeOffsetSource::V5) offset = ch1 ? cal.v5_offs1 : cal.v5_offs2;
    if (r.offset == RangeOffsetSource::V15mV) offset = ch1 ? cal.v15mv_offs1 : cal.v15mv_offs2;
    if (r.offset == RangeOffsetSource::V5mV) offset = ch1 ? cal.v5mv_offs1 : cal.v5mv_offs2;
    (ch1 ? scope_.panel.Ch1VoltsDivCode : scope_.panel.Ch2VoltsDivCode) = r.voltsDivCode;
    (ch1 ? scope_.frontPanel.Ch1RangeOffset : scope_.frontPanel.Ch2RangeOffset) = offset;
    asetus(rangeLabel(channel, row), channel);
    screen("rangeButtonClick").kursorivoltit();
}

// Ground leaves the AC flag as it was, so a channel grounded while on AC keeps the "~" that asetus
// appends.
void RecorderEngine::couplingClick(int channel, RecCoupling coupling) {
    if (channel != 1 && channel != 2) return;
    auto& p = scope_.panel;
    uint8_t& ac = channel == 1 ? p.Ch1AcCoupling : p.Ch2AcCoupling;
    uint8_t& notGnd = channel == 1 ? p.Ch1NotGnd : p.Ch2NotGnd;
    state_.controls.Coupling[channel - 1] = coupling;
    switch (coupling) {
        case RecCoupling::Ac:
            ac = 1;
            notGnd = 1;
            break;
        case RecCoupling::Dc:
            ac = 0;
            notGnd = 1;
            break;
        case RecCoupling::Gnd:
            notGnd = 0;
            break;
    }
    device_.sendControlWords();
    // The copy is needed: asetus assigns to this same label and then reads its view argument
    // again, which would otherwise point into replaced text.
    asetus(std::string(channel == 1 ? state_.RecCh1Label : state_.RecCh2Label), channel);
}

// Channel 1 or 2 gets a new label before the settings go out; 0 skips the label part. On AC a
// label "1V" is shown as "1V~". The text is stored even while the channel is off, so it is up to
// date when a recording copies it.
void RecorderEngine::asetus(std::string_view label, int channel) {
    auto& screen = this->screen("asetus");
    screen.putsataanko();
    if (channel == 1 || channel == 2) {
        const bool ch1 = channel == 1;
        std::string& text = ch1 ? state_.RecCh1Text : state_.RecCh2Text;
        const RecText slot = ch1 ? RecText::Ch1 : RecText::Ch2;
        screen.writeText(slot, text, true);
        (ch1 ? state_.RecCh1Label : state_.RecCh2Label) = std::string(label);
        std::string shown(label);
        if ((ch1 ? scope_.panel.Ch1AcCoupling : scope_.panel.Ch2AcCoupling) == 1) shown += "~";
        if (ch1 ? state_.RecCh1On : state_.RecCh2On) screen.writeText(slot, shown, false);
        text = shown;
    }
    device_.sendSettings();
    if (scope_.flags.DemoMode) tee_demo();
}

// Demo curves follow the slider, so their level comes from the position alone. Otherwise the
// channel's own calibration is tried, then the fallback, then 127, so there is a level even when
// both give none.
int32_t RecorderEngine::groundLevel(int channel) const {
    const bool ch1 = channel == 1;
    if (scope_.flags.DemoMode)
        return demoGroundLevel(ch1 ? state_.RecCh1Position : state_.RecCh2Position);
    const int32_t sum = ch1 ? state_.RecCh1OffsetSum : state_.RecCh2OffsetSum;
    const PositionCalibration calibration = ch1 ? ch1PositionCalibration(scope_.calibration)
                                                : ch2PositionCalibration(scope_.calibration);
    if (const auto level = groundLevelFor(calibration, sum)) return *level;
    return groundLevelFor(kFallbackPositionCalibration, sum).value_or(127);
}

void RecorderEngine::positionChange(int channel, int position) {
    if (channel != 1 && channel != 2) return;
    auto& screen = this->screen("positionChange");
    position = std::clamp(position, -128, 127);
    const bool ch1 = channel == 1;
    state_.controls.Slider[channel - 1] = position;
    int32_t& recPosition = ch1 ? state_.RecCh1Position : state_.RecCh2Position;

    if (state_.RecStopped && (scope_.lifecycle.DisplayStateBits & kRecordShownBit)) {
        // The shift adds old minus new position, so a move from 10 to 15 adds -5. It changes
        // between poisto and piirrot, so the trace is removed where it was and drawn where it
        // belongs now.
        screen.poisto();
        (ch1 ? state_.RecCh1Shift : state_.RecCh2Shift) += recPosition - position;
        screen.piirrot();
    }
    if (scope_.recorder.RecScreenDirty) {
        screen.putsataanko();
        screen.piirrot();
    }

    // The oscilloscope's slider follows; its handler finds the recorder's slider in place.
    inPositionChange_ = true;
    // The move can come back through scopePositionMoved; the flag makes that call return instead
    // of starting a second change inside this one.
    panel_.move(ch1 ? control::kCh1Position : control::kCh2Position, position);
    inPositionChange_ = false;

    screen.groundMarker(channel);  // erased at the old level
    recPosition = position;
    int32_t& offset = ch1 ? scope_.channels.Ch1PositionOffset : scope_.channels.Ch2PositionOffset;
    const auto& cal = scope_.calibration;
    const auto& fp = scope_.frontPanel;
    const int32_t base = ch1 ? cal.offs_1 : cal.offs_2;
    offset = position;
    // The offset is trimmed until the sum lies within 0 to 255. If the other parts leave 200,
    // position 100 makes 300 and the offset drops to 55; if they leave 44, position -100 makes -56
    // and it rises to -44. The slider and recPosition keep the requested position.
    const int32_t sum = ((base + (ch1 ? fp.Ch1RangeOffset : fp.Ch2RangeOffset) +
                          (ch1 ? fp.Ch1TimeBaseOffset : fp.Ch2TimeBaseOffset)) %
                         256) +
                        offset;
    if (sum > 255) offset -= sum - 255;
    if (sum < 0) offset -= sum;
    (ch1 ? state_.RecCh1OffsetSum : state_.RecCh2OffsetSum) = base + offset;

    device_.sendSettings();
    if (scope_.flags.DemoMode) tee_demo();

    (ch1 ? state_.RecCh1Ground : state_.RecCh2Ground) = groundLevel(channel);
    // Drawn again at the new level, which groundLevel could work out once the position and the
    // offset sum had both been updated.
    screen.groundMarker(channel);
    screen.kursorivoltit();
}

// A number other than 1 is taken as channel 2, so callers have to check the channel first, as
// channelOnClick does.
void RecorderEngine::ch_dso(int channel, bool on) {
    auto& screen = this->screen("ch_dso");
    screen.putsataanko();
    (channel == 1 ? state_.RecCh1On : state_.RecCh2On) = on ? 1 : 0;
    screen.channelShown(channel);
    screen.kursorivoltit();
}

void RecorderEngine::channelOnClick(int channel, bool on) {
    if (channel != 1 && channel != 2) return;
    auto& screen = this->screen("channelOnClick");
    // Called before and after the switch changes, so the markers are handled once with the old
    // channel state and once with the new one.
    screen.groundMarkers();
    state_.controls.ChannelOn[channel - 1] = on ? 1 : 0;
    ch_dso(channel, on);
    screen.groundMarkers();
}

// ---------------------------------------------------------------------------------------
// Scope side

void RecorderEngine::scopePositionMoved(int channel, int position) {
    if ((channel != 1 && channel != 2) || inPositionChange_) return;
    // Clamped before the comparison because the slider stores clamped values; an out-of-range
    // position would otherwise look like a change. An equal position ends the exchange between the
    // two sliders.
    position = std::clamp(position, -128, 127);
    if (state_.controls.Slider[channel - 1] == position) return;
    positionChange(channel, position);
}

// Presses the stored choices again so that codes, offsets and labels are set and sent anew. The
// calls write back the same row or coupling they were given, so the loops do not disturb what they
// read.
void RecorderEngine::pressRecorderSettings() {
    const int channels = model_.channels();
    for (int channel = 1; channel <= channels; ++channel)
        rangeButtonClick(channel, state_.controls.RangeRow[channel - 1]);
    for (const RecCoupling c : {RecCoupling::Ac, RecCoupling::Dc, RecCoupling::Gnd})
        for (int channel = 1; channel <= channels; ++channel)
            if (state_.controls.Coupling[channel - 1] == c) couplingClick(channel, c);
}

void RecorderEngine::applyRecorderPositions() {
    for (int channel = 1; channel <= model_.channels(); ++channel)
        positionChange(channel, state_.controls.Slider[channel - 1]);
}

// Stops a running recording first, then presses the oscilloscope's buttons that are still down, so
// its own ranges, couplings and time base replace the recorder's.
void RecorderEngine::handBackToScope(bool spectrum) {
    if (!state_.RecStopped) lopetus();
    const auto& profile = panel_.profile();
    auto& controls = panel_.controls();
    for (int channel = 1; channel <= profile.features.channels; ++channel) {
        for (const auto& range : profile.voltsDivRanges) {
            const std::string_view control = channel == 1 ? range.ch1Control : range.ch2Control;
            if (!control.empty() && controls.down(control)) {
                panel_.pressRange(channel, range.code);
                break;
            }
        }
    }
    // The down coupling of each channel, AC first, then DC, then GND.
    for (const PanelCoupling coupling : {PanelCoupling::Ac, PanelCoupling::Dc, PanelCoupling::Gnd})
        for (int channel = 1; channel <= 2; ++channel) {
            // The loop covers two channels whatever the profile has; an empty control name skips
            // one that is not there.
            const std::string_view control =
                controls.nameOf(panel_action::coupling(channel, coupling));
            if (!control.empty() && controls.down(control)) panel_.couplingClick(channel, coupling);
        }
    if (!spectrum && model_.recording.handBackTimeDiv) {
        for (const auto& row : profile.timeBaseRows) {
            if (!row.control.empty() && controls.down(row.control)) {
                panel_.timeBaseClick(row.id);
                break;
            }
        }
    }
    // Restored after the presses, so the saved codes win over what those set and over the ones
    // aloitus wrote.
    scope_.panel.TimeBaseCode = scope_.panel.SavedTimeBaseCode;
    scope_.panel.TriggerOffCode = scope_.panel.SavedTriggerOffCode;
    scope_.lifecycle.SwitchingMode = 1;
}

void RecorderEngine::Colors2Click(bool brightGrid) {
    auto& colors = scope_.colors;
    if (colors.DefaultColorsChosen) {
        // The recorder's own default set, on its screen too (the oscilloscope handed over
        // its own set).
        const auto& set = colors.BrightScreenDefaults ? model_.darkSet : model_.lightSet;
        setColours(colors, set);
        setColours(scope_.recorder.RecColors, set);
    }
    deriveScreenPens(colors, scope_.display, brightGrid);
    // Copied after deriveScreenPens, so the trace pens take the XOR pens as they stand once the
    // new colours are in.
    colors.Ch1TracePen = colors.Ch1XorPen;
    colors.Ch2TracePen = colors.Ch2XorPen;
    scope_.recorder.RecScreenDirty = 1;
    auto& screen = this->screen("Colors2Click");
    screen.putsataanko();
    screen.piirrot();
}

}  // namespace vaskoria::recorder

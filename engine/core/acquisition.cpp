/*
 * Takes the oscilloscope's captures, continuous (Run) or one at a time (Single), each as a state
 * machine stepped by timer ticks and also as a blocking call that pumps messages while it waits. A
 * capture goes from arming through readinessPoll() and read() to processing, where the views
 * erase, measure, publish and redraw. State 5 marks a machine at rest, and the StopRun and
 * StopSingle flags ask one to end. Timer settings are flags in the shared state, which the views
 * are told about through timers().
 */
#include "engine/core/acquisition.h"

#include <algorithm>

#include "engine/core/average_store.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/command_stream.h"
#include "engine/core/front_panel.h"
#include "engine/core/scope_device.h"
#include "engine/core/scope_state.h"
#include "platform/core/event_pump.h"
#include "platform/core/numeric.h"

namespace vaskoria {

namespace {

constexpr std::string_view kBlockingCaption = "Oscilloscope";
constexpr uint8_t kCaptureReadyFlag = 0x10;
// Read-outs follow every 6th capture, and every capture slower than 10 ms/div.
constexpr int kReadoutEvery = 5;
// The 1 GS/s display is redrawn on every 5th sweep.
constexpr int kEtRedrawEvery = 4;
// Extended calibration: settings re-applied every 5th step, the window closes at step 150.
constexpr int kExtendedCalApplyEvery = 5;
constexpr int kExtendedCalSteps = 150;
constexpr control::Id kRunButton = control::kRun;
constexpr control::Id kSingleButton = control::kSingle;
constexpr control::Id kHistorySlider = control::kHistory;
constexpr control::Id kPersistButton = control::kPersist;
constexpr control::Id kStatusLabel = control::kStatusLabel;

}  // namespace

Acquisition::Acquisition(ScopeState& state, CaptureBuffers& buffers, ScopeDevice& device,
                         FrontPanel& panel, EventPump& pump)
    : state_(state),
      buffers_(buffers),
      device_(device),
      panel_(panel),
      pump_(pump),
      reader_(state, buffers, device, panel, pump),
      demo_(state.demo) {
    // The handlers capture this object, so the destructor has to unbind them before it is gone.
    panel_.bindHandler(control::kRun, [this] { SpeedButtonRunClick(); });
    panel_.bindHandler(control::kSingle, [this] { SpeedButtonSingleClick(); });
}

Acquisition::~Acquisition() {
    panel_.unbindHandler(control::kRun);
    panel_.unbindHandler(control::kSingle);
}

// A view added twice is still called once. Its address is kept, so it must be removed before it is
// destroyed.
void Acquisition::addView(AcquisitionPort& view) {
    if (std::find(views_.begin(), views_.end(), &view) == views_.end()) views_.push_back(&view);
}

void Acquisition::removeView(AcquisitionPort& view) {
    std::erase(views_, &view);
}

// The loop runs over a copy, so a routine may add or remove views without upsetting it. A view
// removed during the pass is still called in it and must stay alive until the pass ends.
void Acquisition::each(void (AcquisitionPort::*routine)()) {
    const auto views = views_;
    for (auto* view : views) (view->*routine)();
}

// ---------------------------------------------------------------------------------------
// Small helpers

bool Acquisition::demoMode() const {
    return state_.flags.DemoMode != 0;
}

// True when the demo captures are generated here and not played by the device; the device is then
// neither armed, polled nor read.
bool Acquisition::sharedDemo() const {
    return demoMode() && !device_.playsDemo();
}

bool Acquisition::triggerOn() const {
    return state_.panel.TriggerOffCode == kTriggerOn;
}

// The time base counts in units of 10 ns, so the value 1 is 10 ns/div, the one range sampled this
// way. Spectrum mode rules it out.
bool Acquisition::equivalentTimeSampling() const {
    return !state_.display.SpectrumMode && state_.panel.EquivalentTimeMode &&
           state_.panel.TimeDiv10ns == 1;
}

void Acquisition::setStatus(std::string_view text) {
    panel_.controls().setCaption(kStatusLabel, text);
}

// Changing a timer flag in the state tells nobody by itself, so this call has to follow.
void Acquisition::timers() {
    each(&AcquisitionPort::timersChanged);
}

void Acquisition::disableFastTimer() {
    state_.acquisition.FastTimer1Enabled = false;
    timers();
}

// The count restarts from 0 whether the timer goes on or off, so an old wait never adds to a new
// one.
void Acquisition::setTriggerWaitTimer(bool enabled) {
    state_.acquisition.Timer2Enabled = enabled;
    state_.acquisition.TriggerWaitSeconds = 0;
    timers();
}

// 10 is above kReadoutEvery, so the next capture that Run processes updates the read-outs whatever
// the time base.
void Acquisition::refreshReadoutsNextCapture() {
    state_.acquisition.ReadoutCounter = 10;
}

void Acquisition::Timer2Timer() {
    ++state_.acquisition.TriggerWaitSeconds;
}

// readinessPoll() sets the pacing to 1 when it starts this timer; the first tick makes it 2, which
// lets the demo capture through.
void Acquisition::Timer4Timer() {
    ++state_.acquisition.DemoPacing;
}

void Acquisition::releaseRunButtons() {
    panel_.controls().setDown(kRunButton, false);
}

void Acquisition::releaseSingleButtons() {
    panel_.controls().setDown(kSingleButton, false);
}

void Acquisition::resetHistorySliders() {
    // Moving the slider must not replay a history record.
    auto& panel = state_.panel;
    panel_.controls().setEnabled(kHistorySlider, true);
    panel.HistoryReplayAllowed = 0;
    panel_.controls().setPosition(kHistorySlider, panel.HistoryLength);
    panel.HistoryReplayAllowed = 1;
}

// These two bits go as a pair: 1 and 0 for real time, 0 and 1 for equivalent time. This only
// changes the words; the caller then rearms the device.
void Acquisition::realTimeSamplingBits() {
    state_.commandStream.ControlBit15 = 1;
    state_.commandStream.ControlBit14 = 0;
}

// The blocking calls do not mark themselves in RunState or SingleState, so their own flags are
// needed here as well.
bool Acquisition::othersIdle() const {
    const auto& acq = state_.acquisition;
    return acq.RunState == 5 && acq.SingleState == 5 && !blockingRun_ && !blockingSingle_;
}

void Acquisition::settleIdle() {
    if (othersIdle()) state_.panel.AcquisitionIdle = 1;
}

// The shared parts, such as the stopped text and the idle flag, are touched only if nothing else
// is acquiring. If Single ends while RunState is 1, the status Run has set stays on screen.
void Acquisition::finishMachine(bool run) {
    auto& panel = state_.panel;
    auto& acq = state_.acquisition;
    (run ? acq.FastTimer1Enabled : acq.FastTimer2Enabled) = false;
    (run ? acq.RunState : acq.SingleState) = 5;
    panel_.controls().setDown(run ? kRunButton : kSingleButton, false);
    if (othersIdle()) {
        panel.TracesShown = 1;
        if (run && !panel.EquivalentTimeMode) panel_.controls().setEnabled(kSingleButton, true);
        panel.AcquisitionIdle = 1;
        setStatus(kStatusStopped);
        if (!state_.display.SpectrumMode) resetHistorySliders();
    }
    timers();
}

// A machine already at rest is left alone, so its ending work is not done twice.
void Acquisition::endRunMachine() {
    if (state_.acquisition.RunState != 5) finishRun();
}

void Acquisition::stopAll() {
    releaseRunButtons();
    releaseSingleButtons();
    state_.panel.requestStop();
    endRunMachine();
}

void Acquisition::endSingleMachine() {
    if (state_.acquisition.SingleState != 5) finishSingle();
}

// The file name doubles as the mark that a caption needs resetting: once it is cleared, further
// calls return at once.
void Acquisition::captionReset(std::string_view scopeCaption) {
    auto& acq = state_.acquisition;
    if (acq.LoadedFileName.empty()) return;
    acq.LoadedFileName.clear();
    for (auto* view : std::vector(views_)) view->resetCaption(scopeCaption);
}

// The traces are erased while the shifts they were drawn with still stand, then drawn again with
// both at 0. With no shift there is no redraw.
void Acquisition::frozenShiftReset() {
    auto& panel = state_.panel;
    if (panel.Ch1FrozenShift == 0 && panel.Ch2FrozenShift == 0) return;
    each(&AcquisitionPort::poisto);
    panel.Ch1FrozenShift = 0;
    panel.Ch2FrozenShift = 0;
    each(&AcquisitionPort::piirrot);
}

void Acquisition::ClearDisplayonRunSingleClick1Click() {
    state_.panel.ClearDisplay = state_.panel.ClearDisplay ? 0 : 1;
}

void Acquisition::averageMenuClick(int count) {
    selectAverage(state_.panel, state_.capture, count);
}

// ---------------------------------------------------------------------------------------
// Common sub-steps

void Acquisition::arm() {
    if (sharedDemo()) return;
    auto& words = state_.commandStream;
    // At 10 ns/div in equivalent-time mode the bits become 0 and 1, otherwise 1 and 0. They must
    // be set before the device is rearmed.
    const bool equivalent = equivalentTimeSampling();
    words.ControlBit15 = equivalent ? 0 : 1;
    words.ControlBit14 = equivalent ? 1 : 0;
    device_.rearm();
}

// Called again and again until a capture is complete; it does not wait itself. Hardware is judged
// by the bytes queued, the shared demo by its trigger search and, for Run, by the pacing too.
bool Acquisition::readinessPoll(bool run) {
    auto& acq = state_.acquisition;
    bool ready = false;
    if (!sharedDemo()) {
        const uint32_t needed = equivalentTimeSampling() ? kSweepCaptureBytes : kFullCaptureBytes;
        const auto queued = device_.queuedBytes();
        // A queue size that could not be had counts as not ready, so the caller simply polls
        // again.
        ready = queued && *queued >= needed;
    } else {
        demo_.chooseStepAndHold(state_.panel.TimeDiv10ns);
        demo_.searchTrigger(demoTriggerInputs(state_));
        if (run) {
            // Pacing is set up once for each capture: it stays above 0 until runCaptureStep()
            // clears it.
            if (acq.DemoPacing == 0) {
                // Demo captures come at the time/div in milliseconds + 1.
                acq.DemoPacing = 1;
                // At 1 ms/div the value is 100000, so n is 1 and the interval 2 ms. At 50 us/div
                // it is 5000, so n rounds to 0 and the pacing goes straight to 2 without a timer.
                // Exactly 0.5 also rounds to 0, the even neighbour.
                const auto n = roundHalfEven(state_.panel.TimeDiv10ns / 100000.0);
                acq.Timer4IntervalMs = static_cast<int32_t>(n + 1);
                if (n > 0) {
                    acq.Timer4Enabled = true;
                } else {
                    acq.DemoPacing = 2;
                }
                timers();
            }
            ready = state_.demo.DemoTriggered == 1 && acq.DemoPacing > 1;
        } else {
            ready = state_.demo.DemoTriggered == 1;
        }
    }
    acq.CaptureReady = ready ? kCaptureReadyFlag : 0;
    return ready;
}

// Sets how the coming frame is drawn, so it runs before the capture is read.
void Acquisition::frameParameters(bool run) {
    auto& panel = state_.panel;
    panel.InterpolationMode = 0;
    if (const TimeBaseRow* down = panel_.downTimeBaseRow(); down && down->interpolationMode) {
        // A row of the equivalent-time kind passes its interpolation on only while that sampling
        // is really in use, and not for Run in demo mode; otherwise the mode stays 0.
        const bool equivalent = down->kind == TimeBaseKind::EquivalentTime;
        if (!equivalent || (equivalentTimeSampling() && !(run && demoMode())))
            panel.InterpolationMode = down->interpolationMode;
    }
    // In spectrum mode the step and time base of the last waveform frame are kept.
    if (!state_.display.SpectrumMode) {
        panel.SampleStepPx = panel.PixelsPerSample;
        panel.TraceTimeDiv10ns = panel.TimeDiv10ns;
    }
}

// Single always reads in real time; Run reads 1 GS/s sweeps in equivalent-time sampling.
bool Acquisition::read(bool run) {
    if (sharedDemo()) {
        luedemo(state_, buffers_, demo_);
        return true;
    }
    // A sweep is read only for Run outside spectrum mode at a time base value of 1 or less.
    // EtRedrawDue must already be set for this capture, which processRunCapture() does before it
    // calls here.
    if (!run || state_.display.SpectrumMode || state_.panel.TimeDiv10ns > 1)
        return reader_.LueData_730();
    return reader_.readSweep(state_.acquisition.EtRedrawDue != 0);
}

void Acquisition::texts() {
    auto& acq = state_.acquisition;
    const auto& display = state_.display;
    acq.FrameTimeDivText = display.TimeDivText;
    if (state_.panel.TimeDiv10ns == 250) acq.FrameTimeDivText = "5us";
    if (state_.panel.TimeDiv10ns == 1) acq.FrameTimeDivText = "0.5us";
    acq.FrameCh1VoltsDivText = display.Ch1VoltsDivText;
    acq.FrameCh2VoltsDivText = display.Ch2VoltsDivText;
}

// ---------------------------------------------------------------------------------------
// Run

void Acquisition::SpeedButtonRunClick() {
    auto& panel = state_.panel;
    auto& acq = state_.acquisition;
    auto& controls = panel_.controls();
    // The button has already changed when this runs, so down means start and up means stop.
    if (controls.down(kRunButton)) {
        controls.setEnabled(kSingleButton, false);
        controls.setEnabled(kHistorySlider, false);
        panel.HistoryValid = 1;
        frozenShiftReset();
        if (panel.ClearDisplay) {
            each(&AcquisitionPort::poisto);
            panel.TracesShown = 0;
        }
        // The start is only prepared here: the first timer tick raises the state to 1 and does the
        // rest through runStart().
        acq.RunState = 0;
        acq.FastTimer1Enabled = true;
        timers();
        return;
    }
    panel.TracesShown = 1;
    if (!panel.EquivalentTimeMode) controls.setEnabled(kSingleButton, true);
    acq.FastTimer1Enabled = false;
    // The state goes to 5 before settleIdle(), which would otherwise still find Run busy and leave
    // the idle flag alone.
    acq.RunState = 5;
    releaseRunButtons();
    settleIdle();
    panel.requestStop();
    setStatus(kStatusStopped);
    if (controls.down(kPersistButton) && state_.display.PersistenceMode == 2)
        each(&AcquisitionPort::poisto);
    if (!state_.display.SpectrumMode) resetHistorySliders();
    timers();
}

// Common start of the timer-driven and the blocking Run. The loaded file's marks are cleared
// before the button test, so they go even when the result is false.
bool Acquisition::runStart(bool buttonTest, std::string_view scopeCaption) {
    auto& panel = state_.panel;
    auto& acq = state_.acquisition;
    acq.LoadedFileShown = 0;
    panel.LoadedCh1Ground = AcquisitionPanelState::kNoLoadedGround;
    captionReset(scopeCaption);
    state_.spectrum.FftRefresh = 1;
    if (buttonTest && !panel_.controls().down(kRunButton)) return false;

    panel.AcquisitionIdle = 0;
    panel_.positionChange(1);
    panel_.positionChange(2);
    panel_.asetus("", 0);
    acq.EtRedrawCounter = 0;
    acq.EtRedrawDue = 0;
    acq.DemoPacing = 0;
    acq.RunTrigCount = 0;
    acq.RunTrigPasses = 0;
    // Single is told to stop and its machine ended before StopRun is cleared and the device armed,
    // so the two do not share a capture.
    panel.StopSingle = 1;
    releaseSingleButtons();
    endSingleMachine();
    each(&AcquisitionPort::putsataanko);
    panel.StopRun = 0;
    state_.equivalentTime.EtSlot = 0;
    // Arming comes after the positions and settings have been applied, so the first capture is
    // taken with them.
    arm();
    // With this at 0, the first capture writes the running text again, in case a waiting text has
    // replaced it.
    acq.RunningShown = 0;
    setStatus(kStatusRunning);
    return true;
}

// Without a trigger there is nothing to wait for, so no count is started.
void Acquisition::waitStart() {
    if (!triggerOn()) return;
    state_.acquisition.Timer2Enabled = true;
    state_.acquisition.TriggerWaitSeconds = 0;
    timers();
}

// Step 5 of the Run tick without the messages and the stop test: the trigger-wait text and
// the readiness poll.
bool Acquisition::runPollStep() {
    auto& acq = state_.acquisition;
    // The timer is switched off along with the notice, so the text is written once for each wait;
    // waitStart() begins the next count. Clearing RunningShown lets the next capture bring the
    // running text back.
    if (triggerOn() && acq.TriggerWaitSeconds >= panel_.profile().triggerNoticeSeconds) {
        setStatus(kStatusWaiting);
        acq.RunningShown = 0;
        acq.TriggerWaitSeconds = 0;
        acq.Timer2Enabled = false;
        timers();
    }
    return readinessPoll(/*run=*/true);
}

// Step 6: the capture is complete; end a 1 GS/s capture and stop the demo pacing.
void Acquisition::runCaptureStep() {
    // The real-time bits are sent before the data is read; processRunCapture() sets the
    // equivalent-time bits again when it rearms. Clearing the pacing lets the next demo capture
    // set up its own delay.
    auto& words = state_.commandStream;
    words.ControlBit15 = 1;
    words.ControlBit14 = 0;
    device_.sendControlWords();
    state_.acquisition.Timer4Enabled = false;
    state_.acquisition.DemoPacing = 0;
    timers();
}

// The counters come in by reference because the timer machine keeps them in the shared state while
// RunClick() keeps its own.
void Acquisition::processRunCapture(uint16_t& etCounter, uint8_t& etDue, int32_t& trigCount,
                                    int32_t& trigPasses) {
    auto& panel = state_.panel;
    auto& acq = state_.acquisition;
    const bool spectrum = state_.display.SpectrumMode != 0;
    const bool equivalent = equivalentTimeSampling();

    etCounter += 1;
    // The count runs from 1 to 5: sweeps 1 to 4 are not due, the fifth is, and the end of this
    // method then starts the count again. In demo mode every capture is due.
    if (etCounter > kEtRedrawEvery) etDue = 1;
    if (demoMode()) etDue = 1;
    acq.EtRedrawDue = etDue;
    if (!acq.RunningShown) {
        setStatus(kStatusRunning);
        acq.RunningShown = 1;
    }
    // The same condition guards the redraw further down. The two must stay alike, or traces would
    // be erased and not drawn again, or drawn over old ones.
    if (!equivalent || etDue) each(&AcquisitionPort::poisto);

    frameParameters(/*run=*/true);
    const bool captured = read(/*run=*/true);
    if (captured) reader_.set_trig_correction(trigCount, trigPasses);

    // The device is rearmed as soon as the data is out, so it can gather the next capture while
    // this one is measured and drawn.
    if (!sharedDemo()) {
        if (equivalent) {
            state_.commandStream.ControlBit15 = 0;
            state_.commandStream.ControlBit14 = 1;
        }
        device_.rearm();
    }

    if (captured) {
        // A read-out sets the counter to 0 and the line after this block makes it 1, so the next
        // five captures see 1 to 5 and the sixth sees 6, which is above 5.
        if (acq.ReadoutCounter > kReadoutEvery ||
            panel.TimeDiv10ns > panel_.profile().readoutEveryCaptureAbove10ns) {
            each(&AcquisitionPort::rms_out);
            each(&AcquisitionPort::measure);
            acq.ReadoutCounter = 0;
            if (state_.flags.ExtendCalTime) {
                // The steps count read-outs, not captures. Step 150 is a multiple of 5, so the
                // settings are also applied on the last step before the count returns to 0.
                acq.ExtendedCalStep += 1;
                if (acq.ExtendedCalStep % kExtendedCalApplyEvery == 0) panel_.asetus("", 0);
                const bool finished = acq.ExtendedCalStep >= kExtendedCalSteps;
                for (auto* view : std::vector(views_))
                    view->extendedCalibrationStep(acq.ExtendedCalStep, finished);
                if (finished) acq.ExtendedCalStep = 0;
            }
        }
        acq.ReadoutCounter += 1;

        if (spectrum) {
            for (auto* view : std::vector(views_)) view->spectrumCapture(/*continuous=*/true);
            // runStart() asks for a refresh, and the first spectrum capture uses it up.
            state_.spectrum.FftRefresh = 0;
        }
        texts();
    }
    // A capture that was abandoned is neither published nor taken as shown, but the traces
    // erased above come back.
    if (!equivalent || etDue) {
        if (captured) each(&AcquisitionPort::SaveShareData);
        each(&AcquisitionPort::piirrot);
    }
    if (captured && !spectrum) state_.display.CaptureShown = panel.ReplayingFile ? 0 : 1;

    if (etCounter > kEtRedrawEvery) {
        etDue = 0;
        etCounter = 0;
        acq.EtRedrawDue = 0;
    }
}

// One tick of Run, which polls once and never waits for the device. A first tick goes from 0 to 1
// and calls runStart(). A poll without a capture leaves 2, so the next tick reads 3 and only
// polls; a finished capture leaves 1, so the next reads 2 and starts a new trigger wait without a
// new start.
void Acquisition::FastTimer1Timer() {
    auto& acq = state_.acquisition;
    auto& panel = state_.panel;
    const auto enable = [&] {
        acq.FastTimer1Enabled = true;
        timers();
    };
    // The flag is off while the tick works, and enable() sets it again on the paths that carry on.
    acq.FastTimer1Enabled = false;
    if (acq.RunState == 5) {
        timers();
        return;
    }

    acq.RunState += 1;
    if (acq.RunState != 2 && acq.RunState != 3) {
        if (!runStart(/*buttonTest=*/true, panel_.profile().mainCaption)) return enable();
    }
    if (acq.RunState != 3) waitStart();

    // Poll.
    acq.RunState = 2;
    // Pending messages go first, so a stop request among them is seen by the StopRun test below
    // before the capture is touched.
    pump_.processPending();
    const bool ready = runPollStep();
    // Stopped by a request (the close, another window, the other machine starting): the
    // machine ends here, not merely its timer.
    if (panel.StopRun) return finishRun();
    if (!ready) return enable();

    // Capture.
    acq.RunState = 1;
    panel.TracesShown = 1;
    state_.lifecycle.DisplayStateBits |= kCaptureShownBit;
    runCaptureStep();
    // The capture is dropped, and the next tick ends the machine at its own StopRun test.
    if (panel.StopRun) return enable();

    // "Persist" with a number of acquisitions: Run stops by itself after the last one, which
    // is still processed.
    auto& screen = state_.screen;
    if (panel_.controls().down(kPersistButton) && screen.PersistenceAcquisitions > 0 &&
        screen.PersistenceCountdown > 0) {
        screen.PersistenceCountdown -= 1;
        if (screen.PersistenceCountdown == 0) {
            releaseRunButtons();
            // With the button just released, this takes the stopping branch and sets RunState to
            // 5. The test after the processing looks for that value and leaves the timer off.
            SpeedButtonRunClick();
        }
    }

    processRunCapture(acq.EtRedrawCounter, acq.EtRedrawDue, acq.RunTrigCount, acq.RunTrigPasses);
    if (acq.RunState == 5) return timers();  // stopped by the persistence count
    enable();
}

// The blocking Run returns only once StopRun is set. Messages are handled while it waits, so it
// can be called again from inside itself; the flag makes such a call return at once.
void Acquisition::RunClick() {
    if (blockingRun_) return;
    blockingRun_ = true;
    auto& panel = state_.panel;
    auto& acq = state_.acquisition;

    frozenShiftReset();
    runStart(/*buttonTest=*/false, kBlockingCaption);
    if (triggerOn()) setStatus(kStatusWaiting);
    uint16_t etCounter = 0;
    uint8_t etDue = 0;
    int32_t trigCount = 0;
    int32_t trigPasses = 0;

    while (!panel.StopRun) {
        waitStart();
        bool ready = false;
        // A slice that runs out without a capture just begins another one, so there is no time
        // limit on the wait for a trigger.
        while (!ready && !panel.StopRun)
            pump_.waitUntil([&] { return panel.StopRun || (ready = runPollStep()); },
                            kRunWaitSlice);
        // This also runs after a stop, so the real-time bits are sent and the demo timer is off
        // before the loop is left.
        runCaptureStep();
        if (panel.StopRun) break;
        processRunCapture(etCounter, etDue, trigCount, trigPasses);
    }
    acq.EtRedrawDue = 0;
    releaseRunButtons();
    // Cleared before settleIdle(), which counts a blocking Run as busy.
    blockingRun_ = false;
    settleIdle();
    setStatus(kStatusStopped);
}

// ---------------------------------------------------------------------------------------
// Single

void Acquisition::SpeedButtonSingleClick() {
    auto& panel = state_.panel;
    auto& acq = state_.acquisition;
    auto& controls = panel_.controls();
    frozenShiftReset();
    if (panel.ClearDisplay) {
        each(&AcquisitionPort::poisto);
        panel.TracesShown = 0;
    }
    // When a file is replayed its name and ground level stay; they are cleared only for a new
    // capture.
    acq.LoadedFileShown = panel.ReplayingFile;
    if (!panel.ReplayingFile) {
        panel.LoadedCh1Ground = AcquisitionPanelState::kNoLoadedGround;
        captionReset(panel_.profile().mainCaption);
    }
    state_.spectrum.FftRefresh = 1;

    if (controls.down(kSingleButton)) {
        controls.setEnabled(kHistorySlider, false);
        panel.HistoryValid = 1;
        panel.AcquisitionIdle = 0;
        singleSettings();
        each(&AcquisitionPort::putsataanko);
        if (!sharedDemo()) {
            realTimeSamplingBits();
            device_.rearm();
        }
        panel.StopSingle = 0;
        // Single is marked active before Run is ended. With SingleState at 0, othersIdle() is
        // false, so the end of Run does not report the scope as stopped.
        acq.SingleState = 0;
        endRunMachine();
        acq.FastTimer2Enabled = true;
        timers();
        return;
    }
    panel.TracesShown = 1;
    if (!state_.display.SpectrumMode) resetHistorySliders();
    setStatus(kStatusStopped);
    panel.requestStop();
    acq.FastTimer2Enabled = false;
    acq.SingleState = 5;
    // A cancelled Single is no longer acquiring: other windows and the close wait for this.
    settleIdle();
    timers();
}

void Acquisition::singleSettings() {
    // The calibration sets its own positions.
    if (!state_.acquisition.CalibrationRunning) {
        panel_.positionChange(1);
        panel_.positionChange(2);
    }
    panel_.asetus("", 0);
    // This asks both forms of Run to stop: the tick and the blocking loop test the same flag.
    state_.panel.StopRun = 1;
    releaseRunButtons();
}

// Handles one frame for both forms of Single and tells whether there was one. A replayed file is
// not read here and counts as captured. After a failed read nothing is measured or published, but
// the erased traces are drawn again.
bool Acquisition::processSingleCapture() {
    auto& panel = state_.panel;
    const bool spectrum = state_.display.SpectrumMode != 0;
    each(&AcquisitionPort::poisto);
    frameParameters(/*run=*/false);
    panel.TracesShown = 1;
    bool captured = true;
    if (!panel.ReplayingFile) captured = read(/*run=*/false);
    // The label names the frame on screen only when one was read.
    if (captured)
        setStatus(triggerOn() ? kStatusTrigged : kStatusReady);
    else
        setStatus(kStatusStopped);
    if (captured) {
        each(&AcquisitionPort::rms_out);
        each(&AcquisitionPort::measure);
        if (spectrum)
            for (auto* view : std::vector(views_)) view->spectrumCapture(/*continuous=*/false);
        texts();
        each(&AcquisitionPort::SaveShareData);
    }
    each(&AcquisitionPort::piirrot);
    if (captured && !spectrum) state_.display.CaptureShown = panel.ReplayingFile ? 0 : 1;
    return captured;
}

void Acquisition::singleEnd() {
    if (!state_.display.SpectrumMode) resetHistorySliders();
    releaseSingleButtons();
    // The state must be 5 before settleIdle() looks at it.
    state_.acquisition.SingleState = 5;
    settleIdle();
}

void Acquisition::FastTimer2Timer() {
    auto& panel = state_.panel;
    auto& acq = state_.acquisition;
    acq.FastTimer2Enabled = false;
    // A replayed file skips the polling and is processed on this very tick.
    if (!panel.ReplayingFile) {
        if (acq.SingleState == 5) return timers();
        acq.SingleState += 1;
        // The first tick goes from 0 to 1 and writes the text. Each poll without a capture puts
        // the state back to 1, so later ticks read 2 and leave the text alone.
        if (acq.SingleState != 2) setStatus(triggerOn() ? kStatusWaiting : kStatusAcquiring);
        pump_.processPending();
        const bool ready = readinessPoll(/*run=*/false);
        // Stopped by a request (the close, Run, a 1 GS/s range, the hardware setup): the
        // machine ends here, not merely its timer.
        if (panel.StopSingle) return finishSingle();
        if (!ready) {
            acq.SingleState = 1;
            acq.FastTimer2Enabled = true;
            return timers();
        }
        acq.SingleState = 5;
        state_.lifecycle.DisplayStateBits |= kCaptureShownBit;
    }
    if (!panel.StopSingle) processSingleCapture();
    singleEnd();
    timers();
}

// The blocking Single returns true only when a frame was captured; a nested call, a stop or a
// time-out gives false.
bool Acquisition::SingleClick() {
    if (blockingSingle_) return false;
    blockingSingle_ = true;
    auto& panel = state_.panel;
    auto& acq = state_.acquisition;

    frozenShiftReset();
    acq.LoadedFileShown = panel.ReplayingFile;
    if (!panel.ReplayingFile) {
        panel.LoadedCh1Ground = AcquisitionPanelState::kNoLoadedGround;
        captionReset(kBlockingCaption);
    }
    state_.spectrum.FftRefresh = 1;
    singleSettings();
    endRunMachine();
    each(&AcquisitionPort::putsataanko);
    panel.StopSingle = 0;
    panel.AcquisitionIdle = 0;

    bool ready = true;
    if (!panel.ReplayingFile) {
        setStatus(triggerOn() ? kStatusWaiting : kStatusAcquiring);
        if (!sharedDemo()) {
            realTimeSamplingBits();
            device_.rearm();
        }
        // A capture takes about 33 divisions of time; the limit leaves room for the trigger.
        const auto limit =
            kSingleWaitBase + std::chrono::milliseconds(int64_t{kSingleWaitDivisions} *
                                                        std::max(panel.TimeDiv10ns, 1) / 100000);
        ready = pump_.waitUntil([&] { return panel.StopSingle || readinessPoll(/*run=*/false); },
                                limit);
        // A stop request also ends the wait with true, so it has to be told apart from a real
        // capture here.
        ready = ready && !panel.StopSingle;
    }
    bool captured = false;
    if (ready && !panel.StopSingle) captured = processSingleCapture();
    releaseSingleButtons();
    blockingSingle_ = false;
    settleIdle();
    return captured;
}

// ---------------------------------------------------------------------------------------
// Demo mode

void Acquisition::tee_demo_taulut() {
    state_.display.ScreenDirty = 1;
    each(&AcquisitionPort::putsataanko);
    // The model's demo range, or its start-up range when it has no range of those volts.
    const ModelProfile& profile = panel_.profile();
    uint8_t demoCode = profile.defaultVoltsDivCode;
    // The loop does not stop at a match, so if two ranges had the same volts the last would be
    // taken.
    for (const VoltsDivRange& range : profile.voltsDivRanges)
        if (range.voltsPerDiv == profile.demoVoltsPerDiv) demoCode = range.code;
    for (int channel = 1; channel <= profile.features.channels; ++channel)
        panel_.pressRange(channel, demoCode);
    panel_.pressTimeBase(TimeBaseId::T1ms);
    // The two channels are moved 20 in opposite directions, which keeps their traces apart.
    panel_.move(control::kCh1Position, -20);
    panel_.move(control::kCh2Position, 20);
    // The clock gives each start its own seed, which is set before the sources are filled.
    demo_.seed(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    demo_.fillSources();
}

// Builds the tables from the settings and channel positions as they stand at this call, then tells
// the views the name of the demo set in use.
void Acquisition::tee_demo() {
    const auto& controls = panel_.controls();
    const std::string_view name = demo_.buildDisplayTables(
        demoTableInputs(state_, panel_.profile(), controls.position(control::kCh1Position),
                        controls.position(control::kCh2Position)));
    for (auto* view : std::vector(views_)) view->showDemoSetName(name);
}

}  // namespace vaskoria

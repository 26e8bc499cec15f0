/*
 * Runs a frequency sweep as a state machine driven by tick, so no call waits for the oscilloscope.
 * start prepares the instruments and the first point; each point then passes from capture through
 * settling and optional rescaling to a table row and a trace segment, and nextPoint moves on or
 * finishes. Positions are held in m_, a multiple of the start frequency, with 0 standing for a DC
 * measurement. The stop and pause clicks set flags that the stages read, and time comes in solely
 * through the now argument of start and tick.
 */
#include "generator/core/bode_sweep.h"

#include <algorithm>
#include <cmath>

#include "generator/core/bode_format.h"

namespace vaskoria::bode {
namespace {

constexpr double kSqrt2 = 1.4142135623730951;

int roundInt(double v) {
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace

BodeSweep::BodeSweep(BodeSettings& settings, std::vector<std::string>& table, BodeScopePort& scope,
                     BodeGeneratorPort& generator, BodeSweepWindowPort& view, BodeProfile profile)
    : s_(settings), table_(table), scope_(scope), gen_(generator), view_(view), profile_(profile) {}

// A code that the profile does not list leaves the last known range in force.
std::size_t BodeSweep::currentRange() {
    const uint8_t code = scope_.ch1VoltsDivCode();
    for (std::size_t i = 0; i < profile_.ranges.size(); ++i)
        if (profile_.ranges[i].code == code) return lastRange_ = i;
    return lastRange_;
}

double BodeSweep::probeFactor() const {
    return profile_.probe ? scope_.ch1ProbeFactor() : 1.0;
}

// On the log scale m must be above zero; m = 1 gives the left edge and m = BodeRatio the right
// one. With W 500 and ratio 1000, m = 10 lies 167 pixels from the margin.
int BodeSweep::xFor(double m) const {
    if (s_.BodeLogScale)
        return margin_ + roundInt(W_ * std::log10(m) / std::log10(double(s_.BodeRatio)));
    return margin_ + roundInt(W_ * m / s_.BodeRatio);
}

void BodeSweep::start(int imageWidth, int imageHeight, Clock now) {
    now_ = now;
    // Without "Allow Averaging" its flag stays down whatever a settings file said.
    const bool averaging = profile_.allowAveragingItem && s_.allowAveraging;
    if (!averaging && profile_.averagingOff) scope_.averagingOff();
    scope_.clearFrozenShifts();
    scope_.stopContinuous();
    // A start during a running sweep goes no further, so the table and position are kept.
    if (s_.BodeRunning || stage_ != Stage::Idle) return;
    s_.BodeRunning = true;
    gen_.setBodeRunning(true);
    s_.BodeVRangeLocked = s_.BodeAutoScale;
    scope_.setVRangeLocked(s_.BodeVRangeLocked);
    recorderStop_ = false;

    // With multiple traces the old rows stay and the new header below separates the sweeps.
    if (!s_.BodeMultiTraces) table_.clear();
    s_.BodePaused = false;
    waitDeadline_.reset();
    s_.BodeWaitDone = true;
    view_.sweepStarting(s_.BodeMultiTraces);
    view_.setStatus("");
    view_.setMessage("");

    // The lower limit of 1 keeps the sizes usable as divisors and scales for a very small image.
    margin_ = std::max(1, imageHeight / 20);
    W_ = std::max(1, imageWidth - 2 * margin_);
    H_ = std::max(1, imageHeight - 2 * margin_);
    // finish leaves this flag set, so without the reset the first tick would end the new sweep.
    s_.BodeStop = false;

    scope_.oscilloscopeMode();
    if (!averaging) scope_.triggerOff();
    scope_.showCh1();
    gen_.showLargeReadout(false);
    gen_.pressSine();

    view_.setPenColour(s_.BodeMultiTraces
                           ? s_.BodeTraceColors[std::size_t(std::clamp(s_.BodeTraceIndex, 0, 100))]
                           : s_.BodeColTrace);
    // Auto scaling may press other ranges; finish goes back to this one.
    rememberedCode_ = scope_.ch1VoltsDivCode();
    const auto& range = profile_.ranges[currentRange()];
    // Full scale and unit are fixed here for the whole sweep, as the header row and an auto-scaled
    // trace keep to them when the range changes.
    startFullScale_ = range.fullScale * probeFactor();
    startMillivolts_ = range.millivolts;
    view_.setUnitLabel(startMillivolts_ ? " mVrms" : " Vrms");
    table_.push_back(headerLine(startMillivolts_, profile_.phase));
    view_.tableChanged();

    // Any other row, such as -1 for a typed value, keeps BodeFreqStep as it is.
    if (s_.stepRow >= 0 && s_.stepRow <= 6) s_.BodeFreqStep = kStepRows[std::size_t(s_.stepRow)];
    // Starting at 0 lets the first point set up the generator range and time/div of its decade.
    decade_ = 0;
    m_ = (!s_.BodeLogScale && s_.BodeStartFromDC) ? 0.0 : 1.0;
    current_ = previous_ = 0;
    pointIndex_ = 0;
    beginPoint();
    beginMeasure();
}

void BodeSweep::beginPoint() {
    rangeChanged_ = false;
    // Still in 0.1 Hz: an end of 100000 and ratio 1000 give 100, so m_ = 3 is 30 Hz. The integer
    // division drops a remainder.
    const int64_t base = s_.BodeRatio > 0 ? s_.BodeEndFreq / s_.BodeRatio : 0;
    f_ = m_ == 0 ? 0.0 : double(base) * m_ / 10.0;
    frequencyText_ = frequencyText(f_);
    // From 10000 Hz on, the generator is given kHz.
    gen_.setFrequency(f_ >= 10000 ? f_ / 1000 : f_);
    if (m_ == 0) {
        gen_.setFrequency(1.0);
        gen_.pressRange(GenRange::R10);
        gen_.showSmallReadout();
        scope_.pressTimeDiv(TimeDiv::ms100);
    } else {
        gen_.setWaveform(1);
    }
    const double g = double(base) * m_;
    // The first row whose minG is reached wins, so the profile must list its decades from the
    // highest down.
    for (const auto& d : profile_.decades) {
        if (g >= double(d.minG)) {
            // The buttons are pressed on entry into a higher decade and not at each point.
            // rangeChanged_ then tells beginMeasure that pressRange has already applied the
            // settings.
            if (decade_ < d.number) {
                gen_.sineShape();
                gen_.pressRange(d.range);
                scope_.pressTimeDiv(d.timeDiv);
                rangeChanged_ = true;
                decade_ = d.number;
            }
            break;
        }
    }
    // Each row tests the time/div as the rows before it left it, so their order matters.
    for (const auto& r : profile_.refinements)
        if (f_ >= r.minHz && scope_.timeDivIs(r.current, r.displayStep))
            scope_.pressTimeDiv(r.press);
    view_.setStatus("Running " + frequencyText_ + "Hz");
}

// Also called again for the same point after a change of voltage range, which restarts the capture
// count and the wait time.
void BodeSweep::beginMeasure() {
    if (m_ == 0) {
        beginDcHalf(true);
        return;
    }
    measure_ = Measure::Ac;
    gen_.showLargeReadout(true);
    if (!rangeChanged_) gen_.apply();
    acquisitions_ = 0;
    if (s_.BodeWaitTime > 0) {
        // Seconds become milliseconds. Captures go on during the wait, but acAcquired accepts none
        // before tick has seen the deadline.
        waitDeadline_ = now_ + Clock(int64_t{s_.BodeWaitTime} * 1000);
        s_.BodeWaitDone = false;
    }
    acquire();
}

// The positive half comes first; dcAcquired starts the negative one.
void BodeSweep::beginDcHalf(bool plus) {
    measure_ = plus ? Measure::DcPlus : Measure::DcMinus;
    if (plus)
        gen_.dcPlusShape();
    else
        gen_.dcMinusShape();
    gen_.setWaveform(9);
    gen_.apply();
    gen_.writeLargeReadout(plus ? "+DC               " : "-DC               ");
    gen_.showLargeReadout(true);
    dcCount_ = 0;
    acquire();
}

void BodeSweep::acquire() {
    stage_ = Stage::Acquire;
    if (!noScope()) scope_.single();
    // The limit is renewed for each capture, so a long settling time does not use it up.
    acquireDeadline_ = now_ + kAcquireLimit;
}

void BodeSweep::tick(Clock now) {
    now_ = now;
    // Checked before the stages, so a capture handled in this same tick already sees the wait as
    // done.
    if (waitDeadline_ && now_ >= *waitDeadline_) waitTimerExpired();
    switch (stage_) {
        case Stage::Idle:
            return;
        case Stage::Acquire:
            if (s_.BodeStop) {
                finish();
                return;
            }
            if (noScope() || scope_.acquisitionIdle()) {
                acquired();
            } else if (now_ >= acquireDeadline_) {
                // finish clears the message, so the text has to be set after it.
                finish();
                view_.setMessage("No capture from the oscilloscope: the sweep has stopped.");
            }
            return;
        case Stage::PauseBeforeScale:
            // A stop also ends the pause: the measured point is still plotted, and nextPoint then
            // finishes.
            if (!s_.BodePaused || s_.BodeStop) scaleAndPlot();
            return;
        case Stage::PauseAfterPlot:
            if (!s_.BodePaused || s_.BodeStop) nextPoint();
            return;
    }
}

void BodeSweep::acquired() {
    if (measure_ == Measure::Ac)
        acAcquired();
    else
        dcAcquired();
}

void BodeSweep::acAcquired() {
    // beginMeasure does not reset current_, so the first capture of a point is compared with the
    // last one of the point before.
    previous_ = current_;
    ++acquisitions_;
    if (noScope()) {
        // Without an oscilloscope a fixed reading in the middle of the level window stands in.
        current_ = rmsValue_ = 2.0;
        traceLevel_ = 128;
    } else {
        const auto ch1 = scope_.measure(true);
        current_ = rmsValue_ = ch1.rms;
        traceLevel_ = ch1.traceLevel;
        if (normalize()) {
            // CH1 is scaled by the generator's nominal RMS over CH2's RMS: 2 Vpp is 0.707 V RMS,
            // so 0.5 on CH1 with 1.0 on CH2 gives about 0.354.
            const auto ch2 = scope_.measure(false);
            // No reading on CH2 is no reading at all, never an infinite ratio.
            current_ = ch2.rms > 0 ? ch1.rms * (gen_.amplitudeVpp() / 2 / kSqrt2) / ch2.rms : 0.0;
            rmsValue_ = current_;
        }
    }
    // A previous reading of zero gives no ratio and counts as not stable.
    const double ratio = previous_ > 0 ? std::fabs(rmsValue_) / std::fabs(previous_) : 0.0;
    const bool stable =
        previous_ > 0 && ratio > 1 - profile_.stableBand && ratio < 1 + profile_.stableBand;
    // The first point, a step of 1.0 and a 21st capture pass without a stable pair, so an unsteady
    // signal cannot hold the sweep up for good.
    const bool settled = m_ <= 1 || stable || acquisitions_ > 20 || s_.BodeFreqStep == 1.0;
    // A trace too near the top or bottom is given more captures, up to the profile's count, and is
    // then taken as it is.
    const bool levelOk =
        (traceLevel_ > 64 && traceLevel_ < 192) || acquisitions_ > profile_.levelAcquisitions;
    if (settled && s_.BodeWaitDone && levelOk)
        measured();
    else
        acquire();
}

void BodeSweep::dcAcquired() {
    // The first two captures of a half are dropped and the third is read.
    if (++dcCount_ < 3) {
        acquire();
        return;
    }
    const int half = measure_ == Measure::DcPlus ? 0 : 1;
    if (!noScope()) {
        const auto ch1 = scope_.measure(true);
        dcCh1[half] = ch1.mean;
        traceLevel_ = ch1.traceLevel;
        if (normalize()) dcCh2[half] = scope_.measure(false).mean;
    }
    if (half == 0) {
        beginDcHalf(false);
        return;
    }
    if (noScope()) {
        rmsValue_ = 2.0;
        traceLevel_ = 128;
    } else {
        // Half the difference between the two levels is the amplitude, free of a common offset;
        // dividing by the root of two gives the RMS of a sine. Levels of +1 and -1 give 0.707.
        rmsValue_ = std::fabs(dcCh1[1] - dcCh1[0]) / 2 / kSqrt2;
        if (normalize()) {
            const double ch2 = std::fabs(dcCh2[1] - dcCh2[0]);
            // A CH2 swing equal to the set amplitude leaves the value as it is, and no swing gives
            // 0.
            rmsValue_ = ch2 > 0 ? rmsValue_ * gen_.amplitudeVpp() / ch2 : 0.0;
        }
    }
    measured();
}

void BodeSweep::measured() {
    // Set before the pause test so that tick can resume here; without a pause scaleAndPlot moves
    // the stage on at once.
    stage_ = Stage::PauseBeforeScale;
    if (s_.BodePaused && !s_.BodeStop)
        view_.setMessage("        Click \"Pause\" to continue.");
    else
        scaleAndPlot();
}

void BodeSweep::scaleAndPlot() {
    const std::size_t idx = currentRange();
    const double fullScale = profile_.ranges[idx].fullScale * probeFactor();
    if (s_.BodeAutoScale && !s_.BodeStop) {
        std::optional<std::size_t> next;
        // Below a tenth of full scale the next row of the table is tried, at the upper limit the
        // row before. With full scale 2, a reading of 0.15 moves on. At either end of the table
        // the reading is kept.
        if (rmsValue_ < 0.1 * fullScale) {
            if (idx + 1 < profile_.ranges.size()) next = idx + 1;
        } else if (rmsValue_ >= profile_.autoScaleUpper * fullScale) {
            if (idx > 0) next = idx - 1;
        }
        if (next) {
            scope_.pressCh1Range(profile_.ranges[*next].code);
            view_.setStatus("Changing Voltage Scale...");
            // The same point is measured again in the new range; nothing has been written to the
            // table yet.
            beginMeasure();
            return;
        }
    }
    const auto& range = profile_.ranges[idx];
    double value = rmsValue_;
    // The row keeps the unit named in the header: 150 mV in a sweep begun in volts is written as
    // 0.15.
    if (startMillivolts_ && !range.millivolts) value *= 1000;
    if (!startMillivolts_ && range.millivolts) value /= 1000;
    // Auto scaling plots against the range of the start, so the trace does not jump when the range
    // changes.
    const double plotValue = s_.BodeAutoScale ? value : rmsValue_;
    const double plotScale = s_.BodeAutoScale ? startFullScale_ : fullScale;
    const double dbv = rmsValue_ > 0 ? 20 * std::log10(rmsValue_ / fullScale) + range.dbvOffset +
                                           (profile_.probe ? scope_.ch1ProbeDb() : 0.0)
                                     : 0.0;
    // The same mapping as levelY, so a later redraw puts the point at a matching height.
    double y;
    if (s_.BodeVScale == 0) {
        y = H_ - std::nearbyint(H_ * plotValue / plotScale);
    } else if (plotValue > 0) {
        const double k = s_.BodeVScale == 10 ? 20 : s_.BodeVScale == 5 ? 40 : 200;
        y = H_ - std::nearbyint(H_ * (k * std::log10(plotValue / plotScale) + 100) / 100);
    } else {
        y = H_;
    }
    const int yi = int(std::clamp(y, -30000.0, 30000.0));
    std::optional<double> phase;
    if (phasePlot()) phase = m_ == 0 ? 0.0 : scope_.phase();
    table_.push_back(
        pointLine(m_ == 0 ? "  0" : frequencyText_, value, dbv, phase, profile_.smallRmsDecimals));
    view_.tableChanged();

    const int x = xFor(m_);
    const int py = margin_ + roundInt(H_ / 2.0 - H_ * phase.value_or(0.0) / 360);
    // The first point has nothing to join to and just leaves its position for the next one.
    if (pointIndex_ > 0) {
        view_.traceLine(false, lastX_, lastY_, x, margin_ + yi);
        if (phasePlot()) view_.traceLine(true, lastX_, lastPhaseY_, x, py);
    }
    ++pointIndex_;
    lastX_ = x;
    lastY_ = margin_ + yi;
    lastPhaseY_ = py;

    std::string message;
    // Later tests overwrite earlier ones, so advice on the trace position wins over the display
    // area messages.
    if (yi > H_) message = "Trace is below the display area!";
    if (yi < 0) message = "Trace is above the display area!";
    if (traceLevel_ <= 50) message = "Adjust oscilloscope trace Y position upwards!";
    if (traceLevel_ >= 205) message = "Adjust oscilloscope trace Y position downwards!";
    view_.setMessage(message);

    stage_ = Stage::PauseAfterPlot;
    if (s_.BodePaused && !s_.BodeStop)
        view_.setMessage("     Click Pause to continue.");
    else
        nextPoint();
}

void BodeSweep::nextPoint() {
    if (m_ == 0)
        m_ = 1.0;
    else if (s_.BodeLogSteps)
        m_ += std::nearbyint(std::pow(10.0, std::trunc(std::log10(m_)))) * s_.BodeFreqStep;
    else
        m_ += s_.BodeFreqStep;
    // Tests the point just plotted, so the last one lies on the right edge or beyond it.
    if (lastX_ >= margin_ + W_ || s_.BodeStop) {
        finish();
        return;
    }
    beginPoint();
    beginMeasure();
}

void BodeSweep::finish() {
    stage_ = Stage::Idle;
    waitDeadline_.reset();
    view_.setStatus("");
    // "Stop" pressed down and its handler run.
    s_.BodePaused = false;
    s_.BodeStop = true;
    view_.setMessage("");
    // Cleared before the redraw, because planTraces moves BodeTraceIndex on just when no sweep
    // runs.
    s_.BodeRunning = false;
    gen_.setBodeRunning(false);
    view_.sweepFinished();
    // The recorder that stopped the sweep keeps the range it set for itself.
    if (s_.BodeAutoScale && !recorderStop_) scope_.pressCh1Range(rememberedCode_);
    view_.redraw();
    // The lock is held until the remembered range has been pressed and the plot redrawn.
    s_.BodeVRangeLocked = false;
    scope_.setVRangeLocked(false);
}

// Sets the flags and leaves the ending to the next tick.
void BodeSweep::stopClick() {
    s_.BodePaused = false;
    view_.setMessage("");
    s_.BodeStop = true;
}

void BodeSweep::stopForRecorder() {
    if (running()) recorderStop_ = true;
    stopClick();
    // Ends the sweep before returning instead of waiting for the next timer call. From a pause the
    // pending point is completed first.
    tick(now_);
}

// Captures in progress go on; the sweep holds at the next of its two pause stages.
void BodeSweep::pauseClick(bool down) {
    s_.BodePaused = down;
    if (!down) view_.setMessage("");
}

void BodeSweep::waitTimerExpired() {
    waitDeadline_.reset();
    s_.BodeWaitDone = true;
}

}  // namespace vaskoria::bode

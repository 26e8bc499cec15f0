/*
 * Plays a table of steps on the generator, driven by a clock that moves only in tick(). When the
 * step timer is due, runStep() takes the next usable line through applyLine(), which hands it to
 * apply() for the panel and to schedule() for the next expiry. If no line gives a step, end()
 * switches the output off. The public calls mostly set flags and start the timer. Applying a step
 * lets pending events run, so these calls can arrive in the middle of one; inStep_ and stopped_
 * keep that orderly.
 */
#include "generator/core/wave_sequencer.h"

#include <algorithm>
#include <utility>

#include "engine/core/gen_link_server.h"
#include "platform/core/numeric.h"
#include "platform/core/reentry_guard.h"

namespace vaskoria {
namespace {

using Range = SequencerPort::FrequencyRange;
using Waveform = SequencerPort::Waveform;

constexpr double kMinFrequency = 0.01;  // Hz
constexpr double kOffsetLimit = 5.0;    // V
constexpr double kAmplitudeMin = 0.1;   // Vpp
constexpr double kAmplitudeMax = 10.0;  // Vpp
constexpr auto kSecond = std::chrono::milliseconds(1000);

// Compared with the rounded function field. kPrevious has no case of its own: like 5 or -1 it
// falls to the default and keeps the waveform.
enum FunctionCode { kPrevious = 0, kSine = 1, kSquare = 2, kTriangle = 3, kLibrary = 4 };

}  // namespace

// ops and pump are held by reference and must outlive the sequencer.
WaveSequencer::WaveSequencer(SequencerPort& ops, EventPump& pump, LibraryFolders folders,
                             double maxFrequency)
    : ops_(ops), pump_(pump), folders_(std::move(folders)), maxFrequency_(maxFrequency) {}

void WaveSequencer::setSerialMode(bool serial) {
    serial_ = serial;
    if (serial) repeat_ = false;
    serialLines_.clear();
}

// Applies nothing itself: the first line is taken when the step timer expires in a later tick. In
// serial mode the table starts empty, so lines received before "Run" are not played.
void WaveSequencer::run() {
    display_.nextStepVisible = false;
    index_ = 0;
    appliedThisPass_ = false;
    stopped_ = false;
    startStepTimer();
    display_.runEnabled = false;
    if (serial_) table_.clear();
}

void WaveSequencer::exit() {
    display_.nextStepVisible = false;
    stopped_ = true;
    // Must be set before startStepTimer(), which computes the due time from it; a long step still
    // running is thereby cut to 50 ms.
    stepInterval_ = kIdleInterval;
    startStepTimer();
}

void WaveSequencer::nextStep() {
    if (!stopped_ && !stepRunning_) startStepTimer();
}

void WaveSequencer::receive(std::string_view bytes) {
    if (!serial_) return;
    bool added = false;
    for (std::string& line : serialLines_.receive(bytes)) {
        keepSerialTableBounded();
        if (table_.size() >= kSerialTableMax) continue;  // a peer far ahead of its steps
        table_.push_back(std::move(line));
        added = true;
    }
    // During a step the timers are stopped, so a line arriving then starts the timer here. A step
    // of time 0 leaves it running and the new line follows; a timed step sets it anew.
    if (added && !stopped_ && !stepRunning_) startStepTimer();
}

// With 1000 lines of which 400 are applied, 600 stay and index_ moves from 400 to 0, still on the
// same line. If none is applied, nothing is freed and receive() drops the new line.
void WaveSequencer::keepSerialTableBounded() {
    if (table_.size() < kSerialTableMax) return;
    const std::size_t applied = std::min(index_, table_.size());
    table_.erase(table_.begin(), table_.begin() + static_cast<std::ptrdiff_t>(applied));
    index_ -= applied;
}

void WaveSequencer::close() {
    setSerialMode(false);
    if (!stepRunning_) return;
    exit();
    if (!inStep_) runStep();
}

void WaveSequencer::tick(Ms elapsed) {
    now_ += elapsed;
    if (inStep_) return;
    // The due time advances by whole seconds from its old value, not from now_, so late ticks
    // cause no drift: one tick of 3000 ms counts down three times.
    while (countdownRunning_ && now_ >= countdownDue_) {
        --display_.countdown;
        display_.readouts[4] = std::to_string(display_.countdown);
        countdownDue_ += kSecond;
    }
    if (stepRunning_ && now_ >= stepDue_) runStep();
}

void WaveSequencer::startStepTimer() {
    stepRunning_ = true;
    stepDue_ = now_ + stepInterval_;
}

void WaveSequencer::stopTimers() {
    stepRunning_ = false;
    countdownRunning_ = false;
}

void WaveSequencer::runStep() {
    ReentryGuard guard(inStep_);
    if (!guard.entered()) return;
    ops_.setScopeRunSingleEnabled(false);
    stopTimers();
    if (stopped_) {
        end();
    } else {
        bool numberFailed = false;
        if (!applyLine(numberFailed)) {
            if (serial_) {
                table_.clear();
                index_ = 0;
            }
            end();
        }
    }
    ops_.setScopeRunSingleEnabled(true);
}

// Applies the next line that gives a step; false when the table (or the sequence) ends instead.
bool WaveSequencer::applyLine(bool& numberFailed) {
    // A second round happens only for "Repeat ". After three steps index_ is 3, the missing fourth
    // line reads as empty and ends the table, and the first line is applied within the same call.
    for (;;) {
        const std::string_view line =
            index_ < table_.size() ? std::string_view(table_[index_]) : std::string_view();
        // Advanced before the step is applied: a receive() during the step then counts this line
        // as done, and the messages get a 1-based number. The parsed step owns its strings, so the
        // table may change meanwhile.
        ++index_;
        const SequenceLine parsed = parseSequenceLine(line);
        switch (parsed.kind) {
            case SequenceLineKind::Step:
                display_.readouts = parsed.step.texts;
                appliedThisPass_ = true;
                apply(parsed.step);
                schedule(parsed.step.time);
                return true;
            case SequenceLineKind::EndOfTable:
                --index_;
                break;
            case SequenceLineKind::MissingSeparator:
                ops_.showWarning(missingSeparatorMessage(index_));
                break;
            case SequenceLineKind::NumberError:
                display_.readouts = parsed.step.texts;
                ops_.showWarning(lineErrorMessage(index_));
                numberFailed = true;
                break;
        }
        // A pass that applied no step would only repeat its warnings.
        if (numberFailed || index_ == 0 || !repeat_ || !appliedThisPass_) return false;
        index_ = 0;
        appliedThisPass_ = false;
    }
}

void WaveSequencer::apply(const SequenceStep& step) {
    if (ops_.autoOffsetOn()) ops_.GroundFixedNegativePeak1Click();
    if (ops_.peakOffsetOn()) ops_.FixedNegativePeak1Click();

    const int code = functionCode(step.function);
    if (code == kSine || code == kSquare || code == kTriangle) {
        ops_.releaseWaveformButtons();
        ops_.setGenOutputOff(true);
        ops_.Disable();
    }

    // The range follows the frequency as written; the value is then limited.
    const Range range = generatorRangeFor(step.frequency);
    ops_.pressRange(range);
    // Limited in Hz first and only then scaled to the unit of the pressed range: 0.05 Hz in R0_1
    // is passed on as 50, and 2000000 Hz in R2M as 2000.
    double frequency = std::clamp(step.frequency, kMinFrequency, maxFrequency_);
    if (range == Range::R0_1)
        frequency *= 1000;  // mHz
    else if (range == Range::R100k || range == Range::R2M)
        frequency /= 1000;  // kHz
    ops_.set_fg({frequency, std::clamp(step.offset, -kOffsetLimit, kOffsetLimit),
                 std::clamp(step.amplitude, kAmplitudeMin, kAmplitudeMax)});
    ops_.setGenOutputOff(false);

    switch (code) {
        case kSine:
            ops_.pressWaveform(Waveform::Sine);
            break;
        case kSquare:
            ops_.pressWaveform(Waveform::Square);
            break;
        case kTriangle:
            ops_.pressWaveform(Waveform::Triangle);
            break;
        case kLibrary: {
            // The name comes from a file or a peer: only a file of the library folders.
            const auto file = resolveLibraryFile(step.libraryFile, folders_);
            bool loaded = false;
            // An empty path means the name was not resolved. Then, as after a failed load, the
            // waveform selection stays as it was, though frequency, offset and amplitude are
            // already set.
            if (!file.empty()) {
                ops_.setSequenceLibFile(file.string());
                loaded = ops_.file3_count();
            }
            if (loaded) {
                ops_.selectLibraryWaveform();
                pump_.processPending();
            }
            ops_.Timer8Timer();
            break;
        }
        default:
            break;  // keeps the waveform
    }
    // Events handled here may call exit() or receive(). That is why schedule() runs after apply()
    // and looks at stopped_ again.
    pump_.processPending();
    ops_.Timer8Timer();
}

void WaveSequencer::schedule(double time) {
    if (time > 0) stepInterval_ = Ms(roundHalfEven(time * 1000));
    // An "Exit" pressed while the step let events run ends the sequence with the next tick, also
    // after a step that would have waited.
    if (stopped_) stepInterval_ = kIdleInterval;
    // The step's time counts from here, after the panel work, so the time spent applying it is not
    // deducted.
    if (time != 0 || stopped_) {
        display_.nextStepVisible = false;
        startStepTimer();
        display_.countdown = roundHalfEven(time);
        countdownRunning_ = true;
        countdownDue_ = now_ + kSecond;
        return;
    }
    display_.nextStepVisible = !serial_;
    // No timer is started for a time of 0. nextStep() or receive() starts it later, and the next
    // line then follows after this short interval.
    stepInterval_ = kIdleInterval;
    display_.countdown = 0;
}

void WaveSequencer::end() {
    ops_.releaseWaveformButtons();
    ops_.setGenOutputOff(true);
    ops_.Disable();
    display_.readouts = {"0", "0", "0", "0", "0"};
    // A serial sequence that merely ran out of lines is still waiting, since receive() can wake
    // it; "Run" therefore stays disabled until it has been stopped.
    if (!serial_ || stopped_) display_.runEnabled = true;
    stopTimers();
    stepInterval_ = kIdleInterval;
    display_.nextStepVisible = false;
}

}  // namespace vaskoria

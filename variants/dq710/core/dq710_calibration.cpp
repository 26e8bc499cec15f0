/*
 * Calibrates by trial: send the control words, measure what comes back, move one offset by one,
 * and repeat until the reading is on target or a limit is reached. start() saves the old
 * calibration, clears the working values and has build() lay out the work as a list of stages;
 * tick() calls the current stage once and moves on when it answers Next. The stages share the pass
 * counters, the offsets in ScopeState and noAnswer_, which once set turns the remaining
 * measurements into no-ops so the list runs out quickly. One more tick then calls finish(), which
 * sets the closing range and time base, writes the log and chooses the message.
 */
#include "variants/dq710/core/dq710_calibration.h"

#include <chrono>
#include <utility>

#include "engine/core/scope_state.h"
#include "platform/core/event_pump.h"
#include "variants/dq710/core/dq710_device.h"
#include "variants/dq710/core/dq710_panel.h"

namespace vaskoria {

namespace {

// A servo moves by at most one per pass, so these limits also bound its travel. From 0, 51 range
// passes reach at most 51 either way; a servo that runs the whole way ends outside
// dq710CorrectionOk() and is reported as failed.
constexpr int kCoarsePasses = 101;
constexpr int kFinePasses = 51;
constexpr int kRangePasses = 51;
constexpr int kTimeBasePasses = 101;
constexpr int kFineUnchanged = 2;
// Limits for a sum of a hundred inverted samples: a mean of 125 to 127, which is raw bytes
// averaging 128 to 130.
constexpr int kFineUpper = 12700;
constexpr int kFineLower = 12500;
constexpr int kTarget = 128;
constexpr int kFineFirst = 100;
constexpr int kFineCount = 100;
// How long a capture of the fine servo may take to arrive.
constexpr std::chrono::milliseconds kCaptureLimit{2000};

constexpr uint8_t kCode3V = 13;
constexpr uint8_t kCode1V = 5;

constexpr int kFailedDx = 130;
constexpr int kCompleteDx = 178;
constexpr int kMessageDy = 200;

}  // namespace

Dq710Calibration::Dq710Calibration(ScopeState& state, Dq710Model model, Dq710Device& device,
                                   EventPump& pump, Dq710CalibrationWindowPort& window,
                                   std::filesystem::path logFolder)
    : state_(state),
      model_(model),
      device_(device),
      pump_(pump),
      window_(window),
      logFolder_(std::move(logFolder)) {}

// Silent after a missed answer. finish() calls the device directly, so the closing words still go
// out.
void Dq710Calibration::send() {
    if (!noAnswer_) device_.sendControlWords();
}

// The state changes before the buttons because showPanel() reads the state. The new range reaches
// the instrument with the send() of the next servo pass.
void Dq710Calibration::pressRange(uint8_t code) {
    applyDq710Range(state_, code);
    window_.showPanel();
}

void Dq710Calibration::pressTimeBase(Dq710TimeBaseId id) {
    applyDq710TimeBase(state_, model_, id);
    window_.showPanel();
}

// One missed reading sets noAnswer_ for the rest of the run; there is no retry, and the next
// start() clears it.
std::optional<int> Dq710Calibration::level() {
    if (noAnswer_) return std::nullopt;
    CaptureFrame frame{};
    const Dq710Level m = device_.readBytes(frame);
    if (!m.ready) {
        noAnswer_ = true;
        return std::nullopt;
    }
    return m.level;
}

std::optional<int> Dq710Calibration::captureSum() {
    if (noAnswer_) return std::nullopt;
    // One Single capture: armed, the busy line awaited, the capture read.
    device_.rearm();
    // Waits for the whole record, not just its first byte, since read() is asked for kRecordBytes
    // at once.
    const bool ready = pump_.waitUntil(
        [&] { return device_.queuedBytes().value_or(0) >= static_cast<std::size_t>(kRecordBytes); },
        kCaptureLimit);
    const auto bytes = ready ? device_.read(kRecordBytes) : std::nullopt;
    if (!bytes) {
        noAnswer_ = true;
        return std::nullopt;
    }
    int sum = 0;
    for (int i = kFineFirst; i < kFineFirst + kFineCount; ++i)
        sum += 255 - (*bytes)[static_cast<std::size_t>(2 * i + 4)];
    return sum;
}

// The work runs when its turn comes, not while build() assembles the list, so it sees what earlier
// stages left in the state.
Dq710Calibration::Stage Dq710Calibration::action(std::function<void()> f) {
    return [f = std::move(f)] {
        f();
        return Step::Next;
    };
}

// The offset works against the level: at level 131 a variable of 128 becomes 129, which the next
// pass sends and measures; a level of exactly 128 ends the stage. `variable` is captured by
// reference, so it must be a field of the state and not a local of build().
Dq710Calibration::Stage Dq710Calibration::levelServo(int32_t& variable, int maxPasses) {
    return [this, &variable, maxPasses] {
        send();
        const auto m = level();
        if (!m) return Step::Next;
        bool changed = false;
        if (*m < kTarget) variable -= 1, changed = true;
        if (*m > kTarget) variable += 1, changed = true;
        ++passes_;
        return !changed || passes_ >= maxPasses ? Step::Next : Step::Again;
    };
}

// Two sums in a row must lie in the band, limits included, so one lucky capture does not end the
// servo. For 12600, 12750, 12650, 12640 the count goes 1, 0 (offs_1 raised), 1, 2, and the stage
// ends.
Dq710Calibration::Stage Dq710Calibration::captureServo() {
    return [this] {
        send();
        const auto sum = captureSum();
        if (!sum) return Step::Next;
        int32_t& offs = state_.calibration.offs_1;
        bool changed = false;
        if (*sum > kFineUpper) offs += 1, changed = true;
        if (*sum < kFineLower) offs -= 1, changed = true;
        ++passes_;
        unchanged_ = changed ? 0 : unchanged_ + 1;
        return unchanged_ >= kFineUnchanged || passes_ >= kFinePasses ? Step::Next : Step::Again;
    };
}

Dq710Calibration::Stage Dq710Calibration::positionPoint(int32_t CalibrationState::*levelKey,
                                                        int32_t CalibrationState::*termKey,
                                                        int below, int target, int above) {
    // Down in the term (up in level) while the level is at or below `below`; then, past the
    // target, up in the term while it is at or above `above`. Both end when the term wraps
    // to 255.
    return [this, levelKey, termKey, below, target, above] {
        // With limits 31, 32 and 33: level 31 at term 200 goes on down, 34 at 199 is past the
        // target and turns round, and 31 at 200 is stored with term 200. The term is left there
        // for the next point to continue from.
        int32_t& t = state_.channels.Ch1PositionOffset;
        // The mask turns a step below 0 into 255. A search that begins at 255 therefore measures
        // 254 first.
        t = (t + (rising_ ? 1 : -1)) & 0xFF;
        send();
        const auto m = level();
        if (!m) return Step::Next;
        mean_ = *m;
        if (!rising_) {
            if (t != 255 && mean_ <= below) return Step::Again;
            if (mean_ > target) {
                rising_ = true;
                return Step::Again;
            }
        } else if (t != 255 && mean_ >= above) {
            return Step::Again;
        }
        rising_ = false;
        state_.calibration.*levelKey = mean_;
        state_.calibration.*termKey = t;
        return Step::Next;
    };
}

// The report shows the measured value even when it fails. The previous value goes back at once, so
// later stages already work with it.
Dq710Calibration::Stage Dq710Calibration::result(std::string_view label,
                                                 int32_t CalibrationState::*value,
                                                 std::function<bool(int)> ok) {
    return [this, label, value, ok = std::move(ok)] {
        const int v = state_.calibration.*value;
        // Items left unmeasured after the instrument stopped answering are failures.
        const bool pass = !noAnswer_ && ok(v);
        report_.result(label, v, pass);
        if (!pass) {
            state_.calibration.*value = previous_.*value;
            kept_.emplace_back(label, previous_.*value);
        }
        return Step::Next;
    };
}

void Dq710Calibration::build() {
    auto& c = state_.calibration;
    auto& front = state_.frontPanel;
    stages_.clear();
    stages_.push_back(levelServo(c.offs_1, kCoarsePasses));
    stages_.push_back(captureServo());
    stages_.push_back(result(dq710_label::kOffset3V, &CalibrationState::offs_1, dq710OffsetOk));
    // The servo works on the shared Ch1RangeOffset, so it is zeroed first and copied to its
    // calibration field before another action clears it.
    stages_.push_back(action([this] {
        pressRange(kCode1V);
        state_.frontPanel.Ch1RangeOffset = 0;
    }));
    stages_.push_back(levelServo(front.Ch1RangeOffset, kRangePasses));
    stages_.push_back(
        action([this] { state_.calibration.v5_offs1 = state_.frontPanel.Ch1RangeOffset; }));
    stages_.push_back(
        result(dq710_label::kOffset1V, &CalibrationState::v5_offs1, dq710CorrectionOk));
    // offs_1 is set aside after its result stage, so a failed offset has already been replaced by
    // the previous one. The other offsets are zeroed while the position term is searched.
    stages_.push_back(action([this] {
        pressRange(kCode3V);
        keptOffs1_ = state_.calibration.offs_1;
        state_.calibration.offs_1 = 0;
        state_.frontPanel.Ch1RangeOffset = 0;
        state_.frontPanel.Ch1TimeBaseOffset = 0;
        state_.channels.Ch1PositionOffset = 255;
        rising_ = false;
    }));
    // The points are taken in rising order of level, so each search carries on downward in the
    // term instead of travelling back.
    stages_.push_back(
        positionPoint(&CalibrationState::Ch1_pos1, &CalibrationState::Ch1_ad1, 31, 32, 33));
    stages_.push_back(
        positionPoint(&CalibrationState::Ch1_pos0, &CalibrationState::Ch1_ad0, 127, 128, 129));
    stages_.push_back(
        positionPoint(&CalibrationState::Ch1_pos2, &CalibrationState::Ch1_ad2, 222, 224, 225));
    stages_.push_back(action([this] {
        state_.calibration.offs_1 = keptOffs1_;
        state_.channels.Ch1PositionOffset = 0;
        state_.channels.Ch1OffsetBase = keptOffs1_;
        // Points measured only in part are not kept.
        if (noAnswer_) {
            auto& now = state_.calibration;
            now.Ch1_pos0 = previous_.Ch1_pos0, now.Ch1_pos1 = previous_.Ch1_pos1;
            now.Ch1_pos2 = previous_.Ch1_pos2, now.Ch1_ad0 = previous_.Ch1_ad0;
            now.Ch1_ad1 = previous_.Ch1_ad1, now.Ch1_ad2 = previous_.Ch1_ad2;
        }
    }));
    if (model_ != Dq710Model::Dq710) return;
    struct TimeBaseStage {
        Dq710TimeBaseId id;
        int32_t CalibrationState::*key;
        std::string_view label;
    };
    for (const TimeBaseStage& s :
         {TimeBaseStage{Dq710TimeBaseId::T20us, &CalibrationState::f20us_offs1,
                        dq710_label::kCorrection20us},
          TimeBaseStage{Dq710TimeBaseId::T10us, &CalibrationState::f10us_offs1,
                        dq710_label::kCorrection10us},
          TimeBaseStage{Dq710TimeBaseId::T4us, &CalibrationState::f5us_offs1,
                        dq710_label::kCorrection4us}}) {
        // The id is copied because `s` refers into a list that is gone when the stage runs.
        stages_.push_back(action([this, id = s.id] {
            pressTimeBase(id);
            state_.frontPanel.Ch1RangeOffset = 0;
            state_.frontPanel.Ch1TimeBaseOffset = 0;
        }));
        stages_.push_back(levelServo(front.Ch1RangeOffset, kTimeBasePasses));
        stages_.push_back(action(
            [this, key = s.key] { state_.calibration.*key = state_.frontPanel.Ch1RangeOffset; }));
        stages_.push_back(result(s.label, s.key, dq710CorrectionOk));
    }
}

// The question comes before any change, so Cancel leaves the state and the last report as they
// were. previous_ has to be copied before the fields below are cleared, since failed items are
// restored from it.
bool Dq710Calibration::start() {
    if (model_ == Dq710Model::M4460 && !window_.confirm(kDq710ShortProbe)) return false;
    auto& panel = state_.panel;
    state_.panel.requestStop();
    report_.clear();
    kept_.clear();
    previous_ = state_.calibration;
    noAnswer_ = false;
    panel.TriggerOffCode = kTriggerOff;
    if (model_ == Dq710Model::Dq710) panel.Ch1NotGnd = 0;
    window_.begin();
    state_.acquisition.CalibrationRunning = 1;

    auto& c = state_.calibration;
    c.v5_offs1 = c.v15mv_offs1 = c.v5mv_offs1 = 0;
    c.f20us_offs1 = c.f10us_offs1 = c.f5us_offs1 = 0;
    c.offs_1 = 128;
    resetDq710PositionPoints(c);
    state_.channels.Ch1PositionOffset = 0;
    state_.frontPanel.Ch1RangeOffset = 0;
    state_.frontPanel.Ch1TimeBaseOffset = 0;
    pressTimeBase(Dq710TimeBaseId::T2ms);
    pressRange(kCode3V);

    build();
    at_ = 0;
    passes_ = 0;
    unchanged_ = 0;
    running_ = true;
    return true;
}

// Again keeps the counters for the next tick; Next clears them, so each servo starts with its full
// allowance of passes.
bool Dq710Calibration::tick() {
    if (!running_) return false;
    if (at_ < stages_.size()) {
        if (stages_[at_]() == Step::Next) {
            ++at_;
            passes_ = 0;
            unchanged_ = 0;
        }
        return true;
    }
    finish();
    return false;
}

bool Dq710Calibration::run() {
    if (!start()) return false;
    while (tick()) {
    }
    return true;
}

// release() is called while the calibration still counts as running; both running flags are
// cleared before end().
void Dq710Calibration::finish() {
    auto& panel = state_.panel;
    panel.Ch1AcCoupling = 0;
    applyDq710Range(state_, kCode1V);
    applyDq710TimeBase(state_, model_, Dq710TimeBaseId::T1ms);
    window_.release();
    running_ = false;
    state_.acquisition.CalibrationRunning = 0;
    // Added after all the results but before the log is written, so the kept values close the
    // report and are in the file too.
    for (const auto& [label, previous] : kept_) report_.kept(label, previous);
    const bool written = writeCalibrationLog(logFolder_, report_);
    // GND comes up whether or not the log could be written: left down, every capture would
    // be flattened under "DC".
    if (model_ == Dq710Model::Dq710) panel.Ch1NotGnd = 1;
    device_.sendControlWords();
    // Later lines win: an unwritten log hides a missing answer, which hides a plain failure.
    std::string_view message = kDq710CalibrationComplete;
    if (report_.failed()) message = kDq710CalibrationFailed;
    if (noAnswer_) message = kDq710CalibrationNoAnswer;
    if (!written) message = kDq710CalibrationLogNotWritten;
    const bool failed = report_.failed() || !written || noAnswer_;
    window_.end(report_, failed, message, failed ? kFailedDx : kCompleteDx, kMessageDy);
}

}  // namespace vaskoria

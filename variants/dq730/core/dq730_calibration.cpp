/*
 * Calibrates the DQ730 as a list of small stages, each a closure that makes one pass and says
 * whether to run again or go on. start() resets the calibration values, sets the panel and has
 * build() fill the list; tick() then runs the stages in order, one call per tick, and the tick
 * after the last stage calls finish(). Stages share the pass counters, the ramp results and
 * noAnswer_, so their order matters. Once noAnswer_ is set, the measuring stages pass straight
 * through while the report stages still run and record failures.
 */
#include "variants/dq730/core/dq730_calibration.h"

#include <utility>

#include "engine/core/acquisition_panel_state.h"
#include "engine/core/capture_stages.h"
#include "engine/core/scope_state.h"
#include "platform/core/event_pump.h"
#include "variants/dq730/core/dq730_scope_device.h"

namespace vaskoria {

namespace {

constexpr uint8_t kCode15V = 27;
constexpr uint8_t kCode5V = 11;
constexpr uint8_t kCode15mV = 22;
constexpr uint8_t kCode5mV = 6;

// Capture servo windows: the sum of samples 100..199.
constexpr int kOffsetUpper = 12700;
// Over 100 samples, 12500 to 12700 is a mean of 125 to 127, and the 5mV window below is a mean of
// 126 to 128. A sum equal to a limit counts as inside.
constexpr int kOffsetLower = 12500;
constexpr int k5mVUpper = 12800;
constexpr int k5mVLower = 12600;
constexpr int kCapturePasses = 51;
constexpr int kCaptureUnchanged = 2;

// Message places relative to the main window.
constexpr int kFailedDx = 125;
constexpr int kCompleteDx = 180;
constexpr int kCalibrationMessageDy = 200;

// Position points in the order they are found: low, middle, high; the keys they fill.
struct Point {
    int target;    // the level the ramps aim at
    int upLimit;   // the up ramp runs while the mean is below this
    int downFrom;  // the down ramp runs while the mean is above this
    int key;       // _pos and _ad key index
};
// The third point has a gap between its limits: the up ramp stops at 223 or more and the down ramp
// starts only above 224, so a mean of 223 or 224 is accepted at once.
constexpr std::array<Point, 3> kPoints{{{32, 32, 32, 1}, {128, 128, 128, 0}, {224, 223, 224, 2}}};

// Key 0 is the middle point, 1 the low and 2 the high, which is not the order in which the points
// are measured. kPoints carries the key for that reason.
int32_t& pos(CalibrationState& c, int channel, int key) {
    if (channel == 1) return key == 0 ? c.Ch1_pos0 : key == 1 ? c.Ch1_pos1 : c.Ch1_pos2;
    return key == 0 ? c.Ch2_pos0 : key == 1 ? c.Ch2_pos1 : c.Ch2_pos2;
}
int32_t& ad(CalibrationState& c, int channel, int key) {
    if (channel == 1) return key == 0 ? c.Ch1_ad0 : key == 1 ? c.Ch1_ad1 : c.Ch1_ad2;
    return key == 0 ? c.Ch2_ad0 : key == 1 ? c.Ch2_ad1 : c.Ch2_ad2;
}

}  // namespace

void resetDq730Calibration(ScopeState& state) {
    CalibrationState& c = state.calibration;
    // Everything is cleared first, so corrections not set below fall back to CalibrationState's
    // own initial values, and nothing from an earlier calibration survives.
    c = CalibrationState{};
    c.offs_1 = c.offs_2 = 128;
    c.Ch1_pos0 = c.Ch2_pos0 = 128;
    c.Ch1_pos1 = c.Ch2_pos1 = 32;
    c.Ch1_pos2 = c.Ch2_pos2 = 224;
    c.Ch1_ad0 = c.Ch2_ad0 = 128;
    c.Ch1_ad1 = c.Ch2_ad1 = 62;
    c.Ch1_ad2 = c.Ch2_ad2 = 192;
    c.trg_ch1_min = c.trg_ch2_min = 100;
    c.trg_ch1_mid = c.trg_ch2_mid = 128;
    c.trg_ch1_max = c.trg_ch2_max = 156;
    c.trg_ext_mid = 85;
}

bool checkDq730PositionCalibration(CalibrationState& c) {
    // All three values of a channel must differ pairwise: 128, 62, 192 passes, while 128, 62, 62
    // fails. One bad channel resets the points of both; offsets and trigger values are left alone.
    auto distinct = [](int a, int b, int d) { return a != b && a != d && b != d; };
    if (distinct(c.Ch1_ad0, c.Ch1_ad1, c.Ch1_ad2) && distinct(c.Ch2_ad0, c.Ch2_ad1, c.Ch2_ad2))
        return false;
    c.Ch1_pos0 = c.Ch2_pos0 = 128;
    c.Ch1_pos1 = c.Ch2_pos1 = 32;
    c.Ch1_pos2 = c.Ch2_pos2 = 224;
    c.Ch1_ad0 = c.Ch2_ad0 = 128;
    c.Ch1_ad1 = c.Ch2_ad1 = 62;
    c.Ch1_ad2 = c.Ch2_ad2 = 192;
    return true;
}

Dq730Calibration::Dq730Calibration(ScopeState& state, Dq730ScopeDevice& device, EventPump& pump,
                                   Dq730CalibrationWindowPort& window,
                                   std::filesystem::path logFolder)
    : state_(state),
      device_(device),
      pump_(pump),
      window_(window),
      logFolder_(std::move(logFolder)) {}

std::optional<uint16_t> Dq730Calibration::readBytes() {
    const auto levels = device_.readBytes();
    // The flag latches: only start() clears it, so one missing answer ends measuring for the rest
    // of the run.
    if (!levels) noAnswer_ = true;
    return levels;
}

std::optional<int> Dq730Calibration::captureSum(int channel) {
    // A Single capture: the panel applied, reset, the ready bit awaited, the capture read,
    // the device started again.
    device_.sendSettings();
    device_.resetPulse();
    // A byte count that cannot be had is taken as 0, so the wait simply goes on until the limit
    // expires.
    const bool ready = pump_.waitUntil(
        [&] {
            return device_.queuedBytes().value_or(0) >= static_cast<std::size_t>(kFullCaptureBytes);
        },
        kDq730ReadyLimit);
    if (!ready) {
        noAnswer_ = true;
        return std::nullopt;
    }
    const auto bytes = device_.read(kRecordBytes);
    // The device is started again before the read result is examined, so a failed read does not
    // leave it stopped.
    device_.bits().StartBit = 1;
    device_.sendControlWords();
    if (!bytes) {
        noAnswer_ = true;
        return std::nullopt;
    }
    CaptureFrame frame{};
    decodeRecord(bytes->first<kRecordBytes>(), frame);
    const int offset = channel == 1 ? kCh1Offset : kCh2Offset;
    int sum = 0;
    for (int i = 100; i < 200; ++i) sum += frame[static_cast<std::size_t>(offset + i)];
    return sum;
}

// Wraps a one-shot step. Unlike the measuring stages it runs even after the device stopped
// answering, so an action that uses device_ directly has to test noAnswer_ itself.
Dq730Calibration::Stage Dq730Calibration::action(std::function<void()> f) {
    return [f = std::move(f)] {
        f();
        return Step::Next;
    };
}

// Drives both channels towards a mean of 128 at the same time, one count per pass. The low byte of
// the reading is channel 1 and the high byte channel 2: 0x7E82 gives 130 and 126, so v1 drops by
// one and v2 rises by one. The stage ends after unchangedToEnd successive passes without a change,
// or at maxPasses, which also bounds how far a variable can move. The variables are held by
// reference and must outlive the stage list.
Dq730Calibration::Stage Dq730Calibration::readBytesServo(int32_t& v1, int32_t& v2, int maxPasses,
                                                         int unchangedToEnd) {
    return [this, &v1, &v2, maxPasses, unchangedToEnd] {
        if (noAnswer_) return Step::Next;
        device_.sendSettings();
        const auto levels = readBytes();
        if (!levels) return Step::Next;
        bool changed = false;
        const std::pair<int32_t*, int> channels[] = {{&v1, *levels & 0xFF}, {&v2, *levels >> 8}};
        for (const auto& [v, mean] : channels) {
            if (mean > 128) *v -= 1, changed = true;
            if (mean < 128) *v += 1, changed = true;
        }
        ++passes_;
        unchanged_ = changed ? 0 : unchanged_ + 1;
        return unchanged_ >= unchangedToEnd || passes_ >= maxPasses ? Step::Next : Step::Again;
    };
}

// Adjusts one channel from full captures until the sum lies within the window on two successive
// passes, or 51 passes are used up. The direction is the reverse of readBytesServo: a sum above
// the window raises the variable and one below it lowers it.
Dq730Calibration::Stage Dq730Calibration::captureServo(int channel, int32_t& variable, int upper,
                                                       int lower) {
    return [this, channel, &variable, upper, lower] {
        if (noAnswer_) return Step::Next;
        const auto sum = captureSum(channel);
        if (!sum) return Step::Next;
        bool changed = false;
        if (*sum > upper) variable += 1, changed = true;
        if (*sum < lower) variable -= 1, changed = true;
        ++passes_;
        unchanged_ = changed ? 0 : unchanged_ + 1;
        return unchanged_ >= kCaptureUnchanged || passes_ >= kCapturePasses ? Step::Next
                                                                            : Step::Again;
    };
}

// The value is fetched when the stage runs, not when the list is built, so it shows what the
// stages before it found. The label is held as a view and needs storage that lasts, such as the
// label constants.
Dq730Calibration::Stage Dq730Calibration::report(std::string_view label, std::function<int()> value,
                                                 std::function<bool(int)> ok) {
    return [this, label, value = std::move(value), ok = std::move(ok)] {
        const int v = value();
        // Items left unmeasured after the device stopped answering are failures.
        report_.result(label, v, !noAnswer_ && ok(v));
        return Step::Next;
    };
}

// Moves the position DAC one count per call until the channel's mean reaches the point's level. It
// climbs first and turns back only if the climb overshot: for the low point, a jump from 31 to 34
// starts the down ramp, which stops at the first mean of 32 or less. The caller must clear
// rampDown_ beforehand, and the position carries on from where the previous point left it.
Dq730Calibration::Stage Dq730Calibration::positionRamp(int channel, int point) {
    return [this, channel, point] {
        if (noAnswer_) return Step::Next;
        const Point& p = kPoints[static_cast<std::size_t>(point)];
        int32_t& position =
            channel == 1 ? state_.channels.Ch1PositionOffset : state_.channels.Ch2PositionOffset;
        // Adding 255 modulo 256 subtracts one: 5 becomes 260, masked to 4. Stepping down from 0
        // gives 255, so the same test for 255 ends both ramps at the edge of the range.
        position = (position + (rampDown_ ? 255 : 1)) & 0xFF;
        device_.sendSettings();
        const auto levels = readBytes();
        if (!levels) return Step::Next;
        mean_ = channel == 1 ? (*levels & 0xFF) : (*levels >> 8);
        if (!rampDown_) {
            if (position != 255 && mean_ < p.upLimit) return Step::Again;
            // The down ramp only when the up ramp ended above the target.
            if (mean_ > p.downFrom) {
                rampDown_ = true;
                return Step::Again;
            }
        } else if (position != 255 && mean_ > p.downFrom) {
            return Step::Again;
        }
        // The _pos key receives the measured level and the _ad key the DAC value that produced it,
        // as in the defaults, where level 32 goes with DAC 62.
        pos(state_.calibration, channel, p.key) = mean_;
        ad(state_.calibration, channel, p.key) = position;
        return Step::Next;
    };
}

// Steps the trigger DAC one count per call until the device reports a trigger, and stores the
// value reached. It starts from whatever the DAC holds, so a down ramp continues from where the up
// ramp stopped.
Dq730Calibration::Stage Dq730Calibration::triggerRamp(bool up, int& result) {
    return [this, up, &result] {
        if (noAnswer_) return Step::Next;
        int value = state_.panel.TriggerDacValue;
        value += up ? 1 : -1;
        state_.panel.TriggerDacValue = static_cast<uint8_t>(value);
        device_.sendSettings();
        // At the end of the range the ramp stops without reading the trigger, so a device that
        // never triggers yields 255 going up and 0 going down. The report's limit check then
        // judges the resulting threshold.
        if (value != (up ? 255 : 0) && device_.readTrigg() != 16) return Step::Again;
        result = value;
        return Step::Next;
    };
}

// Measures the correction of one volts/div setting for both channels. The front panel's range
// offsets serve as the servo variables, and the results are copied to the given calibration fields
// after they are reported, whether or not they passed.
void Dq730Calibration::addOffsetStep(uint8_t code, int32_t CalibrationState::*ch1,
                                     int32_t CalibrationState::*ch2, std::string_view label1,
                                     std::string_view label2, bool captureLoops) {
    auto& fp = state_.frontPanel;
    // The offsets are zeroed after the presses because a press applies its own row, which would
    // otherwise overwrite the zero start.
    stages_.push_back(action([this, code] {
        window_.pressRange(1, code);
        window_.pressRange(2, code);
        state_.frontPanel.Ch1RangeOffset = state_.frontPanel.Ch2RangeOffset = 0;
    }));
    // At most 51 passes from 0 keep this servo's correction between -51 and 51; a single pass with
    // both means at 128 ends it.
    stages_.push_back(readBytesServo(fp.Ch1RangeOffset, fp.Ch2RangeOffset, 51, 1));
    if (captureLoops) {
        stages_.push_back(captureServo(1, fp.Ch1RangeOffset, k5mVUpper, k5mVLower));
        stages_.push_back(captureServo(2, fp.Ch2RangeOffset, k5mVUpper, k5mVLower));
    }
    stages_.push_back(report(
        label1, [&fp] { return fp.Ch1RangeOffset; }, correctionOk));
    stages_.push_back(report(
        label2, [&fp] { return fp.Ch2RangeOffset; }, correctionOk));
    stages_.push_back(action([this, ch1, ch2] {
        state_.calibration.*ch1 = state_.frontPanel.Ch1RangeOffset;
        state_.calibration.*ch2 = state_.frontPanel.Ch2RangeOffset;
    }));
}

// Finds the offset correction of one time base at 15V. The servo again works on the range offsets,
// with the time-base offsets held at 0, so the whole error gathers in one variable; the result is
// then stored in the time-base fields.
void Dq730Calibration::addTimeBaseStep(TimeBaseId id, int32_t CalibrationState::*ch1,
                                       int32_t CalibrationState::*ch2, std::string_view label1,
                                       std::string_view label2) {
    auto& fp = state_.frontPanel;
    stages_.push_back(action([this, id] {
        window_.pressRange(1, kCode15V);
        window_.pressRange(2, kCode15V);
        window_.pressTimeBase(id);
        auto& f = state_.frontPanel;
        f.Ch1RangeOffset = f.Ch2RangeOffset = 0;
        f.Ch1TimeBaseOffset = f.Ch2TimeBaseOffset = 0;
    }));
    // Allows up to 201 counts of movement and asks for two quiet passes in a row, against 51 and
    // one for the range corrections.
    stages_.push_back(readBytesServo(fp.Ch1RangeOffset, fp.Ch2RangeOffset, 201, 2));
    stages_.push_back(report(
        label1, [&fp] { return fp.Ch1RangeOffset; }, correctionOk));
    stages_.push_back(report(
        label2, [&fp] { return fp.Ch2RangeOffset; }, correctionOk));
    stages_.push_back(action([this, ch1, ch2] {
        state_.calibration.*ch1 = state_.frontPanel.Ch1RangeOffset;
        state_.calibration.*ch2 = state_.frontPanel.Ch2RangeOffset;
    }));
}

// Adds the stages for three position points of one channel. At each point the level is set by the
// position ramp, then the trigger DAC climbs on the rising edge and descends on the falling edge,
// and the threshold is worked out from both ends. The trigger DAC is zeroed only before the first
// point; later up ramps start from where the last down ramp ended.
void Dq730Calibration::addPoints(int channel) {
    namespace label = calibration_label;
    const std::array<std::string_view, 3> labels =
        channel == 1
            ? std::array{label::kCh1TriggerLow, label::kCh1TriggerMid, label::kCh1TriggerHigh}
            : std::array{label::kCh2TriggerLow, label::kCh2TriggerMid, label::kCh2TriggerHigh};
    stages_.push_back(action([this, channel] {
        auto& panel = state_.panel;
        panel.TriggerSource = channel == 1 ? kTriggerSourceCh1 : kTriggerSourceCh2;
        panel.TriggerDacValue = 0;
        panel.TriggerOffCode = kTriggerOff;
        panel.TriggerSlope = kTriggerSlopeRising;
        (channel == 1 ? state_.channels.Ch1PositionOffset : state_.channels.Ch2PositionOffset) = 0;
    }));
    for (int point = 0; point < 3; ++point) {
        // A down ramp used for the previous point would otherwise make this one begin by stepping
        // away from its higher target.
        stages_.push_back(action([this] { rampDown_ = false; }));
        stages_.push_back(positionRamp(channel, point));
        stages_.push_back(action([this] {
            state_.panel.TriggerOffCode = kTriggerOn;
            if (!noAnswer_) device_.resetPulse();
        }));
        stages_.push_back(triggerRamp(true, up_));
        // The edge is changed and sent before the pulse rearms the device, so the down ramp looks
        // for a new trigger on the falling edge.
        stages_.push_back(action([this] {
            state_.panel.TriggerSlope = kTriggerSlopeFalling;
            if (noAnswer_) return;
            device_.sendSettings();
            device_.resetPulse();
        }));
        stages_.push_back(triggerRamp(false, down_));
        stages_.push_back(action([this, channel, point] {
            int32_t* keys[2][3] = {
                {&state_.calibration.trg_ch1_min, &state_.calibration.trg_ch1_mid,
                 &state_.calibration.trg_ch1_max},
                {&state_.calibration.trg_ch2_min, &state_.calibration.trg_ch2_mid,
                 &state_.calibration.trg_ch2_max}};
            // The trigger keys follow the measuring order min, mid, max, unlike the position keys
            // with the middle first. The copy in triggerPoints_ serves the report and the check of
            // the next point.
            const int value = triggerThreshold(up_, down_);
            *keys[channel - 1][point] = value;
            triggerPoints_[static_cast<std::size_t>(point)] = value;
        }));
        // Refers to the member array, not to a local copy, so the checks see the values measured
        // by the time they run. The second channel reuses the array after the first has finished
        // with it.
        const auto& points = triggerPoints_;
        std::function<bool(int)> ok;
        // The low point is held to fixed limits, 51 to 199; the middle is checked against the low
        // point and the high against the middle.
        if (point == 0) ok = dq730TriggerOk;
        if (point == 1) ok = [&points](int v) { return triggerAboveOk(v, points[0]); };
        if (point == 2) ok = [&points](int v) { return triggerAboveOk(v, points[1]); };
        stages_.push_back(report(
            labels[static_cast<std::size_t>(point)],
            [&points, point] { return points[static_cast<std::size_t>(point)]; }, ok));
        if (channel == 2 && point == 2) break;  // EXT goes on with the trigger as left
        stages_.push_back(action([this, point] {
            if (point == 1 && !noAnswer_) device_.sendSettings();
            state_.panel.TriggerOffCode = kTriggerOff;
            state_.panel.TriggerSlope = kTriggerSlopeRising;
        }));
    }
}

// Only assembles the list; nothing is measured here. The stages keep references into state_, which
// therefore has to stay in place for the whole run. The 15V base comes first because the later
// corrections are found with it already in the offset DACs.
void Dq730Calibration::build() {
    namespace label = dq730_label;
    stages_.clear();
    // The base starts at the default of 128 that start() has just set, so 101 passes can take it
    // to between 27 and 229 before the capture servos refine it.
    auto& c = state_.calibration;
    // 15V offsets: both channels together, then each with captures.
    stages_.push_back(readBytesServo(c.offs_1, c.offs_2, 101, 1));
    stages_.push_back(captureServo(1, c.offs_1, kOffsetUpper, kOffsetLower));
    stages_.push_back(captureServo(2, c.offs_2, kOffsetUpper, kOffsetLower));
    stages_.push_back(report(
        label::kCh1Offset15V, [&c] { return c.offs_1; }, offsetBaseOk));
    stages_.push_back(report(
        label::kCh2Offset15V, [&c] { return c.offs_2; }, offsetBaseOk));
    addOffsetStep(kCode5V, &CalibrationState::v5_offs1, &CalibrationState::v5_offs2,
                  label::kCh1Offset5V, label::kCh2Offset5V, false);
    addOffsetStep(kCode15mV, &CalibrationState::v15mv_offs1, &CalibrationState::v15mv_offs2,
                  label::kCh1Offset15mV, label::kCh2Offset15mV, false);
    addOffsetStep(kCode5mV, &CalibrationState::v5mv_offs1, &CalibrationState::v5mv_offs2,
                  label::kCh1Offset5mV, label::kCh2Offset5mV, true);
    addTimeBaseStep(TimeBaseId::T20us, &CalibrationState::f20us_offs1,
                    &CalibrationState::f20us_offs2, label::kCh1Offset20us, label::kCh2Offset20us);
    addTimeBaseStep(TimeBaseId::T10us, &CalibrationState::f10us_offs1,
                    &CalibrationState::f10us_offs2, label::kCh1Offset10us, label::kCh2Offset10us);
    addTimeBaseStep(TimeBaseId::T5us, &CalibrationState::f5us_offs1, &CalibrationState::f5us_offs2,
                    label::kCh1Offset5us, label::kCh2Offset5us);
    // Position and trigger points at 50us, each offset DAC carrying only its position term.
    stages_.push_back(action([this] {
        window_.pressTimeBase(TimeBaseId::T50us);
        // The measured bases are put aside while the offsets are zeroed for the position points.
        // finish() puts them back; without that, the calibration would end with both bases at 0.
        offsKept_ = true;
        keptOffs1_ = state_.calibration.offs_1;
        keptOffs2_ = state_.calibration.offs_2;
        state_.calibration.offs_1 = state_.calibration.offs_2 = 0;
        auto& f = state_.frontPanel;
        f.Ch1RangeOffset = f.Ch2RangeOffset = 0;
        f.Ch1TimeBaseOffset = f.Ch2TimeBaseOffset = 0;
    }));
    addPoints(1);
    addPoints(2);
    // EXT at 0 V, from the edge and trigger state the CH2 points left.
    stages_.push_back(action([this] {
        // The DAC has to be back at 0 before the source changes, because the up ramp starts from
        // the value it holds. The edge is still falling from the last CH2 point, so here the up
        // ramp runs on the falling edge and the down ramp on the rising one, the reverse of the
        // channel points.
        state_.panel.TriggerDacValue = 0;
        if (!noAnswer_) device_.sendSettings();
        state_.panel.TriggerSource = kTriggerSourceExt;
        if (!noAnswer_) device_.resetPulse();
    }));
    stages_.push_back(triggerRamp(true, up_));
    stages_.push_back(action([this] {
        state_.panel.TriggerSlope = kTriggerSlopeRising;
        if (noAnswer_) return;
        device_.sendSettings();
        device_.resetPulse();
    }));
    stages_.push_back(triggerRamp(false, down_));
    stages_.push_back(
        action([this] { state_.calibration.trg_ext_mid = triggerThreshold(up_, down_); }));
    stages_.push_back(report(
        calibration_label::kExtTriggerMid, [&c] { return c.trg_ext_mid; }, dq730TriggerOk));
}

// The order matters: Run and Single are stopped and the window is prepared before any value
// changes, and the calibration is reset before the buttons are pressed, so the presses work with
// default values. Earlier results are lost from this moment, even if the run fails.
void Dq730Calibration::start() {
    running_ = true;
    noAnswer_ = false;
    offsKept_ = false;
    state_.acquisition.CalibrationRunning = 1;
    report_.clear();
    state_.panel.requestStop();
    window_.begin();
    auto& panel = state_.panel;
    panel.TriggerOffCode = kTriggerOff;
    panel.TriggerSource = kTriggerSourceCh1;
    panel.TriggerSlope = kTriggerSlopeRising;
    resetDq730Calibration(state_);
    panel.Ch1NotGnd = panel.Ch2NotGnd = 0;
    window_.pressTimeBase(TimeBaseId::T1ms);
    window_.pressRange(1, kCode15V);
    window_.pressRange(2, kCode15V);
    build();
    at_ = 0;
    passes_ = unchanged_ = 0;
}

// Makes one stage call. The tick that completes the last stage still returns true, and finish()
// runs on the following one: a list of two one-shot stages gives true, true, false.
bool Dq730Calibration::tick() {
    if (!running_) return false;
    if (at_ < stages_.size()) {
        if (stages_[at_]() == Step::Next) {
            ++at_;
            // The counters are shared by the servos, so each must find them at zero; a leftover
            // count could end the next servo on its first pass.
            passes_ = unchanged_ = 0;
        }
        return true;
    }
    finish();
    return false;
}

void Dq730Calibration::run() {
    start();
    while (tick()) {
    }
}

// Reached after a device failure as well, since the stages pass through to the end of the list.
// The device is then not written to directly, but the panel, the inputs and the offset bases are
// still put back.
void Dq730Calibration::finish() {
    auto& panel = state_.panel;
    panel.TriggerDacValue = 0;
    state_.channels.Ch1PositionOffset = state_.channels.Ch2PositionOffset = 0;
    if (!noAnswer_) device_.sendSettings();
    panel.TriggerOffCode = kTriggerOff;
    panel.TriggerSource = kTriggerSourceCh1;
    panel.TriggerSlope = kTriggerSlopeRising;
    // Restored before the range and time-base presses below, so these act on the measured bases
    // rather than on the zeros used for the position points.
    if (offsKept_) {
        state_.calibration.offs_1 = keptOffs1_;
        state_.calibration.offs_2 = keptOffs2_;
    }
    panel.Ch1AcCoupling = panel.Ch2AcCoupling = 0;
    panel.Ch1NotGnd = panel.Ch2NotGnd = 1;
    window_.release();
    window_.pressRange(1, kCode15V);
    window_.pressRange(2, kCode15V);
    window_.pressTimeBase(TimeBaseId::T1ms);
    // The panel is back and calibration-running cleared before the report is written, so a
    // log that cannot be written leaves nothing half done; it is reported instead.
    running_ = false;
    state_.acquisition.CalibrationRunning = 0;
    const bool written = writeCalibrationLog(
        logFolder_.empty() ? state_.folders.UserDataFolder : logFolder_, report_);
    const bool failed = report_.failed() || !written;
    // The later test wins: an unwritten log replaces the calibration-failed text, which points the
    // user to that log. A run whose results all pass still counts as failed if the log could not
    // be written.
    std::string_view message = kDq730CalibrationComplete;
    if (report_.failed()) message = kDq730CalibrationFailed;
    if (!written) message = kDq730CalibrationLogNotWritten;
    window_.end(report_, failed, message, failed ? kFailedDx : kCompleteDx, kCalibrationMessageDy);
}

}  // namespace vaskoria

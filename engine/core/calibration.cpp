/*
 * Finds the offset corrections, vertical positions and trigger thresholds of both channels, and
 * the external trigger's threshold, by setting the device and reading it back. start() saves the
 * calibration in force, sets neutral values and queues the procedure as small functions in steps_;
 * each tick() runs the one at at_, which asks to be repeated, to go on or to abort. The steps
 * share state_, level_, rising_ and falling_ and build on what earlier ones left there, so their
 * order matters. Both ways out go through restore(), which decides the values that stay.
 */
#include "engine/core/calibration.h"

#include <string>

#include "engine/core/acquisition.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/command_stream.h"
#include "engine/core/front_panel.h"
#include "engine/core/model_tables.h"
#include "engine/core/scope_state.h"
#include "platform/core/reentry_guard.h"

namespace vaskoria {

namespace {

// Volts/div range codes.
constexpr uint8_t kRange2V = 1;
constexpr uint8_t kRange1V = 27;
constexpr uint8_t kRangeHalfV = 11;

// One level of the position and trigger search of a channel.
struct LevelRow {
    int up;    // raise the position term while the level is below this
    int down;  // then lower it while the level is above this
};
// Low and middle must reach their bound and then come back down to it; at the high level 223 and
// 224 are both accepted.
constexpr LevelRow kLevels[3] = {{32, 32}, {128, 128}, {223, 224}};  // low, middle, high

// Keeps a value in 0..255 by wrapping: 255 + 1 gives 0, and 0 - 1 gives 255, which the downward
// position search uses as its end mark.
int wrap8(int value) {
    return value & 0xFF;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The device through the engine

bool EngineCalibrationDevice::setDacs() {
    return commands_.Set_DACs();
}

bool EngineCalibrationDevice::rearm() {
    return commands_.Resetoi_730();
}

// One word carries both levels, CH1 in the low byte and CH2 in the high byte: 0x8380 is 128 for
// CH1 and 131 for CH2.
std::optional<uint16_t> EngineCalibrationDevice::shortRead() {
    return acquisition_.reader().ReadBytes();
}

bool EngineCalibrationDevice::triggered() {
    return acquisition_.reader().Read_trigg() == 16;
}

std::optional<int> EngineCalibrationDevice::captureSum(int channel) {
    if (!acquisition_.SingleClick()) return std::nullopt;
    const auto& frame = buffers_.frame();
    const int first = channel == 1 ? kCh1Offset : kCh2Offset;
    int sum = 0;
    // The hundred samples are not divided, so limits for this sum are 100 times a level: a trace
    // at 128 gives 12800.
    for (int i = 100; i < 200; ++i) sum += frame[static_cast<std::size_t>(first + i)];
    return sum;
}

void EngineCalibrationDevice::stopAcquisition() {
    acquisition_.stopAll();
}

// ---------------------------------------------------------------------------------------
// The procedure

Calibration::Calibration(ScopeState& state, FrontPanel& panel, CalibrationDevicePort& device,
                         CalibrationWindowPort& window)
    : state_(state), panel_(panel), device_(device), window_(window) {}

bool Calibration::start() {
    if (running()) return false;
    abandoned_ = false;
    // Has to be copied before neutral() overwrites the items; restore() takes from it whatever
    // must be put back.
    previous_ = state_.calibration;
    failedItems_.clear();
    steps_.clear();
    at_ = 0;
    prepare();
    neutral();
    buildSteps();
    return true;
}

void Calibration::tick() {
    ReentryGuard guard(inTick_);
    if (!guard.entered() || !running()) return;
    switch (steps_[at_]()) {
        // The same function runs again at the next tick(), so a long search returns to the caller
        // between its passes.
        case Step::Again:
            break;
        case Step::Next:
            ++at_;
            break;
        case Step::Abort:
            abort();
            break;
    }
}

void Calibration::runToEnd(const std::function<void()>& between) {
    while (running()) {
        tick();
        if (between) between();
    }
}

// The level servo reads both channels at once, so both are moved to the same range. A code missing
// from the model's table presses nothing.
void Calibration::pressRange(uint8_t code) {
    const auto index = panel_.profile().rangeIndex(code);
    if (!index) return;
    panel_.rangeClick(1, *index);
    panel_.rangeClick(2, *index);
}

void Calibration::pressTimeRow(TimeBaseId id) {
    const std::string_view control = panel_.profile().timeBaseControl(id);
    if (control.empty()) return;
    panel_.controls().setDown(control);
    panel_.timeBaseClick(id);
}

int32_t& Calibration::positionTerm(int channel) {
    return channel == 1 ? state_.channels.Ch1PositionOffset : state_.channels.Ch2PositionOffset;
}

void Calibration::progress(int percent) {
    window_.progress(std::to_string(percent) + "% Complete");
}

void Calibration::once(std::function<void()> action) {
    add([action = std::move(action)] {
        action();
        return Step::Next;
    });
}

void Calibration::prepare() {
    auto& panel = state_.panel;
    auto& controls = panel_.controls();
    state_.acquisition.CalibrationRunning = 1;
    report_.clear();
    device_.stopAcquisition();
    window_.begin();
    panel_.run(panel_action::of(PanelActionKind::TriggerOff));
    panel_.run(panel_action::triggerSource(kTriggerSourceCh1));  // its button goes down
    panel_.run(panel_action::triggerEdge(kTriggerSlopeRising));
    controls.setDown("SpeedButtonCh1", false);
    controls.setDown("SpeedButtonCh2", false);
    panel_.channelDso(1);
    panel_.channelDso(2);
    panel.TriggerOffCode = kTriggerOff;
    // The inputs stay grounded for the whole procedure, so the levels read show the instrument's
    // own offset and not a signal.
    panel_.setDownIfAny(panel_action::coupling(1, PanelCoupling::Gnd));
    panel_.setDownIfAny(panel_action::coupling(2, PanelCoupling::Gnd));
    panel.Ch1NotGnd = 0;
    panel.Ch2NotGnd = 0;
}

// The searches have to start from fixed values, not from the previous result. The v5mv, f10us and
// f20us items have no search of their own and keep the 0 set here.
void Calibration::neutral() {
    auto& c = state_.calibration;
    c.trg_ch1_min = c.trg_ch2_min = 50;
    c.trg_ch1_mid = c.trg_ch2_mid = 90;
    c.trg_ch1_max = c.trg_ch2_max = 135;
    c.trg_ext_mid = 50;
    c.Ch1_pos0 = c.Ch2_pos0 = 128;
    c.Ch1_pos1 = c.Ch2_pos1 = 32;
    c.Ch1_pos2 = c.Ch2_pos2 = 224;
    c.Ch1_ad0 = c.Ch2_ad0 = 128;
    c.Ch1_ad1 = c.Ch2_ad1 = 62;
    c.Ch1_ad2 = c.Ch2_ad2 = 192;
    c.v5_offs1 = c.v5_offs2 = c.v15mv_offs1 = c.v15mv_offs2 = 0;
    c.v5mv_offs1 = c.v5mv_offs2 = 0;
    c.f5us_offs1 = c.f5us_offs2 = c.f10us_offs1 = c.f10us_offs2 = 0;
    c.f20us_offs1 = c.f20us_offs2 = 0;
    c.offs_1 = c.offs_2 = kBaseStart;
    auto& fp = state_.frontPanel;
    fp.Ch1RangeOffset = fp.Ch2RangeOffset = 0;
    fp.Ch1TimeBaseOffset = fp.Ch2TimeBaseOffset = 0;
    state_.channels.Ch1PositionOffset = state_.channels.Ch2PositionOffset = 0;
    pressTimeRow(TimeBaseId::T1ms);
    pressRange(kRange2V);
}

// Moves the base by 1 per capture until the sum has stayed within kSumLow..kSumHigh for enough
// captures in a row. It relies on a higher base lowering the trace, since a sum that is too high
// raises the base. Running out of passes is not an abort; result() judges the value later.
void Calibration::addBaseServo(int channel) {
    // The counters must last from one tick() to the next, and a step's own captures are const, so
    // they live behind a shared pointer.
    auto servo = std::make_shared<Servo>(Servo{kBasePasses, kBaseUnchanged});
    add([this, channel, servo] {
        int32_t& base = channel == 1 ? state_.calibration.offs_1 : state_.calibration.offs_2;
        const auto sum = device_.captureSum(channel);
        if (!sum) return Step::Abort;
        const int32_t before = base;
        if (*sum > kSumHigh) base += 1;
        if (*sum < kSumLow) base -= 1;
        ++servo->passes;
        servo->unchanged = base == before ? servo->unchanged + 1 : 0;
        return servo->passes >= servo->maxPasses || servo->unchanged >= servo->unchangedLimit
                   ? Step::Next
                   : Step::Again;
    });
}

// Trims both channels together, one unit per read. Here a higher term must raise the level, the
// reverse of the base servo. As long as one channel still moves, the count of unchanged passes
// starts again for both.
void Calibration::addLevelServo(int32_t& ch1, int32_t& ch2, int passes, int unchanged) {
    auto servo = std::make_shared<Servo>(Servo{passes, unchanged});
    // The addresses are used when the step runs, long after this call, so the arguments must be
    // fields that outlive the steps, as those of state_ do.
    add([this, ch1 = &ch1, ch2 = &ch2, servo] {
        if (!device_.setDacs()) return Step::Abort;
        const auto levels = device_.shortRead();
        if (!levels) return Step::Abort;
        const auto move = [](int32_t& value, int level) {
            const int32_t before = value;
            if (level > kLevelTarget) value -= 1;
            if (level < kLevelTarget) value += 1;
            return value != before;
        };
        const bool moved1 = move(*ch1, *levels & 0xFF);
        const bool moved2 = move(*ch2, *levels >> 8);
        ++servo->passes;
        servo->unchanged = moved1 || moved2 ? 0 : servo->unchanged + 1;
        return servo->passes >= servo->maxPasses || servo->unchanged >= servo->unchangedLimit
                   ? Step::Next
                   : Step::Again;
    });
}

// Moves the trigger value by 1 per tick() until the device reports a trigger. The value moves
// before it is tested and is not reset between searches: after a rising search that stopped at
// 140, the falling one first tests 139.
void Calibration::addEdgeSearch(bool rising, std::string_view edgeLabel) {
    add([this, rising, edgeLabel] {
        auto& dac = state_.panel.TriggerDacValue;
        dac = static_cast<uint8_t>(wrap8(dac + (rising ? 1 : -1)));
        if (!device_.setDacs()) return Step::Abort;
        // At the end of the scale the search stops without asking the device, and 255 or 0 is
        // recorded as the edge; only the later check of the threshold judges it.
        if (dac != (rising ? 255 : 0) && !device_.triggered()) return Step::Again;
        (rising ? rising_ : falling_) = dac;
        if (!edgeLabel.empty()) report_.edge(edgeLabel, dac);
        return Step::Next;
    });
}

// Queues the work for one level: move the position until the trace reads that level, then find the
// trigger value of both edges there. The position term carries on from the level before, so low,
// middle and high have to be queued in this order.
void Calibration::addLevelSearch(int channel, int level) {
    namespace label = calibration_label;
    const bool ch1 = channel == 1;
    const LevelRow row = kLevels[level];
    auto& c = state_.calibration;

    // Free run, then (CH2) a run of discarded reads.
    add([this, &panel = state_.panel] {
        panel.TriggerOffCode = kTriggerOff;
        panel.TriggerSlope = kTriggerSlopeRising;
        discards_ = 0;
        return device_.rearm() ? Step::Next : Step::Abort;
    });
    if (!ch1) {
        add([this] {
            if (!device_.shortRead()) return Step::Abort;
            return ++discards_ >= kCh2DiscardedReads ? Step::Next : Step::Again;
        });
    }
    const auto readLevel = [this, channel]() -> bool {
        if (!device_.setDacs()) return false;
        const auto levels = device_.shortRead();
        if (!levels) return false;
        level_ = channel == 1 ? (*levels & 0xFF) : (*levels >> 8);
        return true;
    };
    // Up while below the bound.
    add([this, channel, row, readLevel] {
        int32_t& position = positionTerm(channel);
        // The term moves before the first reading. Reaching 255 ends a search whose level never
        // gets to the bound.
        position = wrap8(position + 1);
        if (!readLevel()) return Step::Abort;
        return position != 255 && level_ < row.up ? Step::Again : Step::Next;
    });
    // Down while above the bound, until the term wraps to 255.
    add([this, channel, row, readLevel] {
        // Does nothing unless the upward search overshot. At the high level a jump from 222 to 226
        // passes both bounds, and the term is then lowered until 224 or less is read.
        if (level_ <= row.down) return Step::Next;
        int32_t& position = positionTerm(channel);
        position = wrap8(position - 1);
        if (!readLevel()) return Step::Abort;
        return level_ <= row.down || position == 255 ? Step::Next : Step::Again;
    });
    static constexpr std::string_view kPositionLabels[2][3] = {
        {"CH1 Y-position low\t", "CH1 Y-position mid\t", "CH1 Y-position high\t"},
        {"CH2 Y-position low\t", "CH2 Y-position mid\t", "CH2 Y-position high\t"}};
    // The columns run low, middle, high, but the suffixes do not: 1 is low, 0 middle and 2 high,
    // as the neutral 32, 128 and 224 show.
    int32_t* levelKeys[2][3] = {{&c.Ch1_pos1, &c.Ch1_pos0, &c.Ch1_pos2},
                                {&c.Ch2_pos1, &c.Ch2_pos0, &c.Ch2_pos2}};
    int32_t* dacKeys[2][3] = {{&c.Ch1_ad1, &c.Ch1_ad0, &c.Ch1_ad2},
                              {&c.Ch2_ad1, &c.Ch2_ad0, &c.Ch2_ad2}};
    using S = CalibrationState;
    // Pointers to members rather than to values, because restore() has to find the same item in
    // previous_ too.
    static constexpr int32_t S::*kThresholdItems[2][3] = {
        {&S::trg_ch1_min, &S::trg_ch1_mid, &S::trg_ch1_max},
        {&S::trg_ch2_min, &S::trg_ch2_mid, &S::trg_ch2_max}};
    static constexpr std::string_view kTriggerLabels[2][3] = {
        {label::kCh1TriggerLow, label::kCh1TriggerMid, label::kCh1TriggerHigh},
        {label::kCh2TriggerLow, label::kCh2TriggerMid, label::kCh2TriggerHigh}};
    const int ci = ch1 ? 0 : 1;
    int32_t* levelKey = levelKeys[ci][level];
    int32_t* dacKey = dacKeys[ci][level];
    int32_t S::*thresholdItem = kThresholdItems[ci][level];
    int32_t S::*belowItem = level == 0 ? nullptr : kThresholdItems[ci][level - 1];
    const std::string_view triggerLabel = kTriggerLabels[ci][level];
    const std::string_view positionLabel = kPositionLabels[ci][level];
    const std::string_view edgeLabel = ch1 ? label::kCh1TriggerEdge : label::kCh2TriggerEdge;
    // Progress after the position, rising and falling searches (0: none).
    static constexpr int kProgress[2][3][3] = {{{0, 0, 25}, {0, 0, 30}, {35, 40, 45}},
                                               {{50, 55, 60}, {65, 70, 75}, {80, 85, 90}}};
    const int* marks = kProgress[ci][level];

    // Records the level read and the position term that produced it. The position then stays put,
    // so both edges are searched on a trace that does not move. CalibrationReadMode remains 1
    // until restore().
    add([this, channel, levelKey, dacKey, positionLabel, marks, &panel = state_.panel] {
        *levelKey = level_;
        *dacKey = positionTerm(channel);
        report_.position(positionLabel, level_);
        if (marks[0]) progress(marks[0]);
        panel.TriggerOffCode = kTriggerOn;
        panel.CalibrationReadMode = 1;
        return device_.rearm() ? Step::Next : Step::Abort;
    });
    addEdgeSearch(/*rising=*/true, edgeLabel);
    add([this, marks, &panel = state_.panel] {
        if (marks[1]) progress(marks[1]);
        panel.TriggerSlope = kTriggerSlopeFalling;
        if (!device_.setDacs()) return Step::Abort;
        return device_.rearm() ? Step::Next : Step::Abort;
    });
    addEdgeSearch(/*rising=*/false, edgeLabel);
    once([this, marks, thresholdItem, belowItem, level, triggerLabel, &c = state_.calibration] {
        if (marks[2]) progress(marks[2]);
        const int threshold = triggerThreshold(rising_, falling_);
        c.*thresholdItem = threshold;
        // The threshold of the level below is read only now, after its own step has stored it. It
        // serves as the reference even if it failed its own check.
        const bool ok =
            level == 0 ? triggerLowOk(threshold) : triggerAboveOk(threshold, c.*belowItem);
        result(triggerLabel, threshold, ok, thresholdItem);
    });
}

// Only queues the work; the device is not touched until tick() runs the steps. The bases at 2
// V/div come first because the corrections for other ranges and the time base are measured on top
// of them. The position searches follow, since they need the bases set to 0.
void Calibration::buildSteps() {
    namespace label = calibration_label;
    auto& fp = state_.frontPanel;

    // Offset bases at 2 V/div.
    addBaseServo(1);
    once([this] { progress(5); });
    addBaseServo(2);
    once([this, &c = state_.calibration] {
        progress(10);
        result(label::kCh1Offset2V, c.offs_1, offsetBaseOk(c.offs_1), &CalibrationState::offs_1);
        result(label::kCh2Offset2V, c.offs_2, offsetBaseOk(c.offs_2), &CalibrationState::offs_2);
    });

    // Range groups 1 V and 0.5 V.
    using S = CalibrationState;
    // Queues the press, the servo and the results of one range. The correction is zeroed after the
    // press, so the servo starts at 0 whatever the press left there.
    const auto rangeGroup = [this](uint8_t range, int percent, std::string_view label1,
                                   std::string_view label2, int32_t S::*key1, int32_t S::*key2) {
        once([this, range, &fp = state_.frontPanel] {
            pressRange(range);
            fp.Ch1RangeOffset = fp.Ch2RangeOffset = 0;
        });
        addLevelServo(state_.frontPanel.Ch1RangeOffset, state_.frontPanel.Ch2RangeOffset,
                      kRangePasses, kRangeUnchanged);
        once([this, percent, label1, label2, key1, key2, &c = state_.calibration,
              &fp = state_.frontPanel] {
            progress(percent);
            c.*key1 = fp.Ch1RangeOffset;
            c.*key2 = fp.Ch2RangeOffset;
            result(label1, fp.Ch1RangeOffset, correctionOk(fp.Ch1RangeOffset), key1);
            result(label2, fp.Ch2RangeOffset, correctionOk(fp.Ch2RangeOffset), key2);
        });
    };
    // The result at 1 V/div goes to the v5 items and the one at 0.5 V/div to the v15mv items, so
    // the names do not tell the range.
    rangeGroup(kRange1V, 15, label::kCh1Offset1V, label::kCh2Offset1V, &S::v5_offs1, &S::v5_offs2);
    rangeGroup(kRangeHalfV, 20, label::kCh1OffsetHalfV, label::kCh2OffsetHalfV, &S::v15mv_offs1,
               &S::v15mv_offs2);

    // The fastest time bases.
    once([this, &fp = state_.frontPanel] {
        // Back on the range of the bases, so the term found is due to the time base alone. It is
        // measured at T2us and stored in the f5us items.
        pressRange(kRange2V);
        pressTimeRow(TimeBaseId::T2us);
        fp.Ch1RangeOffset = fp.Ch2RangeOffset = 0;
        fp.Ch1TimeBaseOffset = fp.Ch2TimeBaseOffset = 0;
    });
    addLevelServo(fp.Ch1TimeBaseOffset, fp.Ch2TimeBaseOffset, kFastPasses, kFastUnchanged);
    once([this, &c = state_.calibration, &fp = state_.frontPanel] {
        progress(22);
        c.f5us_offs1 = fp.Ch1TimeBaseOffset;
        c.f5us_offs2 = fp.Ch2TimeBaseOffset;
        result(label::kCh1OffsetFast, fp.Ch1TimeBaseOffset, correctionOk(fp.Ch1TimeBaseOffset),
               &S::f5us_offs1);
        result(label::kCh2OffsetFast, fp.Ch2TimeBaseOffset, correctionOk(fp.Ch2TimeBaseOffset),
               &S::f5us_offs2);
        pressTimeRow(TimeBaseId::T5us);
    });

    // Positions: the offset DAC equals the position term.
    add([this, &c = state_.calibration, &fp = state_.frontPanel, &panel = state_.panel] {
        // The bases are set aside for restore(); with them and the corrections at 0, the position
        // term alone sets the level.
        savedOffs1_ = c.offs_1;
        savedOffs2_ = c.offs_2;
        c.offs_1 = c.offs_2 = 0;
        fp.Ch1RangeOffset = fp.Ch2RangeOffset = 0;
        fp.Ch1TimeBaseOffset = fp.Ch2TimeBaseOffset = 0;
        positionTerm(1) = positionTerm(2) = 0;
        panel.TriggerSource = kTriggerSourceCh1;
        panel.TriggerDacValue = 0;
        panel.TriggerOffCode = kTriggerOff;
        panel.TriggerSlope = kTriggerSlopeRising;
        if (!device_.setDacs()) return Step::Abort;
        return device_.rearm() ? Step::Next : Step::Abort;
    });
    for (int level = 0; level < 3; ++level) addLevelSearch(1, level);
    add([this, &panel = state_.panel] {
        panel.TriggerSource = kTriggerSourceCh2;
        panel.TriggerDacValue = 0;
        panel.TriggerOffCode = kTriggerOff;
        panel.TriggerSlope = kTriggerSlopeRising;
        positionTerm(2) = 0;
        if (!device_.setDacs()) return Step::Abort;
        return device_.rearm() ? Step::Next : Step::Abort;
    });
    for (int level = 0; level < 3; ++level) addLevelSearch(2, level);

    // EXT: searched up with the falling slope value, which the command stream inverts for it.
    add([this, &panel = state_.panel] {
        panel.TriggerSlope = kTriggerSlopeFalling;
        panel.TriggerDacValue = 0;
        if (!device_.setDacs()) return Step::Abort;
        panel.TriggerSource = kTriggerSourceExt;
        panel.CalibrationReadMode = 1;
        panel.TriggerOffCode = kTriggerOn;
        return device_.rearm() ? Step::Next : Step::Abort;
    });
    // The empty label keeps the two EXT edges out of the report, which gets the threshold only.
    addEdgeSearch(/*rising=*/true, {});
    add([this, &panel = state_.panel] {
        panel.TriggerSlope = kTriggerSlopeRising;
        if (!device_.setDacs()) return Step::Abort;
        return device_.rearm() ? Step::Next : Step::Abort;
    });
    addEdgeSearch(/*rising=*/false, {});
    once([this, &c = state_.calibration] {
        progress(100);
        c.trg_ext_mid = triggerThreshold(rising_, falling_);
        result(label::kExtTriggerMid, c.trg_ext_mid, extTriggerOk(c.trg_ext_mid),
               &CalibrationState::trg_ext_mid);
    });

    // Has to stay the last step: restore() settles the values and adds the kept ones to the report
    // before finish() writes the log.
    once([this] {
        restore();
        finish();
    });
}

void Calibration::result(std::string_view label, int value, bool ok,
                         int32_t CalibrationState::*item) {
    report_.result(label, value, ok);
    // The rejected value stays in the calibration for the rest of the run; restore() replaces it
    // at the end.
    if (!ok) failedItems_.emplace_back(label, item);
}

// Leaves the panel in a fixed state, DC coupling at 1 V/div and 1 ms/div, not in the one it had
// before the calibration.
void Calibration::restore() {
    auto& panel = state_.panel;
    auto& c = state_.calibration;
    panel.CalibrationReadMode = 0;
    panel.TriggerDacValue = 0;
    positionTerm(1) = positionTerm(2) = 0;
    // The result is not tested: after an abort the device may not answer, and the rest must be put
    // back all the same.
    device_.setDacs();
    panel.TriggerOffCode = kTriggerOff;
    panel.TriggerSource = kTriggerSourceCh1;
    panel.TriggerSlope = kTriggerSlopeRising;
    panel_.setDownIfAny(panel_action::triggerEdge(kTriggerSlopeRising));
    // Must come before the failed items are handled: a base outside its limits returns here and is
    // then replaced by its previous value; in the other order the rejected one would stay. After
    // an early abort these two may not come from this run, but then the whole calibration is
    // replaced.
    c.offs_1 = savedOffs1_;
    c.offs_2 = savedOffs2_;
    // A calibration the device did not finish leaves the previous one in force; of a finished
    // one, each result outside its limits keeps its item's previous value, and the log says so.
    if (abandoned_) {
        c = previous_;
    } else {
        for (const auto& [label, item] : failedItems_) {
            c.*item = previous_.*item;
            report_.kept(label, previous_.*item);
        }
    }
    window_.release();
    panel_.TrackBar3Change();
    panel.Ch1AcCoupling = panel.Ch2AcCoupling = 0;
    panel.Ch1NotGnd = panel.Ch2NotGnd = 1;
    panel_.setDownIfAny(panel_action::coupling(1, PanelCoupling::Dc));
    panel_.setDownIfAny(panel_action::coupling(2, PanelCoupling::Dc));
    pressRange(kRange1V);
    pressTimeRow(TimeBaseId::T1ms);
}

void Calibration::finish() {
    const bool written = writeCalibrationLog(state_.folders.UserDataFolder, report_);
    state_.acquisition.CalibrationRunning = 0;
    // Ends the run by moving at_ and not by emptying steps_: this code runs inside the last step,
    // and emptying would destroy the function being executed.
    at_ = steps_.size();
    window_.end(report_);
    if (report_.failed())
        window_.showMessage(MessageKind::Warning, kCalibrationFailedMessage,
                            kCalibrationFailedPlace);
    else
        window_.showMessage(MessageKind::Information, kCalibrationSucceededMessage,
                            kCalibrationSucceededPlace);
    // A log that could not be written does not change the verdict; it adds a second message.
    if (!written)
        window_.showMessage(MessageKind::Error, kCalibrationLogWriteMessage,
                            kCalibrationFailedPlace);
}

void Calibration::abort() {
    // Has to be set before restore(), which reads it to bring back the whole previous calibration.
    // No log is written on this way out.
    abandoned_ = true;
    restore();
    state_.acquisition.CalibrationRunning = 0;
    at_ = steps_.size();
    window_.end(report_);
    window_.showMessage(MessageKind::Warning, kCalibrationNoAnswerMessage, kCalibrationFailedPlace);
}

}  // namespace vaskoria

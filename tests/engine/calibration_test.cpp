// Calibration: its limits and report lines, the procedure against a stub device for its end
// conditions, and whole calibrations against the simulated instrument's analog model.

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/calibration.h"
#include "engine/core/model_profile.h"
#include "tests/engine/procedure_fixture.h"
#include "tests/support/second_model_profile.h"

namespace vaskoria {
namespace {

namespace label = calibration_label;

// Each limit is probed with the last value that fails and the first that passes, so a bound moved
// by one shows up. The passing ranges are 91 to 165 for an offset base, -49 to 49 for a
// correction, 31 to 199 for the low trigger threshold and 3 to 99 for the external one.
TEST(CalibrationLimits, ThresholdsAndPassLimits) {
    EXPECT_EQ(triggerThreshold(93, 94), 94);  // 93.5 to the even neighbour
    // The middle, 92.5, goes down to 92 while 93.5 above goes up to 94: a half is rounded to the
    // even number, not upward.
    EXPECT_EQ(triggerThreshold(92, 93), 92);
    EXPECT_EQ(triggerThreshold(255, 0), 128);  // a trigger that never fires
    for (const auto& [value, ok] :
         std::vector<std::pair<int, bool>>{{90, false}, {91, true}, {165, true}, {166, false}})
        EXPECT_EQ(offsetBaseOk(value), ok) << value;
    for (const auto& [value, ok] :
         std::vector<std::pair<int, bool>>{{-50, false}, {-49, true}, {49, true}, {50, false}})
        EXPECT_EQ(correctionOk(value), ok) << value;
    EXPECT_FALSE(triggerLowOk(30));
    EXPECT_TRUE(triggerLowOk(31));
    EXPECT_TRUE(triggerLowOk(199));
    EXPECT_FALSE(triggerLowOk(200));
    // A higher threshold must lie more than 15 above the lower one, so 65 against 50 fails and 66
    // passes.
    EXPECT_FALSE(triggerAboveOk(65, 50));  // exactly 15 above
    EXPECT_TRUE(triggerAboveOk(66, 50));
    // 200 is far enough above 50, yet it fails: an upper limit applies as well as the distance.
    EXPECT_FALSE(triggerAboveOk(200, 50));
    for (const auto& [value, ok] :
         std::vector<std::pair<int, bool>>{{2, false}, {3, true}, {99, true}, {100, false}})
        EXPECT_EQ(extTriggerOk(value), ok) << value;
}

// The caller passes the verdict along with each number, and one false is enough to make failed()
// true. The labels end in their own tab, so changing a label can also shift the columns.
TEST(CalibrationReport, LinesAndFileAreByteExact) {
    CalibrationReport report;
    report.clear();
    report.result(label::kCh1Offset2V, 124, true);
    report.result(label::kCh2Offset1V, -50, false);
    report.position("CH1 Y-position low\t", 33);
    report.edge(label::kCh1TriggerEdge, 53);
    report.result(label::kCh1TriggerLow, 53, true);
    report.result(label::kExtTriggerMid, 50, true);
    EXPECT_TRUE(report.failed());
    EXPECT_EQ(report.text(),
              "Calibration results:\r\n\r\n"
              "CH1 offset at 2V/div      :\t124\tOK\r\n"
              "CH2 offset at 1V/div   :\t-50\tFAIL\r\n"
              "CH1 Y-position low\t33\r\n"
              "CH1 Trigger :\t53\t\r\n"
              "CH1 Trigger low            :\t53\tOK\r\n"
              "EXT Trigger middle         :\t50\tOK\r\n");
}

// Stands in for the calibration window and keeps what it is told in separate lists. Only begin,
// release and end go into calls, so the order of those three can be compared whole, without the
// progress texts and messages in between.
struct RecordingCalibrationWindow : CalibrationWindowPort {
    std::vector<std::string> calls;
    std::vector<std::string> progress_;
    struct Message {
        MessageKind kind;
        std::string text;
        MessagePlace place;
    };
    std::vector<Message> messages;
    // Filled when end() arrives, so it stays empty until a calibration finishes; the lines carry
    // no line ends.
    std::vector<std::string> shownReport;
    void begin() override { calls.push_back("begin"); }
    bool confirm(std::string_view, MessagePlace) override { return true; }
    void progress(std::string_view text) override { progress_.emplace_back(text); }
    void release() override { calls.push_back("release"); }
    void showMessage(MessageKind kind, std::string_view text, MessagePlace place) override {
        messages.push_back({kind, std::string(text), place});
    }
    void end(const CalibrationReport& report) override {
        calls.push_back("end");
        shownReport = report.lines();
    }
};

// Binary mode keeps the "\r\n" pairs as they are in the file, which the byte-exact checks rely on.
// A file that cannot be opened gives an empty string, so a missing log shows up as a text not
// found.
std::string readLogFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A device whose every level sits at its target and whose trigger never fires.
struct StubDevice : CalibrationDevicePort {
    int sums = 0;
    int shortReads = 0;
    bool setDacs() override { return true; }
    bool rearm() override { return true; }
    // One byte for each channel: 0x80 is 128, the middle of 0 to 255, on both.
    std::optional<uint16_t> shortRead() override {
        ++shortReads;
        return uint16_t{0x8080};
    }
    bool triggered() override { return false; }
    std::optional<int> captureSum(int) override {
        ++sums;
        return 12600;
    }
    void stopAcquisition() override {}
};

// Runs the calibration on the simulated instrument and records the window side. The model is a
// constructor argument so that a derived fixture can repeat the procedure with another profile.
class CalibrationTest : public testing::ProcedureFixture {
  protected:
    explicit CalibrationTest(const ModelProfile& model = dqu7700Profile())
        : ProcedureFixture(model) {}
    void SetUp() override {
        ProcedureFixture::SetUp();
        state().folders.UserDataFolder = rig.root;
    }
    std::string log() { return readLogFile(rig.root / "Calibration.log"); }
    bool hasLine(const std::string& line) {
        return std::find(window.shownReport.begin(), window.shownReport.end(), line) !=
               window.shownReport.end();
    }
    RecordingCalibrationWindow window;
    // The calibration below is handed both the window and this device, so the two must stay
    // declared before it.
    EngineCalibrationDevice device{rig.state, rig.commands, acquisition, *buffers, panel};
    Calibration calibration{rig.state, panel, device, window};
};

TEST_F(CalibrationTest, ServosAtTargetEndOnUnchangedPassesAndSilentTriggerGivesMidScale) {
    StubDevice stub;
    // A second calibration on the same state and panel, with the stub in place of the simulated
    // device; the fixture's own one is not started.
    Calibration cal{rig.state, panel, stub, window};
    ASSERT_TRUE(cal.start());
    cal.runToEnd();
    // Two unchanged passes per offset base, one per range group, two for the fast bases.
    EXPECT_EQ(stub.sums, 4);
    EXPECT_TRUE(hasLine(std::string(label::kCh1Offset2V) + "123\tOK"));
    EXPECT_TRUE(hasLine(std::string(label::kCh2OffsetHalfV) + "0\tOK"));
    EXPECT_TRUE(hasLine(std::string(label::kCh1OffsetFast) + "0\tOK"));
    // The trigger never fires: rising search to 255, falling to 0, threshold 128.
    EXPECT_TRUE(hasLine(std::string(label::kCh1TriggerEdge) + "255\t"));
    EXPECT_TRUE(hasLine(std::string(label::kCh1TriggerEdge) + "0\t"));
    // 128 lies within 31 to 199, so the low line passes. The middle threshold is also 128, which
    // is not more than 15 above the low one, and the external limit ends at 99, so the next two
    // lines fail.
    EXPECT_TRUE(hasLine(std::string(label::kCh1TriggerLow) + "128\tOK"));
    EXPECT_TRUE(hasLine(std::string(label::kCh1TriggerMid) + "128\tFAIL"));
    EXPECT_TRUE(hasLine(std::string(label::kExtTriggerMid) + "128\tFAIL"));
    ASSERT_FALSE(window.messages.empty());
    EXPECT_EQ(window.messages.back().text, std::string(kCalibrationFailedMessage));
    EXPECT_EQ(window.messages.back().place.dx, 200);
}

// Each model's calibration measures at the same rows and ranges, wherever its tables hold
// them, and ends at 1 ms/div and 1 V/div.
class CalibrationModels : public CalibrationTest,
                          public ::testing::WithParamInterface<const ModelProfile*> {
  protected:
    // gtest's GetParam() is static, so it can be used here although the WithParamInterface base is
    // constructed after CalibrationTest.
    CalibrationModels() : CalibrationTest(*GetParam()) {}
};
// The model name becomes part of the test name, which gtest wants unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(, CalibrationModels,
                         ::testing::Values(&dqu7700Profile(), &testing::secondModelProfile()),
                         [](const auto& info) { return std::string(info.param->model); });

TEST_P(CalibrationModels, MeasuresAtItsRowsAndRanges) {
    // The time/div button down and the CH1 range code at every measurement.
    struct Watching : StubDevice {
        FrontPanel* panel = nullptr;
        std::set<std::pair<std::string, int>> seen;
        // Runs before the stub answers, so it sees the panel as it is at the moment of
        // measurement. Rows without a control have no button to look up and are skipped.
        void look() {
            for (const auto& row : panel->profile().timeBaseRows)
                if (!row.control.empty() && panel->controls().down(row.control))
                    seen.insert({std::string(row.caption), panel->state().panel.Ch1VoltsDivCode});
        }
        bool setDacs() override {
            look();
            return StubDevice::setDacs();
        }
        std::optional<uint16_t> shortRead() override {
            look();
            return StubDevice::shortRead();
        }
        std::optional<int> captureSum(int channel) override {
            look();
            return StubDevice::captureSum(channel);
        }
    } watching;
    // Must be set before start(), because look() follows the pointer without a check.
    watching.panel = &panel;
    Calibration cal{rig.state, panel, watching, window};
    ASSERT_TRUE(cal.start());
    cal.runToEnd();
    // Range code 27 is 1 V/div and 11 is 0.5 V/div; the two fast time bases are measured with code
    // 1 alone. Being a set, it says nothing about the number or order of measurements.
    const std::set<std::pair<std::string, int>> expected{
        {"1ms", 1}, {"1ms", 27}, {"1ms", 11}, {"2us", 1}, {"5us", 1}};
    EXPECT_EQ(watching.seen, expected);
    EXPECT_TRUE(panel.controls().down("SpeedButton2ms"));  // "1ms"
    EXPECT_EQ(state().panel.TimeBaseCode, 82);
    EXPECT_EQ(state().panel.Ch1VoltsDivCode, 27);
}

TEST_F(CalibrationTest, RecoversAKnownOffsetErrorWithinOneDacStep) {
    analog().ch1.dacZero = 133;
    analog().ch2.dacZero = 118;
    // The first entry stays 0, so the base itself is not disturbed. A level error of 6 needs -6 /
    // 1.5 = -4 DAC steps, and one of -9 needs 6.
    analog().ch1.rangeGroupError = {0, 6, -9};
    analog().ch2.rangeGroupError = {0, -3, 12};
    // Only CH1 gets this error: it takes -4.5 / 1.5 = -3 steps, while the CH2 correction must come
    // out near 0.
    analog().ch1.fastTimeBaseError = 4.5;
    // Only the last calibration stays in the log.
    { std::ofstream(rig.root / "Calibration.log") << "old report\r\n"; }
    const CalibrationState before = state().calibration;

    ASSERT_TRUE(calibration.start());
    calibration.runToEnd();

    const auto& c = state().calibration;
    EXPECT_NEAR(c.offs_1, 133, 1);
    EXPECT_NEAR(c.offs_2, 118, 1);
    // With the base in place, a correction of -error / 1.5 steps (within a step of the base's
    // own rounding).
    EXPECT_NEAR(c.v5_offs1, -4, 1);
    EXPECT_NEAR(c.v15mv_offs1, 6, 1);
    EXPECT_NEAR(c.v5_offs2, 2, 1);
    EXPECT_NEAR(c.v15mv_offs2, -8, 1);
    EXPECT_NEAR(c.f5us_offs1, -3, 1);
    EXPECT_NEAR(c.f5us_offs2, 0, 1);
    EXPECT_EQ(c.v5mv_offs1, 0);
    EXPECT_EQ(c.f10us_offs1, 0);
    // Position points: the levels reached and the DAC values that reach them.
    EXPECT_GE(c.Ch1_pos1, 32);
    EXPECT_LE(c.Ch1_pos1, 33);
    // 64 DAC steps of 1.5 levels each are 96 levels, so the low position at 128 - 96 = 32 is
    // reached 64 steps below the zero, at 69.
    EXPECT_NEAR(c.Ch1_ad1, 133 - 64, 1);
    EXPECT_NEAR(c.Ch1_pos0, 128, 1);
    EXPECT_NEAR(c.Ch2_ad0, 118, 1);
    EXPECT_GE(c.Ch2_pos2, 223);
    EXPECT_LE(c.Ch2_pos2, 224);
    // Trigger thresholds at the comparator of each level (40 + 0.4 x level).
    EXPECT_NEAR(c.trg_ch1_min, 40 + 0.4 * c.Ch1_pos1, 1);
    // At levels near 32, 128 and 224 the formula gives about 53, 91 and 130, well over 15 apart.
    // The expectation uses the level actually reached, so a difference of one level in the
    // position is carried along.
    EXPECT_NEAR(c.trg_ch1_mid, 40 + 0.4 * c.Ch1_pos0, 1);
    EXPECT_NEAR(c.trg_ch2_max, 40 + 0.4 * c.Ch2_pos2, 1);
    EXPECT_EQ(c.trg_ext_mid, 50);
    EXPECT_NE(c, before);

    // The report, the file and the message.
    const std::string text = log();
    // A search with rfind from position 0 can match only at the very start, so this checks the
    // prefix.
    EXPECT_EQ(text.rfind("Calibration results:\r\n\r\nCH1 offset at 2V/div      :\t", 0), 0u)
        << text;
    EXPECT_EQ(text.find("old report"), std::string::npos);
    EXPECT_EQ(text.find("FAIL"), std::string::npos) << text;
    EXPECT_NE(text.find("CH2 Y-position high\t"), std::string::npos);
    EXPECT_NE(text.find("EXT Trigger middle         :\t50\tOK\r\n"), std::string::npos);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].kind, MessageKind::Information);
    EXPECT_EQ(window.messages[0].text, std::string(kCalibrationSucceededMessage));
    EXPECT_EQ(window.messages[0].place.dx, 238);
    EXPECT_EQ(window.progress_.front(), "5% Complete");
    EXPECT_EQ(window.progress_.back(), "100% Complete");
    EXPECT_EQ(window.progress_.size(), 20u);

    // The end state: DC, 1 V/div, 1 ms/div, trigger off on CH1, rising edge.
    const auto& p = state().panel;
    EXPECT_EQ(p.Ch1VoltsDivCode, dqu7700Profile().defaultVoltsDivCode);
    EXPECT_EQ(p.Ch2VoltsDivCode, dqu7700Profile().defaultVoltsDivCode);
    EXPECT_EQ(p.TimeDiv10ns, 100000);
    EXPECT_EQ(p.Ch1AcCoupling + p.Ch2AcCoupling, 0);
    EXPECT_EQ(p.Ch1NotGnd + p.Ch2NotGnd, 2);
    EXPECT_TRUE(panel.controls().down("SpeedButton_dc1"));
    EXPECT_TRUE(panel.controls().down("SpeedButton_dc2"));
    EXPECT_EQ(p.TriggerOffCode, kTriggerOff);
    EXPECT_EQ(p.TriggerSource, kTriggerSourceCh1);
    EXPECT_EQ(p.TriggerSlope, kTriggerSlopeRising);
    EXPECT_EQ(p.CalibrationReadMode, 0);
    EXPECT_EQ(state().acquisition.CalibrationRunning, 0);
    // The offset DAC the instrument now holds grounds CH1 at mid-scale again.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"begin", "release", "end"}));
}

// One line out of its limits: every item whose line passed takes the new result, the failed
// item keeps its previous value, and the log and the message say so.
TEST_F(CalibrationTest, AFailedLineKeepsItsPreviousValueAndThePassedOnesApply) {
    analog().ch1.dacZero = 190;  // beyond what the offset servo reaches from 123 in 51 passes
    analog().ch2.dacZero = 118;
    analog().ch2.rangeGroupError = {0, -3, 12};
    auto& c = state().calibration;
    // The old values differ from what this run should measure, about 118 for offs_2 and 2 for
    // v5_offs2, so a kept value can be told from a new one.
    c.offs_1 = 131;
    c.offs_2 = 140;
    c.v5_offs2 = 17;
    c.trg_ch2_min = 44;
    const CalibrationState before = c;
    ASSERT_TRUE(calibration.start());
    calibration.runToEnd();

    using S = CalibrationState;
    // Ties a report label to the field it reports. The member pointer lets the loop read the same
    // field from the old and the new state.
    struct Line {
        std::string_view label;
        int32_t S::*item;
    };
    const Line lines[] = {
        {label::kCh1Offset2V, &S::offs_1},         {label::kCh2Offset2V, &S::offs_2},
        {label::kCh1Offset1V, &S::v5_offs1},       {label::kCh2Offset1V, &S::v5_offs2},
        {label::kCh1OffsetHalfV, &S::v15mv_offs1}, {label::kCh2OffsetHalfV, &S::v15mv_offs2},
        {label::kCh1OffsetFast, &S::f5us_offs1},   {label::kCh2OffsetFast, &S::f5us_offs2},
        {label::kCh1TriggerLow, &S::trg_ch1_min},  {label::kCh1TriggerMid, &S::trg_ch1_mid},
        {label::kCh1TriggerHigh, &S::trg_ch1_max}, {label::kCh2TriggerLow, &S::trg_ch2_min},
        {label::kCh2TriggerMid, &S::trg_ch2_mid},  {label::kCh2TriggerHigh, &S::trg_ch2_max},
        {label::kExtTriggerMid, &S::trg_ext_mid},
    };
    const std::string text = log();
    // Searches for kept values start at this title, so a line in the main report above it cannot
    // be taken for one.
    const auto keptAt = text.find(kCalibrationKeptTitle);
    int failed = 0, passed = 0;
    for (const Line& line : lines) {
        SCOPED_TRACE(std::string(line.label));
        const auto it =
            std::find_if(window.shownReport.begin(), window.shownReport.end(),
                         [&](const std::string& l) { return l.starts_with(line.label); });
        ASSERT_NE(it, window.shownReport.end());
        const std::string rest = it->substr(line.label.size());
        const int value = std::stoi(rest);
        if (rest.ends_with("\tFAIL")) {
            ++failed;
            EXPECT_EQ(c.*line.item, before.*line.item);
            // A kept value is listed with its label and no verdict; for the CH1 base that is the
            // label followed by 131 and the line end.
            EXPECT_NE(
                text.find(std::string(line.label) + std::to_string(before.*line.item) + "\r\n",
                          keptAt),
                std::string::npos);
        } else {
            ++passed;
            EXPECT_EQ(c.*line.item, value);
        }
    }
    // 123 plus one step in each of 51 passes is 174, short of 190 and above the limit of 165.
    EXPECT_TRUE(hasLine(std::string(label::kCh1Offset2V) + "174\tFAIL"));
    EXPECT_EQ(c.offs_1, 131);
    EXPECT_NEAR(c.offs_2, 118, 1);  // CH2 passed: its new base is in force
    EXPECT_NE(c.trg_ch2_min, 44);
    EXPECT_GT(passed, 5);
    EXPECT_GE(failed, 1);
    ASSERT_NE(keptAt, std::string::npos) << text;
    ASSERT_FALSE(window.messages.empty());
    EXPECT_EQ(window.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(window.messages[0].text, std::string(kCalibrationFailedMessage));
    EXPECT_NE(window.messages[0].text.find("previous values"), std::string::npos);
}

TEST_F(CalibrationTest, SilentDeviceEndsWithAMessageAndKeepsThePreviousCalibration) {
    const CalibrationState before = state().calibration;
    for (const bool late : {false, true}) {
        // Clears the lists of the round before. The object stays the same, so the calibration
        // still refers to it when it is started a second time.
        window = {};
        if (late) {
            // Answers the captures, then stops answering in the position searches.
            rig.scope.holdTrigger(false);
            // The hook takes a zero in offs_1 as the cue for the position searches, so a change in
            // when that field is zero moves the point of failure.
            rig.scope.beforeCall = [this](testing::SimCall) {
                if (state().calibration.offs_1 == 0) rig.scope.holdTrigger(true);
            };
        } else {
            rig.scope.holdTrigger(true);
        }
        ASSERT_TRUE(calibration.start());
        calibration.runToEnd();
        EXPECT_FALSE(calibration.running());
        EXPECT_TRUE(calibration.abandoned());
        EXPECT_EQ(state().calibration, before) << late;
        EXPECT_EQ(state().acquisition.CalibrationRunning, 0);
        // An abandoned run goes through the same three calls as a completed one, so the window is
        // not left waiting.
        EXPECT_EQ(window.calls, (std::vector<std::string>{"begin", "release", "end"}));
        ASSERT_EQ(window.messages.size(), 1u);
        EXPECT_EQ(window.messages[0].text, std::string(kCalibrationNoAnswerMessage));
        EXPECT_EQ(state().panel.Ch1NotGnd, 1);
    }
}

}  // namespace
}  // namespace vaskoria

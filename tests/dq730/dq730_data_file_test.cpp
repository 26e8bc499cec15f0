// The DQ730's scope data file: the texts it writes, the loader's recognition in the DQ730's
// order, and a save and open through the DQ730 program's own loader (demo mode, the real main
// window headless): every time/div row and range caption comes back, notes are kept whole, a
// 1 GS/s file opens with the 1 GS/s notice unless the user switched it off, and a file the
// loader cannot take in full changes nothing.
#include "variants/dq730/core/dq730_data_file.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/capture_buffers.h"
#include "engine/core/file_bytes.h"
#include "engine/core/front_panel.h"
#include "engine/core/scope_state.h"
#include "generator/ui/bode_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/main_window.h"
#include "scope/ui/sampling_notice_dialog.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/simulated_dq730.h"
#include "tests/support/temp_dir.h"
#include "variants/dq730/core/dq730_back_end.h"
#include "variants/dq730/core/dq730_profile.h"
#include "variants/dq730/ui/dq730_windows.h"

namespace vaskoria {
namespace {

class NoConnection final : public Dq730ConnectionPort {
  public:
    std::optional<std::string> open(ScopeState&) override { return std::nullopt; }
    bool isOpen() const override { return false; }
};

std::string fileText(std::string_view time, std::string_view ch1, std::string_view ch2,
                     int32_t sample = 100) {
    const std::vector<int32_t> samples(kChannelSamples, sample);
    return encodeDq730DataFile(time, ch1, ch2, 128, 128, samples, samples, nullptr);
}

TEST(Dq730DataFileText, RecognitionFollowsTheDq730Order) {
    const ModelProfile& model = dq730Profile();
    struct Case {
        const char* time;
        const char* ch1;
        const char* ch2;
        bool valid;
        TimeBaseId timeBase;
        uint8_t ch1Code, ch2Code;
    };
    const Case cases[] = {
        // "0.15V" holds "15V" and "5V"; "15V" holds "5V"; "15mV" holds "5mV".
        {"1ms", "0.15V", "15V", true, TimeBaseId::T1ms, 30, 27},
        {"1ms", "15mV", "5mV", true, TimeBaseId::T1ms, 22, 6},
        {"1ms", "1.5V~", "5V ", true, TimeBaseId::T1ms, 29, 11},  // written as captions
        // A USB model's file: "2V" is no DQ730 label; "0.5V" and "50mV" are.
        {"1ms", "2V", "0.5V", false, {}, 0, 0},
        {"1ms", "0.5V", "50mV", true, TimeBaseId::T1ms, 13, 14},
        {"5us", "5V", "5V", true, TimeBaseId::T5us, 11, 11},
        {"0.5us", "5V", "5V", true, TimeBaseId::Et02us, 11, 11},
        {"1s", "5V", "5V", false, {}, 0, 0},
    };
    for (const auto& c : cases) {
        const std::string text = fileText(c.time, c.ch1, c.ch2);
        const ScopeDataParse parse = parseDq730DataFile(text, model);
        EXPECT_EQ(parse.status == ScopeDataStatus::Valid, c.valid) << c.ch1 << " " << c.ch2;
        if (!c.valid) continue;
        EXPECT_EQ(parse.timeBase, c.timeBase) << c.time;
        EXPECT_EQ(parse.ch1RangeCode, c.ch1Code) << c.ch1;
        EXPECT_EQ(parse.ch2RangeCode, c.ch2Code) << c.ch2;
        EXPECT_FALSE(parse.ch1X10 || parse.ch2X10) << "the DQ730 has no probe";
    }
    // Line 3: 250 before "5us" and "10us", 500 before "0.5us", else 125; captions on 6 and 7.
    EXPECT_NE(fileText("5us", "5V", "5V").find("\r\n250 = 5us\r\n"), std::string::npos);
    EXPECT_NE(fileText("10us", "5V", "5V").find("\r\n250 = 10us\r\n"), std::string::npos);
    EXPECT_NE(fileText("0.5us", "5V", "5V").find("\r\n500 = 0.5us\r\n"), std::string::npos);
    EXPECT_NE(fileText("20us", "1.5V~", "5V").find("\r\n125 = 20us\r\n"), std::string::npos);
    EXPECT_NE(fileText("20us", "1.5V~", "5V").find("CH1:  32 = 1.5V\r\n"), std::string::npos);
}

TEST(Dq730DataFileText, ABadOrShortFileIsNotValid) {
    const ModelProfile& model = dq730Profile();
    const std::string good = fileText("1ms", "5V", "5V");
    ASSERT_EQ(parseDq730DataFile(good, model).status, ScopeDataStatus::Valid);
    // Row 4095 (the last) with a bad second sample, or a row missing.
    const auto lastRow = good.rfind("4095\t");
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"sample above 255", good.substr(0, lastRow) + "4095\t100\t256\r\n"},
        {"negative sample", good.substr(0, lastRow) + "4095\t-1\t100\r\n"},
        {"not an integer", good.substr(0, lastRow) + "4095\t100\t12.5\r\n"},
        {"one row short", good.substr(0, lastRow)},
        {"only the header", good.substr(0, good.find("0\t100"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseDq730DataFile(c.text, model).status, ScopeDataStatus::NotValid) << c.name;
}

// The DQ730DG program in demo mode with its windows as apps/DQ730DG assembles them.
class Dq730DataFile : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    Dq730DataFile() {
        environment = testing::headlessEnvironment(dir.path());
        pump.step = std::chrono::milliseconds(1);
        std::ofstream(environment.settingsDir / "Oskira.ini")
            << "[Hardware]\nDemoMode=1\n[Menu_730]\nHWdialog=0\nNoNote=1\n";
        engine.openSharedBlocks();
        form = std::make_unique<testing::QuietMainWindow>(engine, windows, environment);
        form->Timer3Timer();
        form->Timer3Timer();
        added = std::make_unique<Dq730Windows>(engine, windows, bode::kDq730DgBode);
    }
    ~Dq730DataFile() override {
        form->close();
        added.reset();
    }
    ScopeDataLoader& loader() { return added->dataLoader(); }
    // One capture of Run, its 20 ms timer and the demo's pacing timer on simulated time.
    bool capture() {
        auto& shown = engine.state().display.CaptureShown;
        shown = 0;
        engine.SpeedButtonRunClick(true);
        for (int i = 0; i < 2000 && !shown; ++i) {
            pump.now += std::chrono::milliseconds(20);
            if (engine.state().acquisition.Timer4Enabled) engine.acquisition().Timer4Timer();
            engine.acquisition().FastTimer1Timer();
        }
        engine.SpeedButtonRunClick(false);
        return shown != 0;
    }
    std::vector<int32_t> frame() {
        const auto& f = engine.captureBuffers().frame();
        return {f.begin(), f.end()};
    }

    testing::RuntimeDir runtime;
    testing::TempDir dir;
    testing::FakeEventPump pump;
    testing::SimulatedDq730 sim;
    testing::RecordingParallelPort port{sim};
    NoConnection connection;
    ScopeCore engine{dq730ScopeBackEnd(port, connection), pump, dq730Profile()};
    ScopeWindows windows;
    StartupEnvironment environment;
    std::unique_ptr<testing::QuietMainWindow> form;
    std::unique_ptr<Dq730Windows> added;
};

TEST_F(Dq730DataFile, EveryTimeDivAndRangeComesBack) {
    const ModelProfile& model = engine.profile();
    auto& panel = engine.state().panel;
    const auto file = dir.path() / "capture.txt";
    std::string message;
    std::size_t range = 0;
    for (const TimeBaseRow& row : model.timeBaseRows) {
        if (row.control.empty()) continue;
        const bool equivalent = row.kind == TimeBaseKind::EquivalentTime;
        // The demo signal has no edge within a 1 GS/s window: free-running captures there.
        if (equivalent && !panel.EquivalentTimeMode) engine.frontPanel().ms730on();
        if (equivalent) engine.triggerOff();
        if (!equivalent && panel.EquivalentTimeMode) engine.frontPanel().ms730off();
        engine.frontPanel().pressTimeBase(row.id);
        engine.frontPanel().rangeClick(1, int(range % 8));
        engine.frontPanel().rangeClick(2, int(7 - range % 8));
        ++range;
        ASSERT_TRUE(capture()) << row.caption;
        const uint8_t ch1 = panel.Ch1VoltsDivCode, ch2 = panel.Ch2VoltsDivCode;
        const auto samples = frame();
        // Demo mode refuses the 1 GS/s ranges; outside it they are saved.
        if (equivalent) engine.state().flags.DemoMode = 0;
        ASSERT_EQ(loader().save(file), ScopeDataResult::Done) << row.caption;
        engine.state().flags.DemoMode = 1;

        // Elsewhere, then back from the file.
        if (panel.EquivalentTimeMode) engine.frontPanel().ms730off();
        engine.frontPanel().pressTimeBase(TimeBaseId::T100ms);
        engine.frontPanel().rangeClick(1, 0);
        engine.frontPanel().rangeClick(2, 0);
        ASSERT_EQ(loader().open(file, message), ScopeDataResult::Done) << row.caption;
        const TimeBaseId expected = equivalent               ? TimeBaseId::Et02us
                                    : row.timeDiv10ns == 250 ? TimeBaseId::T5us
                                                             : row.id;
        EXPECT_EQ(panel.TimeDiv10ns, model.timeBase(expected)->timeDiv10ns) << row.caption;
        EXPECT_EQ(panel.TimeBaseCode, model.timeBase(expected)->timeBaseCode) << row.caption;
        EXPECT_EQ(panel.EquivalentTimeMode != 0, equivalent) << row.caption;
        EXPECT_EQ(panel.Ch1VoltsDivCode, ch1) << row.caption;
        EXPECT_EQ(panel.Ch2VoltsDivCode, ch2) << row.caption;
        const auto& f = engine.captureBuffers().frame();
        EXPECT_TRUE(std::equal(samples.begin() + kCh1Offset,
                               samples.begin() + kCh1Offset + kChannelSamples,
                               f.begin() + kCh1Offset))
            << row.caption;
    }
}

// A file of a 1 GS/s range opens in the equivalent-time mode at "0.2us" with the 1 GS/s notice;
// once the notice's "Never" is ticked, the next such file opens without it.
TEST_F(Dq730DataFile, AGigasampleFileShowsTheNoticeUntilItIsSwitchedOff) {
    auto& flags = engine.state().flags;
    flags.NoNote = 0;  // as on a first run, before "Never" was ever ticked
    const auto file = dir.path() / "fast.txt";
    ASSERT_TRUE(writeFileBytes(file, fileText("0.5us", "5V", "5V")));
    const auto open = [&](bool tickNever) {
        int notices = 0;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* notice = qobject_cast<TBtnBottomDlg3*>(QApplication::activeModalWidget());
            if (notice == nullptr) return;
            ++notices;
            if (tickNever) notice->CheckBox2->click();
            notice->GrSpeedButton1->click();
        });
        answer.start(0);
        std::string message;
        EXPECT_EQ(loader().open(file, message), ScopeDataResult::Done) << message;
        auto& panel = engine.state().panel;
        EXPECT_EQ(panel.EquivalentTimeMode, 1);
        EXPECT_EQ(panel.TimeBaseCode, engine.profile().timeBase(TimeBaseId::Et02us)->timeBaseCode);
        engine.frontPanel().ms730off();
        engine.frontPanel().pressTimeBase(TimeBaseId::T1ms);
        return notices;
    };
    EXPECT_EQ(open(true), 1);
    EXPECT_EQ(flags.NoNote, 1);
    EXPECT_EQ(open(false), 0);
}

TEST_F(Dq730DataFile, NotesAreKeptWholeAndABadFileChangesNothing) {
    ASSERT_TRUE(capture());
    const auto file = dir.path() / "capture.txt";
    ASSERT_EQ(loader().save(file), ScopeDataResult::Done);
    const std::string saved = *readFileBytes(file, kScopeDataMaxBytes);
    const std::string longLine(60, 'n');
    ASSERT_TRUE(
        writeFileBytes(file, saved + "COMMENT\r\n1\r\n10\r\n20\r\n1\r\n" + longLine + "\r\n\r\n"));
    const ScopeDataParse parse =
        parseDq730DataFile(*readFileBytes(file, 1 << 22), engine.profile());
    ASSERT_EQ(parse.note.found, AnnotationFound::Block);
    ASSERT_FALSE(parse.note.lines.empty());
    EXPECT_EQ(parse.note.lines[0], longLine);

    // A file with one bad sample: the "File Error" text, and the screen and panel as they were.
    engine.frontPanel().pressTimeBase(TimeBaseId::T2ms);
    const auto before = frame();
    const uint8_t code = engine.state().panel.TimeBaseCode;
    const auto last = saved.rfind("4095\t");
    ASSERT_TRUE(writeFileBytes(file, saved.substr(0, last) + "4095\t300\t1\r\n"));
    std::string message;
    EXPECT_EQ(loader().open(file, message), ScopeDataResult::NotValid);
    EXPECT_EQ(message, "capture.txt  is not a valid Oskira data file.");
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(engine.state().panel.TimeBaseCode, code);
}

}  // namespace
}  // namespace vaskoria

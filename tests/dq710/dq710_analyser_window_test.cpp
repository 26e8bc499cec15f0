// The circuit analyser of the four DQ710 builds as their main.cpp assembles them, headless and
// in demo mode: the one-channel window (its buttons, items and size), the start captions and
// ratios of each range with and without the audio range, the marker's level read-out on the
// DQ710 ranges, the help file of each build, the "Frequency Step" items and Timer1 after
// "Automatic Voltage Scale".
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/control_ids.h"
#include "generator/core/bode_format.h"
#include "generator/core/dq710_bode_profile.h"
#include "generator/core/generator_port_discovery.h"
#include "generator/ui/bode_frequency_step_dialog.h"
#include "generator/ui/bode_info_box.h"
#include "generator/ui/bode_wait_time_dialog.h"
#include "generator/ui/bode_window.h"
#include "generator/ui/discovered_usb_generator.h"
#include "generator/ui/generator_panel_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_program.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_clock_timers.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/temp_dir.h"
#include "variants/dq710/core/dq710_back_end.h"
#include "variants/dq710/core/dq710_lpt_profile.h"
#include "variants/dq710/core/dq710_profile.h"
#include "variants/dq710/ui/dq710_lpt_generator.h"
#include "variants/dq710/ui/dq710_windows.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;

// Demo mode: nothing opens the port.
class NoConnection final : public Dq710ConnectionPort {
  public:
    std::optional<std::string> open(ScopeState&) override { return std::nullopt; }
    ParallelPort* port() override { return nullptr; }
};

struct NoNodes final : UsbSerialNodeLister {
    std::vector<UsbSerialNode> nodes() override { return {}; }
};

struct Build {
    const char* name;
    Dq710Model model;
    bool usbGenerator;
    const bode::BodeProfile* analyser;
};

// One program, made as runDq710Program makes it.
struct Program {
    Program(const Build& b, const StartupEnvironment& env, testing::FakeEventPump& pump,
            const std::filesystem::path& byId)
        : generatorPort(connection),
          engine(dq710BackEnd(b.model, connection, [] { return 0; }), pump,
                 b.usbGenerator ? dq710ModelProfile(b.model) : dq710LptProfile(b.model)),
          program(opened(engine), env),
          dq710(program.windows(), *b.analyser,
                b.usbGenerator ? discoveredUsbGeneratorMaker(std::make_shared<NoNodes>(), byId)
                               : dq710LptGeneratorMaker(engine, generatorPort)) {}
    static ScopeCore& opened(ScopeCore& engine) {
        engine.openSharedBlocks();
        return engine;
    }

    NoConnection connection;
    Dq710GeneratorPort generatorPort;
    ScopeCore engine;
    ScopeProgram program;
    Dq710Windows dq710;
};

class Dq710Analyser : public ::testing::TestWithParam<Build> {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }
    void SetUp() override {
        env = testing::headlessEnvironment(dir.path());
        testing::writeDemoSettings(env);
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        answer.start(0);
        program = std::make_unique<Program>(GetParam(), env, pump, dir.path() / "by-id");
        program->program.showMainWindow();
        form().Timer3Timer();
        form().Timer3Timer();
        ASSERT_TRUE(engine().state().lifecycle.StartupFinished);
        form().SpeedButton26Click();  // "Circuit Analyzer"
        ASSERT_TRUE(bode().isVisible());
        bode().message = [this](const QString& title, const QString& text) {
            messages.push_back((title + ": " + text).toStdString());
        };
    }
    void TearDown() override {
        if (windows().Form1_fgen) windows().Form1_fgen->close();
        program.reset();
        answer.stop();
    }

    ScopeWindows& windows() { return program->program.windows(); }
    TForm1& form() { return *windows().Form1; }
    TBode_plot& bode() { return *windows().Bode_plot; }
    ScopeCore& engine() { return program->engine; }
    QAction* action(const QString& text) {
        for (QAction* a : bode().findChildren<QAction*>())
            if (a->text() == text) return a;
        return nullptr;
    }
    QStringList visibleCaptions(const auto& buttons) {
        QStringList out;
        for (const auto* b : buttons)
            if (b->isVisibleTo(&bode())) out << b->text();
        return out;
    }

    testing::TempDir dir;
    testing::RuntimeDir runtime;
    StartupEnvironment env;
    QTimer answer;
    testing::FakeEventPump pump;
    std::unique_ptr<Program> program;
    std::vector<std::string> messages;
};

TEST_P(Dq710Analyser, TheWindowIsTheOneChannelMagnitudePlotter) {
    TBode_plot& w = bode();
    EXPECT_EQ(w.height(), 438);  // the width is the layout's
    EXPECT_EQ(w.profile().build, GetParam().analyser->build);
    EXPECT_EQ(visibleCaptions(w.rangeButtons), QStringList({"1kHz", "10kHz", "100kHz", "1MHz"}));
    EXPECT_EQ(visibleCaptions(w.vRangeButtons),
              QStringList({"3V", "1V", "0.3V", "0.1V", "30mV", "10mV"}));
    for (const char* absent :
         {"&Phase Plot", "Ma&rkers  f && ph", "&Normalize Output by Input", "Allow Averaging"}) {
        const QAction* item = action(QString::fromLatin1(absent));
        EXPECT_TRUE(item == nullptr || !item->isVisible()) << absent;
    }
    for (const QLabel* label : w.findChildren<QLabel*>())
        EXPECT_FALSE(label->text() == QStringLiteral("deg") && label->isVisibleTo(&w));

    // A "Phase Plot" from the generator's settings file draws no phase legend.
    w.draw();
    const QImage magnitude = w.image.copy();
    w.settings.BodePhasePlot = true;
    w.draw();
    EXPECT_EQ(w.image, magnitude);
    w.settings.BodePhasePlot = false;

    // Pictures are bitmaps, whatever name they are given.
    for (const char* name : {"plot", "plot.png"}) {
        w.saveImageAs(QString::fromStdString((dir.path() / name).string()),
                      QStringLiteral("Bitmap file (*.bmp) (*.bmp)"));
        const auto file = dir.path() / (std::string(name) == "plot" ? "plot.bmp" : name);
        EXPECT_EQ(testing::readFile(file).substr(0, 2), "BM") << name;
    }

    // Multiple traces: "Clear All" only.
    action(QStringLiteral("&Show Multiple Traces"))->trigger();
    EXPECT_TRUE(w.SpeedButton4->isVisibleTo(&w));
    EXPECT_FALSE(w.SpeedButton5->isVisibleTo(&w));

    // The V Range buttons and the scope's CH1 buttons follow each other.
    w.vRangeButtons[2]->pressed();  // "0.3V"
    EXPECT_EQ(engine().state().panel.Ch1VoltsDivCode, 9);
    engine().pressRangeCode(1, 6);  // the scope's "30mV"
    EXPECT_TRUE(w.vRangeButtons[4]->isChecked());
}

// Start captions and BodeRatio of each range; the audio range's 30 kHz with its ratios, and the
// ratio turned back when the range is left.
TEST_P(Dq710Analyser, StartCaptionsAndRatiosFollowTheRangeAndTheAudioRange) {
    TBode_plot& w = bode();
    struct Case {
        int range;  // rangeButtons index
        int start;  // startButtons index clicked, or -1
        QStringList captions;
        int32_t endFreq, ratio, checkedStart;
    };
    const Case cases[] = {
        {3, 0, {"1Hz", "10Hz", "100Hz", "1kHz"}, 100000, 10000, 0},
        // "1kHz" hides the checked first start button: the check moves to "1Hz".
        {2, -1, {"1Hz", "10Hz", "100Hz"}, 10000, 1000, 1},
        {4, 3, {"10Hz", "100Hz", "1kHz", "10kHz"}, 1000000, 10, 3},
        {5, 1, {"100Hz", "1kHz", "10kHz", "100kHz"}, 10000000, 1000, 1},
    };
    for (const Case& c : cases) {
        w.rangeButtons[std::size_t(c.range)]->click();
        if (c.start >= 0) w.startButtons[std::size_t(c.start)]->click();
        SCOPED_TRACE(w.rangeButtons[std::size_t(c.range)]->text().toStdString());
        EXPECT_EQ(visibleCaptions(w.startButtons), c.captions);
        EXPECT_EQ(w.settings.BodeEndFreq, c.endFreq);
        EXPECT_EQ(w.settings.BodeRatio, c.ratio);
        EXPECT_TRUE(w.startButtons[std::size_t(c.checkedStart)]->isChecked());
    }

    // "Audio Range 30kHz": the first start gives 3000, a sweep from 10 Hz to 30 kHz.
    action(QStringLiteral("Audio Range 30kHz"))->trigger();
    EXPECT_EQ(w.rangeButtons[4]->text(), QStringLiteral("30kHz"));
    EXPECT_TRUE(w.rangeButtons[4]->isChecked());
    w.startButtons[0]->click();
    EXPECT_EQ(w.settings.BodeEndFreq, 300000);
    EXPECT_EQ(w.settings.BodeRatio, 3000);
    EXPECT_EQ(w.settings.BodeEndFreq / w.settings.BodeRatio, 100);  // 10 Hz
    // Leaving it for "10kHz": 3000 / 3 x 10, from 10 Hz again.
    w.rangeButtons[3]->click();
    EXPECT_EQ(w.settings.BodeRatio, 10000);
    EXPECT_EQ(w.settings.BodeEndFreq, 100000);
    // And back to 30 kHz: 10000 x 3 / 10.
    w.rangeButtons[4]->click();
    EXPECT_EQ(w.settings.BodeEndFreq, 300000);
    EXPECT_EQ(w.settings.BodeRatio, 3000);
}

// The level marker at the top of the plot reads the full scale of the DQ710 range, and on a dB
// scale the read-out's whole-number offset.
TEST_P(Dq710Analyser, TheLevelReadoutTakesTheDq710RangeAndItsReadoutOffset) {
    TBode_plot& w = bode();
    struct Case {
        uint8_t code;
        int vScale;  // vScaleButtons index
        const char* readout;
    };
    const Case cases[] = {
        {14, 0, "V: 200.0mVrms     "},  // "0.1V": 200 mV full scale
        {9, 0, "V: 0.50Vrms     "},     // "0.3V": 0.5 V
        {14, 1, "V: -14.0dBV   "},      // the sweep's -13.9794 is not the read-out's
        {13, 1, "V: 14.0dBV   "},
    };
    action(QStringLiteral("&Markers  f && V"))->trigger();
    for (const Case& c : cases) {
        engine().pressRangeCode(1, c.code);
        w.vScaleButtons[std::size_t(c.vScale)]->click();
        const int far = w.markers.fx + 200;
        w.mouseDown(Qt::LeftButton, far, w.markers.y1);
        w.mouseMove(far, 0);  // held at the plot's top
        w.mouseUp(Qt::LeftButton);
        EXPECT_EQ(w.levelReadoutText(), c.readout) << int(c.code);
    }
}

// Each build opens its own help file; DQ710DG turns to the older file when the first is not
// there.
TEST_P(Dq710Analyser, HelpOpensTheBuildsFile) {
    TBode_plot& w = bode();
    std::vector<std::filesystem::path> opened;
    w.openDocument = [&](const std::filesystem::path& file) {
        opened.push_back(file);
        return true;
    };
    const auto info = env.programDir / "Info";
    std::filesystem::create_directories(info);
    const bool dq710dg = std::string_view(GetParam().name) == "DQ710DG";
    const std::string file = std::string(GetParam().usbGenerator ? "DGU7700.chm" : "DG71.chm");
    testing::writeFile(info / "DGU7700.HLP", "help");

    w.Help1Click();  // the first file missing
    if (dq710dg) {
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].filename(), "DGU7700.HLP");
        EXPECT_TRUE(messages.empty());
    } else {
        EXPECT_TRUE(opened.empty());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(file), std::string::npos) << messages[0];
    }
    opened.clear();
    testing::writeFile(info / file, "help");
    w.Help1Click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], info / file);
}

// The DQ710 list's "0.1%" and "0.01%" give the master's 0.001 and 0.0001 and are selected
// again when the dialog is opened with that step; only a chosen item sets the step.
TEST_P(Dq710Analyser, FrequencyStepItemsSetTheStepAndAreSelectedBack) {
    TBode_plot& w = bode();
    QAction* item = action(QStringLiteral("&Frequency Step Size..."));
    TOKRightDlg_2& step = *windows().OKRightDlg_2;
    EXPECT_FALSE(step.ComboBox1->isEditable());  // nothing typed reaches the step
    for (const auto& [row, value] :
         {std::pair{7, 0.001}, std::pair{8, 0.0001}, std::pair{6, 0.01}, std::pair{7, 0.001}}) {
        item->trigger();
        ASSERT_TRUE(step.isVisible());
        step.ComboBox1->setCurrentIndex(row);
        Q_EMIT step.ComboBox1->activated(row);
        EXPECT_DOUBLE_EQ(w.settings.BodeFreqStep, value) << row;
        step.ComboBox1->setCurrentIndex(0);
        step.hide();
        item->trigger();
        EXPECT_EQ(step.ComboBox1->currentIndex(), row);
        step.hide();
    }
    // A step no item stands for leaves the selection as it was.
    w.settings.BodeFreqStep = 0.03;
    item->trigger();
    EXPECT_EQ(step.ComboBox1->currentIndex(), 7);
    step.hide();
}

// "Wait Time" lists 0 to 10 seconds; a chosen item sets the wait, and "&Wait Time..." opens with
// the current wait selected.
TEST_P(Dq710Analyser, WaitTimeItemsSetTheWaitAndTheCurrentOneIsSelected) {
    TBode_plot& w = bode();
    QAction* item = action(QStringLiteral("&Wait Time..."));
    ASSERT_NE(item, nullptr);
    TOKRightDlg_1& wait = *windows().OKRightDlg_1;
    QStringList items;
    for (int i = 0; i < wait.ComboBox1->count(); ++i) items << wait.ComboBox1->itemText(i);
    EXPECT_EQ(items, QStringList({"0s", "1s", "2s", "5s", "10s"}));
    for (const auto& [row, seconds] :
         {std::pair{3, 5}, std::pair{4, 10}, std::pair{1, 1}, std::pair{0, 0}, std::pair{3, 5}}) {
        item->trigger();
        ASSERT_TRUE(wait.isVisible());
        wait.ComboBox1->setCurrentIndex(row);
        Q_EMIT wait.ComboBox1->activated(row);
        EXPECT_EQ(w.settings.BodeWaitTime, seconds) << row;
        wait.ComboBox1->setCurrentIndex(row == 0 ? 4 : 0);
        wait.hide();
        item->trigger();
        EXPECT_EQ(wait.ComboBox1->currentText().toStdString(), std::to_string(seconds) + "s");
        wait.hide();
    }
}

// "Automatic Voltage Scale": trigger off, the information shown, and a second later Timer1
// presses the scope's "Run".
TEST_P(Dq710Analyser, AutomaticScaleStartsTheScopeASecondLater) {
    TBode_plot& w = bode();
    testing::FakeClockTimers timers;
    engine().SpeedButtonRunClick(false);
    engine().frontPanel().SpeedButton7Click();  // trigger on
    ASSERT_FALSE(engine().controls().down(control::kRun));
    action(QStringLiteral("&Automatic Voltage Scale"))->trigger();
    EXPECT_TRUE(w.settings.BodeAutoScale);
    EXPECT_TRUE(windows().OKBottomDlg_1->isVisible());
    EXPECT_EQ(engine().state().panel.TriggerOffCode, kTriggerOff);
    timers.step(0ms, {&w});
    timers.step(999ms, {&w});
    EXPECT_FALSE(engine().controls().down(control::kRun));
    timers.step(1000ms, {&w});
    EXPECT_TRUE(engine().controls().down(control::kRun));
    EXPECT_FALSE(w.Timer1->isActive());
    engine().SpeedButtonRunClick(false);
    windows().OKBottomDlg_1->hide();
}

// The time/div the scope shows, told by its time-base code and, for the rows that share code 0,
// the samples per drawn point of the row pressed.
std::string shownTimeDiv(ScopeCore& engine) {
    const auto& panel = engine.state().panel;
    for (const TimeBaseRow& row : engine.profile().timeBaseRows)
        if (row.timeBaseCode == panel.TimeBaseCode &&
            (row.timeBaseCode != 0 || row.sampleStepFactor == panel.PixelsPerSample))
            return std::string(row.caption);
    return "?";
}

// A sweep from 100 Hz to 1 MHz in demo mode: each frequency measured at its time/div (the 1-2-4
// rows down to "2us" from 500 kHz), and the top decade on the generator panel's "2M" or "1M".
TEST_P(Dq710Analyser, ASweepMeasuresEachFrequencyAtItsTimeDivAndTheTopDecadeOnTheBuildsRange) {
    if (GetParam().model != Dq710Model::Dq710)
        GTEST_SKIP() << "the two DQ710 builds show both generator panels";
    TBode_plot& w = bode();
    testing::FakeClockTimers timers;
    w.vRangeButtons[0]->pressed();  // "3V": the demo trace within the level window
    w.rangeButtons[5]->click();     // "1MHz"
    w.startButtons[0]->click();     // "100Hz"
    ASSERT_EQ(w.settings.BodeRatio, 10000);
    std::map<double, std::set<std::string>> seen;  // time/div while each frequency is measured
    std::set<QString> topRanges;                   // the panel's range while above 100 kHz
    pump.onStep = [&] {
        constexpr auto kNoTimers = QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers;
        QCoreApplication::processEvents(kNoTimers);
        timers.step(pump.now, {&form(), &w, windows().Form1_fgen});
        const std::string label = w.Label1->text().toStdString();
        if (label.rfind("Running ", 0) != 0) return;
        const auto f = bode::parseNumber(label.substr(8, label.size() - 10));
        if (!f) return;
        seen[*f].insert(shownTimeDiv(engine()));
        if (*f >= 100000 && windows().Form1_fgen)
            for (const auto& [code, button] : windows().Form1_fgen->rangeButtons)
                if (button->isChecked()) topRanges.insert(button->text());
    };
    w.SpeedButton1->click();
    ASSERT_TRUE(w.settings.BodeRunning);
    ASSERT_TRUE(pump.waitUntil([&] { return !w.settings.BodeRunning; }, 3600s));
    const auto expected = [](double f) {
        const std::pair<double, const char*> rows[] = {
            {200, "10ms"},  {500, "4ms"},   {1e3, "2ms"},   {2e3, "1ms"},
            {5e3, "0.4ms"}, {1e4, "0.2ms"}, {2e4, "0.1ms"}, {5e4, "40us"},
            {1e5, "20us"},  {2e5, "10us"},  {5e5, "4us"}};
        for (const auto& [limit, caption] : rows)
            if (f < limit) return std::string(caption);
        return std::string("2us");
    };
    ASSERT_GT(seen.size(), 30u);
    EXPECT_EQ(seen.begin()->first, 100);
    EXPECT_EQ(seen.rbegin()->first, 1000000);
    for (const auto& [f, captions] : seen)
        EXPECT_EQ(captions, std::set<std::string>{expected(f)}) << f << " Hz";
    EXPECT_EQ(topRanges, std::set<QString>{GetParam().usbGenerator ? QStringLiteral("2M")
                                                                   : QStringLiteral("1M")});
    EXPECT_EQ(w.table.size(), seen.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Builds, Dq710Analyser,
    ::testing::Values(Build{"DQ710DG", Dq710Model::Dq710, true, &bode::kDq710DgBode},
                      Build{"M4460DG", Dq710Model::M4460, true, &bode::kM4460DgBode},
                      Build{"DQ710", Dq710Model::Dq710, false, &bode::kDq710Bode},
                      Build{"M4460", Dq710Model::M4460, false, &bode::kM4460Bode}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vaskoria

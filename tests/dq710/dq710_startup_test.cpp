// The start-up of the four DQ710 builds as their main assembles them, headless, on the simulated
// instrument: with ExtendCalTime the DQ710 shows "Extended calibration time" before its first
// calibration, Run moves the window's bar, and its close calibrates (the M4460 has no such
// window and calibrates at once); the "Checking the hardware..." panel is gone before the
// calibration's boxes, which come in their order with nothing started between them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "generator/ui/generator_panel_window.h"
#include "platform/core/ini_file.h"
#include "scope/ui/calibration_time_window.h"
#include "tests/dq710/dq710_build_rig.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/simulated_dq710.h"
#include "tests/support/temp_dir.h"
#include "variants/dq710/core/dq710_calibration.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using testing::SimulatedDq710;

struct StartBuild {
    const char* name;
    Dq710Model model;
    Dq710GeneratorPanel generator;
};

class Dq710Startup : public ::testing::TestWithParam<StartBuild> {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    Dq710Startup() {
        env = testing::headlessEnvironment(dir.path());
        pump.step = 1ms;
        sim.clock = [this] { return pump.now; };
        // The kit's 20 kHz sine: its mean over the calibration's sums is 0 V, so the M4460,
        // which measures with the probe connected, reads its zero.
        sim.ch1 = [](double t) { return std::sin(2 * std::numbers::pi * 20000 * t); };
        sim.offsetZero = 135;
        sim.rangeError = {0, 3, 0, 3, 0, 3};
        // Each box is answered as a user answers it (Yes, or OK), and what stood around it
        // is noted.
        QObject::connect(&answer, &QTimer::timeout, [this] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !program) return;
            auto* message = qobject_cast<QMessageBox*>(box);
            boxes.push_back(message ? message->text() : box->metaObject()->className());
            checkingShown.push_back(checkingPanelShown());
            runDown.push_back(program->engine.controls().down(control::kRun));
            if (message && message->button(QMessageBox::Yes))
                message->button(QMessageBox::Yes)->click();
            else
                box->close();
        });
        answer.start(0);
    }
    ~Dq710Startup() override { answer.stop(); }

    bool dq710() const { return GetParam().model == Dq710Model::Dq710; }
    std::string section(const char* base) const {
        return std::string(base) + (dq710() ? "_710" : "_4460");
    }
    void start(const std::string& settings) {
        testing::writeFile(env.settingsDir / "Oskira.ini", settings);
        program = std::make_unique<testing::Dq710BuildProgram>(
            GetParam().model, GetParam().generator, env, connection, pump);
        // The start-up timer's ticks come from the program's event loop, as they do in the
        // program: the boxes then run loops nested in it.
        program->program.showMainWindow();
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (program->state().lifecycle.StartupFinished) loop.quit();
        });
        look.start(10);
        QTimer::singleShot(60s, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_TRUE(program->state().lifecycle.StartupFinished);
    }
    bool checkingPanelShown() const {
        if (!program || !program->windows().Form1) return false;
        for (const QLabel* label : program->windows().Form1->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("Checking the hardware...") && label->isVisible())
                return true;
        return false;
    }
    // The Run timer every 20 ms of simulated time.
    void runTick() {
        pump.now += 20ms;
        program->engine.acquisition().FastTimer1Timer();
    }

    testing::TempDir dir;
    testing::RuntimeDir runtime;
    StartupEnvironment env;
    testing::FakeEventPump pump;
    SimulatedDq710 sim{GetParam().model == Dq710Model::Dq710 ? SimulatedDq710::Model::Dq710
                                                             : SimulatedDq710::Model::M4460};
    testing::Dq710TestConnection connection{sim};
    std::unique_ptr<testing::Dq710BuildProgram> program;
    QTimer answer;
    std::vector<QString> boxes;  // each modal window's text, or its class
    std::vector<bool> checkingShown;
    std::vector<bool> runDown;
};

// The first start with HWdialog set: the check, then the calibration's boxes (the M4460 asks for
// the probe first). "Checking the hardware..." is gone before them, Run stays up, and the
// calibration found the instrument's errors.
TEST_P(Dq710Startup, TheCheckingPanelIsGoneBeforeTheCalibrationsBoxes) {
    start("[Hardware]\nDemoMode=0\n");
    std::vector<QString> expected;
    if (!dq710()) expected.push_back(QString::fromLatin1(kDq710ShortProbe.data()));
    expected.push_back(QStringLiteral("The calibration is complete."));
    for (QString& text : expected) text.replace('\r', '\n');
    EXPECT_EQ(boxes, expected);
    EXPECT_EQ(checkingShown, std::vector<bool>(expected.size(), false));
    EXPECT_EQ(runDown, std::vector<bool>(expected.size(), false));
    EXPECT_FALSE(checkingPanelShown());
    EXPECT_FALSE(program->engine.controls().down(control::kRun));
    const ScopeState& s = program->state();
    EXPECT_EQ(s.flags.HWdialog, 0);
    EXPECT_NEAR(s.calibration.offs_1, 135, 1);
}

// ExtendCalTime: the DQ710 shows the wait window (centred, on top, 363 x 89) instead of
// calibrating; its timer starts Run, the captures move the bar to 150, and the window's close
// calibrates, stops Run and puts "1ms" down. The M4460 has no such window: it calibrates at once.
TEST_P(Dq710Startup, ExtendCalTimeWaitsInItsWindowBeforeTheDq710sCalibration) {
    start("[Hardware]\nDemoMode=0\nExtendCalTime=1\n");
    ScopeState& s = program->state();
    TForm9* wait = program->windows().Form9;
    const auto log = s.folders.UserDataFolder / "Calibration.log";
    if (!dq710()) {
        EXPECT_EQ(wait, nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_NE(w->windowTitle(), QStringLiteral("Extended calibration time"));
        EXPECT_EQ(s.flags.HWdialog, 0);
        EXPECT_TRUE(std::filesystem::exists(log));
        return;
    }
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->isVisible());
    EXPECT_EQ(wait->size(), QSize(363, 89));
    EXPECT_EQ(wait->ProgressBar1->value(), 0);
    EXPECT_EQ(s.flags.HWdialog, 1);
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_TRUE(boxes.empty());

    // The window's own timer presses Run.
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (!program->engine.controls().down(control::kRun) &&
           std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(program->engine.controls().down(control::kRun));
    EXPECT_EQ(s.panel.TimeBaseCode, 88);  // "1ms"

    // Every sixth capture moves the bar; at 150 the window closes after the tick.
    int last = 0;
    for (int tick = 0; tick < 20000 && wait->isVisible(); ++tick) {
        runTick();
        QCoreApplication::processEvents();
        ASSERT_GE(wait->ProgressBar1->value(), last);
        last = wait->ProgressBar1->value();
    }
    ASSERT_FALSE(wait->isVisible()) << "the bar stands at " << last;
    EXPECT_EQ(last, 150);
    EXPECT_EQ(s.flags.ExtendCalTime, 0);
    EXPECT_EQ(s.flags.HWdialog, 0);
    EXPECT_EQ(s.lifecycle.RecPositionsStale, 1);
    EXPECT_FALSE(program->engine.controls().down(control::kRun));
    EXPECT_EQ(s.panel.TimeBaseCode, 88);
    EXPECT_TRUE(std::filesystem::exists(log));
    EXPECT_NEAR(s.calibration.offs_1, 135, 1);
    EXPECT_EQ(boxes, std::vector<QString>{QStringLiteral("The calibration is complete.")});

    program->windows().Form1->close();
    IniFile ini(env.settingsDir / "Oskira.ini");
    EXPECT_EQ(ini.readInteger(section("Menu"), "HWdialog", 1), 0);
    EXPECT_NEAR(ini.readInteger(section("Calibration"), "offs_1", 0), 135, 1);
}

// Generator-only use (Hide_scope) outside demo mode is no demo mode: the first start checks the
// instrument and calibrates it while the oscilloscope's window stays hidden, says nothing of demo
// mode, and opens the generator panel.
TEST_P(Dq710Startup, AHiddenScopeOutsideDemoModeIsCheckedAndCalibrated) {
    start("[Hardware]\nDemoMode=0\n[" + section("Menu") + "]\nHide_scope=1\nNo_Gen=0\n");
    const ScopeState& s = program->state();
    EXPECT_EQ(s.flags.DemoMode, 0);
    EXPECT_EQ(s.lifecycle.DeviceMissing, 0);
    EXPECT_GT(sim.polls(), 0);
    EXPECT_EQ(s.flags.HWdialog, 0);
    EXPECT_NEAR(s.calibration.offs_1, 135, 1);
    EXPECT_EQ(std::ranges::count(boxes, QStringLiteral("The calibration is complete.")), 1);
    for (const QString& box : boxes)
        EXPECT_FALSE(box.contains(QStringLiteral("demo mode"))) << box.toStdString();
    EXPECT_FALSE(program->windows().Form1->isVisible());
    ASSERT_NE(program->windows().Form1_fgen, nullptr);
    EXPECT_TRUE(program->windows().Form1_fgen->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Builds, Dq710Startup,
    ::testing::Values(StartBuild{"DQ710DG", Dq710Model::Dq710, Dq710GeneratorPanel::Usb},
                      StartBuild{"M4460DG", Dq710Model::M4460, Dq710GeneratorPanel::Usb},
                      StartBuild{"DQ710", Dq710Model::Dq710, Dq710GeneratorPanel::ParallelPort},
                      StartBuild{"M4460", Dq710Model::M4460, Dq710GeneratorPanel::ParallelPort}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vaskoria

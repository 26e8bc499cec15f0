// The circuit analyser of the DQU7700 build sweeping a simulated circuit, through the real
// windows assembled as apps/DQU7700 assembles them: the USB oscilloscope over its simulator and
// the parallel-port generator panel on the simulated DG71's port. The generator's output goes
// to CH2 and through the circuit to CH1. The analyser is set up with its own controls and
// started with "Start"; time is the fake pump's, and the windows' timers fire on its clock.
// Each result line, the saved data file and the plotted trace agree with the circuit's
// transfer function within 3 %.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/instrument_identity.h"
#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "generator/core/bode_tables.h"
#include "generator/ui/bode_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_program.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/simulated_dut.h"
#include "tests/support/simulated_parallel_generator.h"
#include "tests/support/simulated_scope.h"
#include "tests/support/sweep_bench.h"
#include "tests/support/sweep_check.h"
#include "tests/support/temp_dir.h"
#include "variants/lptgen/core/lpt_generator_device.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using Dut = testing::SimulatedDut;

class Dqu7700Sweep : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }
    Dqu7700Sweep() {
        env = testing::headlessEnvironment(dir.path());
        testing::writeFile(env.settingsDir / "Oskira.ini",
                           "[Hardware]\nDemoMode=0\n[Menu_7700]\nHWdialog=0\n");
        // The oscilloscope's configuration in the program folder: the start-up finds it.
        const auto body = testing::syntheticFpgaBody();
        scope.expectFpgaBody(body);
        const auto file = testing::buildConfigurationFile(body);
        testing::writeFile(env.programDir / kFpgaFileName, std::string(file.begin(), file.end()));
        testing::SimAnalogModel model;
        model.ch1.input = dut.outputSignal();
        model.ch2.input = dut.inputSignal();
        scope.useAnalogModel(model);
        generator.setClock([this] { return pump.now; });
        pump.step = 5ms;
        // A box the program shows is recorded and answered.
        QObject::connect(&answer, &QTimer::timeout, [this] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                auto* mb = qobject_cast<QMessageBox*>(box);
                boxes.push_back(box->windowTitle().toStdString() + ": " +
                                (mb ? mb->text().toStdString() : std::string()));
                box->close();
            }
        });
        answer.start(0);

        // As apps/DQU7700/main.cpp assembles the program (the simulated generator in place of
        // the printer port).
        engine.openSharedBlocks();
        program = std::make_unique<ScopeProgram>(engine, env);
        if (auto* bode = windows().Bode_plot) bode->setProfile(bode::kDqu7700Bode);
        windows().Form1->setGeneratorDeviceMaker(
            [this](GeneratorState& state, const GeneratorScopePort&, EventPump&) {
                return std::make_unique<LptGeneratorDevice>(
                    state, generator, engine.state().lifecycle.PortDriverError, &engine.measurer());
            });
        bench.emplace(pump, windows(), engine.state());
        bench->install();
        program->showMainWindow();
        windows().Form1->Timer3Timer();
        windows().Form1->Timer3Timer();
    }
    ScopeWindows& windows() { return program->windows(); }

    testing::TempDir dir;
    testing::RuntimeDir runtime;
    StartupEnvironment env;
    QTimer answer;
    std::vector<std::string> boxes;
    testing::FakeEventPump pump;
    testing::SimulatedScope scope;
    testing::SimulatedParallelGenerator generator;
    // A high-pass at 3 kHz.
    Dut dut{{Dut::Shape::HighPass, 3000.0, 1.0}, testing::driveOf(generator)};
    ScopeCore engine{usbScopeBackEnd(scope, dqu7700LptProfile()), pump, dqu7700LptProfile()};
    std::unique_ptr<ScopeProgram> program;
    std::optional<testing::SweepBench> bench;
};

// 1 kHz to 10 kHz in linear steps on "1V": the generator's "10k" range, then "1M" is not
// reached; the last point at 10 kHz is set in its "100k" range.
TEST_F(Dqu7700Sweep, LinearStepsFollowTheCircuit) {
    ASSERT_EQ(engine.state().lifecycle.UsbConfigured, 1) << ::testing::PrintToString(boxes);
    windows().Form1->SpeedButton26->click();  // "Circuit Analyzer"
    TBode_plot& bode = bench->bode();
    ASSERT_TRUE(bode.isVisible());
    testing::SweepSetup setup;
    setup.start = 3;  // "1kHz" under "10kHz"
    setup.linear = true;
    setup.vRange = 1;  // "1V"
    ASSERT_TRUE(bench->sweep(setup)) << testing::joinLines(bode.table);
    EXPECT_EQ(bench->ch1Codes, std::set<int>{27});

    ASSERT_EQ(bode.table.size(), 11u) << testing::joinLines(bode.table);
    EXPECT_EQ(bode.table[0], "  Hz\t Vrms\tdBV\tdeg");
    const auto check = testing::checkSweepLines(bode.table, dut);
    const auto file = dir.path() / "sweep.txt";
    ASSERT_TRUE(bode.saveData(file));
    const auto saved = testing::readDataFile(file);
    EXPECT_EQ(saved, bode.table);
    testing::checkSweepLines(saved, dut);
    testing::checkPlottedPoints(bode.image, check, bench->axes(2.0), bode.settings.BodeColTrace);
    testing::reportWorst("DQU7700 linear steps", check);
    EXPECT_TRUE(generator.faults().empty()) << generator.faults().front();
}

}  // namespace
}  // namespace vaskoria

// The circuit analyser's sweep in the DQ730 builds, through the real windows assembled as
// their main.cpp files assemble them, against a simulated circuit: the generator's output goes
// to CH2 and through the circuit to CH1 of the simulated DQ730. DQ730: the parallel-port
// generator on the oscilloscope's own port; DQ730DG: the USB generator on its pty. The
// analyser is set up with its own controls and started with "Start"; time is the fake pump's,
// and the windows' timers fire on its clock. Each result line, the saved data file and the
// plotted trace agree with the circuit's transfer function within 3 %.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QToolButton>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "generator/core/generator_profile.h"
#include "generator/ui/bode_window.h"
#include "generator/ui/generator_panel_host.h"
#include "generator/ui/generator_panel_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_program.h"
#include "scope/ui/scope_windows.h"
#include "tests/dq730/dq730_build_rig.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/parallel_port_bus.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/simulated_dq730.h"
#include "tests/support/simulated_dut.h"
#include "tests/support/simulated_generator.h"
#include "tests/support/simulated_parallel_generator.h"
#include "tests/support/sweep_bench.h"
#include "tests/support/sweep_check.h"
#include "tests/support/temp_dir.h"
#include "variants/dq730/core/dq730_back_end.h"
#include "variants/dq730/core/dq730_profile.h"
#include "variants/dq730/core/dq730_words.h"
#include "variants/dq730/ui/dq730_windows.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using Dut = testing::SimulatedDut;

// The DQ730's ranges as the analyser's "V Range" buttons list them: code and full scale in
// volts RMS.
struct Range {
    uint8_t code;
    double fullScaleVolts;
};
constexpr Range kRanges[] = {{27, 40.0}, {11, 10.0}, {29, 4.0},  {13, 1.0},
                             {30, 0.4},  {14, 0.1},  {22, 0.04}, {6, 0.01}};

// The port opened as the ppdev connection opens it.
class OpenConnection final : public Dq730ConnectionPort {
  public:
    std::optional<std::string> open(ScopeState&) override {
        open_ = true;
        return std::nullopt;
    }
    bool isOpen() const override { return open_; }

  private:
    bool open_ = false;
};

// The sweep's table, its saved file and its plot against the circuit; the worst error.
void checkSweep(testing::SweepBench& bench, const Dut& dut, const testing::TempDir& dir,
                int shownRange, const char* name, std::size_t points) {
    TBode_plot& bode = bench.bode();
    ASSERT_EQ(bode.table.size(), points + 1) << testing::joinLines(bode.table);
    const auto check = testing::checkSweepLines(bode.table, dut);
    const auto file = dir.path() / "sweep.txt";
    ASSERT_TRUE(bode.saveData(file));
    const auto saved = testing::readDataFile(file);
    EXPECT_EQ(saved, bode.table);
    testing::checkSweepLines(saved, dut);
    testing::checkPlottedPoints(bode.image, check, bench.axes(kRanges[shownRange].fullScaleVolts),
                                bode.settings.BodeColTrace);
    testing::reportWorst(name, check);
}

// The DQ730 as apps/DQ730 assembles it: the simulated DQ730 and the simulated DG71 on one bus.
class Dq730Sweep : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }
    Dq730Sweep() {
        env = testing::headlessEnvironment(dir.path());
        pump.step = 5ms;
        scope.clock = [this] { return pump.now; };
        generator.setClock([this] { return pump.now; });
        scope.ch2 = dut.inputSignal();
        scope.ch1 = dut.outputSignal();
        testing::writeFile(env.settingsDir / "Oskira.ini",
                           "[Hardware]\nDemoMode=0\n[Menu_730]\nHWdialog=0\n");
        program = std::make_unique<testing::Dq730BuildProgram>(env, bus, connection, pump);
        bench.emplace(pump, program->windows(), program->state());
        bench->install();
        program->start();
    }

    testing::TempDir dir;
    testing::RuntimeDir runtime;
    StartupEnvironment env;
    testing::FakeEventPump pump;
    testing::SimulatedDq730 scope;
    testing::SimulatedParallelGenerator generator;
    testing::ParallelPortBus bus{scope, kDq730SelectBit, generator, kLptControlSelectIn};
    testing::Dq730TestConnection connection;
    // A low-pass at 2 kHz with a gain of 0.8.
    Dut dut{{Dut::Shape::LowPass, 2000.0, 0.8}, testing::driveOf(generator)};
    std::unique_ptr<testing::Dq730BuildProgram> program;
    std::optional<testing::SweepBench> bench;
};

// 100 Hz to 10 kHz in log steps on "1.5V": the generator's "1k", "10k" and, for the last
// point, "100k" ranges.
TEST_F(Dq730Sweep, LogStepsFollowTheCircuit) {
    ASSERT_EQ(program->state().lifecycle.DeviceMissing, 0);
    program->windows().Form1->SpeedButton26->click();  // "Circuit Analyzer"
    ASSERT_TRUE(program->windows().Bode_plot->isVisible());
    testing::SweepSetup setup;
    setup.start = 2;  // "100Hz" under "10kHz"
    setup.vRange = 2;
    ASSERT_TRUE(bench->sweep(setup)) << testing::joinLines(bench->bode().table);
    EXPECT_EQ(bench->ch1Codes, std::set<int>{kRanges[2].code});
    checkSweep(*bench, dut, dir, 2, "DQ730 log steps", 19);
    EXPECT_TRUE(scope.faults().empty());
    EXPECT_TRUE(generator.faults().empty());
    EXPECT_EQ(bus.interleaved(), 0u);
}

// The DQ730DG as apps/DQ730DG assembles it: the simulated DQ730 on its port, the simulated USB
// generator on its pty.
class Dq730dgSweep : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }
    Dq730dgSweep() {
        env = testing::headlessEnvironment(dir.path());
        ::setenv("VASKORIA_CONFIG_DIR", env.settingsDir.c_str(), 1);
        testing::writeFile(env.settingsDir / "Oskira.ini",
                           "[Hardware]\nDemoMode=0\n[Menu_730]\nHWdialog=0\n");
        testing::writeFile(env.settingsDir / "FGen7700.ini",
                           "[Hardware]\nHW_Gen=71\nCOM_Port=" + generator.portPath() + "\n");
        const auto file = testing::buildConfigurationFile(body);
        testing::writeFile(env.programDir / "DGU7700.bit", std::string(file.begin(), file.end()));
        pump.step = 5ms;
        scope.clock = [this] { return pump.now; };
        scope.ch2 = dut.inputSignal();
        scope.ch1 = dut.outputSignal();

        program = std::make_unique<ScopeProgram>(engine, env);
        dq730Windows = std::make_unique<Dq730Windows>(engine, windows(), bode::kDq730DgBode);
        windows().Form1->setGeneratorDeviceMaker(
            usbGeneratorMaker(usbGeneratorProfileOfParallelPortScopes()));
        bench.emplace(pump, windows(), engine.state());
        // What the program writes to the pty reaches the generator within the step.
        bench->devices = [this] {
            std::size_t received;
            do {
                received = generator.received();
                QCoreApplication::processEvents(QEventLoop::AllEvents |
                                                QEventLoop::X11ExcludeTimers);
                generator.service(pump.now);
            } while (generator.received() != received);
        };
        bench->install();
        program->showMainWindow();
        windows().Form1->Timer3Timer();
        windows().Form1->Timer3Timer();
    }
    ~Dq730dgSweep() override {
        dq730Windows.reset();
        program.reset();
        ::unsetenv("VASKORIA_CONFIG_DIR");
    }
    ScopeWindows& windows() { return program->windows(); }

    testing::RuntimeDir runtime;
    testing::TempDir dir;
    StartupEnvironment env;
    std::vector<uint8_t> body = testing::syntheticFpgaBody();
    testing::SimulatedGenerator generator{testing::usbGeneratorStream(body)};
    testing::FakeEventPump pump;
    testing::SimulatedDq730 scope;
    testing::RecordingParallelPort port{scope};
    OpenConnection connection;
    ScopeCore engine{dq730ScopeBackEnd(port, connection), pump, dq730Profile()};
    // A band-pass about 5 kHz, Q 2, gain 0.9: a thousandth of the centre's level at 1 kHz.
    Dut dut{{Dut::Shape::BandPass, 5000.0, 0.9, 2.0}, testing::driveOf(generator)};
    std::unique_ptr<ScopeProgram> program;
    std::unique_ptr<Dq730Windows> dq730Windows;
    std::optional<testing::SweepBench> bench;
};

// 1 kHz to 100 kHz in log steps with automatic scale on a 10 dB scale: the range follows the
// circuit's peak and falls back on both sides, the generator steps to its "2M" range at the
// end; the start range is back afterwards.
TEST_F(Dq730dgSweep, AutomaticScaleFollowsABandPass) {
    windows().Form1->SpeedButton26->click();  // "Circuit Analyzer": the panel connects
    TForm1_fgen* panel = windows().Form1_fgen;
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(pump.waitUntil([panel] { return panel->core().state().GenAlive != 0; }, 3s))
        << "the generator never answered";
    bench->run(4500ms);  // the alive window ends
    testing::SweepSetup setup;
    setup.range = bode::RangeButton::R100kHz;
    setup.start = 2;   // "1kHz"
    setup.vRange = 1;  // "5V"
    setup.vScale = 1;
    setup.autoScale = true;
    ASSERT_TRUE(bench->sweep(setup)) << testing::joinLines(bench->bode().table);
    EXPECT_GE(bench->ch1Codes.size(), 3u);
    EXPECT_EQ(engine.state().panel.Ch1VoltsDivCode, kRanges[1].code);
    checkSweep(*bench, dut, dir, 1, "DQ730DG automatic scale", 19);
    EXPECT_TRUE(scope.faults().empty());
    EXPECT_TRUE(generator.violations().empty());
}

}  // namespace
}  // namespace vaskoria

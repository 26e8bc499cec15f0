// The one-channel circuit analyser of the DQ710 builds sweeping a simulated circuit, through
// the real windows of the DQ710 program assembled as its main does (the parallel-port
// generator panel on the oscilloscope's own port): the simulated DG71's output goes through
// the circuit to the simulated DQ710's input. The analyser is set up with its own controls and
// started with "Start"; time is the fake pump's, and the windows' timers fire on its clock.
// Each result line, the saved data file and the plotted trace agree with the circuit's
// transfer function within 3 %, in log and linear steps and with automatic scale across the
// DQ710's ranges.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "generator/core/dq710_bode_profile.h"
#include "generator/core/generator_link.h"
#include "generator/core/generator_port_discovery.h"
#include "generator/ui/bode_window.h"
#include "generator/ui/discovered_usb_generator.h"
#include "generator/ui/generator_panel_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/data_files_host.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_program.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/parallel_port_bus.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/simulated_dq710.h"
#include "tests/support/simulated_dut.h"
#include "tests/support/simulated_generator.h"
#include "tests/support/simulated_parallel_generator.h"
#include "tests/support/sweep_bench.h"
#include "tests/support/sweep_check.h"
#include "tests/support/temp_dir.h"
#include "variants/dq710/core/dq710_back_end.h"
#include "variants/dq710/core/dq710_data_loader.h"
#include "variants/dq710/core/dq710_lifecycle.h"
#include "variants/dq710/core/dq710_lpt_profile.h"
#include "variants/dq710/core/dq710_profile.h"
#include "variants/dq710/ui/dq710_lpt_generator.h"
#include "variants/dq710/ui/dq710_windows.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using Dut = testing::SimulatedDut;

// The DQ710's ranges as the analyser's "V Range" buttons list them: code and full scale in
// volts RMS.
struct Range {
    uint8_t code;
    double fullScaleVolts;
};
constexpr Range kRanges[] = {{13, 5.0}, {5, 2.0}, {9, 0.5}, {14, 0.2}, {6, 0.05}, {10, 0.02}};

// The port's opening as the ppdev connection does it: never in demo mode.
class Connection final : public Dq710ConnectionPort {
  public:
    explicit Connection(ParallelPort& port) : port_(port) {}
    std::optional<std::string> open(ScopeState& state) override {
        open_ = !state.flags.DemoMode;
        return std::nullopt;
    }
    ParallelPort* port() override { return open_ ? &port_ : nullptr; }

  private:
    ParallelPort& port_;
    bool open_ = false;
};

// The DQ710 program as its main makes it with the parallel-port generator panel.
struct Program {
    Program(const StartupEnvironment& env, Connection& connection, testing::FakeEventPump& pump)
        : generatorPort(connection),
          engine(dq710BackEnd(Dq710Model::Dq710, connection, [] { return 0; }), pump,
                 dq710LptProfile(Dq710Model::Dq710)),
          dataLoader(opened(engine)),
          program(engine, env),
          dq710(program.windows(), bode::kDq710Bode,
                dq710LptGeneratorMaker(engine, generatorPort)) {
        program.windows().Form1->dataFilesHost->useDataLoader(dataLoader);
    }
    static ScopeCore& opened(ScopeCore& engine) {
        engine.openSharedBlocks();
        return engine;
    }

    Dq710GeneratorPort generatorPort;
    ScopeCore engine;
    Dq710DataLoader dataLoader;
    ScopeProgram program;
    Dq710Windows dq710;
};

struct SweepCase {
    const char* name;
    Dut::Circuit circuit;
    testing::SweepSetup setup;
    std::size_t points;
    std::set<int> ranges;  // the CH1 codes the sweep goes through
    // The settings name a generator-only installation (No_scope=1): the DQ710's analyser
    // measures all the same.
    bool noScopeSetting = false;
};

void PrintTo(const SweepCase& c, std::ostream* os) {
    *os << c.name;
}

class Dq710Sweep : public ::testing::TestWithParam<SweepCase> {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }
    Dq710Sweep() {
        env = testing::headlessEnvironment(dir.path());
        testing::writeFile(env.settingsDir / "Oskira.ini",
                           std::string("[Hardware]\nDemoMode=0\n[Menu_710]\nHWdialog=0\n") +
                               (GetParam().noScopeSetting ? "No_scope=1\n" : ""));
        pump.step = 5ms;
        scope.clock = [this] { return pump.now; };
        generator.setClock([this] { return pump.now; });
        scope.ch1 = dut.outputSignal();
        program = std::make_unique<Program>(env, connection, pump);
        bench.emplace(pump, windows(), program->engine.state());
        bench->install();
        program->program.showMainWindow();
        windows().Form1->Timer3Timer();
        windows().Form1->Timer3Timer();
    }
    ScopeWindows& windows() { return program->program.windows(); }

    testing::TempDir dir;
    testing::RuntimeDir runtime;
    StartupEnvironment env;
    testing::FakeEventPump pump;
    testing::SimulatedDq710 scope{testing::SimulatedDq710::Model::Dq710};
    testing::SimulatedParallelGenerator generator;
    testing::ParallelPortBus bus{scope, kLptControlAutoFeed, generator, kLptControlSelectIn};
    Connection connection{bus};
    Dut dut{GetParam().circuit, testing::driveOf(generator)};
    std::unique_ptr<Program> program;
    std::optional<testing::SweepBench> bench;
};

TEST_P(Dq710Sweep, FollowsTheCircuit) {
    const SweepCase& c = GetParam();
    ASSERT_TRUE(program->engine.state().lifecycle.StartupFinished);
    ASSERT_EQ(program->engine.state().lifecycle.DeviceMissing, 0);
    ASSERT_EQ(program->engine.state().flags.NoScope, c.noScopeSetting ? 1 : 0);
    windows().Form1->SpeedButton26->click();  // "Circuit Analyzer"
    TBode_plot& bode = bench->bode();
    ASSERT_TRUE(bode.isVisible());
    const int startRange = *c.setup.vRange;
    ASSERT_TRUE(bench->sweep(c.setup)) << testing::joinLines(bode.table);
    EXPECT_EQ(bench->ch1Codes, c.ranges);
    EXPECT_EQ(program->engine.state().panel.Ch1VoltsDivCode, kRanges[startRange].code);

    // One channel: no phase column.
    ASSERT_EQ(bode.table.size(), c.points + 1) << testing::joinLines(bode.table);
    EXPECT_EQ(bode.table[0], "  Hz\t Vrms\tdBV");
    const auto check = testing::checkSweepLines(bode.table, dut);
    const auto file = dir.path() / "sweep.txt";
    ASSERT_TRUE(bode.saveData(file));
    const auto saved = testing::readDataFile(file);
    EXPECT_EQ(saved, bode.table);
    testing::checkSweepLines(saved, dut);
    testing::checkPlottedPoints(bode.image, check, bench->axes(kRanges[startRange].fullScaleVolts),
                                bode.settings.BodeColTrace);
    testing::reportWorst(c.name, check);

    // The two instruments kept to their own transactions on the one port.
    EXPECT_EQ(bus.interleaved(), 0u);
    EXPECT_TRUE(generator.faults().empty()) << generator.faults().front();
}

testing::SweepSetup setup(int start, bool linear, bool autoScale, int vScale) {
    testing::SweepSetup s;
    s.range = bode::RangeButton::R10kHz;
    s.start = start;
    s.linear = linear;
    s.autoScale = autoScale;
    s.vScale = vScale;
    s.vRange = 1;  // "1V"
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, Dq710Sweep,
    ::testing::Values(
        // 100 Hz to 10 kHz in log steps past a low-pass at 1 kHz, on "1V".
        SweepCase{
            "LogSteps", {Dut::Shape::LowPass, 1000.0, 1.0}, setup(2, false, false, 0), 19, {5}},
        // 1 kHz to 10 kHz in linear steps over a band-pass about 4 kHz, 5 dB per division; the
        // settings name a generator-only installation, which this analyser does not heed.
        SweepCase{"LinearStepsNoScopeSet",
                  {Dut::Shape::BandPass, 4000.0, 1.0, 1.5},
                  setup(3, true, false, 2),
                  10,
                  {5},
                  true},
        // A low-pass at 45 Hz from 10 Hz to 10 kHz, 1.6 Vrms down to 8 mVrms: automatic scale
        // steps from "1V" down to "30mV", 10 dB per division, and "1V" is back at the end.
        SweepCase{"AutomaticScale",
                  {Dut::Shape::LowPass, 45.0, 1.0},
                  setup(1, false, true, 1),
                  28,
                  {5, 9, 14, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

// The DQ710DG as its main makes it: the USB generator panel on the port discovery finds (here
// the simulated generator's pty behind a by-id link), the DQ710 on its own port.
struct FakeNodes final : UsbSerialNodeLister {
    std::vector<UsbSerialNode> list;
    std::vector<UsbSerialNode> nodes() override { return list; }
};

class Dq710dgSweep : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }
    Dq710dgSweep() {
        env = testing::headlessEnvironment(dir.path());
        testing::writeFile(env.settingsDir / "Oskira.ini",
                           "[Hardware]\nDemoMode=0\n[Menu_710]\nHWdialog=0\n");
        const auto file = testing::buildConfigurationFile(body, 5);
        testing::writeFile(env.programDir / kGenConfigurationFile,
                           std::string(file.begin(), file.end()));
        nodes->list = {{generator.portPath(), true, kGeneratorUsbVendor, kGeneratorUsbProduct}};
        std::filesystem::create_directories(dir / "by-id");
        std::filesystem::create_symlink(generator.portPath(),
                                        dir / "by-id" / "usb-Orvanta_DGU7700_0001-if00-port0");
        pump.step = 5ms;
        scope.clock = [this] { return pump.now; };
        scope.ch1 = dut.outputSignal();

        engine.openSharedBlocks();
        dataLoader = std::make_unique<Dq710DataLoader>(engine);
        program = std::make_unique<ScopeProgram>(engine, env);
        parts = std::make_unique<Dq710Windows>(windows(), bode::kDq710DgBode,
                                               discoveredUsbGeneratorMaker(nodes, dir / "by-id"));
        windows().Form1->dataFilesHost->useDataLoader(*dataLoader);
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
    ~Dq710dgSweep() override {
        parts.reset();
        program.reset();
    }
    ScopeWindows& windows() { return program->windows(); }

    testing::TempDir dir;
    testing::RuntimeDir runtime;
    StartupEnvironment env;
    std::vector<uint8_t> body = testing::syntheticFpgaBody();
    testing::SimulatedGenerator generator{testing::usbGeneratorStream(body)};
    std::shared_ptr<FakeNodes> nodes = std::make_shared<FakeNodes>();
    testing::FakeEventPump pump;
    testing::SimulatedDq710 scope{testing::SimulatedDq710::Model::Dq710};
    testing::RecordingParallelPort port{scope};
    Connection connection{port};
    ScopeCore engine{dq710BackEnd(Dq710Model::Dq710, connection, [] { return 0; }), pump,
                     dq710Profile()};
    // A band-pass about 20 kHz, Q 4: 22 mVrms at 1 kHz, 1.7 Vrms at the centre.
    Dut dut{{Dut::Shape::BandPass, 20000.0, 1.0, 4.0}, testing::driveOf(generator)};
    std::unique_ptr<Dq710DataLoader> dataLoader;
    std::unique_ptr<ScopeProgram> program;
    std::unique_ptr<Dq710Windows> parts;
    std::optional<testing::SweepBench> bench;
};

// 1 kHz to 100 kHz in log steps with automatic scale on a 10 dB scale: the generator steps up
// to its "2M" range for the last point, the time base down to the DQ710's 1-2-4 rows.
TEST_F(Dq710dgSweep, AutomaticScaleUpToTheTopDecade) {
    ASSERT_EQ(engine.state().lifecycle.DeviceMissing, 0);
    windows().Form1->SpeedButton26->click();  // "Circuit Analyzer": the panel connects
    TForm1_fgen* panel = windows().Form1_fgen;
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(pump.waitUntil([panel] { return panel->core().state().GenAlive != 0; }, 5s))
        << "the generator never answered";
    bench->run(4500ms);  // the alive window ends
    TBode_plot& bode = bench->bode();
    testing::SweepSetup s;
    s.range = bode::RangeButton::R100kHz;
    s.start = 2;  // "1kHz"
    s.autoScale = true;
    s.vScale = 1;
    s.vRange = 1;  // "1V"
    ASSERT_TRUE(bench->sweep(s)) << testing::joinLines(bode.table);
    EXPECT_EQ(bench->ch1Codes, (std::set<int>{5, 9, 14}));  // "1V", "0.3V", "0.1V"
    EXPECT_EQ(engine.state().panel.Ch1VoltsDivCode, kRanges[1].code);
    ASSERT_EQ(bode.table.size(), 20u) << testing::joinLines(bode.table);
    const auto check = testing::checkSweepLines(bode.table, dut);
    const auto file = dir.path() / "sweep.txt";
    ASSERT_TRUE(bode.saveData(file));
    EXPECT_EQ(testing::readDataFile(file), bode.table);
    testing::checkPlottedPoints(bode.image, check, bench->axes(kRanges[1].fullScaleVolts),
                                bode.settings.BodeColTrace);
    testing::reportWorst("DQ710DG automatic scale", check);
    EXPECT_NEAR(generator.outputHertz(), 100000.0, 1.0);
    EXPECT_TRUE(generator.violations().empty());
}

}  // namespace
}  // namespace vaskoria

// The DQ710 and M4460 programs as apps/DQ710 and apps/M4460 assemble them: the model's profile
// of these builds, the DQ710 family and the parallel-port generator panel on the same port,
// the real windows headless. The port is a bus holding the simulated oscilloscope (framed by
// control bit 1) and the simulated DG71/M4419 (framed by control bit 3).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "generator/core/dq710_bode_profile.h"
#include "generator/ui/bode_window.h"
#include "generator/ui/generator_panel_window.h"
#include "platform/core/link_blocks.h"
#include "scope/core/scope_core.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_program.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/parallel_port_bus.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/simulated_dq710.h"
#include "tests/support/simulated_parallel_generator.h"
#include "tests/support/temp_dir.h"
#include "variants/dq710/core/dq710_back_end.h"
#include "variants/dq710/core/dq710_lifecycle.h"
#include "variants/dq710/core/dq710_lpt_profile.h"
#include "variants/dq710/core/dq710_profile.h"
#include "variants/dq710/ui/dq710_lpt_generator.h"
#include "variants/dq710/ui/dq710_windows.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using Sim = testing::SimulatedDq710;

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

// One run of the program, made as main.cpp makes it.
struct Program {
    Program(Dq710Model model, const StartupEnvironment& env, Connection& connection,
            testing::FakeEventPump& pump)
        : generatorPort(connection),
          engine(dq710BackEnd(model, connection, [] { return 0; }), pump, dq710LptProfile(model)),
          program(opened(engine), env),
          dq710(program.windows(), model == Dq710Model::Dq710 ? bode::kDq710Bode : bode::kM4460Bode,
                dq710LptGeneratorMaker(engine, generatorPort)) {}
    static ScopeCore& opened(ScopeCore& engine) {
        engine.openSharedBlocks();
        return engine;
    }
    void start() {
        program.showMainWindow();
        windows().Form1->Timer3Timer();
        windows().Form1->Timer3Timer();
        ASSERT_TRUE(engine.state().lifecycle.StartupFinished);
    }
    ScopeWindows& windows() { return program.windows(); }
    ScopeState& state() { return engine.state(); }

    Dq710GeneratorPort generatorPort;
    ScopeCore engine;
    ScopeProgram program;
    Dq710Windows dq710;
};

class Dq710LptBuild : public ::testing::TestWithParam<Dq710Model> {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }
    Dq710LptBuild() {
        env = testing::headlessEnvironment(dir.path());
        pump.step = 1ms;
        scope.clock = [this] { return pump.now; };
        generator.setClock([this] { return pump.now; });
        scope.ch1 = [](double) { return 1.0; };
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        answer.start(0);
    }
    bool dq710() const { return GetParam() == Dq710Model::Dq710; }
    std::unique_ptr<Program> run(bool demo) {
        testing::writeFile(env.settingsDir / "Oskira.ini",
                           std::string("[Hardware]\nDemoMode=") + (demo ? "1" : "0") + "\n[Menu" +
                               (dq710() ? "_710" : "_4460") + "]\nHWdialog=0\n");
        return std::make_unique<Program>(GetParam(), env, connection, pump);
    }
    // 20 ms of the program: the Run timer, then the generator panel's clock.
    void tick(Program& r) {
        pump.now += 20ms;
        r.engine.acquisition().FastTimer1Timer();
        if (TForm1_fgen* panel = r.windows().Form1_fgen) panel->core().tick(pump.now);
    }

    testing::TempDir dir;
    testing::RuntimeDir runtime;
    StartupEnvironment env;
    QTimer answer;
    testing::FakeEventPump pump;
    Sim scope{GetParam() == Dq710Model::Dq710 ? Sim::Model::Dq710 : Sim::Model::M4460};
    testing::SimulatedParallelGenerator generator;
    testing::ParallelPortBus bus{scope, kLptControlAutoFeed, generator, kLptControlSelectIn};
    Connection connection{bus};
};

// Generator loads and keep-alives between the oscilloscope's captures on the one port: neither
// instrument's transactions run inside the other's and neither simulator finds a fault.
TEST_P(Dq710LptBuild, TheGeneratorSharesThePortWithTheOscilloscope) {
    const auto r = run(false);
    r->start();
    ASSERT_EQ(r->state().lifecycle.DeviceMissing, 0);
    ASSERT_NE(connection.port(), nullptr);
    r->engine.SpeedButtonRunClick(true);
    for (int i = 0; i < 10; ++i) tick(*r);
    const int idleCaptures = scope.captures();
    EXPECT_GT(idleCaptures, 0);

    r->windows().Form1->SpeedButton25Click();
    TForm1_fgen* panel = r->windows().Form1_fgen;
    ASSERT_NE(panel, nullptr);
    panel->SpeedButton10->click();  // the sine loads its table
    for (int i = 0; i < 50; ++i) tick(*r);
    panel->rangeButtons.at(5)->click();
    for (int i = 0; i < 50; ++i) tick(*r);
    r->engine.SpeedButtonRunClick(false);

    EXPECT_GT(scope.captures(), idleCaptures + 10);
    EXPECT_GE(generator.loads(), 2);
    EXPECT_TRUE(generator.playing());
    EXPECT_GT(bus.generatorAccesses(), 0u);
    EXPECT_GT(bus.scopeAccesses(), 0u);
    EXPECT_EQ(bus.interleaved(), 0u);
    EXPECT_TRUE(generator.faults().empty()) << generator.faults().front();
    // The capture block carries the oscilloscope's level, not the generator's traffic.
    const auto& frame = r->engine.captureBuffers().frame();
    EXPECT_NEAR(frame[kCh1Offset + 100], scope.level(1.0), 2);
    r->windows().Form1->close();
    EXPECT_FALSE(generator.playing());  // the panel's close disables the output
}

// No USB generator link; the generator button makes the parallel-port panel directly, and in
// demo mode nobody touches the port.
TEST_P(Dq710LptBuild, DemoModeMakesTheParallelPortPanelAndTouchesNoPort) {
    const auto r = run(true);
    r->start();
    SharedBlocks* blocks = r->engine.sharedBlocks();
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks->GenLinkView, nullptr);
    EXPECT_NE(blocks->SharedCaptureView, nullptr);
    r->windows().Form1->SpeedButton25Click();
    ASSERT_NE(r->windows().Form1_fgen, nullptr);
    EXPECT_EQ(r->state().lifecycle.GeneratorCreated, 1);
    EXPECT_EQ(r->windows().Bode_plot->helpFile, "DG71.chm");
    r->windows().Form1_fgen->SpeedButton10->click();
    for (int i = 0; i < 10; ++i) tick(*r);
    r->windows().Form1_fgen->close();
    r->windows().Form1->close();
    EXPECT_EQ(connection.port(), nullptr);
    EXPECT_EQ(bus.scopeAccesses() + bus.generatorAccesses(), 0u);
    EXPECT_EQ(generator.loads() + generator.stops(), 0);
    EXPECT_EQ(scope.captures(), 0);
}

// "Function Generator" (the window's button): the M4460 sets the generator's code (0 in demo
// mode, else 71); the DQ710 keeps the code the panel read from its settings file. Neither
// changes the current folder.
TEST_P(Dq710LptBuild, TheGeneratorButtonSetsTheGeneratorCodeOnlyOnTheM4460) {
    const QString folder = QDir::currentPath();
    const auto elsewhere = dir.path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    for (const bool demo : {true, false}) {
        testing::writeFile(env.settingsDir / "FGen.ini", "[Hardware]\nHW_Gen=4419\n");
        const auto r = run(demo);
        r->start();
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(elsewhere.string())));
        r->windows().Form1->SpeedButton25->click();
        ASSERT_NE(r->windows().Form1_fgen, nullptr);
        EXPECT_EQ(r->state().generator.HW_Gen, dq710() ? 4419
                                               : demo  ? 0
                                                       : 71)
            << (demo ? "demo" : "instrument");
        EXPECT_EQ(QDir::current().canonicalPath().toStdString(),
                  QDir(QString::fromStdString(elsewhere.string())).canonicalPath().toStdString());
        QDir::setCurrent(folder);
        r->windows().Form1_fgen->close();
        r->windows().Form1->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Models, Dq710LptBuild,
                         ::testing::Values(Dq710Model::Dq710, Dq710Model::M4460),
                         [](const auto& info) {
                             return std::string(info.param == Dq710Model::Dq710 ? "DQ710"
                                                                                : "M4460");
                         });

}  // namespace
}  // namespace vaskoria

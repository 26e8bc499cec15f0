// The DQ730 build as apps/DQ730 assembles it: the DQ730 profile of this build and the DQ730
// family, with the parallel-port generator panel on the same port, the real windows headless.
// The port is a bus holding the simulated DQ730 and the simulated DG71/M4419 on their own
// control bits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/capture_frame.h"
#include "engine/core/scope_state.h"
#include "generator/ui/bode_window.h"
#include "generator/ui/generator_panel_window.h"
#include "platform/core/link_blocks.h"
#include "scope/core/scope_core.h"
#include "scope/ui/hardware_setup_dialog.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_program.h"
#include "scope/ui/scope_windows.h"
#include "tests/dq730/dq730_build_rig.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/parallel_port_bus.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/simulated_dq730.h"
#include "tests/support/simulated_parallel_generator.h"
#include "tests/support/temp_dir.h"
#include "variants/dq730/core/dq730_back_end.h"
#include "variants/dq730/core/dq730_lifecycle.h"
#include "variants/dq730/core/dq730_lpt_profile.h"
#include "variants/dq730/core/dq730_profile.h"
#include "variants/dq730/core/dq730_words.h"
#include "variants/dq730/ui/dq730_lpt_generator.h"
#include "variants/dq730/ui/dq730_windows.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;

class Dq730Build : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }
    Dq730Build() {
        env = testing::headlessEnvironment(dir.path());
        pump.step = 1ms;
        scope.clock = [this] { return pump.now; };
        generator.setClock([this] { return pump.now; });
        // Level inputs: every capture of a setting gives the same samples, whenever it is taken.
        scope.ch1 = [](double) { return 1.0; };
        scope.ch2 = [](double) { return -0.5; };
    }
    std::unique_ptr<testing::Dq730BuildProgram> run(bool demo) {
        testing::writeFile(env.settingsDir / "Oskira.ini", std::string("[Hardware]\nDemoMode=") +
                                                               (demo ? "1" : "0") +
                                                               "\n[Menu_730]\nHWdialog=0\n");
        return std::make_unique<testing::Dq730BuildProgram>(env, bus, connection, pump);
    }

    // 20 ms of the program: the Run timer, then the generator panel's clock. Returns the
    // capture when the tick read one.
    std::optional<std::vector<int32_t>> tick(testing::Dq730BuildProgram& r) {
        pump.now += 20ms;
        const int before = scope.pairsRead();
        r.engine.acquisition().FastTimer1Timer();
        std::optional<std::vector<int32_t>> capture;
        if (scope.pairsRead() >= before + kDq730CapturePairs) {
            const auto& frame = r.engine.captureBuffers().frame();
            capture.emplace(frame.begin(), frame.begin() + kSampleWords);
        }
        if (TForm1_fgen* panel = r.windows().Form1_fgen) panel->core().tick(pump.now);
        return capture;
    }

    testing::TempDir dir;
    testing::RuntimeDir runtime;
    StartupEnvironment env;
    testing::ModalAnswerer answer;  // the demo-mode notice
    testing::FakeEventPump pump;
    testing::SimulatedDq730 scope;
    testing::SimulatedParallelGenerator generator;
    testing::ParallelPortBus bus{scope, kDq730SelectBit, generator, kLptControlSelectIn};
    testing::Dq730TestConnection connection;
};

TEST(Dq730LptProfile, IsTheDq730DgsWithTheParallelPortGenerator) {
    const ModelProfile& dg = dq730Profile();
    const ModelProfile& lpt = dq730LptProfile();
    EXPECT_TRUE(lpt.generatorPortPanels);
    EXPECT_FALSE(lpt.generatorLink);
    EXPECT_FALSE(lpt.generatorFirstConnection);
    EXPECT_NE(lpt.instanceLockFile, dg.instanceLockFile);
    EXPECT_EQ(lpt.remoteBlock, "ShareDQ730Data");
    EXPECT_EQ(lpt.voltsDivRanges.data(), dg.voltsDivRanges.data());
    EXPECT_EQ(lpt.timeBaseRows.data(), dg.timeBaseRows.data());
    EXPECT_EQ(lpt.sectionSuffix, "_730");
}

// Generator loads and keep-alives between the DQ730's captures on the one port: neither
// instrument's transactions run inside the other's, each simulator finds nothing wrong in
// what it was told, and the captures are the ones taken with the generator idle.
TEST_F(Dq730Build, GeneratorTransfersBetweenCapturesLeaveTheCapturesAlone) {
    const auto r = run(false);
    r->start();
    ASSERT_EQ(r->state().lifecycle.DeviceMissing, 0);
    ASSERT_TRUE(connection.isOpen());
    r->engine.SpeedButtonRunClick(true);
    std::optional<std::vector<int32_t>> idle;
    for (int i = 0; i < 20 && !idle; ++i) idle = tick(*r);
    ASSERT_TRUE(idle);
    // Two levels, one per channel, neither the all-ones of an absent device.
    const int32_t ch1 = (*idle)[kCh1Offset + 10], ch2 = (*idle)[kCh2Offset + 10];
    EXPECT_GT(ch1, ch2);
    EXPECT_GT(ch2, 0);
    EXPECT_LT(ch1, 255);

    // The generator button makes the panel; the sine loads its table.
    r->windows().Form1->SpeedButton25Click();
    TForm1_fgen* panel = r->windows().Form1_fgen;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(r->state().generator.HW_Gen, 71);
    panel->SpeedButton10->click();
    int captures = 0;
    const auto runFor = [&](int ticks) {
        for (int i = 0; i < ticks; ++i)
            if (const auto capture = tick(*r)) {
                ++captures;
                EXPECT_EQ(*capture, *idle) << "capture " << captures;
            }
    };
    runFor(50);
    // Another range loads another table while Run goes on.
    panel->rangeButtons.at(5)->click();
    runFor(50);
    r->engine.SpeedButtonRunClick(false);

    EXPECT_GE(captures, 10);
    EXPECT_GE(generator.loads(), 2);
    EXPECT_GE(generator.keepAlives().size(), 15u);
    EXPECT_TRUE(generator.playing());
    EXPECT_GT(bus.generatorAccesses(), 0u);
    EXPECT_GT(bus.scopeAccesses(), 0u);
    EXPECT_EQ(bus.interleaved(), 0u);
    EXPECT_TRUE(generator.faults().empty()) << generator.faults().front();
    EXPECT_TRUE(scope.faults().empty()) << scope.faults().front();
    r->windows().Form1->close();
    EXPECT_EQ(scope.powerPulses(), 2);  // the presence test's and the close's
    EXPECT_FALSE(generator.playing());  // the panel's close disables the output
}

// The generator lets events run while it computes a table, and sends the table after. A close
// that comes in those events waits for the transfer: the output it stops stays stopped, and the
// stop comes before the power-off pulse.
TEST_F(Dq730Build, ACloseDuringTheGeneratorsComputationLeavesTheOutputStopped) {
    const auto r = run(false);
    r->start();
    r->windows().Form1->SpeedButton25Click();
    TForm1_fgen* panel = r->windows().Form1_fgen;
    ASSERT_NE(panel, nullptr);
    panel->SpeedButton10->click();
    for (int i = 0; i < 10; ++i) tick(*r);
    const int loads = generator.loads();
    ASSERT_GE(loads, 1);
    ASSERT_TRUE(generator.playing());

    // The close comes in the events of the next computation (another range).
    TForm1* form = r->windows().Form1;
    bool asked = false;
    pump.onStep = [&] {
        if (!asked && r->state().generator.GenApplying && generator.loads() == loads) {
            asked = true;
            form->close();
        }
    };
    panel->rangeButtons.at(5)->click();
    for (int i = 0; i < 10 && form->isVisible(); ++i) {
        tick(*r);
        form->Timer1Timer();  // the close's retry
    }
    ASSERT_TRUE(asked);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(generator.loads(), loads + 1);
    EXPECT_FALSE(generator.playing());
    EXPECT_EQ(scope.powerPulses(), 2);  // the presence test's and the close's
    EXPECT_TRUE(generator.faults().empty()) << generator.faults().front();
}

// The panel closed alone in the events of a computation: the computation ends in the stop
// sequence instead of its table, so nothing plays behind the hidden panel; shown again, the
// panel plays at the user's next choice.
TEST_F(Dq730Build, ClosingThePanelDuringAComputationLeavesTheOutputStopped) {
    const auto r = run(false);
    r->start();
    r->windows().Form1->SpeedButton25Click();
    TForm1_fgen* panel = r->windows().Form1_fgen;
    ASSERT_NE(panel, nullptr);
    panel->SpeedButton10->click();
    for (int i = 0; i < 10; ++i) tick(*r);
    const int loads = generator.loads();
    ASSERT_TRUE(generator.playing());

    bool closed = false;
    pump.onStep = [&] {
        if (!closed && r->state().generator.GenApplying && generator.loads() == loads) {
            closed = true;
            panel->close();
        }
    };
    panel->rangeButtons.at(5)->click();
    pump.onStep = nullptr;
    for (int i = 0; i < 10; ++i) tick(*r);
    ASSERT_TRUE(closed);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(generator.loads(), loads);
    EXPECT_FALSE(generator.playing());

    r->windows().Form1->SpeedButton25Click();
    ASSERT_TRUE(panel->isVisible());
    panel->rangeButtons.at(4)->click();
    for (int i = 0; i < 10; ++i) tick(*r);
    EXPECT_EQ(generator.loads(), loads + 1);
    EXPECT_TRUE(generator.playing());
    EXPECT_TRUE(generator.faults().empty()) << generator.faults().front();
    r->windows().Form1->close();
    EXPECT_FALSE(generator.playing());
}

// "ShareDQ730Data" and "ShareDSOData" only; the generator button makes the parallel-port
// panel directly and the circuit analyser is the DQ730 build's.
TEST_F(Dq730Build, ServesNoGeneratorLinkAndMakesTheParallelPortPanel) {
    const auto r = run(true);
    r->start();
    SharedBlocks* blocks = r->engine.sharedBlocks();
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks->GenLinkView, nullptr);
    EXPECT_NE(blocks->ScopeLinkView, nullptr);
    EXPECT_NE(blocks->SharedCaptureView, nullptr);
    TForm1* form = r->windows().Form1;
    EXPECT_TRUE(form->Timer5 == nullptr || !form->Timer5->isActive());
    EXPECT_TRUE(r->windows().BtnBottomDlg->Panel1 != nullptr);

    form->SpeedButton25Click();
    ASSERT_NE(r->windows().Form1_fgen, nullptr);
    EXPECT_EQ(r->state().lifecycle.GeneratorCreated, 1);
    EXPECT_EQ(r->state().generator.HW_Gen, 0);  // demo mode
    EXPECT_EQ(r->windows().Bode_plot->helpFile, "DG71.chm");
    r->windows().Form1_fgen->SpeedButton10->click();
    for (int i = 0; i < 10; ++i) tick(*r);
    r->windows().Form1_fgen->close();
    form->close();
    // Demo mode: the port never opened, and nobody touched it.
    EXPECT_EQ(connection.isOpen(), false);
    EXPECT_EQ(bus.scopeAccesses() + bus.generatorAccesses(), 0u);
    EXPECT_EQ(generator.loads() + generator.stops(), 0);
    EXPECT_EQ(scope.latches(), 0);
}

// Before the oscilloscope side has the port, the generator's accesses go nowhere.
TEST(Dq730GeneratorPort, PassesAccessesOnlyWhileTheScopeSideHasThePortOpen) {
    testing::SimulatedParallelGenerator generator;
    testing::Dq730TestConnection connection;
    Dq730GeneratorPort port(generator, connection);
    port.writeControl(kLptControlSelectIn);
    port.writeData(0x7F);
    EXPECT_EQ(port.readControl(), 0);
    EXPECT_EQ(generator.readControl(), 0);
    ScopeState state;
    state.flags.DemoMode = 0;
    connection.open(state);
    port.writeControl(kLptControlSelectIn);
    EXPECT_EQ(port.readControl(), kLptControlSelectIn);
}

}  // namespace
}  // namespace vaskoria

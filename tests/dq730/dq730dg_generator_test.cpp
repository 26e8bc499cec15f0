// The DQ730DG's USB generator panel through the real windows, assembled as apps/DQ730DG does
// it: the DQ730 over the simulated instrument, the program's windows and the panel of the
// parallel-port oscilloscopes' programs on the simulated generator's pty. The panel loads
// "DGU7700.bit" from the program folder and keeps no copy, "&Bode Plotter" leaves the
// oscilloscope alone, and a typed amplitude or Vrms ends on the amplitude slider's 0.1 V grid.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "generator/core/bode_tables.h"
#include "generator/core/generator_profile.h"
#include "generator/ui/bode_window.h"
#include "generator/ui/generator_panel_host.h"
#include "generator/ui/generator_panel_window.h"
#include "generator/ui/sequencer_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_program.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/simulated_dq730.h"
#include "tests/support/simulated_generator.h"
#include "tests/support/simulated_scope.h"
#include "tests/support/temp_dir.h"
#include "variants/dq730/core/dq730_back_end.h"
#include "variants/dq730/core/dq730_profile.h"
#include "variants/dq730/ui/dq730_windows.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;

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

// The generator's configuration stream for a file body: FF FF FF, then the body bit-reversed.
std::vector<uint8_t> generatorStream(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> stream{0xFF, 0xFF, 0xFF};
    for (std::size_t i = 0; i + 3 < body.size(); ++i) {
        uint8_t r = 0;
        for (int b = 0; b < 8; ++b)
            if (body[i] & (1 << b)) r |= static_cast<uint8_t>(0x80 >> b);
        stream.push_back(r);
    }
    return stream;
}

class Dq730dgGenerator : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    Dq730dgGenerator() {
        env = testing::headlessEnvironment(dir.path());
        ::setenv("VASKORIA_CONFIG_DIR", env.settingsDir.c_str(), 1);
        testing::writeFile(env.settingsDir / "Oskira.ini",
                           "[Hardware]\nDemoMode=0\n[Menu_730]\nHWdialog=0\n");
        testing::writeFile(env.settingsDir / "FGen7700.ini",
                           "[Hardware]\nHW_Gen=71\nCOM_Port=" + generator.portPath() + "\n");
        // Only the DQ730DG's file stands in the program folder.
        const auto file = testing::buildConfigurationFile(body);
        testing::writeFile(env.programDir / "DGU7700.bit", std::string(file.begin(), file.end()));
        // Message boxes are answered at once.
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        answer.start(0);

        pump.step = 1ms;
        sim.clock = [this] { return pump.now; };
        pump.onStep = [this] {
            QCoreApplication::processEvents();
            generator.service(pump.now);
            QCoreApplication::processEvents();
            if (TForm1_fgen* panel = windows().Form1_fgen) panel->core().tick(pump.now);
        };

        // As apps/DQ730DG/main.cpp assembles the program.
        program = std::make_unique<ScopeProgram>(engine, env);
        dq730Windows = std::make_unique<Dq730Windows>(engine, windows(), bode::kDq730DgBode);
        windows().Form1->setGeneratorDeviceMaker(
            usbGeneratorMaker(usbGeneratorProfileOfParallelPortScopes()));
        program->showMainWindow();
        windows().Form1->Timer3Timer();
        windows().Form1->Timer3Timer();
    }
    ~Dq730dgGenerator() override {
        dq730Windows.reset();
        program.reset();
        ::unsetenv("VASKORIA_CONFIG_DIR");
    }

    ScopeWindows& windows() { return program->windows(); }

    // The main window's "Function Generator" button; the panel, once the generator answered.
    TForm1_fgen* openPanel() {
        windows().Form1->SpeedButton25->click();
        TForm1_fgen* panel = windows().Form1_fgen;
        if (!panel) return nullptr;
        if (!pump.waitUntil([&] { return panel->core().state().GenAlive != 0; }, 3s))
            return nullptr;
        pump.waitUntil([] { return false; }, 4500ms);  // the alive window ends
        return panel;
    }

    testing::RuntimeDir runtime;
    testing::TempDir dir;
    StartupEnvironment env;
    QTimer answer;
    std::vector<uint8_t> body = testing::syntheticFpgaBody();
    testing::SimulatedGenerator generator{generatorStream(body)};
    testing::FakeEventPump pump;
    testing::SimulatedDq730 sim;
    testing::RecordingParallelPort port{sim};
    OpenConnection connection;
    ScopeCore engine{dq730ScopeBackEnd(port, connection), pump, dq730Profile()};
    std::unique_ptr<ScopeProgram> program;
    std::unique_ptr<Dq730Windows> dq730Windows;
};

TEST_F(Dq730dgGenerator, TheConfigurationIsReadFromTheProgramFolderWithoutACopy) {
    ASSERT_TRUE(engine.state().lifecycle.StartupFinished);
    ASSERT_EQ(engine.state().flags.DemoMode, 0);
    TForm1_fgen* panel = openPanel();
    ASSERT_NE(panel, nullptr) << "the generator was never configured";
    EXPECT_TRUE(generator.device().configured);
    EXPECT_TRUE(generator.violations().empty());
    // Neither file name was written anywhere beside the program folder.
    for (const auto& folder : {env.settingsDir, engine.state().folders.SettingsFolder}) {
        EXPECT_FALSE(std::filesystem::exists(folder / "DGU7700.bit")) << folder;
        EXPECT_FALSE(std::filesystem::exists(folder / "dgu7701.bit")) << folder;
    }
}

TEST_F(Dq730dgGenerator, TheBodePlotterLeavesTheOscilloscopeAlone) {
    TForm1_fgen* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    const uint64_t writes = port.writes();
    const int latches = sim.latches();
    panel->BodePlot1->trigger();
    ASSERT_TRUE(windows().Bode_plot && windows().Bode_plot->isVisible());
    EXPECT_EQ(port.writes(), writes) << port.describe();
    EXPECT_EQ(sim.latches(), latches);
    EXPECT_TRUE(sim.faults().empty());
}

// Each typed value ends on the slider's grid, the read-outs showing what the generator gives.
TEST_F(Dq730dgGenerator, ATypedAmplitudeEndsOnTheSlidersGrid) {
    TForm1_fgen* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    const GeneratorState& s = panel->core().state();
    struct Case {
        QLineEdit* entry;
        const char* typed;
        int position;
        double vpp;
        const char* readout;
    };
    const Case cases[] = {
        {panel->Edit6, "5.03", 50, 5.0, "5.00  "},
        {panel->Edit6, "7,26", 27, 7.3, "7.30  "},
        {panel->Edit6, "0.01", 99, 0.1, "0.10  "},
        {panel->Edit8, "1", 72, 2.8, nullptr},  // 2.83 Vpp typed as 1 Vrms
    };
    for (const Case& c : cases) {
        c.entry->setText(QString::fromLatin1(c.typed));
        c.entry->returnPressed();
        EXPECT_EQ(panel->TrackBar3->value(), c.position) << c.typed;
        EXPECT_DOUBLE_EQ(s.GenAmplitudeVpp, c.vpp) << c.typed;
        if (c.readout) {
            EXPECT_EQ(panel->Image8->text().toStdString(), c.readout) << c.typed;
        }
    }
}

// The sequencer's "Open..." and "Save As..." start where the platform starts its dialogs,
// not in the user data folder as in the USB oscilloscope's programs.
TEST_F(Dq730dgGenerator, TheSequencersFileDialogsStartInThePlatformsDefaultFolder) {
    const std::filesystem::path userData = engine.state().folders.UserDataFolder;
    ASSERT_FALSE(userData.empty());
    std::filesystem::create_directories(userData);
    TForm1_fgen* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    TForm900* sequencer = windows().Form900;
    ASSERT_NE(sequencer, nullptr);
    panel->WaveSequence1->trigger();
    ASSERT_TRUE(sequencer->connected());
    std::vector<std::filesystem::path> starts;
    sequencer->fileSink = [&](bool, const std::filesystem::path& start) {
        starts.push_back(start);
        return std::optional<std::filesystem::path>();
    };
    sequencer->Button2->click();  // "Open..."
    sequencer->Saveas1->trigger();
    EXPECT_EQ(starts, (std::vector<std::filesystem::path>{"", "noname.txt"}));
}

}  // namespace
}  // namespace vaskoria

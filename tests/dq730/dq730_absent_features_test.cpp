// What the DQ730 window leaves out of the master's, through the real windows of both DQ730
// builds in demo mode: no big screen, logic-analyser lanes, persistence modes, trigger delay or
// hold-off, x10 probe, thresholds dialog, time/div rows above 100 ms or their spans; the
// snapshot and the settings file keep no keys for them, and "PERSIST" released wipes the kept
// traces.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "display/render/scope_screen.h"
#include "display/ui/waveform_parameters_window.h"
#include "engine/core/control_ids.h"
#include "engine/core/ini_text.h"
#include "engine/core/model_profile.h"
#include "scope/ui/screen_host.h"
#include "scope/ui/spectrum_host.h"
#include "tests/dq730/dq730_build_rig.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/temp_dir.h"
#include "variants/dq730/core/dq730_profile.h"

namespace vaskoria {
namespace {

struct Build {
    const char* name;
    const ModelProfile& (*profile)();
    const bode::BodeProfile& analyser;
};
const Build kBuilds[] = {{"DQ730", dq730LptProfile, bode::kDq730Bode},
                         {"DQ730DG", dq730Profile, bode::kDq730DgBode}};

class Dq730Absent : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    void start(const Build& build, const std::string& extraSettings = "") {
        env = testing::headlessEnvironment(dir.path());
        testing::writeFile(
            env.settingsDir / "Oskira.ini",
            "[Hardware]\nDemoMode=1\n[Menu_730]\nHWdialog=0\nNoNote=1\n" + extraSettings);
        program = std::make_unique<testing::Dq730BuildProgram>(env, port, connection, pump,
                                                               build.profile(), build.analyser);
        program->start();
    }
    TForm1& form() { return *program->windows().Form1; }

    testing::TempDir dir;
    testing::RuntimeDir runtime;
    testing::ModalAnswerer answer;
    StartupEnvironment env;
    testing::FakeEventPump pump;
    testing::RecordingParallelPort port;
    testing::Dq730TestConnection connection;
    std::unique_ptr<testing::Dq730BuildProgram> program;
};

// The master's control names: the DQ730 window would show them under the same names.
std::string masterControl(const PanelAction& action) {
    for (const PanelButton& b : dqu7700Profile().controls)
        if (b.action == action) return std::string(b.name);
    ADD_FAILURE() << "no such master control";
    return {};
}
std::string masterTime(TimeBaseId id) {
    return std::string(dqu7700Profile().timeBaseControl(id));
}
std::string masterSpan(TimeBaseId id) {
    const TimeBaseRow* row = dqu7700Profile().timeBase(id);
    return row ? std::string(row->spanControl) : std::string();
}

// A control of the window's own widgets (panel buttons, check boxes) that the user can see.
bool controlOffered(TForm1& form, const std::string& name) {
    EXPECT_FALSE(name.empty());
    for (const QWidget* w : form.findChildren<QWidget*>(QString::fromStdString(name)))
        if (w->isVisibleTo(&form)) return true;
    return false;
}
// A menu item of the window by its caption.
bool itemOffered(TForm1& form, const char* caption) {
    for (const QAction* a : form.findChildren<QAction*>())
        if (a->text() == QString::fromLatin1(caption) && a->isVisible()) return true;
    return false;
}

TEST_F(Dq730Absent, TheWindowOffersNoneOfTheMissingFeatures) {
    using Offered = std::function<bool(TForm1&, ScopeWindows&)>;
    const auto control = [](std::string name) -> Offered {
        return [name](TForm1& f, ScopeWindows&) { return controlOffered(f, name); };
    };
    const auto item = [](const char* caption) -> Offered {
        return [caption](TForm1& f, ScopeWindows&) { return itemOffered(f, caption); };
    };
    const auto span = [this](std::string name) -> Offered {
        return [this, name](TForm1& f, ScopeWindows&) {
            if (!program->state().display.SpectrumMode) f.spectrumHost->fft1->click();
            EXPECT_EQ(program->state().display.SpectrumMode, 1);
            return controlOffered(f, name);
        };
    };
    const struct Row {
        const char* what;
        Offered offered;
        bool present;
    } rows[] = {
        {"Big Screen", control("GrSpeedButton1"), false},
        {"Logic Analyzer", control(std::string(control::kLogicAnalyzer)), false},
        {"Infinite Persistence", item("Infinite Persistence"), false},
        {"Persistence with Intensity Grading", item("Persistence with Intensity Grading "), false},
        {"Variable Persistence", item("Variable Persistence"), false},
        {"Persistence Options...", item("Persistence Options..."), false},
        {"Holdoff", control("CheckBox1"), false},
        {"Horizontal Delay", control("CheckBox2"), false},
        {"Delay by Events", control("CheckBox3"), false},
        {"Delay tab",
         [](TForm1& f, ScopeWindows&) {
             const auto* tabs = f.findChild<QTabBar*>(QStringLiteral("TabControl1"));
             return tabs == nullptr || tabs->count() > 1;
         },
         false},
        {"CH1 x10", control(masterControl(panel_action::probe(1, true))), false},
        {"CH2 x10", control(masterControl(panel_action::probe(2, true))), false},
        {"thresholds Options...",
         [](TForm1& f, ScopeWindows& w) {
             f.MoreData1->trigger();  // "&Waveform Parameters..."
             return w.Form_99 == nullptr || w.Form_99->GrSpeedButton3->isVisibleTo(w.Form_99);
         },
         false},
        {"1s", control(masterTime(TimeBaseId::T1s)), false},
        {"500ms", control(masterTime(TimeBaseId::T500ms)), false},
        {"200ms", control(masterTime(TimeBaseId::T200ms)), false},
        // What the window keeps, found the same ways.
        {"PERSIST", control(std::string(control::kPersist)), true},
        {"100ms", control(masterTime(TimeBaseId::T100ms)), true},
        {"CH1 ON", control(std::string(control::kCh1On)), true},
        {"Dot Join", item("Dot &Join"), true},
        {"Colors...", item("&Colors..."), true},
        // The spans, on the spectrum analyser's panel.
        {"120Hz span", span(masterSpan(TimeBaseId::T500ms)), false},
        {"300Hz span", span(masterSpan(TimeBaseId::T200ms)), false},
        {"600Hz span", span(masterSpan(TimeBaseId::T100ms)), true},
    };
    for (const Build& build : kBuilds) {
        start(build);
        for (const Row& r : rows)
            EXPECT_EQ(r.offered(form(), program->windows()), r.present)
                << build.name << ": " << r.what;
        form().close();
        program.reset();
    }
}

// The last run's settings file and "Oskira.ini" written at close hold no key of a missing
// feature, nor CH1 inversion, dot join, vector average or the number of acquisitions.
TEST_F(Dq730Absent, TheSavedSettingsHoldNoKeysOfTheMissingFeatures) {
    struct Key {
        const char* section;
        const char* key;
        bool present;
    };
    const Key snapshotKeys[] = {
        {"Persistence", "NormalPersistence", false},
        {"Persistence", "Persistence_with_Intensity_Grading", false},
        {"Persistence", "VariablePersistence", false},
        {"Persistence", "Number_of_Acquisitions", false},
        {"Delay", "HoldoffOn", false},
        {"Delay", "HorizontalDelay", false},
        {"CH1", "x10", false},
        {"CH2", "x10", false},
        {"CH1", "x1", false},
        {"Math", "CH1_Invert", false},
        {"View", "DotJoin", false},
        {"FFT_Options", "VectorAverage", false},
        {"Time", "1s", false},
        {"Time", "500ms", false},
        {"Time", "200ms", false},
        {"FFT", "120Hz", false},
        {"FFT", "300Hz", false},
        // The keys the DQ730 keeps.
        {"Math", "CH2_Invert", true},
        {"Math", "XY_Plot", true},
        {"View", "RMS_Value", true},
        {"FFT_Options", "Maximum", true},
        {"Time", "100ms", true},
        {"FFT", "600Hz", true},
        {"CH1", "5V", true},
        {"Average", "Off", true},
    };
    const Key closeKeys[] = {
        {"Persistence", "NormalPersistence", false},
        {"Persistence", "VariablePersistence", false},
        {"Persistence", "Number_of_Acquisitions", false},
        {"Persistence", "Duration", false},
        {"Menu_730", "Dot_Join", true},
        {"Menu_730", "SaveRecallLastSettings", true},
    };
    for (const Build& build : kBuilds) {
        start(build, "SaveRecallLastSettings=1\n");
        const auto folder = program->state().folders.SettingsFolder;
        form().close();
        program.reset();
        const IniText snapshot(testing::readFile(folder / "settings730.ini"));
        std::filesystem::remove(folder / "settings730.ini");  // the next build writes anew
        for (const Key& k : snapshotKeys)
            EXPECT_EQ(snapshot.get(k.section, k.key).has_value(), k.present)
                << build.name << ": [" << k.section << "] " << k.key;
        const IniText settings(testing::readFile(env.settingsDir / "Oskira.ini"));
        for (const Key& k : closeKeys)
            EXPECT_EQ(settings.get(k.section, k.key).has_value(), k.present)
                << build.name << ": [" << k.section << "] " << k.key;
    }
}

// "PERSIST" keeps every trace while it is down and, released, wipes them and draws the last
// capture alone. A master build's persistence mode and acquisition count in the shared
// [Persistence] section change nothing: Run goes on past the count.
TEST_F(Dq730Absent, PersistKeepsTheTracesAndItsReleaseRedrawsTheLastOne) {
    start(kBuilds[0], "[Persistence]\nVariablePersistence=1\nNumber_of_Acquisitions=2\n");
    ScopeCore& engine = program->engine;
    auto& controls = engine.frontPanel().controls();
    // Captures of Run on simulated time, each at its own CH1 position.
    const auto capture = [&](int position) {
        controls.setPosition(control::kCh1Position, position);
        engine.frontPanel().runHandler(control::kCh1Position);
        auto& shown = program->state().display.CaptureShown;
        shown = 0;
        for (int i = 0; i < 2000 && !shown; ++i) {
            pump.now += std::chrono::milliseconds(20);
            if (program->state().acquisition.Timer4Enabled) engine.acquisition().Timer4Timer();
            engine.acquisition().FastTimer1Timer();
        }
        ASSERT_NE(shown, 0);
    };
    // The CH1 trace's pixels: the default set's CH1 pen on black.
    const auto ch1Pixels = [&] {
        const QImage& image = form().screenHost->screen().image();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == (qRgb(0xFF, 0xFF, 0x7F) & 0xFFFFFF);
        return n;
    };
    const int base = controls.position(control::kCh1Position);
    engine.SpeedButtonRunClick(true);
    capture(base);
    const int one = ch1Pixels();
    ASSERT_GT(one, 100);

    QToolButton* persist = form().screenHost->SpeedButton23;  // "PERSIST"
    persist->click();
    ASSERT_TRUE(controls.down(control::kPersist));
    for (const int step : {1, 2, 3}) capture(base + 15 * step);
    EXPECT_TRUE(controls.down(control::kRun));  // no count stops Run
    EXPECT_GT(ch1Pixels(), 2 * one);            // the four traces are kept

    persist->click();
    ASSERT_FALSE(controls.down(control::kPersist));
    const int released = ch1Pixels();
    EXPECT_GT(released, one / 2);
    EXPECT_LT(released, one * 3 / 2);  // the last trace alone
    engine.SpeedButtonRunClick(false);
    form().close();
}

// The model has no x10 probe: a factor of 10 in its settings section scales no read-out.
TEST_F(Dq730Absent, AProbeFactorInTheSettingsFileScalesNothing) {
    for (const Build& build : kBuilds) {
        start(build, "[ScopeMainForm_730]\nProbe_CH1=10\nProbe_CH2=10\n");
        EXPECT_EQ(program->state().channels.Ch1ProbeFactor, 1.0) << build.name;
        EXPECT_EQ(program->state().channels.Ch2ProbeFactor, 1.0) << build.name;
        form().close();
        program.reset();
    }
}

}  // namespace
}  // namespace vaskoria

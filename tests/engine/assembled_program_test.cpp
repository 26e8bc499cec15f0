// A second program assembled as a main.cpp assembles one: its own model profile (one channel,
// no probes, no logic analyser, buttons of its own names and captions) and its own device
// family (a recording fake), the real main window headless. The panel shows only that model's
// buttons and each click reaches the device in its words, the close runs the family's close
// strategy, the detection window binds to the family's link, and the remote control speaks in
// the profile's indexes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/acquisition_panel_state.h"
#include "engine/core/calibration.h"
#include "engine/core/control_ids.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_back_end.h"
#include "platform/core/link_blocks.h"
#include "scope/core/scope_core.h"
#include "scope/ui/about_box.h"
#include "scope/ui/calibration_results_dialog.h"
#include "scope/ui/front_panel_widget.h"
#include "scope/ui/hardware_setup_dialog.h"
#include "scope/ui/main_window.h"
#include "scope/ui/menu_items.h"
#include "scope/ui/remote_control_window.h"
#include "scope/ui/scope_program.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/second_model_profile.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using Link = TScopeLinkBlock;
using Log = std::vector<std::string>;

// The size is passed along because a string_view need not end in a zero byte, so reading from the
// pointer alone could run past the text.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Each call is logged; the settings and control words with the panel state they carry.
class RecordingDevice final : public ScopeDevice {
  public:
    // The state and the log are held by reference, so both must outlive the device; the fixtures
    // declare their logs above the engine for that reason.
    RecordingDevice(const ScopeState& state, Log& log) : state_(state), log_(log) {}
    bool findInstrument() override { return note("findInstrument"); }
    // note() answers true whatever it is given, so configuring succeeds here with 0 and the -1
    // branch is not taken.
    int configure() override { return note("configure") ? 0 : -1; }
    bool anyDeviceAttached() override { return true; }
    bool sendControlWords() override { return words("sendControlWords"); }
    bool sendSettings() override { return words("sendSettings"); }
    bool sendTriggerLevel() override { return note("sendTriggerLevel"); }
    bool rearm() override { return note("rearm"); }
    bool resetPulse() override { return note("resetPulse"); }
    // An empty queue is a successful answer, unlike nullopt. Together with read(), which has no
    // bytes to give, it keeps the device a listener for commands that never delivers a capture.
    std::optional<std::size_t> queuedBytes() override { return std::size_t{0}; }
    bool faulted() const override { return false; }
    std::optional<std::span<const uint8_t>> read(std::size_t) override { return std::nullopt; }
    void powerDown() override { note("powerDown"); }

  private:
    // Returning true lets the overrides log and report success in one expression.
    bool note(const char* what) {
        log_.emplace_back(what);
        return true;
    }
    // The panel is read at the moment of the call, so an entry shows the settings in force when
    // the device was addressed. A line reads like "sendSettings range 3 time 7 ac 1 gnd 0 trigger
    // 0 source 0 slope 0". The tests search for pieces of it, so the names, the single spaces and
    // the place of "gnd" right after "ac" are part of the contract.
    bool words(const char* what) {
        const auto& p = state_.panel;
        // The ground field is inverted: the panel stores "not grounded", so Ch1NotGnd 0 is written
        // as "gnd 1" and any other value as "gnd 0".
        log_.push_back(std::string(what) + " range " + std::to_string(p.Ch1VoltsDivCode) +
                       " time " + std::to_string(p.TimeBaseCode) + " ac " +
                       std::to_string(p.Ch1AcCoupling) + " gnd " + std::to_string(!p.Ch1NotGnd) +
                       " trigger " + std::to_string(p.TriggerOffCode) + " source " +
                       std::to_string(p.TriggerSource) + " slope " +
                       std::to_string(p.TriggerSlope));
        return true;
    }
    const ScopeState& state_;
    Log& log_;
};

// Setting the DACs and rearming succeed, but no trigger comes and no reading has a value, so code
// that runs on this device gets no measurement from it.
class RecordingCalibrationDevice final : public CalibrationDevicePort {
  public:
    bool setDacs() override { return true; }
    bool rearm() override { return true; }
    std::optional<uint16_t> shortRead() override { return std::nullopt; }
    bool triggered() override { return false; }
    std::optional<int> captureSum(int) override { return std::nullopt; }
    void stopAcquisition() override {}
};

// The family's close and window binding go to `closeLog`; the device's words to `deviceLog`.
class RecordingBackEnd final : public ScopeBackEnd {
  public:
    // The two logs part here: the device writes to its own, the back end keeps the other. A click
    // can then be judged by the device's words without the close entries among them, and the close
    // by an exact list.
    RecordingBackEnd(ScopeState& state, Log& closeLog, Log& deviceLog)
        : ScopeBackEnd(state), device_(state, deviceLog), log_(closeLog) {}
    ScopeDevice& instrument() override { return device_; }
    // The context is ignored. The entry is written when the device is made, which lets a test see
    // where that falls in relation to the binding of the window.
    std::unique_ptr<CalibrationDevicePort> makeCalibrationDevice(
        const CalibrationContext&) override {
        log_.emplace_back("calibration device made");
        return std::make_unique<RecordingCalibrationDevice>();
    }
    void powerOff() override { log_.emplace_back("powerOff"); }
    void sendPowerDownWord() override { log_.emplace_back("sendPowerDownWord"); }
    void closeLink() override { log_.emplace_back("closeLink"); }
    // A null window means the binding is being released. The pointer is tested and not kept, so
    // the entry carries no trace of which window was bound.
    void connectWindow(ScopeDeviceWindowPort* window) override {
        log_.emplace_back(window ? "window bound" : "window unbound");
    }

  private:
    // The back end owns its device by value, so instrument() hands out the same object for as long
    // as the back end lives.
    RecordingDevice device_;
    Log& log_;
};

// Both fixtures and the expectations take the model from here, so what the program is built with
// and what it is checked against cannot drift apart.
const ModelProfile& assembledProfile() {
    return testing::oneChannelModelProfile();
}

// The members stand in order of dependence. The logs come before the engine, whose maker passes
// them on by reference, and the form comes last so that it is destroyed first, while the engine
// and closeLog, which receives "window unbound", still exist.
class AssembledProgram : public ::testing::Test {
  protected:
    // Qt widgets need an application object, and the fixture creates its windows while it is
    // itself being constructed, so the application has to exist before the first test object does.
    static void SetUpTestSuite() { testing::ensureGuiApp(); }
    AssembledProgram() {
        // The environment is filled in here and not by its initialiser, so whatever takes it has
        // to follow: first the demo settings, then the window that starts up from them.
        environment = testing::headlessEnvironment(dir.path());
        testing::writeDemoSettings(environment);
        engine.openSharedBlocks();
        windows.Formx1 = &formx1;
        form = std::make_unique<testing::QuietMainWindow>(engine, windows, environment);
        form->Timer3Timer();  // the start-up's two steps
        form->Timer3Timer();
    }
    // Both pointers are followed unchecked, which relies on the constructor having opened the
    // shared blocks.
    SharedBlock& link() { return *engine.sharedBlocks()->ScopeLinkView; }
    int32_t statusWord(std::size_t word) { return link().word(word); }

    testing::RuntimeDir runtime;
    testing::TempDir dir;
    testing::FakeEventPump pump;
    Log closeLog;
    Log deviceLog;
    // As a main.cpp: the family's maker, the pump and the model.
    ScopeCore engine{[this](ScopeState& state, EventPump&) -> std::unique_ptr<ScopeBackEnd> {
                         // The maker captures the fixture, not the logs themselves. It may run
                         // during the engine's construction because the logs are declared above
                         // and already exist by then.
                         return std::make_unique<RecordingBackEnd>(state, closeLog, deviceLog);
                     },
                     pump, assembledProfile()};
    TFormx1 formx1;
    ScopeWindows windows;
    StartupEnvironment environment;
    std::unique_ptr<testing::QuietMainWindow> form;
};

TEST_F(AssembledProgram, TheCloseRunsTheFamilysCloseStrategyAndUnbindsItsWindow) {
    // The whole log is compared, so this also proves the order, with the calibration device made
    // before the window is bound, and that start-up called nothing else that closeLog records.
    ASSERT_EQ(closeLog, (Log{"calibration device made", "window bound"}));
    EXPECT_EQ(&engine.instrument(), &engine.backEnd().instrument());
    form->close();
    // Demo mode: the instrument was never configured, so its link is not closed.
    EXPECT_EQ(closeLog,
              (Log{"calibration device made", "window bound", "powerOff", "sendPowerDownWord"}));
    // Closing the window does not release the binding; destroying it does. The form is therefore
    // dropped explicitly, so the last entry can be read while the log is still there.
    form.reset();
    EXPECT_EQ(closeLog.back(), "window unbound");
}

TEST_F(AssembledProgram, ThePanelShowsOnlyTheProfilesControls) {
    const ModelProfile& model = assembledProfile();
    const FrontPanelWidget& panel = *form->frontPanelWidget;
    // A control that is missing or is not a button yields a text with its name in it. The
    // comparison then fails with a readable message instead of following a null pointer.
    const auto caption = [&](std::string_view name) -> std::string {
        const auto* button = qobject_cast<const QAbstractButton*>(panel.control(name));
        return button ? button->text().toStdString() : "<no button " + std::string(name) + ">";
    };
    for (const VoltsDivRange& range : model.voltsDivRanges)
        EXPECT_EQ(caption(range.ch1Control), range.captionX1);
    for (const TimeBaseRow& row : model.timeBaseRows) {
        // A row may have a time base without a button of its own; there is no caption to compare
        // for it.
        if (row.control.empty()) continue;
        EXPECT_EQ(caption(row.control), row.caption);
    }
    for (const PanelButton& button : model.controls)
        EXPECT_EQ(caption(button.name), button.caption);
    // The DQU7700's buttons, the second channel, the probes, the logic analyser, the 1 GS/s
    // row and the Delay tab are not there.
    for (const char* name :
         {"SpeedButton28", "SpeedButton2ms", "SpeedButton7", "SpeedButton_dc1", "x11", "x101",
          "x12", "Digi", "SpeedButton32", "SpeedButton31", "CH2on", "SpeedButtonCh2", "TrackBar2",
          "LabelCh2", "CheckBox1", "Edit1", "Label8"})
        EXPECT_EQ(panel.control(name), nullptr) << name;
    EXPECT_EQ(static_cast<const QTabBar*>(panel.control("TabControl1"))->count(), 1);
    // The search goes through all levels of children, so the label is found wherever the panel
    // might have nested it.
    for (const QLabel* label : panel.findChildren<QLabel*>())
        EXPECT_NE(label->text(), QStringLiteral("1GS/s"));
    EXPECT_EQ(engine.controls().nameOf(panel_action::probe(1, true)), "");
}

TEST_F(AssembledProgram, AClickOnEachButtonReachesTheDeviceInTheProfilesWords) {
    const ModelProfile& model = assembledProfile();
    ScopeState& state = engine.state();
    // Off demo mode, found and configured by the window's own detection.
    state.flags.DemoMode = 0;
    state.flags.HWdialog = 0;
    // The recording device answers yes to being found and 0 to being configured, so the window's
    // own path ends with UsbConfigured at 1. The assertion ends the test otherwise, since the
    // presses below are meant for a configured instrument.
    form->detectDevice(state);
    ASSERT_EQ(state.lifecycle.UsbConfigured, 1);
    const FrontPanelWidget& panel = *form->frontPanelWidget;
    // The log is emptied just before the press, so what sent() finds comes from this click and not
    // from an earlier one. A missing button is recorded as a failure and the test goes on to the
    // next.
    const auto click = [&](std::string_view name) {
        auto* button = qobject_cast<QAbstractButton*>(panel.control(name));
        if (!button) return ADD_FAILURE() << "no button " << name;
        deviceLog.clear();
        button->click();
    };
    // The last words the device received.
    const auto sent = [&](const std::string& words) {
        // The search runs backwards and the first entry that starts with "send" decides, so a
        // later "rearm" or "resetPulse" does not matter. With "sendSettings range 2 time 4 ..."
        // followed by "rearm", asking for "range 2" is true. A log without such an entry gives
        // false.
        for (auto it = deviceLog.rbegin(); it != deviceLog.rend(); ++it)
            if (it->starts_with("send")) return it->find(words) != std::string::npos;
        return false;
    };
    const auto words = [](const char* name, int value) {
        return std::string(name) + " " + std::to_string(value);
    };

    for (const VoltsDivRange& range : model.voltsDivRanges) {
        click(range.ch1Control);
        EXPECT_TRUE(sent(words("range", range.code))) << range.ch1Control;
    }
    for (const TimeBaseRow& row : model.timeBaseRows) {
        if (row.control.empty()) continue;
        click(row.control);
        EXPECT_TRUE(sent(words("time", row.timeBaseCode))) << row.control;
    }
    // The presses run in this order on one window, so each starts from the state the last one
    // left. CouplingDc follows CouplingGnd and has to clear the ground again, hence "ac 0 gnd 0"
    // as one piece. TriggerOn comes before the source and edge buttons and TriggerOff after them,
    // so those are pressed with the trigger on.
    const struct {
        const char* button;
        std::string words;
    } presses[] = {
        {"CouplingAc", words("ac", 1)},
        {"CouplingGnd", words("gnd", 1)},
        {"CouplingDc", words("ac", 0) + " " + words("gnd", 0)},
        {"TriggerOn", words("trigger", kTriggerOn)},
        {"SourceExt", words("source", kTriggerSourceExt)},
        {"EdgeDown", words("slope", kTriggerSlopeFalling)},
        {"EdgeUp", words("slope", kTriggerSlopeRising)},
        {"SourceCh1", words("source", kTriggerSourceCh1)},
        {"TriggerOff", words("trigger", kTriggerOff)},
    };
    for (const auto& p : presses) {
        click(p.button);
        EXPECT_TRUE(sent(p.words)) << p.button << ": " << ::testing::PrintToString(deviceLog);
        // Reaching the device is half of it: the button must also stay down afterwards, as the
        // panel shows the setting in force.
        EXPECT_TRUE(engine.controls().down(p.button)) << p.button;
    }
    // The display's own buttons change what is shown and send nothing.
    click(control::kCh1Off);
    EXPECT_EQ(state.display.Ch1On, 0);
    click(control::kCh1On);
    EXPECT_EQ(state.display.Ch1On, 1);
    EXPECT_TRUE(deviceLog.empty()) << ::testing::PrintToString(deviceLog);
}

TEST_F(AssembledProgram, TheRemoteControlSpeaksInTheProfilesIndexes) {
    const ModelProfile& model = assembledProfile();
    formx1.FastTimer1Timer();
    // "1ms", down at start, is index 1 of this model (6 on the DQU7700).
    EXPECT_EQ(statusWord(Link::kFirstStatus + 2), 1);

    // The argument is in place before the command word, so a tick that sees the command finds its
    // argument too.
    link().setWord(Link::kArgument, 2);
    link().setWord(Link::kCommand, Link::Cmd::kTimeDiv);
    formx1.FastTimer1Timer();
    EXPECT_EQ(engine.state().panel.TimeBaseCode, model.timeBase(TimeBaseId::T01ms)->timeBaseCode);
    // The command tick has already changed the panel; the status word is read after one more tick,
    // which publishes the new index.
    formx1.FastTimer1Timer();
    EXPECT_EQ(statusWord(Link::kFirstStatus + 2), 2);

    // An index the model does not have presses nothing.
    link().setWord(Link::kArgument, 5);
    // Two ticks pass, as for the accepted command, so a late change would still show. The status
    // stays at 2, the index set before.
    link().setWord(Link::kCommand, Link::Cmd::kTimeDiv);
    formx1.FastTimer1Timer();
    formx1.FastTimer1Timer();
    EXPECT_EQ(statusWord(Link::kFirstStatus + 2), 2);
}

// --- The build as a main.cpp makes it: the program's windows and texts ----------------------

// Each window a build can make, and where the program keeps it.
std::vector<std::pair<ProgramWindow, const void*>> programWindows(const ScopeWindows& w) {
    using W = ProgramWindow;
    // The windows have unrelated types, so they are kept as untyped pointers: what counts is
    // whether one is null. The list is a snapshot and has to be taken after the program has made
    // its windows. A new ProgramWindow value needs a row here, or the test passes over it.
    return {{W::About, w.AboutBox},
            {W::HardwareSetup, w.BtnBottomDlg},
            {W::NoHardware, w.BtnBottomDlg1},
            {W::SamplingNotice, w.BtnBottomDlg3},
            {W::Colours, w.BtnBottomDlg2},
            {W::PrintPreview, w.PreviewForm},
            {W::FileError, w.Form5},
            {W::FineTune, w.Form8},
            {W::MoreFunctions, w.BtnBottomDlg1_fgen},
            {W::GeneratorAbout, w.AboutBox_fgen},
            {W::WaveEditor, w.Wave_editor1},
            {W::CircuitAnalyser, w.Bode_plot},
            {W::CircuitAnalyserPreview, w.Preview_1Form},
            {W::CircuitAnalyserColours, w.BtnBottomDlg_2},
            {W::CircuitAnalyserTraces, w.BtnBottomDlg_21},
            {W::CircuitAnalyserInfo, w.OKBottomDlg_1},
            {W::WaitTime, w.OKRightDlg_1},
            {W::FrequencyStep, w.OKRightDlg_2},
            {W::RecorderFileError, w.Form5_rec},
            {W::RecorderPrintPreview, w.PreviewForm_rec},
            {W::RecorderAbout, w.AboutBox_rec},
            {W::CalibrationResults, w.BtnBottomDlg_33},
            {W::Recorder, w.Form1_rec},
            {W::RecorderAddText, w.form_9rec},
            {W::AddText, w.Form_9},
            {W::CircuitAnalyserAddText, w.form_9bode},
            {W::GeneratorSpeed, w.BtnBottomDlg_fgen},
            {W::Sequencer, w.Form900},
            {W::CommunicationSettings, w.CommFrm},
            {W::CalibrationTime, w.Form9},
            {W::WaveformParameters, w.Form_99},
            {W::BigScreen, w.Form10},
            {W::BigScreenControls, w.Form11},
            {W::ProbeWarning, w.Form12},
            {W::RemoteControl, w.Formx1},
            {W::ThresholdOptions, w.OKBottomDlg},
            {W::PersistenceOptions, w.OKRightDlg},
            {W::FunctionGenerator, w.Form1_fgen}};
}

// Every text a window shows or offers: its title, labels, buttons, group boxes and menu items.
QStringList textsOf(const QWidget& window) {
    // The title is taken from the window itself because findChildren() returns descendants and not
    // the widget it is called on. Texts are kept raw, with empty ones, duplicates and the "&" of
    // menu mnemonics.
    QStringList texts{window.windowTitle()};
    for (const QLabel* label : window.findChildren<QLabel*>()) texts << label->text();
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        texts << button->text();
    for (const QGroupBox* box : window.findChildren<QGroupBox*>()) texts << box->title();
    for (const QAction* action : window.findChildren<QAction*>()) texts << action->text();
    return texts;
}

// The program of the one-channel model, made as its main.cpp makes it, started headless.
class AssembledBuild : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }
    AssembledBuild() {
        environment = testing::headlessEnvironment(dir.path());
        testing::writeDemoSettings(environment);
        // The demo-mode notice of the start is answered at once.
        QObject::connect(&answer, &QTimer::timeout, [] {
            // A modal box runs its own event loop, in which this timer still fires, so the box
            // closes itself instead of blocking the test. The timer is not stopped, so it also
            // covers boxes that open later, up to the close in the destructor.
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        answer.start(0);
        engine.openSharedBlocks();
        program = std::make_unique<ScopeProgram>(engine, environment);
        // The start-up takes two ticks of this timer, called by hand here; the first test asserts
        // that they complete it.
        windows().Form1->Timer3Timer();
        windows().Form1->Timer3Timer();
    }
    ~AssembledBuild() override {
        // The main window is closed while the program still owns it and the engine is alive; then
        // the program goes, ahead of the members it refers to.
        if (windows().Form1) windows().Form1->close();
        program.reset();
    }
    // Valid from the making of the program until the destructor resets it.
    ScopeWindows& windows() { return program->windows(); }

    testing::RuntimeDir runtime;
    testing::TempDir dir;
    testing::FakeEventPump pump;
    QTimer answer;
    Log closeLog;
    Log deviceLog;
    ScopeCore engine{[this](ScopeState& state, EventPump&) -> std::unique_ptr<ScopeBackEnd> {
                         return std::make_unique<RecordingBackEnd>(state, closeLog, deviceLog);
                     },
                     pump, assembledProfile()};
    StartupEnvironment environment;
    std::unique_ptr<ScopeProgram> program;
};

TEST_F(AssembledBuild, MakesOnlyTheProfilesWindows) {
    const ModelProfile& model = assembledProfile();
    ASSERT_TRUE(engine.state().lifecycle.StartupFinished);
    // The comparison works both ways: a window the profile lists must have been made, and one it
    // does not list must be null.
    for (const auto& [window, made] : programWindows(windows()))
        EXPECT_EQ(made != nullptr, model.hasWindow(window)) << static_cast<int>(window);
    // The instrument buttons of what the build lacks are not offered.
    for (const char* name :
         {"SpeedButton25", "SpeedButton26", "SpeedButton27", "GrSpeedButton1", "SpeedButton21"}) {
        const auto* button = windows().Form1->findChild<QToolButton*>(name);
        // Not having the button and hiding it are both accepted. isHidden() is used because
        // isVisible() would also be false for a button whose parent window is not on screen.
        EXPECT_TRUE(!button || button->isHidden()) << name;
    }
}

TEST_F(AssembledBuild, ShowsOnlyTheProfilesTexts) {
    const ModelProfile& model = assembledProfile();
    const ModelProfile::Captions& own = model.captions;
    EXPECT_EQ(QApplication::applicationName(), qs(own.application));
    EXPECT_EQ(windows().Form1->windowTitle(), qs(model.mainCaption));
    // The next line dereferences this window, so the test ends here if it was not made.
    ASSERT_NE(windows().AboutBox, nullptr);
    EXPECT_TRUE(textsOf(*windows().AboutBox).contains(qs(own.about)));
    EXPECT_EQ(windows().BtnBottomDlg->RadioButton1->text(), qs(own.hardwareChoice));
    EXPECT_EQ(windows().BtnBottomDlg_33->windowTitle(), qs(own.calibrationResults));
    // The folder must exist on disk under the test's temporary documents path, not merely be named
    // in the profile.
    EXPECT_TRUE(std::filesystem::is_directory(environment.documents / own.documentsFolder));

    // No window shows a text of the DQU7700's build, and the panel shows this model's.
    const ModelProfile& other = dqu7700Profile();
    QStringList shown;
    // Top-level widgets include windows that are not on screen, so a leftover text is caught even
    // in a window nobody has opened.
    for (const QWidget* window : QApplication::topLevelWidgets()) shown << textsOf(*window);
    for (const QString& text : shown) {
        // The model name is looked for anywhere inside a text, while the calibration title on the
        // next line has to match the whole of it.
        EXPECT_FALSE(text.contains(qs(other.model))) << text.toStdString();
        EXPECT_NE(text, qs(other.captions.calibrationResults)) << text.toStdString();
    }
    // This also shows that the collected list holds real panel texts, so the checks above did not
    // pass on an empty one.
    EXPECT_TRUE(shown.contains(qs(model.voltsDivRanges.front().captionX1)));
    // The Help menu offers the help files the build has: no driver help.
    QStringList offered;
    // An action's visibility is its own setting and does not depend on its menu being open, so
    // entries of closed menus count as offered.
    for (const QAction* action : menuBarActions(windows().Form1->menuBar()))
        if (action->isVisible()) offered << action->text();
    EXPECT_TRUE(offered.contains("&Contents"));
    EXPECT_FALSE(offered.contains("&Installing LPT Port Driver for Function Generator"));
    EXPECT_FALSE(offered.contains("&Math"));
}

}  // namespace
}  // namespace vaskoria

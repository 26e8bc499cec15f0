// Every handler of the front panel and the menus, pressed through ScopeCore alone: no window,
// no widget, the real screen image (Qt Gui, offscreen) as the core's screen, the simulated
// instrument behind the real device link. Each press must reach the command stream or the
// screen as a click on the window does.

#include <gtest/gtest.h>

#include <algorithm>

#include <QGuiApplication>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "display/core/colour_sets.h"
#include "display/render/scope_screen.h"
#include "engine/core/instrument_identity.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_detection.h"
#include "engine/core/usb_back_end.h"
#include "scope/core/scope_core.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/fake_usb_host.h"
#include "tests/support/headless_ports.h"
#include "tests/support/simulated_scope.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::testing {
namespace {

// Qt keeps references to argc and argv for as long as the application object lives, so all of them
// are static here. An application that exists already is used as it is, since Qt allows one per
// process.
void ensureGuiApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "scope_core_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// A configured instrument, the core over it, its screen and a recording window.
class HeadlessScope {
  public:
    // The constructor runs the whole start: configuration file, detection, ports, a first picture,
    // and last the snapshots that the checks compare with. It uses EXPECT because the fatal ASSERT
    // macros return from the function and cannot be used in a constructor.
    HeadlessScope() {
        ensureGuiApplication();
        // The configuration file must be on disk before detection runs, as detection is pointed at
        // this folder through ProgramDir below. The stream is a temporary, so the file is flushed
        // and closed at the end of the statement.
        const auto file = buildConfigurationFile(syntheticFpgaBody());
        std::ofstream(temp.path() / std::string(kFpgaFileName), std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        ScopeState& s = core.state();
        s.folders.ProgramDir = temp.path();
        s.folders.SettingsFolder = temp.path();
        ScopeDetection detection(s, core.instrument(), detectionHost);
        // Detection sends the file to the simulated instrument and must end with it configured;
        // the handlers marked as sending rely on a device that is ready.
        detection.test0();
        EXPECT_EQ(s.lifecycle.UsbConfigured, 1);

        // The pens come from the colours in the state and have to exist before the first drawing
        // further down.
        derivePens(s.colors, false);
        screen.setControls(&core.controls());
        core.frontPanel().addView(screen);
        core.acquisition().addView(screen);
        core.connectScreen(screen);
        // The recording window has no timer of its own, so its tick is led straight back to the
        // front panel. The lambda holds this, which ties it to the rig's address: a HeadlessScope
        // must stay where it was built.
        window.timer6Tick = [this] { core.frontPanel().Timer6Timer(); };
        core.connectWindow(window);
        core.connectProcedureWindows(procedures, procedures);

        // A trace on screen for the handlers that redraw it.
        for (size_t i = 0; i < kChannelSamples; ++i) {
            // A square wave with a period of 80 samples: i / 40 is 0 for samples 0 to 39, giving
            // 128, and 1 for samples 40 to 79, giving 218. Its swing gives the RMS read-out
            // something to measure.
            core.captureBuffers().frame()[kCh1Offset + i] =
                static_cast<int>(128 + 90 * ((i / 40) % 2));
            // CH2 is a flat line at 70, clear of both levels of CH1, so a test can tell the two
            // traces apart.
            core.captureBuffers().frame()[kCh2Offset + i] = 70;
        }
        s.display.ScreenDirty = 1;
        screen.putsataanko();
        screen.piirrot();
        // The messages of detection and set-up are dropped here, so that whatever sent() finds
        // later comes from the press or the check. The image is copied deeply, as later drawing
        // goes into the same screen, and the state is copied last, when the set-up has stopped
        // changing it.
        scope.clearMessages();
        before = screen.image().copy();
        stateBefore = s;
    }
    // A test may end with Run or Single still down. They are released first, while the screen is
    // still connected, and then the screen is taken off both lists of views, because it is
    // declared after the core and so is destroyed before it.
    ~HeadlessScope() {
        PanelControls& c = core.controls();
        if (c.down("SpeedButtonRun")) core.SpeedButtonRunClick(false);
        if (c.down("SpeedButtonSingle")) core.SpeedButtonSingleClick(false);
        core.frontPanel().removeView(screen);
        core.acquisition().removeView(screen);
    }

    // True once a message has gone out since the constructor cleared the list. A check can
    // therefore first drive a timer by hand and then ask.
    bool sent() const { return !scope.messages().empty(); }
    // Compares pixels with the picture of the finished set-up, not with the picture before the
    // last press. A handler that draws something and takes it off again counts as no change.
    bool imageChanged() const { return screen.image() != before; }
    ScopeState& state() { return core.state(); }
    PanelControls& controls() { return core.controls(); }

    // The order of the members matters. The instrument and the pump come before the core that
    // holds on to them, and the core comes before the screen, which is built from the core's
    // state, buffers and profile.
    TempDir temp;
    SimulatedScope scope;
    FakeEventPump pump;
    FakeDetectionPort detectionHost;
    ScopeCore core{usbScopeBackEnd(scope, dqu7700Profile()), pump, dqu7700Profile()};
    ScopeScreen screen{core.state(), core.captureBuffers(), core.profile()};
    RecordingWindowPort window;
    RecordingProcedureWindows procedures;
    QImage before;
    // A full copy, for menu items that flip a setting: their checks ask for a value different from
    // this one and so do not depend on the default.
    ScopeState stateBefore;
};

using Press = std::function<void(ScopeCore&)>;
using Check = std::function<void(HeadlessScope&)>;

// Sends makes the test require a message right after the press. Silent asks for nothing at that
// point, which leaves a check free to provoke traffic itself, as those for Run and Single do.
enum class Device { Sends, Silent };

// One row of the test table. The press is given the core alone, which keeps windows and widgets
// out of it; the check is given the whole rig, so it can look at the image and the recorded calls
// or drive the core further.
struct Handler {
    std::string name;
    Press press;
    Device device;
    Check check;
};

// GoogleTest finds this by argument lookup and prints the name for a failed parameter; without it
// the struct would be shown as raw bytes.
void PrintTo(const Handler& handler, std::ostream* out) {
    *out << handler.name;
}

// GoogleTest needs these names to be unique within the suite and made of letters, digits and
// underscores, so a new row must get a name that keeps to that.
std::string testName(const ::testing::TestParamInfo<Handler>& info) {
    return info.param.name;
}

// A button of a speed-button group: the press sets it down first, as the click does.
Press button(std::string_view control, void (FrontPanel::*handler)()) {
    // The name is copied into a string because the press is stored in the table and runs long
    // after this call has returned, when the viewed text might be gone. The button is set down
    // before the handler, which can then read it as pressed.
    return [control = std::string(control), handler](ScopeCore& c) {
        c.controls().setDown(control);
        (c.frontPanel().*handler)();
    };
}

// A button of the panel whose handler is its action: set down, then the action's handler.
Press button(std::string_view control) {
    // This overload needs no member pointer: the front panel looks up the handler by the control's
    // name, so the name given here must be one that runHandler knows.
    return [control = std::string(control)](ScopeCore& c) {
        c.controls().setDown(control);
        c.frontPanel().runHandler(control);
    };
}

// For handlers that are called without any control being set first, such as menu items and timer
// ticks.
Press panel(void (FrontPanel::*handler)()) {
    return [handler](ScopeCore& c) { (c.frontPanel().*handler)(); };
}

// Builds a check that the button has stayed down, followed by an optional further one. An empty
// std::function tests as false, so leaving out the second argument checks the button alone.
Check downAnd(std::string control, Check more = {}) {
    return [control = std::move(control), more](HeadlessScope& h) {
        EXPECT_TRUE(h.controls().down(control)) << control;
        if (more) more(h);
    };
}

// The rows come from the model profile, so a range added there is tested without a change here.
// Every range gives two rows, one for each channel's button.
std::vector<Handler> rangeHandlers() {
    std::vector<Handler> out;
    const auto ranges = dqu7700Profile().voltsDivRanges;
    for (size_t i = 0; i < ranges.size(); ++i) {
        const VoltsDivRange& r = ranges[i];
        for (int channel : {1, 2}) {
            const auto control = std::string(channel == 1 ? r.ch1Control : r.ch2Control);
            // The lambda copies the range and the channel, because the check runs after this
            // function's locals are gone. It compares the code in the panel state and the text for
            // the screen, so the device side and the display side of one press are both covered.
            out.push_back({control + "Click", button(control), Device::Sends,
                           downAnd(control, [channel, r](HeadlessScope& h) {
                               const auto& p = h.state().panel;
                               EXPECT_EQ(channel == 1 ? p.Ch1VoltsDivCode : p.Ch2VoltsDivCode,
                                         r.code);
                               const auto& d = h.state().display;
                               EXPECT_EQ(channel == 1 ? d.Ch1VoltsDivText : d.Ch2VoltsDivText,
                                         r.screenTextX1);
                           })});
        }
    }
    return out;
}

// One row for each time base in the profile, pressed through its own button and checked against
// the code and the screen text of that same row.
std::vector<Handler> timeBaseHandlers() {
    const auto rows = dqu7700Profile().timeBaseRows;
    std::vector<Handler> out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TimeBaseRow& row = rows[i];
        // The span-only row ("6M") has no time/div button: its span button is the one pressed.
        const std::string_view control = row.control.empty() ? row.spanControl : row.control;
        // The index in the name keeps rows apart even where two of them use the same control. The
        // first row becomes TimeBase0_ followed by the name of its button.
        out.push_back({"TimeBase" + std::to_string(i) + "_" + std::string(control), button(control),
                       Device::Sends, [row](HeadlessScope& h) {
                           EXPECT_EQ(h.state().panel.TimeBaseCode, row.timeBaseCode);
                           EXPECT_EQ(h.state().display.TimeDivText, row.screenText);
                       }});
    }
    return out;
}

std::vector<Handler> otherPanelHandlers() {
    using F = FrontPanel;
    // Only the AC button may leave the coupling field at 1. DC and ground pass false and are held
    // to the same rule, that the field is anything but 1.
    const auto coupling = [](const char* control, int channel, bool ac) {
        return Handler{std::string(control) + "Click", button(control), Device::Sends,
                       downAnd(control, [channel, ac](HeadlessScope& h) {
                           const auto& p = h.state().panel;
                           EXPECT_EQ((channel == 1 ? p.Ch1AcCoupling : p.Ch2AcCoupling) == 1, ac);
                       })};
    };
    // The position is stored before the handler runs, since the handler is given no value and has
    // to read it from the controls.
    const auto slider = [](const char* control, int position) {
        return [control, position](ScopeCore& c) {
            c.controls().setPosition(control, position);
            c.frontPanel().runHandler(control);
        };
    };
    // Types into a delay field: the text is put in place first, then the key is handed to the
    // handler the three fields share. That handler is not told which field was meant.
    const auto key = [](const char* edit, const char* text) {
        return [edit, text](ScopeCore& c) {
            c.controls().setCaption(edit, text);
            c.frontPanel().delayEditKey(13);
        };
    };
    // Sets the control down explicitly and runs its action by name. It serves check boxes and also
    // the buttons that hide a channel.
    const auto tick = [](const char* box) {
        return [box](ScopeCore& c) {
            c.controls().setDown(box, true);
            c.frontPanel().runHandler(box);
        };
    };
    // Shared by the three delay check boxes. Each fills a different one of these fields, so the
    // check adds them up and asks that the sum is above zero.
    const auto delays = [](HeadlessScope& h) {
        const auto& p = h.state().panel;
        EXPECT_GT(p.Holdoff10ns + p.HorizontalDelay10ns + p.DelayEventCount, 0u);
    };
    return {
        {"x101Click", button("x101"), Device::Sends,
         downAnd("x101",
                 [](HeadlessScope& h) {
                     // The factor of ten has to arrive in three places: the channel state, the
                     // captions of the range buttons, of which one is looked at, and the window,
                     // which is asked to show the probe warning.
                     EXPECT_EQ(h.state().channels.Ch1ProbeFactor, 10.0);
                     EXPECT_EQ(h.controls().caption("SpeedButton28"), "20V");
                     EXPECT_TRUE(h.window.called("showProbeWarning"));
                 })},
        {"x11Click", button("x11"), Device::Sends,
         downAnd("x11",
                 [](HeadlessScope& h) { EXPECT_EQ(h.state().channels.Ch1ProbeFactor, 1.0); })},
        {"x102Click", button("x102"), Device::Sends,
         downAnd("x102",
                 [](HeadlessScope& h) { EXPECT_EQ(h.state().channels.Ch2ProbeFactor, 10.0); })},
        {"x12Click", button("x12"), Device::Sends, downAnd("x12")},
        {"SpeedButton005usClick", tick("SpeedButton005us"), Device::Silent,
         [](HeadlessScope& h) {
             EXPECT_EQ(h.state().panel.DigitalDisplay, 1);
             EXPECT_EQ(h.controls().caption("Label3"), "Linear interpolation");
         }},
        {"SpeedButton24Click", panel(&F::SpeedButton24Click), Device::Silent,
         [](HeadlessScope& h) { EXPECT_EQ(h.controls().position("ScrollBar2"), 31); }},
        coupling("SpeedButton_ac1", 1, true),
        coupling("SpeedButton_dc1", 1, false),
        coupling("SpeedButton_gnd1", 1, false),
        coupling("SpeedButton__ac2", 2, true),
        coupling("SpeedButton_dc2", 2, false),
        coupling("SpeedButton_gnd2", 2, false),
        {"SpeedButton7Click", button("SpeedButton7", &F::SpeedButton7Click), Device::Sends,
         [](HeadlessScope& h) {
             // Switching the trigger on reaches the panel code, the message label and the
             // acquisition side, where Timer2 must be enabled as well.
             EXPECT_EQ(h.state().panel.TriggerOffCode, kTriggerOn);
             EXPECT_EQ(h.controls().caption("Label3"), "Trigger on");
             EXPECT_TRUE(h.state().acquisition.Timer2Enabled);
             EXPECT_TRUE(h.imageChanged());  // the trigger-level marker
         }},
        {"SpeedButton8Click", button("SpeedButton8", &F::SpeedButton8Click), Device::Sends,
         [](HeadlessScope& h) { EXPECT_EQ(h.controls().caption("Label3"), "Trigger off"); }},
        {"SpeedButton3Click", button("SpeedButton3"), Device::Silent,
         downAnd("SpeedButton3")},  // CH1 is the source already
        {"SpeedButton4Click", button("SpeedButton4"), Device::Sends,
         [](HeadlessScope& h) { EXPECT_EQ(h.state().panel.TriggerSource, kTriggerSourceCh2); }},
        {"SpeedButton_extClick", button("SpeedButton_ext"), Device::Sends,
         [](HeadlessScope& h) { EXPECT_EQ(h.state().panel.TriggerSource, 1); }},
        {"SpeedButton5Click", button("SpeedButton5"), Device::Sends,
         [](HeadlessScope& h) { EXPECT_EQ(h.state().panel.TriggerSlope, kTriggerSlopeRising); }},
        {"SpeedButton6Click", button("SpeedButton6"), Device::Sends,
         [](HeadlessScope& h) { EXPECT_EQ(h.state().panel.TriggerSlope, kTriggerSlopeFalling); }},
        {"TrackBar3Change", slider("TrackBar3", 200), Device::Sends,
         [](HeadlessScope& h) { EXPECT_EQ(h.state().panel.TriggerLevel, 200); }},
        {"TrackBar1Change", slider("TrackBar1", -40), Device::Sends,
         [](HeadlessScope& h) {
             // Slider positions are signed, and the state keeps the value as set, -40 here.
             EXPECT_EQ(h.state().channels.Ch1PositionSlider, -40);
             EXPECT_TRUE(h.imageChanged());  // the ground marker moved
         }},
        {"TrackBar2Change", slider("TrackBar2", 40), Device::Sends,
         [](HeadlessScope& h) { EXPECT_EQ(h.state().channels.Ch2PositionSlider, 40); }},
        {"CH1onClick",
         [](ScopeCore& c) {
             // The box is taken out, not set, because the channel is on after the set-up and the
             // handler follows the state of the box.
             c.controls().setDown("CH1on", false);
             c.frontPanel().runHandler("CH1on");
         },
         Device::Silent,
         [](HeadlessScope& h) {
             EXPECT_EQ(h.state().display.Ch1On, 0);
             EXPECT_TRUE(h.imageChanged());  // the trace is gone
         }},
        {"CH2onClick",
         [](ScopeCore& c) {
             c.controls().setDown("CH2on", false);
             c.frontPanel().runHandler("CH2on");
         },
         Device::Silent, [](HeadlessScope& h) { EXPECT_EQ(h.state().display.Ch2On, 0); }},
        {"SpeedButtonCh1Click", tick("SpeedButtonCh1"), Device::Silent,
         [](HeadlessScope& h) {
             // The button that hides a channel and the box that shows it describe one setting, so
             // pressing the button must also take the tick out of CH1on.
             EXPECT_EQ(h.state().display.Ch1On, 0);
             EXPECT_FALSE(h.controls().down("CH1on"));
         }},
        {"SpeedButtonCh2Click", tick("SpeedButtonCh2"), Device::Silent,
         [](HeadlessScope& h) { EXPECT_EQ(h.state().display.Ch2On, 0); }},
        {"ScrollBar2Change", slider("ScrollBar2", 40), Device::Silent,
         [](HeadlessScope& h) {
             // Compared with the snapshot, because the first sample in view follows from the
             // slider by a calculation that this test does not repeat.
             EXPECT_NE(h.state().panel.ViewStartSample, h.stateBefore.panel.ViewStartSample);
         }},
        {"HFReject1Click", panel(&F::HFReject1Click), Device::Silent,
         [](HeadlessScope& h) { EXPECT_EQ(h.state().panel.NoiseReject, 1); }},
        {"DigiClick", tick("Digi"), Device::Sends,
         [](HeadlessScope& h) { EXPECT_EQ(h.state().panel.LogicAnalyzerMode, 1); }},
        {"TabControl1Change", slider("TabControl1", 1), Device::Sends,
         [](HeadlessScope& h) {
             // The other tab swaps the controls: the entry field appears and the trigger button
             // goes. Both are asked, so showing one set without hiding the other fails.
             EXPECT_TRUE(h.controls().visible("Edit1"));
             EXPECT_FALSE(h.controls().visible("SpeedButton7"));
         }},
        {"Edit1KeyDown",
         [key](ScopeCore& c) {
             // The box is ticked before the text is entered, so the entry takes effect at once. A
             // decimal comma is accepted and the field counts in hundredths of the entry: 2,5
             // becomes 250.
             c.controls().setDown("CheckBox1", true);
             key("Edit1", "2,5")(c);
         },
         Device::Sends, [](HeadlessScope& h) { EXPECT_EQ(h.state().panel.Holdoff10ns, 250u); }},
        {"Edit3KeyDown",
         [key](ScopeCore& c) {
             // The same scale of one hundred holds for the horizontal delay: an entry of 1 becomes
             // 100.
             c.controls().setDown("CheckBox2", true);
             key("Edit3", "1")(c);
         },
         Device::Sends,
         [](HeadlessScope& h) { EXPECT_EQ(h.state().panel.HorizontalDelay10ns, 100u); }},
        {"Edit4KeyDown",
         [key](ScopeCore& c) {
             // The event count is a plain number and is not scaled: 7 stays 7.
             c.controls().setDown("CheckBox3", true);
             key("Edit4", "7")(c);
         },
         Device::Sends, [](HeadlessScope& h) { EXPECT_EQ(h.state().panel.DelayEventCount, 7u); }},
        {"CheckBox1Click",
         [](ScopeCore& c) {
             // Here the order is turned round: the text is there already and ticking the box has
             // to pick it up.
             c.controls().setCaption("Edit1", "3");
             c.controls().setDown("CheckBox1", true);
             c.frontPanel().runHandler("CheckBox1");
         },
         Device::Sends, delays},
        {"CheckBox2Click",
         [](ScopeCore& c) {
             c.controls().setCaption("Edit3", "3");
             c.controls().setDown("CheckBox2", true);
             c.frontPanel().runHandler("CheckBox2");
         },
         Device::Sends, delays},
        {"CheckBox3Click",
         [](ScopeCore& c) {
             c.controls().setCaption("Edit4", "3");
             c.controls().setDown("CheckBox3", true);
             c.frontPanel().runHandler("CheckBox3");
         },
         Device::Sends, delays},
        {"CheckBox4Click", tick("CheckBox4"), Device::Silent,
         [](HeadlessScope& h) { EXPECT_EQ(h.state().display.GridDrawn, 1); }},
        {"CheckBox5Click", tick("CheckBox5"), Device::Silent,
         [](HeadlessScope& h) { EXPECT_EQ(h.state().display.GridDrawn, 1); }},
        {"Timer6Timer", panel(&F::Timer6Timer), Device::Silent,
         [](HeadlessScope& h) { EXPECT_EQ(h.state().frontPanel.RelaySettled, 1); }},
    };
}

// Run and Single only enable a timer when pressed, and no event loop turns it here. Their checks
// therefore call the tick themselves before they look for a message.
std::vector<Handler> acquisitionHandlers() {
    std::vector<Handler> out{
        {"SpeedButtonRunClick", [](ScopeCore& c) { c.SpeedButtonRunClick(true); }, Device::Silent,
         [](HeadlessScope& h) {
             // While Run is down, Single must be disabled, so that two acquisitions cannot be
             // started over each other. The destructor of the rig releases Run afterwards.
             EXPECT_TRUE(h.state().acquisition.FastTimer1Enabled);
             EXPECT_FALSE(h.controls().enabled("SpeedButtonSingle"));
             h.core.acquisition().FastTimer1Timer();  // the first tick arms the instrument
             EXPECT_TRUE(h.sent());
         }},
        {"SpeedButtonSingleClick", [](ScopeCore& c) { c.SpeedButtonSingleClick(true); },
         Device::Silent,
         [](HeadlessScope& h) {
             // Single works through a timer of its own, FastTimer2, and it too sends nothing until
             // its first tick.
             EXPECT_TRUE(h.state().acquisition.FastTimer2Enabled);
             h.core.acquisition().FastTimer2Timer();
             EXPECT_TRUE(h.sent());
         }},
        {"ClearDisplayonRunSingleClick1Click",
         [](ScopeCore& c) { c.acquisition().ClearDisplayonRunSingleClick1Click(); }, Device::Silent,
         [](HeadlessScope& h) {
             EXPECT_NE(h.state().panel.ClearDisplay, h.stateBefore.panel.ClearDisplay);
         }},
    };
    using A = Acquisition;
    // The averaging items, called through member pointers. The names are not free text: the
    // expected count is read out of them below.
    const std::pair<const char*, void (A::*)()> items[] = {
        {"N21Click", &A::N21Click},     {"N41Click", &A::N41Click},   {"N81Click", &A::N81Click},
        {"N161Click", &A::N161Click},   {"N321Click", &A::N321Click}, {"N641Click", &A::N641Click},
        {"N1281Click", &A::N1281Click}, {"Off1Click", &A::Off1Click}};
    for (const auto& [name, handler] : items) {
        // The names are built as N, the count, then 1Click, so seven characters are not part of
        // the number. N21Click has eight characters and leaves one, giving 2; N1281Click has ten
        // and leaves three, giving 128. Off1Click has no number and stands for 0.
        const int count =
            std::string(name) == "Off1Click"
                ? 0
                : std::stoi(std::string(name).substr(1, std::string(name).size() - 7));
        out.push_back(
            {name, [handler](ScopeCore& c) { (c.acquisition().*handler)(); }, Device::Silent,
             [count](HeadlessScope& h) { EXPECT_EQ(h.state().capture.AverageMenuMark, count); }});
    }
    return out;
}

std::vector<Handler> spectrumHandlers() {
    using S = SpectrumAnalyser;
    namespace sc = spectrum_control;
    // Spectrum controls are pressed from within spectrum mode, so this enters the mode first and
    // only then sets the wanted button down. In the other order the entry into the mode could undo
    // the press.
    const auto inSpectrum = [](std::string_view control, void (S::*handler)()) {
        return [control = std::string(control), handler](ScopeCore& c) {
            c.controls().setDown(sc::kSpectrumAnalyzer);
            c.spectrum().fft1Click();
            c.controls().setDown(control);
            (c.spectrum().*handler)();
        };
    };
    std::vector<Handler> out{
        {"fft1Click",
         [](ScopeCore& c) {
             c.controls().setDown(sc::kSpectrumAnalyzer);
             c.spectrum().fft1Click();
         },
         Device::Sends,
         [](HeadlessScope& h) {
             // Entering the mode shows in four places: the state, the window's caption, its set of
             // menu items and the picture.
             EXPECT_EQ(h.state().display.SpectrumMode, 1);
             EXPECT_TRUE(h.window.called("caption:Spectrum Analyzer"));
             EXPECT_TRUE(h.window.called("spectrumItems"));
             EXPECT_TRUE(h.imageChanged());
         }},
        {"SpeedButton22Click", inSpectrum(sc::kOscilloscope, &S::SpeedButton22Click), Device::Sends,
         [](HeadlessScope& h) {
             // The press has gone into spectrum mode before this, so both the mode flag and the
             // caption have to be brought back, not merely left alone.
             EXPECT_EQ(h.state().display.SpectrumMode, 0);
             EXPECT_TRUE(h.window.called("caption:Oscilloscope DQU7700"));
         }},
        {"SpeedButtonLogClick", inSpectrum(sc::kLog, &S::SpeedButtonLogClick), Device::Sends,
         [](HeadlessScope& h) { EXPECT_EQ(h.state().display.FftLogScale, 1); }},
        {"SpeedButtonLinClick",
         [inSpectrum](ScopeCore& c) {
             // The logarithmic scale is chosen first, so that the 0 expected afterwards is the
             // work of the linear button and not the value it started with.
             inSpectrum(sc::kLog, &S::SpeedButtonLogClick)(c);
             c.controls().setDown(sc::kLin);
             c.spectrum().SpeedButtonLinClick();
         },
         Device::Sends, [](HeadlessScope& h) { EXPECT_EQ(h.state().display.FftLogScale, 0); }},
    };
    // The handlers stand in the order of kZoom and kLinearZoomSteps, because one index picks the
    // button, the handler and the expected step. The logarithmic button is never pressed here, so
    // the linear steps apply.
    constexpr void (S::*zoom[])() = {&S::SpeedButtonZoom1Click, &S::SpeedButtonZoom2Click,
                                     &S::SpeedButtonZoom4Click, &S::SpeedButtonZoom8Click};
    for (size_t i = 0; i < std::size(zoom); ++i)
        out.push_back({std::string(sc::kZoom[i]) + "Click", inSpectrum(sc::kZoom[i], zoom[i]),
                       Device::Sends, [i](HeadlessScope& h) {
                           EXPECT_EQ(h.state().display.FftZoomStep, kLinearZoomSteps[i]);
                       }});
    // The order is part of the test: the position in this list is the number the window choice
    // must have, from 0 for Rectangle to 5 for FlatTop. A new entry belongs at the place its
    // number gives it.
    const std::pair<const char*, void (S::*)()> windows[] = {
        {"Rectangle1Click", &S::Rectangle1Click}, {"Bartlett1Click", &S::Bartlett1Click},
        {"Hamming1Click", &S::Hamming1Click},     {"Hanning1Click", &S::Hanning1Click},
        {"Blackman1Click", &S::Blackman1Click},   {"FlatTop1Click", &S::FlatTop1Click}};
    for (size_t i = 0; i < std::size(windows); ++i)
        out.push_back({windows[i].first,
                       [handler = windows[i].second](ScopeCore& c) { (c.spectrum().*handler)(); },
                       Device::Silent,
                       [i](HeadlessScope& h) {
                           EXPECT_EQ(static_cast<size_t>(h.state().spectrum.FftWindowChoice), i);
                       }});
    // Each row starts from a fresh core with these options off, so a single click must switch the
    // option on.
    out.push_back({"Maximum1Click", [](ScopeCore& c) { c.spectrum().Maximum1Click(); },
                   Device::Silent,
                   [](HeadlessScope& h) { EXPECT_EQ(h.state().spectrum.FftMaximum, 1); }});
    out.push_back({"Average1Click", [](ScopeCore& c) { c.spectrum().Average1Click(); },
                   Device::Silent,
                   [](HeadlessScope& h) { EXPECT_EQ(h.state().spectrum.FftRmsAverage, 1); }});
    out.push_back({"VectorAverage1Click", [](ScopeCore& c) { c.spectrum().VectorAverage1Click(); },
                   Device::Silent,
                   [](HeadlessScope& h) {
                       // Vector averaging is switched on even though the note appears; the note
                       // informs the user and does not refuse the choice.
                       EXPECT_TRUE(h.core.spectrum().optionChecked(FftOption::VectorAverage));
                       EXPECT_TRUE(h.window.called("showVectorAverageNote"));  // trigger off
                   }});
    return out;
}

std::vector<Handler> screenHandlers() {
    using M = MathMenu;
    // Wraps a math item with the two effects they have in common: the button that suspends math
    // becomes visible, and the picture changes. The caller supplies only the test of its own flag,
    // which is given the display state and not the whole rig.
    const auto math = [](const char* name, void (M::*handler)(), auto check) {
        return Handler{name, [handler](ScopeCore& c) { (c.math().*handler)(); }, Device::Silent,
                       [check](HeadlessScope& h) {
                           check(h.state().display);
                           EXPECT_TRUE(h.controls().visible("SpeedButton21"));
                           EXPECT_TRUE(h.imageChanged());
                       }};
    };
    return {
        math("CH1CH21Click", &M::CH1CH21Click,
             [](const DisplayState& d) { EXPECT_TRUE(d.MathSum); }),
        math("CH1CH22Click", &M::CH1CH22Click,
             [](const DisplayState& d) { EXPECT_TRUE(d.MathDiff); }),
        math("xyplot1Click", &M::xyplot1Click,
             [](const DisplayState& d) { EXPECT_TRUE(d.MathXY); }),
        math("InvertCH11Click", &M::InvertCH11Click,
             [](const DisplayState& d) { EXPECT_TRUE(d.InvertCh1); }),
        math("InvertCH21Click", &M::InvertCH21Click,
             [](const DisplayState& d) { EXPECT_TRUE(d.InvertCh2); }),
        {"SpeedButton21Click",
         [](ScopeCore& c) {
             // A sum is chosen first so that there is something to suspend. Afterwards NoMath is
             // set while MathSum is still there: suspending keeps the user's choice and only stops
             // it from being applied.
             c.math().CH1CH21Click();
             c.SpeedButton21Click(false);  // suspended
         },
         Device::Silent,
         [](HeadlessScope& h) {
             EXPECT_TRUE(h.state().display.NoMath);
             EXPECT_TRUE(h.state().display.MathSum);
         }},
        {"SpeedButton23Click", [](ScopeCore& c) { c.SpeedButton23Click(true); }, Device::Silent,
         [](HeadlessScope& h) {
             EXPECT_TRUE(h.controls().down("SpeedButton23"));
             EXPECT_EQ(h.state().display.PersistenceReset, 1);
         }},
        {"NormalPersistence1Click",
         [](ScopeCore& c) { c.persistenceModeClick(PersistenceKind::Infinite); }, Device::Silent,
         [](HeadlessScope& h) { EXPECT_TRUE(h.state().menu.NormalPersistence); }},
        {"PersistencewithIntensityGrading1Click",
         [](ScopeCore& c) {
             // The mode is chosen before Persist is pressed, since choosing one while the button
             // is down releases it, as a later row shows.
             c.persistenceModeClick(PersistenceKind::IntensityGrading);
             c.SpeedButton23Click(true);
         },
         Device::Silent,
         [](HeadlessScope& h) {
             EXPECT_TRUE(h.state().menu.PersistenceWithIntensityGrading);
             EXPECT_TRUE(h.imageChanged());  // the grading legend
         }},
        {"VariablePersistence1Click",
         [](ScopeCore& c) { c.persistenceModeClick(PersistenceKind::Variable); }, Device::Silent,
         [](HeadlessScope& h) { EXPECT_TRUE(h.state().menu.VariablePersistence); }},
        {"SpeedButton23ClickReleased",
         [](ScopeCore& c) {
             c.SpeedButton23Click(true);
             // The number is set between the press and the release, so a countdown of 7 can be
             // traced to the release, which copies it from PersistenceAcquisitions.
             c.state().screen.PersistenceAcquisitions = 7;
             c.SpeedButton23Click(false);
         },
         Device::Silent,
         [](HeadlessScope& h) {
             EXPECT_FALSE(h.controls().down("SpeedButton23"));
             EXPECT_EQ(h.state().display.PersistenceReset, 1);
             EXPECT_EQ(h.state().screen.PersistenceCountdown, 7u);
         }},
        {"ModeChosenWhilePersistIsDown",
         [](ScopeCore& c) {
             // Choosing another mode with Persist down must release the button, store mode 3, take
             // the mark off the former mode and ask for a reset, so that nothing gathered in the
             // old mode is carried into the new one.
             c.SpeedButton23Click(true);
             c.persistenceModeClick(PersistenceKind::Variable);
         },
         Device::Silent,
         [](HeadlessScope& h) {
             EXPECT_FALSE(h.controls().down("SpeedButton23"));
             EXPECT_EQ(h.state().display.PersistenceMode, 3);
             EXPECT_FALSE(h.state().menu.NormalPersistence);
             EXPECT_EQ(h.state().display.PersistenceReset, 1);
         }},
        // "Persistence Options" applied: "Persist" is released (the countdown starts again)
        // and pressed again (the graded image starts afresh).
        {"restartPersistence",
         [](ScopeCore& c) {
             c.persistenceModeClick(PersistenceKind::IntensityGrading);
             c.SpeedButton23Click(true);
             c.state().screen.PersistenceAcquisitions = 9;
             // The countdown is set to 0 so that finding 9 afterwards proves the release took
             // place. The button alone would not show it, as it is down both before and after the
             // call.
             c.state().screen.PersistenceCountdown = 0;
             c.restartPersistence();
         },
         Device::Silent,
         [](HeadlessScope& h) {
             EXPECT_TRUE(h.controls().down("SpeedButton23"));
             EXPECT_EQ(h.state().screen.PersistenceCountdown, 9u);
             EXPECT_EQ(h.state().display.PersistenceReset, 0);
         }},
        {"BrightGrid1Click", [](ScopeCore& c) { c.BrightGrid1Click(); }, Device::Silent,
         [](HeadlessScope& h) {
             // The grid setting flips on each click, so it is compared with the snapshot; the
             // redraw must follow in the same call.
             EXPECT_NE(h.state().menu.BrightGridDso, h.stateBefore.menu.BrightGridDso);
             EXPECT_TRUE(h.imageChanged());
         }},
        {"DotJoin1Click", [](ScopeCore& c) { c.DotJoin1Click(); }, Device::Silent,
         [](HeadlessScope& h) {
             EXPECT_NE(h.state().display.DotJoin, h.stateBefore.display.DotJoin);
             EXPECT_TRUE(h.imageChanged());
         }},
        {"Colors1Click",
         [](ScopeCore& c) {
             // The colour is written straight into the state, because the dialog has no part in
             // the core. Colors1Chosen then has to hand it on to the recorder's colours, tell the
             // window, and draw the screen anew.
             c.state().colors.ColorBackground = 0x204060;  // as the dialog leaves it
             c.Colors1Chosen();
         },
         Device::Silent,
         [](HeadlessScope& h) {
             EXPECT_EQ(h.state().recorder.RecColors.ColorBackground, 0x204060u);
             EXPECT_TRUE(h.window.called("recorderColours"));
             EXPECT_TRUE(h.imageChanged());
         }},
    };
}

// The button goes down before the handler runs, as in the spectrum table. It is a function of its
// own because the marker and instrument rows need the mode without a further button.
void enterSpectrum(ScopeCore& c) {
    c.controls().setDown(spectrum_control::kSpectrumAnalyzer);
    c.spectrum().fft1Click();
}

std::vector<Handler> markerHandlers() {
    std::vector<Handler> out{
        {"Markers1Click", [](ScopeCore& c) { c.Markers1Click(); }, Device::Silent,
         [](HeadlessScope& h) {
             EXPECT_EQ(h.state().display.DsoMarkersOn, 1);
             EXPECT_TRUE(h.imageChanged());  // the four marker lines
         }},
        {"Markers1ClickTwice",
         [](ScopeCore& c) {
             // The second click must restore the picture to the very pixel, which shows that
             // removing the markers leaves no trace of them in the grid or the waveforms beneath.
             c.Markers1Click();
             c.Markers1Click();
         },
         Device::Silent,
         [](HeadlessScope& h) {
             EXPECT_EQ(h.state().display.DsoMarkersOn, 0);
             EXPECT_EQ(h.screen.image(), h.before);  // the lines are taken off again
         }},
        {"RMSCalculation1Click", [](ScopeCore& c) { c.RMSCalculation1Click(); }, Device::Silent,
         [](HeadlessScope& h) {
             EXPECT_NE(h.state().display.ShowRms, h.stateBefore.display.ShowRms);
         }},
        {"dBmValue1Click", [](ScopeCore& c) { c.dBmValue1Click(); }, Device::Silent,
         [](HeadlessScope& h) {
             EXPECT_NE(h.state().display.ShowDbm, h.stateBefore.display.ShowDbm);
         }},
        {"SampleRate1Click",
         [](ScopeCore& c) {
             // The text is supplied by hand, as no acquisition has run to fill it; it gives the
             // item something to draw.
             c.state().frontPanel.SampleRateTextNew = "10MS/s";
             c.SampleRate1Click();
         },
         Device::Silent,
         [](HeadlessScope& h) {
             EXPECT_EQ(h.state().display.ShowSampleRate, 1);
             EXPECT_TRUE(h.imageChanged());  // the sample-rate text
         }},
        {"MarkersFFT1ClickTwice",
         [](ScopeCore& c) {
             // A second click on the ticked item takes the tick off: no item is chosen and the
             // marker flag goes back to 0.
             enterSpectrum(c);
             c.fftMarkersClick(FftMarkerItem::Level);
             c.fftMarkersClick(FftMarkerItem::Level);
         },
         Device::Silent,
         [](HeadlessScope& h) {
             EXPECT_EQ(h.state().display.FftMarkerChoice, FftMarkerItem::None);
             EXPECT_EQ(h.state().display.FftMarkersFv, 0);
         }},
    };
    // The three spectrum-marker items: one ticked at a time, the second level marker placed
    // only for the difference read-out.
    const std::pair<const char*, FftMarkerItem> fft[] = {
        {"MarkersFFT1Click", FftMarkerItem::Level},
        {"MarkersFFTdBf1Click", FftMarkerItem::Difference},
        {"MarkersFFTSpectralDensity1Click", FftMarkerItem::Density}};
    // Each row goes through two other clicks before the one it is about, so that the last click
    // starts from a used menu and not from a fresh one.
    for (const auto& [name, item] : fft)
        out.push_back({name,
                       [item](ScopeCore& c) {
                           enterSpectrum(c);
                           c.fftMarkersClick(FftMarkerItem::Level);
                           // For Level the clicks are Level, Density, Level, which goes through a
                           // change of item and back. For Difference and Density they are Level,
                           // Level, item: the second click clears the first, and the item is then
                           // chosen from none. Either way the item is not ticked when its final
                           // click comes, so that click selects it.
                           c.fftMarkersClick(item == FftMarkerItem::Level ? FftMarkerItem::Density
                                                                          : FftMarkerItem::Level);
                           c.fftMarkersClick(item);
                       },
                       Device::Sends,
                       [item](HeadlessScope& h) {
                           const DisplayState& d = h.state().display;
                           EXPECT_EQ(d.FftMarkerChoice, item);
                           EXPECT_EQ(d.FftMarkersFv, 1);
                           // With the difference read-out the second level marker lies 240 below
                           // the top of the screen area. With the other items it is at -300, a
                           // negative row outside the image, so it is not seen.
                           EXPECT_EQ(d.geometry.FftMarker2Y, item == FftMarkerItem::Difference
                                                                 ? d.geometry.ScreenY0 + 240
                                                                 : -300);
                           EXPECT_TRUE(h.imageChanged());
                       }});
    return out;
}

// What the circuit analyser, autoset, calibration and the parameters window press.
std::vector<Handler> instrumentHandlers() {
    // Both the press and the check copy this row, so the code sent and the button expected to be
    // down come from the same range.
    const VoltsDivRange& range = dqu7700Profile().voltsDivRanges[2];
    return {
        {"triggerOff", [](ScopeCore& c) { c.triggerOff(); }, Device::Sends,
         [](HeadlessScope& h) { EXPECT_EQ(h.controls().caption("Label3"), "Trigger off"); }},
        {"showCh1",
         [](ScopeCore& c) {
             // The channel is hidden through its button first. showCh1 then has two things to
             // undo, the hidden trace and the button that is down.
             c.controls().setDown(control::kCh1Off, true);
             c.frontPanel().channelOffButtonClick(1);
             c.showCh1();
         },
         Device::Silent,
         [](HeadlessScope& h) {
             EXPECT_EQ(h.state().display.Ch1On, 1);
             EXPECT_FALSE(h.controls().down(control::kCh1Off));
         }},
        {"pressTimeDiv", [](ScopeCore& c) { EXPECT_TRUE(c.pressTimeDiv("10us")); }, Device::Sends,
         [](HeadlessScope& h) {
             EXPECT_EQ(h.state().display.TimeDivText, "10us");
             // A label without a row is refused with false, so callers have to look at the result
             // before they rely on the time base.
             EXPECT_FALSE(h.core.pressTimeDiv("3ms"));  // no such row
         }},
        {"pressRangeCode", [range](ScopeCore& c) { EXPECT_TRUE(c.pressRangeCode(2, range.code)); },
         Device::Sends,
         [range](HeadlessScope& h) {
             EXPECT_EQ(h.state().panel.Ch2VoltsDivCode, range.code);
             EXPECT_TRUE(h.controls().down(range.ch2Control));
             // An unknown code is refused in the same way. The call names CH1, while the accepted
             // press before it was for CH2.
             EXPECT_FALSE(h.core.pressRangeCode(1, 0xEE));  // no such range
         }},
        {"oscilloscopeMode",
         [](ScopeCore& c) {
             // Entered from spectrum mode, because the call has nothing to leave otherwise.
             enterSpectrum(c);
             c.oscilloscopeMode();
         },
         Device::Sends, [](HeadlessScope& h) { EXPECT_EQ(h.state().display.SpectrumMode, 0); }},
        {"clearFrozenShifts",
         [](ScopeCore& c) {
             c.state().panel.Ch1FrozenShift = 12;
             c.clearFrozenShifts();
         },
         Device::Silent,
         [](HeadlessScope& h) {
             EXPECT_EQ(h.state().panel.Ch1FrozenShift, 0);
             EXPECT_TRUE(h.imageChanged());  // erased and drawn again unshifted
         }},
        {"singleCapture", [](ScopeCore& c) { EXPECT_TRUE(c.singleCapture()); }, Device::Sends,
         [](HeadlessScope& h) { EXPECT_EQ(h.state().panel.AcquisitionIdle, 1); }},
        // The read-out is forced on for the call and left as the menu has it.
        {"measureRms", [](ScopeCore&) {}, Device::Silent,
         [](HeadlessScope& h) {
             // The press of this row is empty, as the result of the call is what counts. CH1
             // carries the square wave and has an RMS above zero; CH2 is flat at another height,
             // so the two trace levels must differ. The last two lines make sure the measurement
             // leaves the menu setting and the channel as they were.
             const RmsReading ch1 = h.core.measureRms(true);
             const RmsReading ch2 = h.core.measureRms(false);
             EXPECT_GT(ch1.rms, 0);
             EXPECT_NE(ch1.traceLevel, ch2.traceLevel);
             EXPECT_EQ(h.state().display.ShowRms, h.stateBefore.display.ShowRms);
             EXPECT_EQ(h.state().display.Ch1On, 1);
         }},
        {"measureWaveform", [](ScopeCore&) {}, Device::Silent,
         [](HeadlessScope& h) {
             // All rows are asked for, but only CH1 is selected by the two flags. The same cell is
             // filled for CH1 and empty for CH2, so an unselected channel still has its column,
             // with empty text.
             std::array<bool, wave_row::kRows> rows{};
             rows.fill(true);
             const auto columns = h.core.measureWaveform(rows, true, false);
             EXPECT_FALSE(columns[0][1].empty());
             EXPECT_TRUE(columns[1][1].empty());  // CH2 not selected
         }},
        {"startAutoset",
         [](ScopeCore& c) {
             // The first start has to succeed or the rest means nothing, hence ASSERT, which is
             // allowed here because the lambda returns void.
             ASSERT_TRUE(c.startAutoset(1));
             EXPECT_FALSE(c.startAutoset(2));  // one at a time
             // No timer runs, so the procedure is moved on by hand. The limit of 1000 ticks turns
             // a procedure that never ends into a failed check instead of a test that hangs.
             for (int i = 0; i < 1000 && c.autoset().running(); ++i) c.autoset().tick();
         },
         Device::Sends,
         [](HeadlessScope& h) {
             // The window must have been told both of the start and of the end; a missing end
             // would leave it marked as busy.
             EXPECT_FALSE(h.core.procedureRunning());
             EXPECT_TRUE(h.procedures.called("busy"));
             EXPECT_TRUE(h.procedures.called("notBusy"));
         }},
    };
}

// Called when the suite is registered, before any test runs. The builders may therefore read the
// profile and make lambdas, but must not build a core or a screen; that has to wait for the press
// and the check.
std::vector<Handler> allHandlers() {
    std::vector<Handler> all;
    for (auto part :
         {rangeHandlers(), timeBaseHandlers(), otherPanelHandlers(), acquisitionHandlers(),
          spectrumHandlers(), screenHandlers(), markerHandlers(), instrumentHandlers()})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The fixture is empty because the rig is a local of the test: every row gets a new instrument,
// core and folder, and no press can influence another row.
class ScopeCoreHandler : public ::testing::TestWithParam<Handler> {};

// The message is looked for between the press and the check. Asked later, traffic that the check
// itself causes would pass for the work of the press.
TEST_P(ScopeCoreHandler, PressedWithoutAWindowActsAsTheClick) {
    HeadlessScope h;
    const Handler& handler = GetParam();
    handler.press(h.core);
    if (handler.device == Device::Sends) {
        EXPECT_TRUE(h.sent()) << "nothing reached the device";
    }
    handler.check(h);
}

INSTANTIATE_TEST_SUITE_P(EveryHandler, ScopeCoreHandler, ::testing::ValuesIn(allHandlers()),
                         testName);

// A core operation that needs a port nobody connected stops with a message naming the port.
TEST(ScopeCorePortsDeathTest, AnUnconnectedPortStopsTheProgram) {
    // In this style the child process starts the test program afresh and runs this test up to the
    // statement in question, instead of going on from a bare fork, which is unreliable once other
    // threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SimulatedScope scope;
    FakeEventPump pump;
    // Built without HeadlessScope on purpose, as that would connect the screen and the windows.
    // The instrument and the pump are the only things this core has.
    ScopeCore core(usbScopeBackEnd(scope, dqu7700Profile()), pump, dqu7700Profile());
    // The text is matched against the child's error output. It has to name the port, and here also
    // the operation, so a crash for another reason does not pass.
    EXPECT_DEATH(core.BrightGrid1Click(), "putsataanko needs the screen port");
    EXPECT_DEATH(core.frontPanel().probeClick(1, true), "needs the window port");
    // Detection has not run on this core. Demo mode is set so that the start of autoset gets as
    // far as the window it wants to show. It is set outside the death statement because changes
    // made inside one stay in the child process.
    core.state().flags.DemoMode = 1;
    EXPECT_DEATH(core.startAutoset(1), "showBusy needs the autoset window port");
}

}  // namespace
}  // namespace vaskoria::testing

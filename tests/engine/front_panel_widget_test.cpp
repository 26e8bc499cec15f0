// The front panel's widgets headless: pressing a handler shows on the controls, clicking a
// control presses its handler, and the two small windows set their flags.

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <chrono>

#include <gtest/gtest.h>

#include "engine/core/command_stream.h"
#include "engine/core/front_panel.h"
#include "engine/core/scope_state.h"
#include "engine/core/usb_link.h"
#include "engine/core/usb_scope_device.h"
#include "platform/ui/qt_event_pump.h"
#include "scope/ui/front_panel_widget.h"
#include "scope/ui/probe_warning_dialog.h"
#include "scope/ui/sampling_notice_dialog.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/fake_usb_host.h"
#include "tests/support/simulated_scope.h"

namespace vaskoria::testing {
namespace {

// One application for the whole run, never destroyed: Qt's input devices must outlive it at
// exit.
QApplication& application() {
    // QApplication keeps a reference to argc and uses argv for its whole life, so these are static
    // like the application itself.
    static int argc = 1;
    static char name[] = "front_panel_widget_test";
    static char* argv[] = {name, nullptr};
    static auto* app = new QApplication(argc, argv);
    return *app;
}

// Made before any widget of a fixture.
// The window's Timer6 and notices serve the panel, as the main window hands them on.
struct HostServices : HeadlessPanelServices {
    // From here on the panel reaches the timer and the two windows through this object, so it has
    // to be made after both host and panel.
    HostServices(FrontPanelHost& host, FrontPanel& panel) : host(host), panel(panel) {
        panel.setServices(*this);
    }
    // Still finds a live panel, because services is declared after panel wherever it is used and
    // is therefore destroyed first.
    ~HostServices() override { panel.clearServices(this); }
    void setTimer6(bool enabled, std::chrono::milliseconds interval) override {
        host.setTimer6(enabled, interval);
    }
    void showProbeWarning() override { host.showProbeWarning(); }
    void showEquivalentTimeNotice() override { host.showEquivalentTimeNotice(); }
    FrontPanelHost& host;
    FrontPanel& panel;
};

// A base class rather than a member: C++ builds bases before members, so the application exists by
// the time the fixture's QWidget members are constructed. Qt aborts when a widget is made without
// one.
struct WithApplication {
    WithApplication() { application(); }
};

class FrontPanelWidgetTest : public ::testing::Test, private WithApplication {
  protected:
    // Runs after all members are built, so device, panel and widgets were constructed with the
    // flags' initial values and see these only in later calls.
    FrontPanelWidgetTest() {
        state.flags.DemoMode = 1;
        state.flags.NoNote = 1;
    }

    template <typename T>
    T* widget(const char* name) {
        // qobject_cast gives null for a control of another class as well as for a null one, so one
        // expectation catches both and prints the name.
        auto* w = qobject_cast<T*>(panelWidget.control(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // The order of the members matters: each takes references to ones above it, and destruction
    // runs backwards. panelWidget goes before window, since a Qt parent deletes any children it
    // still has, and these are members, not heap objects.
    ScopeState state;
    SimulatedScope scope;
    FakeUsbLinkPort linkHost;
    UsbLink link{scope, linkHost};
    FakeEventPump pump;
    UsbScopeDevice device{state, link, pump, dqu7700Profile()};
    FrontPanel panel{dqu7700Profile(), state, device, pump};
    QWidget window;
    FrontPanelHost host{panel, state, &window};
    HostServices services{host, panel};
    FrontPanelWidget panelWidget{panel, &window};
};

TEST_F(FrontPanelWidgetTest, PressingAHandlerShowsOnTheControls) {
    panel.press("SpeedButton50mv1");
    EXPECT_TRUE(widget<QToolButton>("SpeedButton50mv1")->isChecked());
    EXPECT_FALSE(widget<QToolButton>("SpeedButton15v1")->isChecked());
    panel.SpeedButton7Click();
    EXPECT_EQ(widget<QLabel>("Label3")->text(), "Trigger on");
    EXPECT_TRUE(widget<QToolButton>("SpeedButton7")->isChecked());
    EXPECT_FALSE(widget<QToolButton>("SpeedButton8")->isChecked());
    panel.timeBaseClick(TimeBaseId::Et002us);
    EXPECT_TRUE(widget<QToolButton>("SpeedButton31")->isChecked());
    EXPECT_FALSE(widget<QToolButton>("SpeedButton2ms")->isChecked());
    // DigiClick is called directly, without a mouse click that would toggle the box, so the down
    // state it works from is set first.
    panel.controls().setDown("Digi");
    panel.DigiClick();
    EXPECT_FALSE(widget<QToolButton>("SpeedButton32")->isEnabled());
    EXPECT_TRUE(widget<QCheckBox>("Digi")->isChecked());
}

TEST_F(FrontPanelWidgetTest, ClickingAControlPressesItsHandler) {
    widget<QToolButton>("SpeedButton5mv2")->click();
    EXPECT_EQ(state.panel.Ch2VoltsDivCode, 6);
    EXPECT_EQ(state.display.Ch2VoltsDivText, "5mV");
    widget<QToolButton>("SpeedButton5mv2")->click();  // a group button stays down
    EXPECT_TRUE(widget<QToolButton>("SpeedButton5mv2")->isChecked());

    // The caption decides, not the control's name: 20 ms / 10 ns = 2000000 units.
    widget<QToolButton>("SpeedButton50ms")->click();  // caption "20ms"
    EXPECT_EQ(state.panel.TimeDiv10ns, 2000000);
    EXPECT_EQ(widget<QToolButton>("SpeedButton50ms")->text(), "20ms");

    // The button is expected to start down; one click releases it and must clear both the display
    // state and the check mark.
    widget<QToolButton>("CH2on")->click();
    EXPECT_EQ(state.display.Ch2On, 0);
    EXPECT_FALSE(widget<QToolButton>("CH2on")->isChecked());
}

TEST_F(FrontPanelWidgetTest, X10ProbeRelabelsTheRangeButtons) {
    // Only channel 1 is switched to the x10 probe: its 5 mV button now reads 50 mV, while channel
    // 2's keeps 5 mV.
    widget<QToolButton>("x101")->click();
    EXPECT_EQ(widget<QToolButton>("SpeedButton28")->text(), "20V");
    EXPECT_EQ(widget<QToolButton>("SpeedButton5mv1")->text(), "50mV");
    EXPECT_EQ(widget<QToolButton>("SpeedButton5mv2")->text(), "5mV");
    EXPECT_TRUE(host.warningsWindow()->isVisible());
}

TEST_F(FrontPanelWidgetTest, TriggerLevelSliderReachesTheTriggerDac) {
    // The level is stored as the slider gives it, and only the DAC value is scaled: 42 x 4/3 = 56,
    // then 56 x 32/128 = 14, giving 107.
    widget<QSlider>("TrackBar3")->setValue(160);
    EXPECT_EQ(state.panel.TriggerLevel, 160);
    EXPECT_EQ(state.panel.TriggerDacValue, 93 + 14);  // (135 - 93) x 4/3 x 32/128
    widget<QSlider>("TrackBar1")->setValue(-40);
    EXPECT_EQ(state.channels.Ch1PositionSlider, -40);
}

TEST_F(FrontPanelWidgetTest, DelayEditAppliesOnEnter) {
    // QTabBar signals only a real change of index, so the tab is put at 0 before moving to 1.
    panel.controls().setPosition("TabControl1", 0);
    widget<QTabBar>("TabControl1")->setCurrentIndex(1);
    // The window is not shown in this test, so isVisible() would be false for everything in it;
    // isVisibleTo() tells whether the control would appear along with the window.
    EXPECT_TRUE(widget<QLineEdit>("Edit1")->isVisibleTo(&window));
    EXPECT_FALSE(widget<QToolButton>("SpeedButton7")->isVisibleTo(&window));

    widget<QCheckBox>("CheckBox1")->click();
    auto* edit = widget<QLineEdit>("Edit1");
    edit->setFocus();
    // With the old text selected, the first typed character replaces it instead of adding to it.
    edit->selectAll();
    for (QChar c : QStringLiteral("1,5")) {
        // QLineEdit inserts the event's text, so the key code can stay 0.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
    EXPECT_EQ(state.panel.Holdoff10ns, 0u);  // nothing until Enter
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    // 150 units of 10 ns are 1.5 µs. The comma is accepted as a decimal mark and rewritten as a
    // point.
    EXPECT_EQ(state.panel.Holdoff10ns, 150u);
    EXPECT_EQ(edit->text(), "1.5");
}

TEST_F(FrontPanelWidgetTest, SpectrumModeShowsTheSpanBox) {
    EXPECT_TRUE(panelWidget.control("Time_div")->isVisibleTo(&window));
    EXPECT_FALSE(panelWidget.control("Freq_Range")->isVisibleTo(&window));
    // Visibility is changed on the panel's control model, without any spectrum handler; the
    // widgets have to follow the model by themselves.
    panel.controls().setVisible("Time_div", false);
    panel.controls().setVisible("Freq_Range", true);
    EXPECT_FALSE(panelWidget.control("Time_div")->isVisibleTo(&window));
    EXPECT_TRUE(panelWidget.control("Freq_Range")->isVisibleTo(&window));
}

TEST_F(FrontPanelWidgetTest, NoiseRejectItemTogglesThroughItsHandler) {
    panelWidget.HFReject1()->trigger();
    EXPECT_EQ(state.panel.NoiseReject, 1);
    EXPECT_TRUE(panelWidget.HFReject1()->isChecked());
    // The second trigger shows that the handler toggles: one that merely set the flag would pass
    // the first half.
    panelWidget.HFReject1()->trigger();
    EXPECT_EQ(state.panel.NoiseReject, 0);
    EXPECT_FALSE(panelWidget.HFReject1()->isChecked());
}

TEST_F(FrontPanelWidgetTest, WarningAndNoticeWindowsSetTheirFlags) {
    TForm12* warnings = host.warningsWindow();
    EXPECT_EQ(warnings->windowTitle(), "Warnings");
    warnings->CheckBox1->click();
    EXPECT_EQ(state.channels.ProbeWarningOff, 1);

    TBtnBottomDlg3* notice = host.noticeWindow();
    EXPECT_EQ(notice->windowTitle(), "Oscilloscope");
    // The fixture has already set NoNote to 1, so the second click, back to 0, is the one that
    // proves the box drives the flag.
    notice->CheckBox1->click();  // "During this session"
    EXPECT_EQ(state.flags.NoNote, 1);
    notice->CheckBox1->click();
    EXPECT_EQ(state.flags.NoNote, 0);
    // NoNote was 0 just before, so this box has to raise both flags.
    notice->CheckBox2->click();  // "Never"
    EXPECT_EQ(state.flags.NoNoteSession, 1);
    EXPECT_EQ(state.flags.NoNote, 1);
}

TEST(FrontPanelTimer6, RelaysSettleOnTheWindowsTimer) {
    application();
    ScopeState state;
    state.flags.DemoMode = 1;
    SimulatedScope scope;
    FakeUsbLinkPort linkHost;
    UsbLink link{scope, linkHost};
    // A real event pump instead of the fixture's fake one, so that Timer6 can fire while press()
    // waits.
    QtEventPump pump;
    UsbScopeDevice device{state, link, pump, dqu7700Profile()};
    FrontPanel panel{dqu7700Profile(), state, device, pump};
    QWidget window;
    FrontPanelHost host{panel, state, &window};
    HostServices services{host, panel};

    panel.press("SpeedButton5mv1");
    const auto start = std::chrono::steady_clock::now();
    panel.press("SpeedButton50mv1");  // steps through 10 mV and waits for Timer6
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds{45});  // the timer's own tolerance
    // Staying below the limit of 50 ms intervals shows that the wait ended because the relays
    // settled, not because it ran out.
    EXPECT_LT(waited, std::chrono::milliseconds{50 * FrontPanel::kSettleLimitIntervals});
    EXPECT_EQ(state.panel.Ch1VoltsDivCode, 14);
    EXPECT_EQ(state.frontPanel.RelaySettled, 1);
    EXPECT_FALSE(host.Timer6()->isActive());
}

}  // namespace
}  // namespace vaskoria::testing

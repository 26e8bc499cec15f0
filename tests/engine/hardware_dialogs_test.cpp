/*
 * Drives the hardware choice dialog, the no-response window and the about box in code and checks
 * what they show and what they change. Each test makes the GUI application exist before it builds
 * a widget, as Qt requires. The hardware dialog works on the ScopeState given to attach: a click
 * or an edit changes that state immediately, while preset carries values the other way, from the
 * state to the widgets. The state is declared first and so outlives the dialog.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "engine/core/scope_state.h"
#include "scope/ui/about_box.h"
#include "scope/ui/hardware_setup_dialog.h"
#include "scope/ui/no_hardware_dialog.h"
#include "tests/support/gui_app.h"

namespace vaskoria {
namespace {

QStringList labelTexts(const QWidget& w) {
    QStringList texts;
    // findChildren searches the whole widget tree, so labels inside panels count, including hidden
    // ones.
    for (const QLabel* label : w.findChildren<QLabel*>()) texts << label->text();
    return texts;
}

TEST(HardwareSetupDialog, ChoosingTheHardwareActsAtOnce) {
    testing::ensureGuiApp();
    ScopeState state;
    int released = 0;
    TBtnBottomDlg dialog{dqu7700Profile().captions};
    dialog.attach(&state, [&] { ++released; });
    EXPECT_EQ(dialog.windowTitle(), "Oscilloscope");
    // The dialog is never shown here, so isVisible would be false for all three panels;
    // isVisibleTo tells which would appear with it.
    EXPECT_FALSE(dialog.Panel1->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.Panel2->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.Panel3->isVisibleTo(&dialog));
    EXPECT_TRUE(labelTexts(dialog).contains("Please select the oscilloscope hardware"));
    EXPECT_EQ(dialog.RadioButton1->text(), "DQU7700");
    EXPECT_EQ(dialog.RadioButton2->text(), "None = Demo mode");
    EXPECT_TRUE(dialog.RadioButton1->isChecked());

    dialog.RadioButton2->click();
    EXPECT_EQ(state.flags.DemoMode, 1);
    EXPECT_EQ(state.panel.StopRun, 1);
    EXPECT_EQ(state.panel.StopSingle, 1);
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(dialog.RadioButton3->isEnabled());

    // Cleared so that the 1 checked below must come from the second click and not from the first.
    state.panel.StopRun = 0;
    dialog.RadioButton1->click();
    EXPECT_EQ(state.flags.DemoMode, 0);
    EXPECT_EQ(state.panel.StopRun, 1);
    EXPECT_EQ(released, 2);
    EXPECT_TRUE(dialog.RadioButton4->isEnabled());

    dialog.RadioButton4->click();
    EXPECT_EQ(state.flags.LptSpeedSlow, 1);
    dialog.RadioButton3->click();
    EXPECT_EQ(state.flags.LptSpeedSlow, 0);
}

TEST(HardwareSetupDialog, AddressBoxAndPreset) {
    testing::ensureGuiApp();
    ScopeState state;
    TBtnBottomDlg dialog{dqu7700Profile().captions};
    dialog.attach(&state, nullptr);

    dialog.ComboBox1->setEditText("2F8");
    EXPECT_EQ(state.flags.LptCustomAddress, 0x2F8);
    EXPECT_EQ(state.flags.LptPortIndex, 4);
    EXPECT_TRUE(dialog.Label4->text().isEmpty());
    // G is no hexadecimal digit: the error appears and the address goes to 888, which is 0x378,
    // instead of keeping 0x2F8.
    dialog.ComboBox1->setEditText("2G8");
    EXPECT_EQ(dialog.Label4->text(), "Error!");
    EXPECT_EQ(state.flags.LptCustomAddress, 888);

    int released = 0;
    dialog.attach(&state, [&] { ++released; });
    state.flags.DemoMode = 1;
    state.flags.LptSpeedSlow = 1;
    state.flags.LptCustomAddress = 0x1378;
    state.flags.LptPortIndex = 1;
    // Typing an address set the index to 4 above, so the 1 that survives here shows that filling
    // the box is not taken as typing.
    dialog.preset(state);
    EXPECT_TRUE(dialog.RadioButton2->isChecked());
    EXPECT_TRUE(dialog.RadioButton4->isChecked());
    EXPECT_FALSE(dialog.RadioButton3->isEnabled());
    EXPECT_EQ(dialog.ComboBox1->currentText(), "1378");
    EXPECT_EQ(released, 0);                  // presetting presses nothing
    EXPECT_EQ(state.flags.LptPortIndex, 1);  // nor takes the address
}

TEST(NoHardwareWindow, TextsAndOk) {
    testing::ensureGuiApp();
    TBtnBottomDlg1 dialog;
    EXPECT_EQ(dialog.windowTitle(), "Oscilloscope");
    const QStringList texts = labelTexts(dialog);
    EXPECT_TRUE(texts.contains("No hardware response!"));
    EXPECT_TRUE(texts.contains("  Please make sure that the USB cable is connected."));
    EXPECT_TRUE(texts.contains("  If connected: Disconnect and reconnect USB cable."));
    EXPECT_TRUE(texts.contains("Choose Options | Hardware Setup to select the operation mode."));
    // Without show the window would count as invisible from the start, and the check after OK
    // would prove nothing.
    dialog.show();
    dialog.OKBtn->click();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(AboutBox, Texts) {
    testing::ensureGuiApp();
    TAboutBox box{dqu7700Profile().captions};
    EXPECT_EQ(box.windowTitle(), "Oscilloscope");
    const QStringList texts = labelTexts(box);
    EXPECT_TRUE(texts.contains("Software for Orvanta PC Oscilloscope DQU7700"));
    EXPECT_TRUE(texts.contains("Version  4.07"));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("For Windows\u00AE XP/Vista/7/8/10")));
}

}  // namespace
}  // namespace vaskoria

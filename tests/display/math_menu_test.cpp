/*
 * Exercises the math modes of the two channel traces, and the persistence dialog, against a real
 * screen but without the main window. A test calls the handlers directly, the way a click would,
 * then checks the shared ScopeState and the screen's panel controls that those handlers change.
 * The menu redraws through a callback into the same screen, so state, controls and picture can be
 * compared right after a call.
 */
#include "display/core/math_menu.h"
#include "engine/core/control_ids.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

#include "display/render/scope_screen.h"
#include "display/ui/persistence_options_dialog.h"
#include "engine/core/capture_buffers.h"
#include "tests/support/gui_app.h"

namespace vaskoria {
namespace {

class MathFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureGuiApp();
        derivePens(state.colors, false);
        screen = std::make_unique<ScopeScreen>(state, buffers, dqu7700Profile());
        menu = std::make_unique<MathMenu>(state, screen->controls(), *screen);
        // The callback captures the fixture, so it may run only while the fixture's screen exists.
        menu->setRedrawAtPosition([this] {
            screen->poisto();
            screen->piirrot();
        });
        // CH1 swings between 38 and 218 with a period of about 126 samples, inside the 0 to 255
        // range, while CH2 stays flat at 60. The two traces therefore cannot be mistaken for each
        // other.
        for (int i = 0; i < kChannelSamples; ++i) {
            buffers.frame()[static_cast<size_t>(kCh1Offset + i)] =
                128 + static_cast<int>(std::lround(90 * std::sin(i * 0.05)));
            buffers.frame()[static_cast<size_t>(kCh2Offset + i)] = 60;
        }
        c().setVisible("SpeedButtonCh1", true);
        c().setVisible("SpeedButtonCh2", true);
        state.display.ScreenDirty = 1;
        screen->putsataanko();
        screen->piirrot();
    }
    PanelControls& c() { return screen->controls(); }

    // Declaration order matters: members are destroyed in reverse, so the menu goes before the
    // screen it refers to, and the screen before the buffers and state.
    ScopeState state;
    CaptureBuffers buffers;
    std::unique_ptr<ScopeScreen> screen;
    std::unique_ptr<MathMenu> menu;
};

TEST_F(MathFixture, OneModeAtATime) {
    menu->CH1CH21Click();
    EXPECT_TRUE(state.display.MathSum);
    EXPECT_FALSE(state.display.NoMath);
    EXPECT_TRUE(c().visible("SpeedButton21"));
    EXPECT_EQ(c().caption("SpeedButton21"), "CH1+CH2");
    // The sum takes over CH1's trace and is told apart by its pen, which is why CH2's trace is the
    // one left undrawn.
    EXPECT_EQ(state.colors.Ch1TracePen, state.colors.Math1XorPen);
    EXPECT_FALSE(c().enabled("SpeedButtonCh1"));
    EXPECT_EQ(state.display.Ch2TraceDrawn, 0);  // only the sum is drawn

    menu->CH1CH22Click();  // the difference replaces the sum
    EXPECT_FALSE(state.display.MathSum);
    EXPECT_FALSE(c().down(control::kSumItem));
    EXPECT_TRUE(c().down(control::kDiffItem));
    EXPECT_EQ(c().caption("SpeedButton21"), "CH1-CH2");

    menu->CH1CH22Click();  // chosen again: off, both plain traces back
    EXPECT_TRUE(state.display.NoMath);
    EXPECT_FALSE(c().visible("SpeedButton21"));
    EXPECT_EQ(state.colors.Ch1TracePen, state.colors.Ch1XorPen);
    EXPECT_EQ(state.display.Ch2TraceDrawn, 1);
}

TEST_F(MathFixture, SuspendAndResume) {
    menu->CH1CH21Click();
    // A deep copy, so later drawing on the screen cannot alter the reference picture.
    const QImage sum = screen->image().copy();
    // No real button is clicked here, so the test sets the down state before calling the handler:
    // up suspends the mode, down resumes it.
    c().setDown("SpeedButton21", false);
    menu->SpeedButton21Click();
    EXPECT_TRUE(state.display.NoMath);
    EXPECT_TRUE(state.display.MathSum);  // suspended, not forgotten
    EXPECT_EQ(state.display.Ch2TraceDrawn, 1);
    c().setDown("SpeedButton21", true);
    menu->SpeedButton21Click();
    EXPECT_FALSE(state.display.NoMath);
    EXPECT_EQ(state.display.Ch1On, 1);
    // The capture frame has not changed in between, so resuming must give the same picture pixel
    // for pixel.
    EXPECT_EQ(screen->image(), sum);
}

TEST_F(MathFixture, XySwitchesTheMarkersOffInversionKeepsThem) {
    // Markers start switched on, otherwise the zero expected after choosing XY would prove
    // nothing.
    state.display.DsoMarkersOn = 1;
    c().setDown(control::kMarkersItem, true);
    menu->xyplot1Click();
    EXPECT_EQ(state.display.DsoMarkersOn, 0);
    EXPECT_FALSE(c().enabled(control::kMarkersItem));
    EXPECT_TRUE(c().visible("CheckBox4"));
    EXPECT_FALSE(c().enabled("SpeedButtonCh1"));  // "OFF" cannot switch a channel off
    menu->InvertCH11Click();
    EXPECT_TRUE(c().enabled(control::kMarkersItem));
    EXPECT_FALSE(c().visible("CheckBox4"));
    EXPECT_TRUE(c().enabled("SpeedButtonCh1"));
    // Inversion recolours CH1's trace and its label, but unlike the sum it leaves CH2 drawn beside
    // it.
    EXPECT_EQ(state.colors.Ch1TracePen, state.colors.Math2XorPen);
    EXPECT_EQ(c().get("LabelCh1").color, state.colors.ColorMath2);
    EXPECT_EQ(state.display.Ch1TraceDrawn, 1);
    EXPECT_EQ(state.display.Ch2TraceDrawn, 1);
}

// "Persistence Options": the edits are read with their limits and written back rounded; stored
// depths and durations the dialog does not offer are not taken.
TEST_F(MathFixture, PersistenceOptionsDialog) {
    TOKRightDlg dialog;
    dialog.attach(*screen);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Persistence Options"));
    EXPECT_FALSE(dialog.Edit2->isEnabled());  // infinite persistence: nothing to set
    EXPECT_TRUE(dialog.RadioButton8->isEnabled());
    // Changing the screen's mode does not by itself update the dialog in this test;
    // enableForMode() is called to swap which controls are usable.
    screen->PersistencewithIntensityGrading1Click();
    dialog.enableForMode();
    EXPECT_TRUE(dialog.Edit2->isEnabled());
    EXPECT_FALSE(dialog.RadioButton1->isEnabled());

    dialog.Edit1->setText(QStringLiteral("5"));
    // The half is not rounded up: 2,5 ends as 2 in both the state and the edit. High, entered as
    // 2, then equals Low and is moved to 3.
    dialog.Edit2->setText(QStringLiteral("2,5"));
    dialog.Edit4->setText(QStringLiteral("2"));
    dialog.OKBtnClick();
    EXPECT_EQ(state.screen.PersistenceAcquisitions, 5u);
    EXPECT_EQ(state.display.PersistenceLowColor, 2);
    EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("2"));
    EXPECT_EQ(state.display.PersistenceHighColor, 3);  // High at or below Low: Low + 1
    EXPECT_EQ(state.menu.HighColor, "3");

    // Neither value is on offer, so selectStoredRadios() rewrites the state itself, 8 to 15 and
    // 1000 to 31, and checks the matching buttons.
    state.display.PersistenceDepthMask = 8;
    state.display.PersistenceDuration = 1000;
    dialog.selectStoredRadios();
    EXPECT_EQ(state.display.PersistenceDepthMask, 15);
    EXPECT_EQ(state.display.PersistenceDuration, 31);
    EXPECT_TRUE(dialog.RadioButton2->isChecked());
    EXPECT_TRUE(dialog.RadioButton4->isChecked());

    // A radio button restarts a running persistence with the new value.
    c().setDown(ScopeScreen::kPersistButton, true);
    screen->SpeedButton23Click();
    // The duration goes from 31 to 0 while persistence stays on, so the choice takes effect
    // without pressing the persistence button again.
    dialog.RadioButton8Click();
    EXPECT_EQ(state.display.PersistenceDuration, 0);
    EXPECT_TRUE(screen->persistOn());
    EXPECT_EQ(state.display.PersistenceReset, 0);
}

}  // namespace
}  // namespace vaskoria

// The shared-block servers on the real main window and "DQ-I/O" window, headless: serving
// begins only once the start-up has settled that this copy is the one that runs, and a remote
// press never opens a window that waits for the user.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "platform/core/instance_lock.h"
#include "platform/core/link_blocks.h"
#include "platform/core/no_device_link.h"
#include "scope/core/scope_core.h"
#include "scope/core/scope_lifecycle.h"
#include "scope/ui/main_window.h"
#include "scope/ui/probe_warning_dialog.h"
#include "scope/ui/remote_control_window.h"
#include "scope/ui/sampling_notice_dialog.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using Link = TScopeLinkBlock;
using Gen = TGenLinkBlock;

class RemoteServingTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    RemoteServingTest() {
        engine.openSharedBlocks();
        windows.Form12 = &warnings;
        windows.Formx1 = &formx1;
        auto env = testing::headlessEnvironment(dir.path());
        testing::writeDemoSettings(env);
        environment = env;
    }

    testing::QuietMainWindow& create() {
        form = std::make_unique<testing::QuietMainWindow>(engine, windows, environment);
        return *form;
    }
    void startUp() {
        form->Timer3Timer();
        form->Timer3Timer();
    }

    SharedBlock& link() { return *engine.sharedBlocks()->ScopeLinkView; }
    SharedBlock& gen() { return *engine.sharedBlocks()->GenLinkView; }
    void send(int32_t code, int32_t argument) {
        link().setWord(Link::kArgument, argument);
        link().setWord(Link::kCommand, code);
    }
    bool serving() { return form->Timer5->isActive(); }

    testing::RuntimeDir runtime;
    testing::TempDir dir;
    NoDeviceLink link_;
    testing::FakeEventPump pump;
    ScopeCore engine{usbScopeBackEnd(link_, dqu7700Profile()), pump, dqu7700Profile()};
    TForm12 warnings;
    TFormx1 formx1;
    ScopeWindows windows;
    StartupEnvironment environment;
    std::unique_ptr<testing::QuietMainWindow> form;
};

TEST_F(RemoteServingTest, ACopyServesOnlyOnceItsStartUpHasSettledThatItRuns) {
    // A request left in the blocks is neither carried out nor cleared before that.
    send(Link::Cmd::kTriggerLevel, 40);
    gen().setWord(Gen::kControl, Gen::kControlStart);
    create();
    formx1.FastTimer1Timer();
    EXPECT_EQ(link().word(Link::kCommand), Link::Cmd::kTriggerLevel);
    EXPECT_FALSE(serving());

    startUp();
    EXPECT_TRUE(form->questions.empty());
    EXPECT_TRUE(serving());
    EXPECT_EQ(link().word(Link::kCommand), 0);  // the stale request is dropped, not replayed
    EXPECT_EQ(gen().word(Gen::kControl), 0);
    send(Link::Cmd::kTriggerLevel, 40);
    formx1.FastTimer1Timer();
    EXPECT_EQ(link().word(Link::kCommand), 0);
    EXPECT_EQ(engine.frontPanel().controls().position("TrackBar3"), 40);
}

// Two copies started together in demo mode: the second finds the first holding the instance
// lock and asks before it serves; declined, it never touches the blocks.
TEST_F(RemoteServingTest, ASecondCopyAsksFirstInDemoModeToo) {
    InstanceLock first(dir / "config" / dqu7700Profile().instanceLockFile);
    ASSERT_EQ(first.tryAcquire(), InstanceLock::Result::Acquired);
    create().answer = false;
    startUp();
    ASSERT_EQ(form->questions.size(), 1u);
    EXPECT_EQ(form->questions.front(), dqu7700Profile().captions.otherCopyQuestion);

    send(Link::Cmd::kTriggerLevel, 40);
    formx1.FastTimer1Timer();
    EXPECT_FALSE(serving());
    EXPECT_EQ(link().word(Link::kCommand), Link::Cmd::kTriggerLevel);
}

TEST_F(RemoteServingTest, ASecondCopyToldToRunAnywayServes) {
    InstanceLock first(dir / "config" / dqu7700Profile().instanceLockFile);
    ASSERT_EQ(first.tryAcquire(), InstanceLock::Result::Acquired);
    create().answer = true;
    startUp();
    EXPECT_EQ(form->questions.size(), 1u);
    EXPECT_TRUE(serving());
}

TBtnBottomDlg3* visibleNotice() {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* notice = qobject_cast<TBtnBottomDlg3*>(w); notice && notice->isVisible())
            return notice;
    return nullptr;
}

// Time index 16 selects 0.1 us at 1 GS/s, whose notice a user's click shows modally. From the
// server it is shown without waiting: the tick returns at once and serving goes on.
TEST_F(RemoteServingTest, ARemotePressShowsTheOneGigasampleNoticeWithoutWaiting) {
    create();
    startUp();
    bool waitedForTheUser = false;
    QTimer watchdog;
    watchdog.setInterval(100);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            waitedForTheUser = true;
            modal->close();
        }
    });
    watchdog.start();

    send(Link::Cmd::kTimeDiv, 16);
    formx1.FastTimer1Timer();
    EXPECT_FALSE(waitedForTheUser);
    EXPECT_EQ(link().word(Link::kCommand), 0);
    EXPECT_EQ(engine.state().panel.EquivalentTimeMode, 1);
    TBtnBottomDlg3* notice = visibleNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isModal());
    notice->GrSpeedButton1Click();
    EXPECT_EQ(visibleNotice(), nullptr);
}

}  // namespace
}  // namespace vaskoria

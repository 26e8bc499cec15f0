/*
 * Runs UsbLink against a simulated instrument, making chosen driver calls fail and checking what
 * is returned, reported and done next. A failing call reports one error text and posts a recovery,
 * and the link then refuses further calls. The recovery does not run inside the failing call, so
 * the tests start it themselves with runEventLoop. It either detects and reloads the instrument,
 * which ends in the event "defaults", or closes the main window, which ends in "close". Tests that
 * compare the whole event list clear it after connecting, because connecting leaves events of its
 * own.
 */
#include "engine/core/usb_link.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/scope_rig.h"

namespace vaskoria {
namespace {

using testing::ScopeRig;
using testing::SimCall;

TEST(FtStatusText, TextsOfTheStatusCodes) {
    // The texts start with a dash because they are appended to the name of the call, as in
    // "FT_Read - General IO Error.". Success adds nothing, and code 9 gets a text built from its
    // number.
    const std::vector<std::pair<uint32_t, std::string>> cases{
        {0, ""},
        {1, " - Invalid Handle."},
        {2, " - Device Not Found."},
        {3, " - Device Not Opened."},
        {4, " - General IO Error."},
        {5, " - Insufficient Resources."},
        {6, " - Invalid Parameter."},
        {9, " - Driver Error 9."},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(ftStatusText(FtStatusCode{code}), text);
}

TEST(UsbLink, EachWrapperReportsUnderItsOwnName) {
    // The driver call made to fail, the wrapper that reaches it, and the name expected in the
    // report.
    struct Case {
        SimCall call;
        std::function<void(UsbLink&)> invoke;
        std::string shown;
    };
    // The first two entries are reported under the wrapper's own name, the others under an FT_
    // name, so the shown text cannot be derived from the wrapper's name.
    const std::vector<Case> cases{
        {SimCall::DeviceCount, [](UsbLink& l) { l.GetFTDeviceCount(); }, "GetFTDeviceCount"},
        {SimCall::Open, [](UsbLink& l) { l.Open_USB_Device_By_Serial_Number("X"); },
         "Open_USB_Device_By_Serial_Number"},
        {SimCall::Close, [](UsbLink& l) { l.CloseFTDevice(); }, "FT_Close"},
        {SimCall::Reset, [](UsbLink& l) { l.ResetFTDevice(); }, "FT_ResetDevice"},
        {SimCall::Purge, [](UsbLink& l) { l.PurgeFTTx(); }, "FT_Purge TX"},
        {SimCall::QueueStatus, [](UsbLink& l) { l.GetFTQueueStatus(); }, "FT_GetQueueStatus"},
        {SimCall::Write, [](UsbLink& l) { l.WriteFTBuffer(4); }, "FT_Write"},
        {SimCall::Read, [](UsbLink& l) { l.ReadFTBuffer(4); }, "FT_Read"},
        {SimCall::SetBitMode, [](UsbLink& l) { l.SetFTBitMode(7, 1); }, "FT_SetBitMode"},
        {SimCall::GetBitMode, [](UsbLink& l) { l.GetFTBitMode(); }, "FT_GetBitMode"},
        {SimCall::LatencyTimer, [](UsbLink& l) { l.SetFTLatencyTimer(1); }, "FT_SetLatencyTimer"},
        {SimCall::ResetPipeRetryCount, [](UsbLink& l) { l.SetFTResetPipeRetryCount(1000); },
         "FT_SetResetPipeRetryCount"},
        {SimCall::UsbParameters, [](UsbLink& l) { l.SetFTUSBParameters(8460, 256); },
         "FT_SetUSBParameters"},
    };
    for (const auto& c : cases) {
        // A failure leaves the link refusing calls, so each case needs a fresh rig; with a shared
        // one the first failure would keep the later calls from the driver.
        ScopeRig rig;
        rig.scope.failCall(c.call, FtStatusCode::DeviceNotFound);
        c.invoke(rig.link);
        EXPECT_EQ(rig.linkHost.errors, std::vector<std::string>{c.shown + " - Device Not Found."});
        // Each failure posts exactly one recovery, even though this rig was never connected.
        EXPECT_EQ(rig.linkHost.posted.size(), 1u) << c.shown;
    }
}

// The status goes back to the caller only: no error is shown, and the text read earlier stays in
// place instead of being emptied.
TEST(UsbLink, SerialListingFailuresAreNotReported) {
    ScopeRig rig;
    rig.link.FtSerialText = "previous";
    rig.scope.failCall(SimCall::SerialNumber, FtStatusCode::IoError);
    EXPECT_EQ(rig.link.GetFTSerialNumber(0), FtStatusCode::IoError);
    EXPECT_EQ(rig.link.FtSerialText, "previous");
    EXPECT_TRUE(rig.linkHost.errors.empty());
}

// The name asked for has 49 + 11 = 60 characters while the device has just the first 49, so
// opening succeeds only if the rest is cut off.
TEST(UsbLink, OnlyTheFirst49CharactersOfASerialReachTheDriver) {
    ScopeRig rig;
    const std::string serial49(49, 'S');
    rig.scope.addForeignDevice(serial49);
    EXPECT_EQ(rig.link.Open_USB_Device_By_Serial_Number(serial49 + "0123456789A"),
              FtStatusCode::Ok);
}

TEST(UsbLink, AfterAFailureCallsAreRefusedUntilTheRecoveryStarts) {
    ScopeRig rig;
    ASSERT_TRUE(rig.connect());
    rig.state.flags.HWdialog = 0;
    rig.scope.failCall(SimCall::QueueStatus, FtStatusCode::IoError);
    // Connecting has already written to the device, so the count is taken here and compared after
    // the refused command.
    const int writes = rig.scope.calls(SimCall::Write);

    EXPECT_EQ(rig.link.GetFTQueueStatus(), FtStatusCode::IoError);
    EXPECT_EQ(rig.link.ReadFTBuffer(8193), 0u);  // the capture is not read
    EXPECT_FALSE(rig.commands.Set_DACs());
    EXPECT_EQ(rig.scope.calls(SimCall::Write), writes);
    EXPECT_EQ(rig.scope.calls(SimCall::Read), 0);
    // The refused read and the refused DAC command add no errors of their own, so the user sees
    // one message for one fault.
    EXPECT_EQ(rig.linkHost.errors.size(), 1u);

    // The recovery has not run inside the failing operation.
    EXPECT_EQ(rig.detectionHost.events.back(), "defaults");
    // Cleared so that the list checked below holds only what the recovery did.
    rig.detectionHost.events.clear();
    ASSERT_EQ(rig.linkHost.posted.size(), 1u);
    rig.linkHost.runEventLoop();

    // The device was still there: it is re-detected and reloaded, and the link works again.
    EXPECT_FALSE(rig.link.faulted());
    EXPECT_EQ(rig.detectionHost.events,
              (std::vector<std::string>{"panel on", "panel off", "defaults"}));
    EXPECT_EQ(rig.state.lifecycle.UsbConfigured, 1);
    EXPECT_EQ(rig.link.GetFTQueueStatus(), FtStatusCode::Ok);
    EXPECT_EQ(rig.linkHost.errors.size(), 1u);
}

// With the instrument gone the recovery goes straight to closing: the panel is not touched, and no
// second error appears.
TEST(UsbLink, UnplugDuringOperationClosesTheMainWindowAndLeavesTheDevice) {
    ScopeRig rig;
    ASSERT_TRUE(rig.connect());
    rig.detectionHost.events.clear();
    rig.scope.unplug();

    rig.link.GetFTQueueStatus();
    EXPECT_EQ(rig.linkHost.errors,
              std::vector<std::string>{"FT_GetQueueStatus - General IO Error."});
    rig.linkHost.runEventLoop();
    EXPECT_EQ(rig.detectionHost.events, std::vector<std::string>{"close"});
    EXPECT_EQ(rig.state.lifecycle.ShutdownStage, 3);
    EXPECT_EQ(rig.linkHost.errors.size(), 1u);
}

TEST(UsbLink, ReplugBeforeOkReloadsOnTheClosedAndReopenedHandle) {
    ScopeRig rig;
    ASSERT_TRUE(rig.connect());
    rig.detectionHost.events.clear();
    rig.scope.unplug();
    // The instrument returns while the error box is still open, so the recovery finds it present
    // again.
    rig.linkHost.whileBoxOpen = [&] { rig.scope.plugIn(); };

    rig.link.ReadFTBuffer(8193);
    rig.linkHost.runEventLoop();
    EXPECT_EQ(rig.linkHost.errors, std::vector<std::string>{"FT_Read - General IO Error."});
    EXPECT_TRUE(rig.scope.fpgaConfigured());
    // One opening by the connection and one by the recovery, which does not go on using the old
    // handle.
    EXPECT_EQ(rig.scope.opens(), 2);
    EXPECT_EQ(rig.state.lifecycle.ShutdownStage, 0);
    EXPECT_EQ(rig.detectionHost.events.back(), "defaults");
}

// Another device on the bus must not pass for the instrument: the recovery marks it as missing and
// closes.
TEST(UsbLink, AForeignDeviceLeftWhileTheInstrumentIsGoneClosesTheWindow) {
    ScopeRig rig;
    ASSERT_TRUE(rig.connect());
    rig.detectionHost.events.clear();
    rig.scope.unplug();
    rig.scope.addForeignDevice("A600XYZ1");

    rig.link.GetFTQueueStatus();
    rig.linkHost.runEventLoop();
    EXPECT_EQ(rig.state.lifecycle.DeviceMissing, 1);
    EXPECT_EQ(rig.state.lifecycle.ShutdownStage, 3);
    EXPECT_EQ(rig.detectionHost.events, std::vector<std::string>{"close"});
}

// The write fails first, and then the device count fails during the recovery. Only the write is
// shown, and the window is closed once.
TEST(UsbLink, AFailingRecountIsNotReportedAgainAndClosesOnce) {
    ScopeRig rig;
    ASSERT_TRUE(rig.connect());
    rig.detectionHost.events.clear();
    rig.scope.failCall(SimCall::Write, FtStatusCode::IoError);
    rig.scope.failCall(SimCall::DeviceCount, FtStatusCode::IoError, 0, -1);

    rig.commands.Set730();
    rig.linkHost.runEventLoop();
    EXPECT_EQ(rig.linkHost.errors, std::vector<std::string>{"FT_Write - General IO Error."});
    EXPECT_EQ(rig.detectionHost.events, std::vector<std::string>{"close"});
}

// The recovery gets as far as switching the panel on, then setting the bit mode fails. That error
// is shown too, but the panel goes off and the window closes instead of a second attempt.
TEST(UsbLink, AFailureDuringTheRecoveryFailsItWithoutAnotherRecovery) {
    ScopeRig rig;
    ASSERT_TRUE(rig.connect());
    rig.detectionHost.events.clear();
    rig.scope.failCall(SimCall::QueueStatus, FtStatusCode::IoError);
    rig.scope.failCall(SimCall::SetBitMode, FtStatusCode::InvalidParameter);

    rig.link.GetFTQueueStatus();
    rig.linkHost.runEventLoop();
    EXPECT_EQ(rig.linkHost.errors,
              (std::vector<std::string>{"FT_GetQueueStatus - General IO Error.",
                                        "FT_SetBitMode - Invalid Parameter."}));
    EXPECT_EQ(rig.detectionHost.events,
              (std::vector<std::string>{"panel on", "panel off", "close"}));
}

// A shutdown already under way is left alone. The error is still shown, but the stage stays at 1
// and does not jump to the 3 that a failed recovery sets.
TEST(UsbLink, NoRecoveryWhileTheProgramCloses) {
    ScopeRig rig;
    ASSERT_TRUE(rig.connect());
    rig.detectionHost.events.clear();
    rig.state.lifecycle.ShutdownStage = 1;
    rig.scope.unplug();

    rig.commands.Power_on_off();
    rig.linkHost.runEventLoop();
    EXPECT_EQ(rig.linkHost.errors.size(), 1u);
    EXPECT_TRUE(rig.detectionHost.events.empty());
    EXPECT_EQ(rig.state.lifecycle.ShutdownStage, 1);
}

// The queue announces a full record but the read delivers 100 bytes with status Ok and no error.
// Callers must therefore compare the returned count with what they asked for; the status alone
// does not reveal a short read.
TEST(UsbLink, ShortReadLeavesTheCountForTheCallerToRefuse) {
    ScopeRig rig;
    ASSERT_TRUE(rig.connect());
    ASSERT_TRUE(rig.commands.rearm());
    rig.scope.shortReadOnce(100);
    ASSERT_EQ(rig.link.GetFTQueueStatus(), FtStatusCode::Ok);
    EXPECT_EQ(rig.link.FtQueueBytes, testing::kCaptureRecordBytes);
    EXPECT_EQ(rig.link.ReadFTBuffer(testing::kCaptureRecordBytes), 100u);
    EXPECT_EQ(rig.link.FtStatus, FtStatusCode::Ok);
    EXPECT_TRUE(rig.linkHost.errors.empty());
}

// The switch silences more than the message: with it off, a failure posts no recovery either.
TEST(UsbLink, ReportingSwitchedOffShowsNothing) {
    ScopeRig rig;
    rig.link.D2xxReportEnabled = 0;
    rig.scope.failCall(SimCall::DeviceCount, FtStatusCode::IoError);
    rig.link.GetFTDeviceCount();
    EXPECT_TRUE(rig.linkHost.errors.empty());
    EXPECT_TRUE(rig.linkHost.posted.empty());
}

}  // namespace
}  // namespace vaskoria

// Start-up, close, the File items that end the program and the instrument buttons.
#include "scope/core/scope_lifecycle.h"
#include "engine/core/model_profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "engine/core/main_settings.h"
#include "engine/core/usb_back_end.h"
#include "tests/engine/lifecycle_fixture.h"

namespace vaskoria::testing {
namespace {

// The expected numbers hang together, so a change to the screen rectangle moves several of them.
// The time markers sit 16 inside the left and right edges (11 + 16 = 27, 661 - 16 = 645), the FFT
// marker shares the first time marker's place, and the text line lies 2 below the bottom edge (277
// + 2 = 279).
TEST(ScopeDefaults, ScreenGeometryAndPensFollowTheImageAndColours) {
    ScopeState s;
    const auto& g = s.display.geometry;
    EXPECT_EQ(g.ScreenX0, 11);
    EXPECT_EQ(g.ScreenY0, 20);
    EXPECT_EQ(g.ScreenRight, 661);
    EXPECT_EQ(g.ScreenBottom, 277);
    EXPECT_EQ(g.TextLineY, 279);
    EXPECT_EQ(g.TimeMarker1X, 27);
    EXPECT_EQ(g.TimeMarker2X, 645);
    EXPECT_EQ(g.VoltMarker1Y, 36);
    EXPECT_EQ(g.VoltMarker2Y, 260);
    EXPECT_EQ(g.FftMarkerX, 27);

    derivePens(s.colors, false);
    EXPECT_EQ(s.colors.Ch1XorPen, 0xD60000u);  // shows 0xDC0000 on 0xF5FFFF in not-xor mode
    // For this pen 0x0A00DC xor 0xF5FFFF is 0xFFFF23, and the complement in 24 bits is 0x0000DC,
    // the CH2 colour. The last check of the test does the same sum and masks with 0xFFFFFF because
    // the complement also sets the top byte.
    EXPECT_EQ(s.colors.Ch2XorPen, 0x0A00DCu);
    EXPECT_EQ(s.colors.Math1XorPen, 0xF50080u);
    EXPECT_EQ(s.colors.MarkerXorPen, 0x4A0080u);
    EXPECT_EQ(s.colors.Ch1TracePen, s.colors.Ch1XorPen);
    EXPECT_EQ(s.colors.GridColor, 0xC0C0C0u);
    // Pens are derived a second time on the same state, and the CH2 check below runs on that
    // result. Derivation therefore has to start from the plain colours, not from a pen that was
    // already xored.
    derivePens(s.colors, true);
    EXPECT_EQ(s.colors.GridColor, 0x808080u);
    // Drawing a pen over the background in not-xor mode gives the colour back.
    EXPECT_EQ(~(s.colors.Ch2XorPen ^ s.colors.ColorBackground) & 0xFFFFFFu, s.colors.ColorCh2);
}

// A save item needs a capture on the screen, and the spectrum mode then decides which of the two
// it is: {0, 1} enables the DSO item, {1, 1} the FFT item and {0, 0} neither. Spectrum mode also
// trades the sample rate item for the FFT items.
TEST(ScopeMenus, ItemsFollowSpectrumModeAndTheCaptureOnScreen) {
    struct Case {
        uint8_t spectrum, capture;
        bool saveFft, saveDso, fftItems, sampleRate;
    };
    const Case cases[] = {{0, 0, false, false, false, true},
                          {0, 1, false, true, false, true},
                          {1, 1, true, false, true, false}};
    for (const Case& c : cases) {
        ScopeState s;
        s.display.SpectrumMode = c.spectrum;
        s.display.CaptureShown = c.capture;
        EXPECT_EQ(fileMenuState(s).saveFftData, c.saveFft);
        EXPECT_EQ(fileMenuState(s).saveDsoData, c.saveDso);
        EXPECT_EQ(optionsMenuState(s).fftItems, c.fftItems);
        EXPECT_EQ(viewMenuState(s).sampleRate, c.sampleRate);
    }
}

TEST_F(LifecycleTest, CreationMarksTheRunAtOnceAndTheFirstTickOnlyCounts) {
    lifecycle().formCreate();
    // The mark has to be in the file before the first timer tick, so that a run which dies later
    // still leaves Running=1 behind for the next start to find.
    EXPECT_EQ(IniFile(settingsFile()).readInteger("Status", "Running", 0), 1);
    EXPECT_EQ(state().lifecycle.RunningFlag, 1);
    EXPECT_EQ(state().lifecycle.FpuPresent, 1);
    EXPECT_TRUE(engine.workBuffers().allocated());
    EXPECT_EQ(engine.workBuffers().bytes(WorkBuffer::DemoSignals).size(), 65536u);
    EXPECT_TRUE(hooks.called("startStartupTimer"));
    lifecycle().startupTick();
    // The first tick sets the bit and returns without touching the device. The second tick does
    // the real start-up work and clears the bit again.
    EXPECT_EQ(state().lifecycle.DisplayStateBits, 1);
    EXPECT_FALSE(hooks.called("detectDevice"));
    lifecycle().startupTick();
    EXPECT_EQ(state().lifecycle.DisplayStateBits, 0);
    EXPECT_TRUE(state().lifecycle.StartupFinished);
    lifecycle().startupTick();  // a late tick changes nothing
    EXPECT_EQ(hooks.count("detectDevice"), 1);
}

TEST_F(LifecycleTest, NoInstrumentShowsTheNoResponseWindowThenTheDemoMessage) {
    start();
    const int noHardware = hooks.indexOf("noHardwareResponse");
    ASSERT_GT(noHardware, hooks.indexOf("detectDevice"));
    EXPECT_LT(noHardware, hooks.indexOf("message"));
    // A recorded message is its text followed by "@" and two numbers, so these comparisons pin the
    // numbers passed with the message as well as the wording.
    EXPECT_EQ(hooks.messages.back(), std::string(kDemoModeMessage) + "@163,200");
    EXPECT_EQ(state().flags.DemoMode, 1);
    EXPECT_TRUE(hooks.called("makeDemoSignals"));
    EXPECT_FALSE(hooks.called("calibrate"));  // demo mode: nothing to calibrate
}

TEST_F(LifecycleTest, AFirstRunWithTheInstrumentCalibratesAndPresetsTheRanges) {
    // Has to be set before start(), because detection happens inside it.
    hooks.deviceAttached = true;
    start();
    EXPECT_EQ(state().flags.DemoMode, 0);
    EXPECT_EQ(hooks.messages.front(), std::string(kCalibrationNotice) + "@155,200");
    const int cal = hooks.indexOf("calibrate");
    ASSERT_GT(cal, hooks.indexOf("detectDevice"));
    // Calibration comes before the presets, which then go CH1 range, CH2 range, time base.
    // Presetting first would let the calibration run over the ranges chosen for the user.
    EXPECT_LT(cal, hooks.indexOf("1V:1"));
    EXPECT_LT(hooks.indexOf("1V:2"), hooks.indexOf("1ms"));
    EXPECT_EQ(state().flags.HWdialog, 0);
    EXPECT_EQ(state().lifecycle.RecPositionsStale, 1);
    ASSERT_TRUE(close());
    EXPECT_TRUE(hooks.called("powerOff"));
    EXPECT_LT(hooks.indexOf("powerOff"), hooks.indexOf("sendPowerDownWord"));
    EXPECT_TRUE(hooks.called("closeDevice"));
    // The fallback is 1, so a key missing from the file fails the check. Only a stored 0 passes,
    // which keeps the next start from treating calibration as due again.
    EXPECT_EQ(IniFile(settingsFile()).readInteger("Menu_7700", "HWdialog", 1), 0);
}

TEST_F(LifecycleTest, DemoModeFromTheLauncherNeverDetects) {
    writeSettings("[Hardware]\nDemoMode=1\n");
    start();
    EXPECT_FALSE(hooks.called("detectDevice"));
    // The whole list is compared, so any extra message, such as a calibration notice, fails the
    // test too.
    EXPECT_EQ(hooks.messages, std::vector<std::string>{std::string(kDemoModeMessage) + "@163,200"});
    EXPECT_TRUE(hooks.called("hardwareSetup:demo:378"));
    ASSERT_TRUE(close());
    EXPECT_EQ(IniFile(settingsFile()).readInteger("Hardware", "DemoMode", 0), 1);
}

TEST_F(LifecycleTest, GeneratorOnlyModeHidesTheScopeAndOpensTheGenerator) {
    writeSettings("[Menu_7700]\nHIDE_SCOPE=1\n");
    lifecycle().formCreate();
    lifecycle().startupTick();
    // The count goes to 1 here and to 2 after the second tick: the window is hidden again by the
    // later start-up step, not just once.
    EXPECT_EQ(hooks.count("hideMainWindow"), 1);  // hidden on the first tick already
    lifecycle().startupTick();
    EXPECT_EQ(hooks.count("hideMainWindow"), 2);
    EXPECT_FALSE(hooks.called("detectDevice"));
    EXPECT_FALSE(hooks.called("calibrate"));
    EXPECT_TRUE(hooks.called("makeDemoSignals"));
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_TRUE(hooks.called("createGeneratorPanel"));
    EXPECT_EQ(state().lifecycle.GeneratorCreated, 1);
}

// The build with the parallel-port generator calibrates at the first run in generator-only use
// too, when its oscilloscope answers; without one the calibration stays due.
TEST_F(LifecycleTest, GeneratorOnlyFirstRunCalibratesWhereTheBuildSaysAndAnInstrumentAnswers) {
    struct Case {
        const ModelProfile* profile;
        bool attached;
        bool calibrates;
    };
    for (const Case c :
         {Case{&dqu7700LptProfile(), true, true}, Case{&dqu7700LptProfile(), false, false},
          Case{&dqu7700Profile(), true, false}}) {
        // The settings are written afresh for each case because formCreate() stores Running=1, and
        // the next pass would otherwise start with the question about another copy. The key is
        // spelled Hide_scope here and HIDE_SCOPE in the test above; both spellings have to select
        // the mode.
        writeSettings("[Menu_7700]\nHide_scope=1\n[Hardware]\nDemoMode=0\n");
        // The hooks and the core are declared before the lifecycle that is built on them. Locals
        // are destroyed in reverse order, so the lifecycle goes first, while both still exist.
        RecordingHooks h;
        h.deviceAttached = c.attached;
        ScopeCore e(usbScopeBackEnd(link, *c.profile), pump, *c.profile);
        ScopeLifecycle l(e, h.ports(), environment());
        l.formCreate();
        l.startupTick();
        l.startupTick();
        EXPECT_EQ(h.called("calibrate"), c.calibrates) << c.profile->model << c.attached;
        EXPECT_EQ(e.state().flags.HWdialog, c.calibrates ? 0 : 1);
        // The single message belongs to the calibration. Without calibration the list stays empty,
        // since generator-only use shows no demo message either.
        EXPECT_EQ(h.messages.size(), c.calibrates ? 1u : 0u);
        EXPECT_TRUE(h.called("createGeneratorPanel"));
        // The generator buttons of this build make the panel without a first connection.
        EXPECT_EQ(h.called("startGenerator"), c.profile->generatorFirstConnection);
        EXPECT_EQ(e.state().lifecycle.GeneratorCreated, 1);
    }
}

// CH2 has both levels at 90, a span of zero between two calibration points, so the stored set is
// unusable. CH1 has no such fault, yet its Ch1_pos1=40 is replaced by 32 as well: one bad channel
// resets both.
TEST_F(LifecycleTest, TwoEqualAdcLevelsReplaceBothChannelsCalibrationAndWarn) {
    writeSettings(
        "[Hardware]\nDemoMode=1\n[Calibration_7700]\nCh2_ad0=90\nCh2_ad1=90\nCh1_pos1=40\n");
    start();
    const auto& c = state().calibration;
    EXPECT_EQ(state().lifecycle.CalibrationFailed, 1);
    for (const auto& [pos, ad] : {std::pair{&c.Ch1_pos0, &c.Ch1_ad0}, {&c.Ch2_pos0, &c.Ch2_ad0}}) {
        EXPECT_EQ(*pos, 128);
        EXPECT_EQ(*ad, 128);
    }
    EXPECT_EQ(c.Ch1_pos1, 32);
    EXPECT_EQ(c.Ch2_ad1, 62);
    EXPECT_EQ(c.Ch1_pos2, 224);
    EXPECT_EQ(c.Ch1_ad2, 192);
    EXPECT_EQ(hooks.messages.front(), std::string(kCalibrationFailedWarning) + "@200,200");
    ASSERT_TRUE(close());
    // The replacement values reach the file at close, so the 90 that caused the warning is gone at
    // the next start.
    EXPECT_EQ(IniFile(settingsFile()).readInteger("Calibration_7700", "Ch2_ad1", 0), 62);
}

TEST_F(LifecycleTest, RunningLeftInTheFileAsksBeforeDetectionAndYesGoesOn) {
    writeSettings("[Status]\nRunning=1\n");
    start();
    ASSERT_TRUE(hooks.called("askYesNo"));
    EXPECT_LT(hooks.indexOf("askYesNo"), hooks.indexOf("detectDevice"));
    ASSERT_TRUE(close());
    EXPECT_EQ(IniFile(settingsFile()).readInteger("Status", "Running", 1), 0);
}

TEST_F(LifecycleTest, DecliningToRunBesideAnotherCopyEndsWithoutDeviceOrWrites) {
    // SaveRecallLastSettings=1 is there to give the later check its meaning: with it off, a
    // missing saveLastSettings call would prove nothing about the refusal.
    writeSettings("[Status]\nRunning=1\n[Menu_7700]\nSaveRecallLastSettings=1\n");
    hooks.yesAnswer = false;
    lifecycle().formCreate();
    // The file is read after formCreate() and not before, because creation itself writes to it.
    // From here on the refused run must leave it unchanged, byte for byte, through the close.
    const std::string afterCreation = readFile(settingsFile());
    lifecycle().startupTick();
    lifecycle().startupTick();
    EXPECT_FALSE(hooks.called("detectDevice"));
    EXPECT_FALSE(hooks.called("calibrate"));
    EXPECT_FALSE(hooks.called("redrawScreen"));  // no later start-up step
    EXPECT_EQ(hooks.calls.back(), "closeMainWindow");
    ASSERT_TRUE(close());
    EXPECT_FALSE(hooks.called("saveLastSettings"));
    EXPECT_FALSE(hooks.called("powerOff"));
    EXPECT_FALSE(hooks.called("sendPowerDownWord"));
    EXPECT_EQ(readFile(settingsFile()), afterCreation);
}

TEST_F(LifecycleTest, ASecondCopyIsFoundByTheLockAndLeavesRunningSetForTheFirst) {
    std::filesystem::create_directories(dir.path() / "config");
    // Holds the lock until the end of the test, playing the first copy. The directory is created
    // beforehand because the lock file lives in it.
    auto first =
        std::make_unique<InstanceLock>(dir.path() / "config" / dqu7700Profile().instanceLockFile);
    ASSERT_EQ(first->tryAcquire(), InstanceLock::Result::Acquired);
    // Running=0 rules out the flag as the reason for the question, so only the held lock can cause
    // it.
    writeSettings("[Status]\nRunning=0\n");
    start();
    EXPECT_TRUE(hooks.called("askYesNo"));
    ASSERT_TRUE(close());
    // Closing the second copy must not write 0, or the first copy would lose its mark while it is
    // still running.
    EXPECT_EQ(IniFile(settingsFile()).readInteger("Status", "Running", 0), 1);
}

TEST_F(LifecycleTest, ACrashedRunLeavesNoLockButStillAsks) {
    writeSettings("[Status]\nRunning=1\n");
    start();
    EXPECT_TRUE(hooks.called("askYesNo"));
    // The question can come from two sources: the Running flag in the file or a held lock. After a
    // crash only the flag remains, so the question is asked but no other instance is reported.
    EXPECT_FALSE(state().lifecycle.OtherInstanceRunning);
}

TEST_F(LifecycleTest, ARefusedCloseIsRetriedUntilAcquisitionAndSweepAreIdle) {
    writeSettings("[Hardware]\nDemoMode=1\n");
    start();
    // Simulates an acquisition in progress. The close is refused, stop requests go to the run,
    // single and sweep loops, and a timer is started to try again.
    state().panel.AcquisitionIdle = 0;
    EXPECT_FALSE(lifecycle().formCloseQuery());
    EXPECT_EQ(state().panel.StopRun, 1);
    EXPECT_EQ(state().panel.StopSingle, 1);
    EXPECT_EQ(state().generator.BodeStop, 1);
    EXPECT_TRUE(hooks.called("startCloseRetryTimer"));
    // A retry while acquisition is still busy must not close the window; the timer simply has to
    // come round again.
    lifecycle().closeRetryTick();
    EXPECT_FALSE(hooks.called("closeMainWindow"));
    state().panel.AcquisitionIdle = 1;
    state().generator.BodeRunning = 1;
    EXPECT_FALSE(lifecycle().formCloseQuery());  // the sweep still runs
    state().generator.BodeRunning = 0;
    // With acquisition idle and the sweep ended, the tick stops its timer before asking the window
    // to close, so no further retry fires during the close.
    lifecycle().closeRetryTick();
    EXPECT_TRUE(hooks.called("stopCloseRetryTimer"));
    EXPECT_EQ(hooks.calls.back(), "closeMainWindow");
    EXPECT_TRUE(close());
}

TEST_F(LifecycleTest, ACloseAskedDuringStartUpWaitsForItsEnd) {
    // The hook runs while a start-up window is open. Testing closePending() first makes the close
    // request happen once, even if further windows open.
    hooks.onModal = [this] {
        if (!lifecycle().closePending()) {
            EXPECT_FALSE(lifecycle().formCloseQuery());
        }
    };
    start();
    EXPECT_TRUE(hooks.called("dismissModalDialogs"));
    // The close is carried out as the last act of start-up. The remaining steps still finish,
    // which is why StartupFinished is set below.
    EXPECT_EQ(hooks.calls.back(), "closeMainWindow");
    EXPECT_EQ(hooks.count("noHardwareResponse"), 1);
    EXPECT_TRUE(hooks.messages.empty());  // no further message boxes once a close is asked
    EXPECT_TRUE(state().lifecycle.StartupFinished);
    ASSERT_TRUE(close());
    EXPECT_EQ(IniFile(settingsFile()).readInteger("Status", "Running", 1), 0);
}

TEST_F(LifecycleTest, CancellingTheWaveEditorKeepsTheProgramOpen) {
    writeSettings("[Hardware]\nDemoMode=1\n");
    start();
    lifecycle().functionGeneratorButton();
    state().generator.WaveEditorClosed = 0;
    // The query agrees, since nothing is being acquired; it is formClose() that refuses, once it
    // meets the wave editor that is still open. A refused close must leave the run usable, so
    // Running stays 1 and the settings object stays alive.
    EXPECT_TRUE(lifecycle().formCloseQuery());
    EXPECT_FALSE(lifecycle().formClose());
    EXPECT_EQ(hooks.calls.back(), "showGeneratorPanel");
    EXPECT_EQ(IniFile(settingsFile()).readInteger("Status", "Running", 0), 1);
    EXPECT_NE(engine.settings(), nullptr);
}

TEST_F(LifecycleTest, CalibrateAndExitInDemoModeOnlyCloses) {
    writeSettings("[Hardware]\nDemoMode=1\n");
    start();
    lifecycle().calibrateAndExit();
    EXPECT_FALSE(hooks.called("detectAndCalibrate"));
    EXPECT_EQ(state().lifecycle.ShutdownStage, 3);
    EXPECT_EQ(hooks.calls.back(), "closeMainWindow");
    ASSERT_TRUE(close());
    // Nothing was driven in demo mode, so even a completed close must skip the power-off step.
    EXPECT_FALSE(hooks.called("powerOff"));  // the close leaves the device alone
}

TEST_F(LifecycleTest, CalibrateAndExitWithTheInstrumentCalibratesFirst) {
    hooks.deviceAttached = true;
    // Starting from 0 shows that the 1 expected at the end was set by calibrateAndExit() and is
    // not left over from the defaults.
    writeSettings("[Menu_7700]\nHWdialog=0\n");
    start();
    lifecycle().calibrateAndExit();
    EXPECT_LT(hooks.indexOf("averagingOff"), hooks.indexOf("detectAndCalibrate"));
    EXPECT_FALSE(hooks.called("noHardwareResponse"));
    EXPECT_EQ(state().flags.HWdialog, 1);
}

TEST_F(LifecycleTest, ACommandLineSnapshotIsOfferedInsteadOfTheLastSettings) {
    args = {"/home/user/my.set"};
    // With SaveRecallLastSettings=1 the last settings would normally be a candidate, so their
    // absence shows that the file named on the command line takes precedence.
    writeSettings("[Hardware]\nDemoMode=1\n[Menu_7700]\nSaveRecallLastSettings=1\n");
    start();
    EXPECT_TRUE(hooks.called("recallSettingsFile:/home/user/my.set"));
    EXPECT_FALSE(hooks.called("recallLastSettings"));
}

// Each pass moves a trace one level towards 128, for at most five passes. CH1 starts at 125 and
// arrives after three steps of +1. CH2 starts at 140, gets five steps of -1 and stops at 135,
// short of the centre.
TEST_F(LifecycleTest, TracesAreCentredInFiveStepsPerChannel) {
    writeSettings("[Hardware]\nDemoMode=1\n");
    state().channels.Ch1PositionLevel = 125;
    state().channels.Ch2PositionLevel = 140;
    // Feeds each step back into the level, as the real control would. Without it CH1 would appear
    // stuck at 125 and be stepped on past the third pass.
    hooks.onStep = [this](int ch, int step) {
        (ch == 1 ? state().channels.Ch1PositionLevel : state().channels.Ch2PositionLevel) += step;
    };
    start();
    EXPECT_EQ(state().channels.Ch1PositionLevel, 128);
    EXPECT_EQ(hooks.count("step:1:1"), 3);
    EXPECT_EQ(hooks.count("step:2:-1"), 5);  // five passes at most
    EXPECT_EQ(state().channels.Ch2PositionLevel, 135);
}

TEST_F(LifecycleTest, ExitToMenuStartsTheLauncherFromTheProgramFolder) {
    writeSettings("[Hardware]\nDemoMode=1\n");
    start();
    lifecycle().exitToMenu();  // no launcher installed: said so, and the program closes
    EXPECT_NE(hooks.messages.back().find("Vaskoria"), std::string::npos);
    EXPECT_EQ(hooks.calls.back(), "closeMainWindow");

    hooks.messages.clear();
    std::filesystem::create_directories(dir.path() / "bin");
    const auto marker = dir.path() / "started";
    writeFile(dir.path() / "bin" / "Vaskoria", "#!/bin/sh\ntouch '" + marker.string() + "'\n");
    ::chmod((dir.path() / "bin" / "Vaskoria").c_str(), 0700);
    lifecycle().exitToMenu();
    EXPECT_TRUE(hooks.messages.empty());
    // The launcher runs as a process of its own, so its marker may appear after exitToMenu()
    // returns. The loop polls for up to 200 x 10 ms, about two seconds.
    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST_F(LifecycleTest, TheGeneratorPanelIsMadeOnFirstUseOnly) {
    writeSettings("[Hardware]\nDemoMode=1\n");
    start();
    lifecycle().functionGeneratorButton();
    lifecycle().functionGeneratorButton();
    EXPECT_EQ(hooks.count("createGeneratorPanel"), 1);
    EXPECT_EQ(hooks.count("startGenerator"), 1);
    EXPECT_EQ(hooks.count("showGeneratorPanel"), 2);
    EXPECT_EQ(state().generator.HW_Gen, 0);  // demo mode
    EXPECT_EQ(state().generator.GenOutputMode, 2);
    // HW_Gen is worked out at each press and not just when the panel is made: leaving demo mode
    // changes it from 0 to 71 although the panel already exists.
    state().flags.DemoMode = 0;
    lifecycle().functionGeneratorButton();
    EXPECT_EQ(state().generator.HW_Gen, 71);
}

TEST_F(LifecycleTest, TheCircuitAnalyserSelectsTheAmplitudeOfTheCh1Range) {
    struct Case {
        uint8_t code;
        bool selects;
    };
    // Codes 27 and 6 have a matching amplitude and code 1 has none, in which case the selection is
    // left alone but the panel and the plot still open.
    for (const Case c : {Case{27, true}, Case{6, true}, Case{1, false}}) {
        RecordingHooks h;
        ScopeCore e(usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile());
        ScopeLifecycle l(e, h.ports(), environment());
        e.state().panel.Ch1VoltsDivCode = c.code;
        l.circuitAnalyzerButton();
        EXPECT_EQ(h.called("bodeAmplitude:" + std::to_string(c.code)), c.selects);
        EXPECT_LT(h.indexOf("1V:2"), h.indexOf("createGeneratorPanel"));
        EXPECT_TRUE(h.called("showBodePlot"));
        EXPECT_EQ(h.count("createGeneratorPanel"), 1);
        // A second press reuses the panel made by the first one.
        l.circuitAnalyzerButton();
        EXPECT_EQ(h.count("createGeneratorPanel"), 1);
    }
}

TEST_F(LifecycleTest, TheRecorderTakesOverWithItsOwnSettings) {
    writeSettings("[Hardware]\nDemoMode=1\n");
    start();
    state().lifecycle.RecPositionsStale = 1;
    state().panel.TimeBaseCode = 90;
    hooks.waveParametersVisible = true;
    lifecycle().transientRecorderButton();
    EXPECT_LT(hooks.indexOf("applyRecorderPositions"), hooks.indexOf("pressRecorderSettings"));
    // Applying the positions clears the stale flag. That is why the second press below does not
    // apply them again and the count stays at 1.
    EXPECT_EQ(state().lifecycle.RecPositionsStale, 0);
    // The scope's own time base is put aside before the recorder settings replace it, so code 90
    // is still known afterwards.
    EXPECT_EQ(state().panel.SavedTimeBaseCode, 90);
    EXPECT_LT(hooks.indexOf("showRecorder"), hooks.indexOf("hideMainWindow"));
    EXPECT_TRUE(hooks.called("waveParametersChecked"));
    lifecycle().transientRecorderButton();
    EXPECT_EQ(hooks.count("makeRecorderDemo"), 1);
    EXPECT_EQ(hooks.count("applyRecorderPositions"), 1);
}

}  // namespace
}  // namespace vaskoria::testing

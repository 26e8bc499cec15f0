/*
 * Takes the oscilloscope program from its first window to its exit and runs the buttons that open
 * the other instruments. formCreate reads the creation settings and starts a timer; startupTick
 * lets that timer run the second stage, which applies the remaining settings, finds the device or
 * demo mode, calibrates if due and recalls stored settings. Closing goes through formCloseQuery,
 * which waits for running work, and then formClose, which shuts the device down and writes the
 * settings. The two halves share the flags in ScopeState's lifecycle block, above all
 * ShutdownStage and WriteSettingsOnClose, with inSecondStage_, closePending_ and ending_ covering
 * a close that arrives during start-up. Windows, dialogs, device and panel are reached only
 * through the ports, while the state and the settings file belong to ScopeCore.
 */
#include "scope/core/scope_lifecycle.h"

#include <limits>

#include "engine/core/hardware_setup.h"
#include "engine/core/main_settings.h"
#include "platform/core/folders.h"
#include "platform/core/program_start.h"

namespace vaskoria {

namespace {

constexpr MessagePlace kDemoMessagePlace{163, 200};
constexpr MessagePlace kCalibrationMessagePlace{155, 200};
constexpr MessagePlace kFailedCalibrationPlace{200, 200};
constexpr MessagePlace kQuestionPlace{0, 200};
constexpr MessagePlace kCalibrateExitQuestionPlace{80, 200};

// The centring loop at the end of the second stage moves both position sliders towards this level,
// in at most kCentringPasses steps for each channel.
constexpr int kCentreLevel = 128;
constexpr int kCentringPasses = 5;
constexpr int32_t kGeneratorHardware = 71;
constexpr uint8_t kTwoVoltsCode = 1;

// Both channels' position calibration replaced when two stored ADC levels of one channel are
// equal (the slope between them would divide by zero).
bool positionCalibrationUsable(const CalibrationState& c) {
    // All three pairs are compared, because a == b and b == d can each fail alone: 128, 62, 128 is
    // refused through a != d.
    const auto distinct = [](int32_t a, int32_t b, int32_t d) {
        return a != b && a != d && b != d;
    };
    return distinct(c.Ch1_ad0, c.Ch1_ad1, c.Ch1_ad2) && distinct(c.Ch2_ad0, c.Ch2_ad1, c.Ch2_ad2);
}

// The three default ADC levels, 128, 62 and 192, differ from one another, so the replaced
// calibration passes positionCalibrationUsable. Both channels are overwritten even when only one
// of them was unusable.
void useDefaultPositionCalibration(CalibrationState& c) {
    c.Ch1_pos0 = c.Ch2_pos0 = 128;
    c.Ch1_pos1 = c.Ch2_pos1 = 32;
    c.Ch1_pos2 = c.Ch2_pos2 = 224;
    c.Ch1_ad0 = c.Ch2_ad0 = 128;
    c.Ch1_ad1 = c.Ch2_ad1 = 62;
    c.Ch1_ad2 = c.Ch2_ad2 = 192;
}

}  // namespace

// Inside this member function the plain names settingsDir and programDir would find the data
// members, so the namespace functions of those names need their qualifier.
StartupEnvironment StartupEnvironment::fromSystem(std::vector<std::string> args) {
    StartupEnvironment env;
    env.settingsDir = vaskoria::settingsDir();
    env.localAppData = localAppDataDir();
    env.documents = documentsDir();
    env.programDir = vaskoria::programDir();
    env.args = std::move(args);
    return env;
}

// The second flag needs a shown capture and no spectrum mode; a capture on screen in spectrum mode
// leaves it false.
FileMenuState fileMenuState(const ScopeState& s) {
    const bool spectrum = s.display.SpectrumMode != 0;
    return {spectrum, !spectrum && s.display.CaptureShown != 0};
}

OptionsMenuState optionsMenuState(const ScopeState& s) {
    return {s.display.SpectrumMode != 0};
}

ViewMenuState viewMenuState(const ScopeState& s) {
    return {s.display.SpectrumMode == 0};
}

// The lock's path is taken from env_, since the parameter is moved from by then; env_ must
// therefore stay declared before instanceLock_. The lock is not tried here but in formCreate.
ScopeLifecycle::ScopeLifecycle(ScopeCore& engine, LifecyclePorts ports,
                               StartupEnvironment environment)
    : engine_(engine),
      ports_(ports),
      env_(std::move(environment)),
      instanceLock_(env_.settingsDir / engine_.profile().instanceLockFile) {}

// Once a close is waiting, notices are dropped, so that a start-up on its way out does not stop at
// another box. Failures to write the settings file call showMessage directly and appear even then.
void ScopeLifecycle::message(MessageKind kind, std::string_view text, MessagePlace place) {
    if (!closePending_) ports_.dialogs.showMessage(kind, text, place);
}

// The order matters: folders before the settings file, the file before anything derived from its
// values, and the timer last, because its ticks start the second stage, which relies on all of
// this.
void ScopeLifecycle::formCreate() {
    auto& s = state();
    engine_.workBuffers().allocate();

    ports_.window.prepareControls();
    s.panel.DrawSampleCount = 4096;

    s.display.geometry = screenGeometryFor(engine_.profile().screen);
    s.display.PrevTimeDivText = s.display.TimeDivText;
    s.display.PrevCh1VoltsDivText = s.display.Ch1VoltsDivText;
    s.display.PrevCh2VoltsDivText = s.display.Ch2VoltsDivText;

    s.flags.LptPortIndex = 1;
    s.folders.SettingsFolder = env_.localAppData / "Orvanta" / "VASKORIA";
    makeFolders(s.folders.SettingsFolder);
    s.folders.ProgramDir = env_.programDir;

    makeFolders(env_.settingsDir);
    engine_.openSettings(env_.settingsDir / kMainSettingsFile);
    IniFile& ini = *engine_.settings();
    // The creation reads and the running flag: one reading of the file, one replace.
    IniFile::Pass creationPass(ini);
    useDefaultColours(s.colors, engine_.profile().screen);  // where none are stored
    readCreationSettings(ini, s, engine_.profile());
    ports_.window.applyMainWindowBounds();

    derivePens(s.colors, s.menu.BrightGridDso);
    useDefaultPens(s.colors, engine_.profile().screen);

    // Only the flag is set here; the warning waits for the second stage, which reads
    // CalibrationFailed after the screen has been drawn. The check must come before the offset
    // bases are computed and before any use of the stored levels.
    if (positionCalibrationUsable(s.calibration)) {
        s.lifecycle.CalibrationFailed = 0;
    } else {
        s.lifecycle.CalibrationFailed = 1;
        useDefaultPositionCalibration(s.calibration);
    }

    // A second copy is known by the lock; the stored flag alone also says "running" after a
    // crash.
    s.lifecycle.OtherInstanceRunning =
        instanceLock_.tryAcquire() == InstanceLock::Result::HeldByOther;
    // The result is kept in a variable so that the running flag is set before the pass ends.
    const bool marked = markRunning(ini, s, engine_.profile());
    // end() stands left of the || so that it runs whether or not the flag could be set; swapped, a
    // failed mark would skip it. Either failure gives the same single message.
    if (!creationPass.end() || !marked)
        ports_.dialogs.showMessage(MessageKind::Error, "Unable to write to " + ini.path().string(),
                                   kQuestionPlace);

    ports_.window.applyCreationState();
    // The bases add the calibration offset to the stored position offset, so they can be computed
    // only after readCreationSettings.
    s.channels.Ch1OffsetBase = s.calibration.offs_1 + s.channels.Ch1PositionOffset;
    s.channels.Ch2OffsetBase = s.calibration.offs_2 + s.channels.Ch2PositionOffset;

    // Every target of this program computes in IEC 559 double precision.
    s.lifecycle.FpuPresent = std::numeric_limits<double>::is_iec559 ? 1 : 0;
    if (s.lifecycle.FpuPresent) ports_.screen.prepareSpectrumTables();

    // From here DisplayStateBits serves as the tick counter of startupTick, so it must be zero
    // before the timer starts.
    s.lifecycle.DisplayStateBits = 0;
    ports_.window.startStartupTimer();
}

// Runs the second stage once. The first tick raises the counter from 0 to 1 and returns; the
// second raises it to 2 and goes on. The hiding above the guard is repeated on every tick that
// arrives, even after the start-up has finished.
void ScopeLifecycle::startupTick() {
    auto& s = state();
    if (s.flags.HideScope && engine_.profile().hideScopeHidesMainWindow)
        ports_.window.hideMainWindow();
    if (s.lifecycle.StartupFinished || inSecondStage_ || ending_) return;
    if (++s.lifecycle.DisplayStateBits < 2) return;

    // The second stage shows message boxes that can let events run, so a further tick may arrive
    // inside it. The flag turns that tick away and makes requestClose and formCloseQuery postpone
    // a close.
    inSecondStage_ = true;
    secondStage();
    inSecondStage_ = false;
    // A start-up ended by the user's refusal is never marked finished; ending_ keeps later ticks
    // out instead.
    if (!ending_) s.lifecycle.StartupFinished = true;
    // The close that was held back is carried out here, after inSecondStage_ has been cleared;
    // with the flag still set, formCloseQuery would only postpone it again.
    if (closePending_) {
        closePending_ = false;
        ports_.window.closeMainWindow();
    }
}

// Each group of settings is read and then applied to its window before the next group, and the
// device is touched only after the windows are in place. An early return means that the program is
// ending.
void ScopeLifecycle::secondStage() {
    auto& s = state();
    auto& d = s.display;
    const auto& g = d.geometry;
    IniFile& ini = *engine_.settings();

    ports_.window.stopStartupTimer();
    ports_.window.registerWindowTitle();
    s.folders.ProgramDir = env_.programDir;
    // This is the fallback: createDataFolders replaces it only when the program's own folder
    // exists.
    s.folders.UserDataFolder = env_.documents;

    ports_.screen.drawGrid();
    ports_.screen.selectHammingWindow();
    ports_.window.mirrorToBigScreenPanel();

    // The second stage's reads: one reading of the file.
    IniFile::Pass readPass(ini);
    readProbeSettings(ini, s, engine_.profile());
    // A model without the x10 probe measures x1 whatever factor the file holds.
    if (!engine_.profile().features.probes)
        s.channels.Ch1ProbeFactor = s.channels.Ch2ProbeFactor = 1.0;
    // Both factors are tested before either button is pressed, so that what the first press
    // changes cannot decide the second. The comparison is exact: 10.0 presses the button, while
    // 1.0 or 9.9 does not.
    const bool x10[2] = {s.channels.Ch1ProbeFactor == 10.0, s.channels.Ch2ProbeFactor == 10.0};
    // Set ahead of the presses, so that it already holds when the probe handlers run.
    if (x10[0] || x10[1]) s.channels.ProbeWarningOff = 1;
    for (int ch = 1; ch <= 2; ++ch)
        if (x10[ch - 1]) ports_.panel.pressProbeX10(ch);

    readThresholdSettings(ini, s, engine_.profile());
    ports_.dialogs.applyThresholdOptions();
    readBigScreenPlace(ini, s, engine_.profile());
    ports_.window.placeBigScreen();

    readPersistenceEdits(ini, s, engine_.profile());
    ports_.screen.applyPersistenceEdits();
    readPersistenceHighColor(ini, s, engine_.profile());
    ports_.screen.setPersistenceHighColorEdit();
    readPersistenceDepths(ini, s, engine_.profile());
    ports_.screen.selectPersistenceRadios();
    ports_.screen.applyPersistenceMenuChecks();

    readBigScreenPanelPlace(ini, s, engine_.profile());
    ports_.window.placeBigScreenPanel();
    readBigScreenVisible(ini, s, engine_.profile());
    // With HideScope set, a stored big screen is not switched to, although its place has been read
    // and applied.
    if (s.places.bigScreenVisible && !s.flags.HideScope) ports_.window.switchToBigScreen();

    const auto& c = s.colors;
    const ScreenReadoutPlaces& at = engine_.profile().screen.places;
    ports_.screen.drawScreenText(d.TimeDivText, g.ScreenX0 + at.timeDiv, 3, c.ColorTimeMarker);
    if (d.ShowSampleRate)
        ports_.screen.drawScreenText(d.SampleRateText, g.ScreenX0 + at.sampleRate, 3,
                                     c.ColorTimeMarker);
    ports_.screen.drawScreenText(d.Ch1VoltsDivText, g.ScreenX0 + 10, 3, c.ColorCh1);
    // A one-channel model has no CH2 text.
    if (engine_.profile().features.channels > 1)
        ports_.screen.drawScreenText(d.Ch2VoltsDivText, g.ScreenX0 + 70, 3, c.ColorCh2);

    if (!s.lifecycle.FpuPresent) {
        ports_.screen.disableSpectrumFunctions();
        ports_.screen.drawNotice("No math coprocessor:", g.ScreenX0 + 10, g.ScreenY0 + 70);
        ports_.screen.drawNotice("No spectrum analyzer functions.", g.ScreenX0 + 10,
                                 g.ScreenY0 + 100);
        d.ScreenDirty = 1;
    }

    readDialogPlaces(ini, s, engine_.profile());
    // The reading pass ends before the first step that can wait for the user or the instrument.
    readPass.end();
    ports_.dialogs.applyDialogPlaces();

    if (s.lifecycle.CalibrationFailed)
        message(MessageKind::Warning, kCalibrationFailedWarning, kFailedCalibrationPlace);

    ports_.instruments.enableGeneratorButtons(!s.flags.NoGenerator);
    ports_.dialogs.placeAnnotationDialogs();

    ports_.window.stopStartupTimer();
    // The recorder has its own copy of the colours, so it must be refreshed here, after the stored
    // colours are known, and its screen drawn again.
    auto& r = s.recorder;
    r.RecColors = c;
    r.RecScreenDirty = 1;
    ports_.instruments.redrawRecorderScreen();

    // A port driver error takes the generator away, but not in demo mode. The buttons enabled
    // above are greyed again, and the later test of NoGenerator keeps the generator panel from
    // opening by itself.
    if (s.lifecycle.PortDriverError && !s.flags.NoGenerator && !s.flags.DemoMode) {
        s.flags.NoGenerator = 1;
        ports_.instruments.enableGeneratorButtons(false);
    }

    ports_.dialogs.presetHardwareSetupDialog(s.flags.DemoMode != 0,
                                             portAddressText(s.flags.LptCustomAddress));

    createDataFolders();

    // False means the user declined to run beside another copy: calibration, centring and recall
    // are skipped, and startupTick closes the window.
    if (!deviceOrDemo()) return;

    // A family with a start strategy of its own calibrated in its presence test.
    const bool ownStart = engine_.backEnd().startStrategy() != nullptr;
    // After calibrating, the sliders are handled again so that their positions are worked out with
    // the new values, and both channels and the time base go to fixed settings. Clearing HWdialog
    // makes firstRunCalibrationDue answer false, and RecPositionsStale tells the recorder button
    // to apply its positions anew.
    if (!ownStart && firstRunCalibrationDue()) {
        message(MessageKind::Information, kCalibrationNotice, kCalibrationMessagePlace);
        ports_.device.calibrate();
        ports_.panel.positionSliderChanged(1);
        ports_.panel.positionSliderChanged(2);
        s.lifecycle.RecPositionsStale = 1;
        s.flags.HWdialog = 0;
        ports_.panel.pressOneVoltPerDiv(1);
        ports_.panel.pressOneVoltPerDiv(2);
        ports_.panel.pressOneMillisecondPerDiv();
    }

    for (int ch = 1; ch <= 2; ++ch) {
        for (int pass = 0; pass < kCentringPasses; ++pass) {
            // The level is read again on each pass because the step before may have changed it.
            // From 120, for example, it asks for +1 until 128 is reached or five passes have gone;
            // at 128 nothing is pressed, and a channel further away stays off centre.
            const int level = ch == 1 ? s.channels.Ch1PositionLevel : s.channels.Ch2PositionLevel;
            if (level < kCentreLevel)
                ports_.panel.stepPositionSlider(ch, +1);
            else if (level > kCentreLevel)
                ports_.panel.stepPositionSlider(ch, -1);
        }
    }

    // A settings file named on the command line takes precedence over the last settings; only the
    // first argument is used.
    if (!env_.args.empty())
        ports_.dialogs.recallSettingsFile(env_.args.front());
    else if (d.SaveRecallLastSettings)
        ports_.window.recallLastSettings();

    d.ScreenDirty = 1;
    ports_.screen.redrawScreen();

    if (s.flags.HideScope && !s.flags.NoGenerator) functionGeneratorButton();

    s.lifecycle.DisplayStateBits = 0;
}

// Not a pure query: in generator-only use it may run a detection, which updates DeviceMissing.
// Demo mode is ruled out first, so a start that has just fallen back to demo signals is never
// calibrated.
bool ScopeLifecycle::firstRunCalibrationDue() {
    auto& s = state();
    if (!s.flags.HWdialog || s.flags.DemoMode) return false;
    if (!s.flags.HideScope) return true;
    if (!engine_.profile().firstRunCalibrationGeneratorOnly) return false;
    // Generator-only use has looked for no instrument: only one that answers now is
    // calibrated; without one the calibration stays due for the next start.
    ports_.device.detectDevice(s);
    return s.lifecycle.DeviceMissing == 0;
}

void ScopeLifecycle::createDataFolders() {
    auto& s = state();
    const std::string_view own = engine_.profile().captions.documentsFolder;
    const auto candidate = own.empty() ? env_.documents : env_.documents / own;
    // The folders are made once only. If the user removes the own folder later, it is not made
    // again, and the directory test below leaves UserDataFolder at the documents folder.
    if (!s.flags.FolderCreated) {
        makeFolders(candidate);
        // The "data" folder the instrument software keeps beside its settings.
        makeFolders(env_.settingsDir / "data");
        s.flags.FolderCreated = 1;
    }
    // The error_code form reports a failed lookup as false instead of throwing, so an unreachable
    // folder also ends in the fallback.
    std::error_code ec;
    if (std::filesystem::is_directory(candidate, ec)) s.folders.UserDataFolder = candidate;
}

// Returns false only when the user declines to run beside another copy. A missing instrument still
// returns true, because the program goes on without it.
bool ScopeLifecycle::deviceOrDemo() {
    auto& s = state();
    const bool demo =
        s.flags.DemoMode || (s.flags.HideScope && engine_.profile().hideScopeStartsInDemo);
    // A copy that is running now (it holds the instance lock) is asked about in demo mode
    // too: two copies must not serve the same shared blocks.
    if (s.lifecycle.RunningAtStart && (!demo || s.lifecycle.OtherInstanceRunning)) {
        // With a close already waiting, the question is not shown and counts as declined.
        const bool runAnyway =
            !closePending_ &&
            ports_.dialogs.askYesNo(engine_.profile().captions.otherCopyQuestion, kQuestionPlace);
        if (!runAnyway) {
            // Declining ends the program before any device access, and this run leaves the
            // settings file, the last settings and the device as the other copy has them.
            ending_ = true;
            // Tested by formCloseQuery for the last settings and by formClose for the main file,
            // so neither is written.
            s.lifecycle.WriteSettingsOnClose = false;
            // formClose shuts the device down only from stage 0, so stage 3 keeps it from touching
            // the device.
            s.lifecycle.ShutdownStage = 3;
            // Makes startupTick close the window once the second stage has returned.
            closePending_ = true;
            return false;
        }
    }
    // This copy is the one that runs: only now does it serve the shared blocks. A copy that
    // found the title taken when it started registers it now, once the other has gone.
    ports_.window.registerWindowTitle();
    ports_.window.startServing();
    if (demo) {
        ports_.device.makeDemoSignals();
        if (!s.flags.HideScope)
            message(MessageKind::Information, engine_.profile().captions.demoModeMessage,
                    kDemoMessagePlace);
        return true;
    }
    ports_.device.detectDevice(s);
    // An instrument that did not answer its family's own presence test leaves the program
    // running without demo signals until the user chooses demo mode or another port.
    if (s.lifecycle.DeviceMissing == 1 && !engine_.backEnd().startStrategy())
        enterDemoAfterMissingDevice();
    return true;
}

// DemoMode is set only after the boxes have been answered, and before the caller goes on to
// firstRunCalibrationDue, which relies on it to skip the calibration.
void ScopeLifecycle::enterDemoAfterMissingDevice() {
    auto& s = state();
    if (!closePending_) ports_.dialogs.showNoHardwareResponse();
    message(MessageKind::Information, engine_.profile().captions.demoModeMessage,
            kDemoMessagePlace);
    s.flags.DemoMode = 1;
    ports_.device.makeDemoSignals();
}

// True lets the window close now. Otherwise the work has been asked to stop and a timer tries
// again, so this may run several times for one close and its steps must bear repeating.
bool ScopeLifecycle::formCloseQuery() {
    auto& s = state();
    if (inSecondStage_) {
        // The start-up stage is in the middle of its work (a message box, detection): the
        // close follows when it has ended.
        requestClose();
        return false;
    }
    s.panel.requestStop();
    s.generator.BodeStop = 1;
    ports_.panel.disableFastTimer();
    ports_.panel.releaseRunButton();
    if (s.display.SaveRecallLastSettings && s.lifecycle.WriteSettingsOnClose)
        ports_.window.saveLastSettings();
    // A generator computation lets events run: the close comes after its transfer, so that the
    // output it would start again is the one the close stops.
    if (s.panel.AcquisitionIdle && !s.generator.BodeRunning && !s.generator.GenApplying)
        return true;
    ports_.window.startCloseRetryTimer();
    return false;
}

// Waits here for the acquisition only; the Bode run and the generator transfer are conditions of
// formCloseQuery.
void ScopeLifecycle::closeRetryTick() {
    if (!state().panel.AcquisitionIdle) return;
    ports_.window.stopCloseRetryTimer();
    ports_.window.closeMainWindow();
}

// False keeps the program open: while the wave editor is still open, the generator panel is
// brought up instead and neither device nor settings are touched.
bool ScopeLifecycle::formClose() {
    auto& s = state();
    if (s.lifecycle.GeneratorCreated) ports_.instruments.closeGeneratorPanel();
    if (!s.generator.WaveEditorClosed) {
        ports_.instruments.showGeneratorPanel();
        return false;
    }
    // The stage is raised before each device call, so a second entry does not repeat the shutdown.
    // The power-down word must go out before closeDevice, which needs a configured USB link.
    if (s.lifecycle.ShutdownStage == 0) {
        s.lifecycle.ShutdownStage = 1;
        ports_.device.powerOff();
        s.lifecycle.ShutdownStage = 2;
        ports_.device.sendPowerDownWord();
        if (s.lifecycle.UsbConfigured) ports_.device.closeDevice();
    }
    if (IniFile* ini = engine_.settings(); ini && s.lifecycle.WriteSettingsOnClose) {
        ports_.window.captureWindowPlaces();
        // Tries the lock once more, so that the state handed to writeCloseSettings tells whether
        // another copy is still running at this moment.
        if (s.lifecycle.OtherInstanceRunning &&
            instanceLock_.tryAcquire() == InstanceLock::Result::Acquired)
            s.lifecycle.OtherInstanceRunning = false;  // the other copy has ended meanwhile
        if (!writeCloseSettings(*ini, s, engine_.profile()))
            ports_.dialogs.showMessage(
                MessageKind::Error, "Unable to write to " + ini->path().string(), kQuestionPlace);
    }
    // The file is closed before the lock is released, so a copy that acquires the lock next does
    // not meet this one still holding the file.
    engine_.closeSettings();
    instanceLock_.release();
    return true;
}

// During the second stage the open dialogs are dismissed so that the stage can run to its end;
// startupTick then closes the window.
void ScopeLifecycle::requestClose() {
    if (inSecondStage_) {
        closePending_ = true;
        ports_.dialogs.dismissModalDialogs();
        return;
    }
    ports_.window.closeMainWindow();
}

// The window closes even if the launcher could not be started; the user sees the error first.
void ScopeLifecycle::exitToMenu() {
    const auto launcher = env_.programDir / kLauncherProgram;
    const auto started = startProgram(launcher, {});
    if (!started.started)
        ports_.dialogs.showMessage(MessageKind::Error,
                                   "The instrument menu could not be started:\r" + started.error,
                                   kQuestionPlace);
    ports_.window.closeMainWindow();
}

void ScopeLifecycle::calibrateAndExit() {
    auto& s = state();
    // A model that asks first: its inputs are to be free before the calibration; Cancel
    // leaves everything as it was.
    const std::string_view question = engine_.profile().captions.calibrateExitQuestion;
    if (!question.empty() && !ports_.dialogs.askYesNo(question, kCalibrateExitQuestionPlace))
        return;
    // Demo mode skips the calibration but still goes through the exit below.
    if (!s.flags.DemoMode) {
        ports_.panel.averagingOff();
        s.flags.HWdialog = 1;
        ports_.device.detectAndCalibrate(s);
        // A family's own presence test has shown the dialog itself.
        if (s.lifecycle.DeviceMissing == 1 && !engine_.backEnd().startStrategy())
            ports_.dialogs.showNoHardwareResponse();
    }
    // Leaving the stage at 3 makes formClose skip its own device shutdown, since the power-down
    // word has already been sent here.
    s.lifecycle.ShutdownStage = 2;
    ports_.device.sendPowerDownWord();
    s.lifecycle.ShutdownStage = 3;
    ports_.window.closeMainWindow();
}

// Creates the panel without testing whether it exists; the caller checks GeneratorCreated first.
// For the Bode range, channel 2 is set to one volt per division, and the amplitude follows channel
// 1's range code unless that is code 1, which selects nothing.
void ScopeLifecycle::openGeneratorPanelIfNeeded(bool selectBodeRange) {
    auto& s = state();
    if (selectBodeRange) ports_.panel.pressOneVoltPerDiv(2);
    ports_.instruments.createGeneratorPanel();
    if (selectBodeRange && s.panel.Ch1VoltsDivCode != kTwoVoltsCode)
        ports_.instruments.selectBodeAmplitude(s.panel.Ch1VoltsDivCode);
}

void ScopeLifecycle::functionGeneratorButton() {
    auto& s = state();
    if (engine_.profile().generatorButtonSetsFolder)
        ports_.window.setCurrentFolder(s.folders.ProgramDir);
    const bool create = !s.lifecycle.GeneratorCreated;
    if (create) {
        ports_.instruments.createGeneratorPanel();
        // A model with a first connection gets this flag from firstConnection instead, after its
        // generator has started.
        if (!engine_.profile().generatorFirstConnection) s.lifecycle.GeneratorCreated = 1;
    }
    if (engine_.profile().generatorButtonSetsHardware)
        s.generator.HW_Gen = s.flags.DemoMode ? 0 : kGeneratorHardware;
    ports_.instruments.showGeneratorPanel();
    // Runs only on the press that created the panel, and after the panel is shown; later presses
    // just show and restore it.
    if (create && engine_.profile().generatorFirstConnection) firstConnection();
    ports_.instruments.restoreGeneratorPanel();
}

// The generator panel's first connection to its instrument, which leaves the output off.
void ScopeLifecycle::firstConnection() {
    auto& s = state();
    ports_.instruments.startGenerator();
    s.lifecycle.GeneratorCreated = 1;
    s.generator.GenOutputMode = 2;
    ports_.instruments.generatorOutputOff();
}

// Unlike the generator button, this makes the first connection before the panel is shown, and
// prepares the Bode ranges only when the panel is created.
void ScopeLifecycle::circuitAnalyzerButton() {
    auto& s = state();
    ports_.panel.clearLogicAnalyzer();
    if (!s.lifecycle.GeneratorCreated) {
        openGeneratorPanelIfNeeded(true);
        if (engine_.profile().generatorFirstConnection)
            firstConnection();
        else
            s.lifecycle.GeneratorCreated = 1;
    }
    ports_.instruments.showGeneratorPanel();
    ports_.instruments.showBodePlot();
    ports_.instruments.hideScopeAnnotation();
    ports_.instruments.placeBodeAnnotation();
}

void ScopeLifecycle::transientRecorderButton() {
    // The test comes before any change, so on a model without the recorder window the button
    // leaves the oscilloscope as it was.
    if (!engine_.profile().recorderWindowReady) return;
    auto& s = state();
    ports_.panel.clearLogicAnalyzer();
    s.panel.CapturesSinceChange = 0;
    // Set after a first-run calibration; the recorder takes over the new positions on its first
    // opening and the flag is cleared, so later openings skip this.
    if (s.lifecycle.RecPositionsStale) {
        ports_.instruments.applyRecorderPositions();
        s.recorder.RecScreenDirty = 1;
        ports_.instruments.redrawRecorderScreen();
        s.lifecycle.RecPositionsStale = 0;
    }
    // Saved before pressRecorderSettings, so that they are the oscilloscope's own codes whatever
    // the recorder's presses change.
    s.panel.SavedTimeBaseCode = s.panel.TimeBaseCode;
    s.panel.SavedTriggerOffCode = s.panel.TriggerOffCode;
    ports_.instruments.pressRecorderSettings();
    ports_.instruments.giveRecorderMainPlace();
    ports_.instruments.stopAndHideBodePlot();
    if (s.lifecycle.GeneratorCreated) ports_.instruments.disableGeneratorMenuItems();
    s.lifecycle.SwitchingMode = 0;
    ports_.instruments.setRecorderLabelColours();
    ports_.instruments.refreshRecorderBrightGrid();
    ports_.instruments.showRecorder();
    ports_.window.hideMainWindow();
    ports_.instruments.hideScopeAnnotation();
    // What hideWaveParameters returns becomes the menu item's check, so the hiding has to come
    // first.
    ports_.window.setWaveParametersCheck(ports_.window.hideWaveParameters());
    // The demo recording is made once in a run; later openings keep it.
    if (s.flags.DemoMode && !s.lifecycle.RecDemoPrepared) {
        s.lifecycle.RecDemoPrepared = 1;
        ports_.instruments.makeRecorderDemo();
    }
}

}  // namespace vaskoria

#pragma once
// One oscilloscope model as data: its volts/div and time/div tables, captions, settings-section
// suffix and file names. The front panel, acquisition, the settings file and the servers read
// the profile they were built with and never ask which model they run on; a build picks its
// profile in main.cpp. Rows are found by range code, row id, control, handler or caption; the
// panel's buttons and what the model has at all are its `controls` and `features`.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/autoset_profile.h"
#include "engine/core/model_tables.h"
#include "engine/core/panel_layout.h"
#include "engine/core/program_window.h"
#include "engine/core/screen_profile.h"
#include "engine/core/snapshot_format.h"

namespace vaskoria {

// The lines under "No hardware response!" of an instrument on the USB cable (the leading blanks
// belong to the texts).
inline constexpr std::array<std::string_view, 3> kUsbNoHardwareLines{
    "  Please make sure that the USB cable is connected.",
    "  If connected: Disconnect and reconnect USB cable.",
    "Choose Options | Hardware Setup to select the operation mode."};
// The start-up's message when the program runs in demo mode.
inline constexpr std::string_view kUsbDemoModeMessage =
    "Software runs now in Demo Mode.\rClick 'Run' to start the demo.\r\rChoose Options|Hardware "
    "Setup menu to enter normal mode.";
// The same lines of an instrument on the parallel port.
inline constexpr std::array<std::string_view, 4> kParallelPortNoHardwareLines{
    "  Please make sure that:", "- The right LPT port is selected",
    "- The oscilloscope power is on", "Choose Options | Hardware Setup to select the LPT port."};

// How a logic-analyser trace loses its trailing idle run: `Always` drops the last point and
// then each point on or below the bottom rail before it; `OnlyFromBottom` does the same only
// when the last point lies on the rail.
enum class LogicTailTrim : uint8_t { Always, OnlyFromBottom };

// A stored value of the model's [Calibration] section: its key, the range it is read in (a
// value outside it, or no number, keeps the value in force) and where it is kept.
struct CalibrationKey {
    std::string_view key;
    int32_t low;
    int32_t high;
    int32_t CalibrationState::*value;
};

struct ModelProfile {
    std::string_view model;             // "DQU7700"
    std::string_view mainCaption;       // the main window's caption, the remote contract's title
    std::string_view sectionSuffix;     // of the model's settings sections: "_7700"
    std::string_view instanceLockFile;  // of the build, beside the settings file
    std::string_view fpgaFile;          // the device configuration in the program folder
    // The builds of the model in the install folder, in the order a remote-control client
    // looks for one to start.
    std::span<const std::string_view> programs;

    // Table order is the remote-control range index and the circuit analyser's radio buttons.
    std::span<const VoltsDivRange> voltsDivRanges;
    uint8_t defaultVoltsDivCode = 0;
    // The range, by volts per division, both channels take when demo mode starts; a model
    // without it takes defaultVoltsDivCode.
    double demoVoltsPerDiv = 1.0;

    // In the order of the panel, slowest first.
    std::span<const TimeBaseRow> timeBaseRows;
    TimeBaseId defaultTimeBase{};  // the time/div button down at creation
    TimeBaseId defaultSpan{};      // the span button down at creation
    // The real-time row whose handler makes the demo signal of the 1 GS/s rows.
    TimeBaseId equivalentTimeDemoRow = TimeBaseId::T01us;
    std::span<const TimeBaseSampleRate> sampleRates;
    double equivalentTimeSampleRateHz = 0.0;

    // The remote-control block's time-base indexes: the row of each index; the indexes from
    // remoteFirstGigasampleIndex on are the equivalent-time buttons, which stay down after
    // their press. A real-time row without an index reports none.
    std::span<const TimeBaseId> remoteTimeBases;
    int remoteFirstGigasampleIndex = 0;
    // The remote-control block this model serves (none when empty), the interpreter's period
    // and whether each tick reports the panel in the block's status words.
    std::string_view remoteBlock;
    int remoteTickMs = 10;
    bool remoteStatusWords = true;
    // The scope data file's loader looks for the range captions in this order (a later match
    // wins, so a caption that holds another comes after it); empty: the volts/div table's order.
    std::span<const uint8_t> dataFileRangeOrder{};

    // Run's pace: the read-outs are refreshed on every capture slower than this time/div (in
    // 10 ns; on every 6th below it), and "Waiting for trigger" returns after this many
    // seconds without a trigger.
    int32_t readoutEveryCaptureAbove10ns = 1000000;
    int triggerNoticeSeconds = 3;
    // A stopped trace is drawn again on another time/div, or moved by the scroll bar, only
    // while the drawing step it then takes lies above this (and, on a time/div, below 80).
    double redrawStepAbove = 0.4;

    // --- The build's windows and captions ------------------------------------------------
    // The windows made at start beside the main window, in their order; FunctionGenerator when
    // the build has the generator panel (made on first use).
    std::span<const ProgramWindow> windows;
    bool hasWindow(ProgramWindow window) const;
    // The texts of the build besides mainCaption (which the big-screen control strip also
    // carries).
    struct Captions {
        std::string_view application;         // the application title of every window
        std::string_view about;               // the About box's line naming the instrument
        std::string_view hardwareChoice;      // the hardware setup's instrument choice
        std::string_view calibrationResults;  // the calibration results dialog's title
        std::string_view documentsFolder;     // made in the documents folder for the user's files
        std::string_view otherCopyQuestion;   // asked when another copy may drive the instrument
        // Asked (OK, Cancel) before "&Calibrate && Exit" does anything; "": not asked.
        std::string_view calibrateExitQuestion = {};
        // The lines of the "No hardware response!" window, under its title.
        std::span<const std::string_view> noHardwareLines = kUsbNoHardwareLines;
        // The warning of a ground marker drawn from an unusable position calibration.
        std::string_view calibrationWarning = "Communication error. Calibration failed.";
        // Told when the start-up runs in demo mode.
        std::string_view demoModeMessage = kUsbDemoModeMessage;
    };
    Captions captions;
    // The hardware setup's "demo mode" message stands at the main window's left + this.
    int demoChosenMessageDx = 240;
    // Without a [Hardware] DemoMode key the program starts in demo mode.
    bool demoModeByDefault = false;

    // The panel: what the model has, and its buttons besides the volts/div, time/div and span
    // buttons of the tables (probes, coupling, trigger, channel switches, the check boxes).
    PanelFeatures features{};
    std::span<const PanelButton> controls{};
    // The trigger level slider's travel and start position.
    struct Slider {
        int minimum;
        int maximum;
        int start;
    };
    Slider triggerLevelSlider{0, 254, 128};

    // The files the build names besides its settings sections: the last run's settings
    // snapshot in the settings folder, and the help files of the program's "Info" folder. An
    // empty name: the build has no such file (nothing is saved, recalled or opened).
    struct Files {
        std::string_view lastSettings;  // "settings<model>.ini"
        std::string_view scopeHelp;     // Help, "&Contents"
        std::string_view driverHelp;    // "&Installing Windows NT driver"
        std::string_view recorderHelp;  // the transient recorder's Help
    };
    Files files{};
    // The settings snapshots' sections beside the panel's.
    SnapshotFormat snapshot{};
    // Autoset's search where it differs.
    AutosetProfile autoset{};

    // Leaving the 1 GS/s mode while Run is on re-arms the real-time capture at the next panel
    // change (the USB model's command bits); false: the mode is only cleared.
    bool equivalentTimeRearm = true;

    // --- Where the build's own handlers differ ----------------------------------------------
    // The width-threshold index both channels start with (the settings file's default).
    int32_t defaultWidthThreshold = 5;
    // The hardware setup also shows the parallel-port generator's address and speed panels.
    bool generatorPortPanels = false;
    // "ShareGenvoData" and its 50 ms poll, the USB generator's remote link.
    bool generatorLink = true;
    // Which end of a logic-analyser trace is dropped (the trailing idle run).
    LogicTailTrim logicTailTrim = LogicTailTrim::Always;
    // The main window's place and the annotation dialogs' sizes are saved only while the main
    // window is neither minimized nor maximized.
    bool placesOnlyInNormalState = false;
    // The first-run calibration runs in generator-only use too.
    bool firstRunCalibrationGeneratorOnly = false;
    // Generator-only use (HideScope) keeps the main window hidden: it is not shown at start and
    // each start-up tick hides it again; false: it shows beside the generator panel.
    bool hideScopeHidesMainWindow = true;
    // Generator-only use starts in demo mode without looking for the instrument; false: only
    // demo mode does, and a hidden oscilloscope is checked (and calibrated) as in any start.
    bool hideScopeStartsInDemo = true;
    // The generator buttons run the new panel's first connection and switch its output off.
    bool generatorFirstConnection = true;
    // "Function Generator" sets HW_Gen (0 in demo mode, else 71); unset, the panel keeps the
    // value its settings file gave.
    bool generatorButtonSetsHardware = true;
    // "Function Generator" first makes ProgramDir the current folder; unset, the folder stays.
    bool generatorButtonSetsFolder = true;
    // The generator panel's "&Hide Oscilloscope" hides the big screen and its control strip
    // with the main window, and showing the oscilloscope again shows the big screen when it
    // was on; its close then leaves a visible big screen alone.
    bool hideScopeTakesBigScreen = false;
    // "Transient Recorder" opens the recorder window; false: the button is shown disabled and
    // nothing presses it (a build whose own recorder window is not connected).
    bool recorderWindowReady = true;

    // The model's [Calibration] keys in the order the close writes them; empty: the DQU7700's.
    std::span<const CalibrationKey> calibrationKeys{};

    // The main screen: its picture, graticule and drawing.
    ScreenProfile screen{};

    // The wave sequencer's "Open..." and "Save As..." start in the user data folder; false:
    // in the platform's default folder.
    bool sequencerDialogsInUserData = true;

    // "<base><suffix>", e.g. "Menu_7700".
    std::string section(std::string_view base) const;

    // Volts/div: the index of a range code in voltsDivRanges; nothing outside the table.
    std::optional<int> rangeIndex(uint8_t code) const;
    const VoltsDivRange* range(uint8_t code) const;
    // The range and channel (1 or 2) of a volts/div button; nothing for another control.
    struct RangeButton {
        int index;
        int channel;
    };
    std::optional<RangeButton> rangeButton(std::string_view control) const;

    // Time/div rows; nullptr (or nothing) when this model has no such row.
    const TimeBaseRow* timeBase(TimeBaseId id) const;
    std::optional<int> timeBaseIndex(TimeBaseId id) const;
    const TimeBaseRow* timeBaseByControl(std::string_view control) const;  // time/div or span
    const TimeBaseRow* timeBaseByHandler(std::string_view handler) const;
    // The real-time row of a button caption before the equivalent-time row of the same caption.
    const TimeBaseRow* timeBaseByCaption(std::string_view caption) const;
    // The time/div control of a row; "" when the model has no such row (a control of no row
    // is never down).
    std::string_view timeBaseControl(TimeBaseId id) const;

    // Sample rate in Hz of a real-time time-base code (equivalentTimeSampleRateHz applies in
    // equivalent-time mode whatever the code); nothing for a code outside the table.
    std::optional<double> sampleRateHz(uint8_t timeBaseCode) const;

    // The row of a remote-control time-base index; nothing outside the model's indexes.
    std::optional<TimeBaseId> remoteTimeBase(int index) const;
};

// The USB oscilloscope DQU7700 with the USB generator (the DQU7700DG build).
const ModelProfile& dqu7700Profile();
// The same oscilloscope with the parallel-port generator panel (the DQU7700 build).
const ModelProfile& dqu7700LptProfile();

}  // namespace vaskoria

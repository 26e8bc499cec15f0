/*
 * Derives two test profiles from copies of the DQU7700's, so a field that is not overwritten keeps
 * the DQU7700's value. Each function first builds its changed tables in static vectors and then
 * the profile that uses them. The work is done once, on the first call, and later calls return the
 * same object. Generated names and captions go through keep(), whose storage outlives the tables
 * holding them.
 */
#include "tests/support/second_model_profile.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/control_ids.h"

namespace vaskoria::testing {

namespace {

// The DQU7700's profile under another model name, caption and settings-section suffix.
ModelProfile renamedDqu7700(std::string_view model, std::string_view caption,
                            std::string_view suffix) {
    ModelProfile p = dqu7700Profile();
    p.model = model;
    p.mainCaption = caption;
    p.sectionSuffix = suffix;
    return p;
}

}  // namespace

const ModelProfile& secondModelProfile() {
    // Declared before the profile because the profile's initialiser reads it. Both are static, so
    // the lambdas can use them without a capture.
    static const std::vector<TimeBaseRow> rows = [] {
        std::vector<TimeBaseRow> out;
        for (const auto& row : dqu7700Profile().timeBaseRows)
            if (row.id != TimeBaseId::T1s) out.push_back(row);
        return out;
    }();
    static const ModelProfile profile = [] {
        ModelProfile p = renamedDqu7700("DQU7700B", "Oscilloscope", "_7700B");
        p.timeBaseRows = rows;
        return p;
    }();
    return profile;
}

namespace {

// The names and captions live as long as the program.
std::string_view keep(std::string text) {
    // A deque does not move its elements when it grows at the end, so views handed out earlier
    // stay valid. In a vector a short text lies inside the string object and would move with it.
    static std::deque<std::string> texts;
    return texts.emplace_back(std::move(text));
}

// The DQU7700's buttons this model keeps, under names and captions of its own; the others
// (the second channel's, the probes, "Logic Analyzer", the CH2 trigger source) it has not.
struct Renamed {
    // The name to look up in the DQU7700's control table; the other two fields replace that
    // button's name and caption.
    std::string_view dqu7700;
    std::string_view name;
    std::string_view caption;
};
// Rows with the same control constant twice keep the name and change only the caption. The others
// change both: "SpeedButton7" becomes "TriggerOn" with the caption "Armed".
constexpr Renamed kRenamed[] = {
    {control::kCh1On, control::kCh1On, "Show"},
    {control::kCh1Off, control::kCh1Off, "Hide"},
    {"SpeedButton_ac1", "CouplingAc", "AC~"},
    {"SpeedButton_dc1", "CouplingDc", "DC="},
    {"SpeedButton_gnd1", "CouplingGnd", "Zero"},
    {control::kInvertX, control::kInvertX, "Mirror X"},
    {control::kInvertY, control::kInvertY, "Mirror Y"},
    {control::kLinearInterpolation, control::kLinearInterpolation, "Lin"},
    {"SpeedButton7", "TriggerOn", "Armed"},
    {"SpeedButton8", "TriggerOff", "Free"},
    {control::kTriggerPoint, control::kTriggerPoint, "<>"},
    {"SpeedButton3", "SourceCh1", "Input"},
    {"SpeedButton_ext", "SourceExt", "External"},
    {"SpeedButton5", "EdgeUp", "Up"},
    {"SpeedButton6", "EdgeDown", "Down"},
};

constexpr std::array<TimeBaseId, 3> kRemoteRows{TimeBaseId::T10ms, TimeBaseId::T1ms,
                                                TimeBaseId::T01ms};

// A smaller build: no generator panel, circuit analyser, transient recorder, big screen, 1 GS/s
// notice, probe warning or Fine Tune.
constexpr std::array<ProgramWindow, 13> kOneChannelWindows{ProgramWindow::About,
                                                           ProgramWindow::HardwareSetup,
                                                           ProgramWindow::NoHardware,
                                                           ProgramWindow::Colours,
                                                           ProgramWindow::PrintPreview,
                                                           ProgramWindow::FileError,
                                                           ProgramWindow::CalibrationResults,
                                                           ProgramWindow::AddText,
                                                           ProgramWindow::CalibrationTime,
                                                           ProgramWindow::WaveformParameters,
                                                           ProgramWindow::RemoteControl,
                                                           ProgramWindow::ThresholdOptions,
                                                           ProgramWindow::PersistenceOptions};

}  // namespace

const ModelProfile& oneChannelModelProfile() {
    static const std::vector<VoltsDivRange> ranges = [] {
        std::vector<VoltsDivRange> out;
        for (const VoltsDivRange& r : dqu7700Profile().voltsDivRanges) {
            VoltsDivRange range = r;
            // The size before the push is the row's own index, so the first range is "VoltsA0" and
            // the next "VoltsA1".
            range.ch1Control = keep("VoltsA" + std::to_string(out.size()));
            range.ch2Control = "";
            range.captionX1 = keep(std::string(r.captionX1) + "/div");
            out.push_back(range);
        }
        return out;
    }();
    static const std::vector<TimeBaseRow> rows = [] {
        std::vector<TimeBaseRow> out;
        for (const TimeBaseRow& r : dqu7700Profile().timeBaseRows) {
            // Skipped rows use up no number, because the names below count the rows kept so far.
            // The generated names therefore have no gaps and match the row's index in this model,
            // not in the DQU7700's table.
            if (r.id == TimeBaseId::T1s || r.kind == TimeBaseKind::EquivalentTime) continue;
            TimeBaseRow row = r;
            // Taken once before the push, so all names of a row share it: the fifth kept row can
            // have "TimeA4", "TimeA4Click" and "SpanA4".
            const std::string n = std::to_string(out.size());
            // A row without a button of its own stays without one, and its caption is left as it
            // was. It still gets a handler name below.
            if (!r.control.empty()) {
                row.control = keep("TimeA" + n);
                row.caption = keep(std::string(r.caption) + "/div");
            }
            row.handler = keep("TimeA" + n + "Click");
            if (!r.spanControl.empty()) row.spanControl = keep("SpanA" + n);
            out.push_back(row);
        }
        return out;
    }();
    static const std::vector<PanelButton> buttons = [] {
        std::vector<PanelButton> out;
        // The outer loop runs over the DQU7700's controls, so the result keeps that table's order,
        // not the order of kRenamed. A button with no match is left out, and a kRenamed row that
        // matches no button adds nothing.
        for (const PanelButton& b : dqu7700Profile().controls)
            for (const Renamed& r : kRenamed)
                if (r.dqu7700 == b.name) {
                    // Starts from a full copy, so everything but the name and caption stays as in
                    // the DQU7700.
                    PanelButton button = b;
                    button.name = r.name;
                    button.caption = r.caption;
                    out.push_back(button);
                }
        return out;
    }();
    static const ModelProfile profile = [] {
        ModelProfile p = renamedDqu7700("DQS100", "Scope DQS100", "_S100");
        p.instanceLockFile = "DQS100.lock";
        p.voltsDivRanges = ranges;
        p.timeBaseRows = rows;
        p.remoteTimeBases = kRemoteRows;
        // One past the last remote index: with three rows this is 3, which none of the indexes 0
        // to 2 reaches.
        p.remoteFirstGigasampleIndex = static_cast<int>(kRemoteRows.size());
        // Replaces the whole struct: a member not named here takes its default, not the DQU7700's
        // value. The same holds for the captions and files below.
        p.features = {.channels = 1,
                      .probes = false,
                      .logicAnalyzer = false,
                      .delay = false,
                      .equivalentTime = false,
                      .mathItems = false,
                      .recorder = false,
                      .bigScreen = false};
        p.controls = buttons;
        p.windows = kOneChannelWindows;
        p.captions = {.application = "DQS100 Scope",
                      .about = "Software for the DQS100 scope",
                      .hardwareChoice = "DQS100 on USB",
                      .calibrationResults = "DQS100 Calibration Results",
                      .documentsFolder = "My DQS100",
                      .otherCopyQuestion = "Another DQS100 program may be running. Run anyway?"};
        p.files = {.lastSettings = "settingsS100.ini",
                   .scopeHelp = "DQS100.chm",
                   .driverHelp = "",
                   .recorderHelp = ""};
        return p;
    }();
    return profile;
}

}  // namespace vaskoria::testing

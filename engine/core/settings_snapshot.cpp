/*
 * Saves the instrument's setup as keys in an INI text and plays such a text back onto the panel.
 * Both directions share the key tables and the Access class, which finds where a named control's
 * state lives: display flags, the front panel's own controls, or the hooks for other windows.
 * Writer only reads those states and stores them, while Recall sets controls and presses their
 * handlers, so that a setting takes effect as if it had been clicked. Recall therefore depends on
 * its order of steps, and the views it enters and leaves on the way are part of the sequence. The
 * model's profile decides which keys exist at all.
 */
#include "engine/core/settings_snapshot.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/acquisition.h"
#include "engine/core/acquisition_panel_state.h"
#include "engine/core/control_ids.h"
#include "engine/core/file_bytes.h"
#include "engine/core/front_panel.h"
#include "engine/core/ini_text.h"
#include "engine/core/model_profile.h"
#include "engine/core/model_tables.h"
#include "engine/core/scope_state.h"

namespace vaskoria {

namespace {

// 1,048,576 bytes, the size limit handed to the file read both when saving over a snapshot and
// when recalling one.
constexpr size_t kSnapshotMaxBytes = 1u << 20;

// The members are views, so the text behind them must outlive the Key. The tables below use
// literals; triggerKeys fills in names taken from the panel's controls.
struct Key {
    std::string_view key;
    std::string_view control;  // the button, item or edit
    std::string_view handler;  // pressed by the recall; empty: none
};

// A [CH1]/[CH2] section: the channel's switch, probe, coupling and position controls as the
// model names them; "" for a button the model lacks (no key is written or read for it). The
// range keys are the model's volts/div captions.
struct ChannelControls {
    // The list in channelControls fills these by position, so reordering the members silently
    // swaps buttons.
    std::string_view section, on, x1, x10, ac, dc, gnd, position;
    int channel;
};
// Builds at most two entries, since only the sections CH1 and CH2 exist. A control the model lacks
// gets an empty name here, and both Writer and Recall skip empty names for the buttons, so this
// list is the one place where the model's button set is decided.
std::vector<ChannelControls> channelControls(const FrontPanel& panel) {
    const ModelProfile& model = panel.profile();
    const auto name = [&panel](const PanelAction& action) {
        return panel.controls().nameOf(action);
    };
    using K = PanelActionKind;
    namespace pa = panel_action;
    std::vector<ChannelControls> out;
    for (int ch = 1; ch <= std::min(model.features.channels, 2); ++ch)
        out.push_back(
            // One channel has no switch of its own.
            {ch == 1 ? "CH1" : "CH2",
             model.features.channels > 1 ? name(pa::of(K::ChannelOn, ch)) : "",
             model.features.probes ? name(pa::probe(ch, false)) : "",
             model.features.probes ? name(pa::probe(ch, true)) : "",
             name(pa::coupling(ch, PanelCoupling::Ac)), name(pa::coupling(ch, PanelCoupling::Dc)),
             name(pa::coupling(ch, PanelCoupling::Gnd)), name(pa::of(K::Position, ch)), ch});
    return out;
}
// The recorder's channels follow the panel's: a one-channel model has [Rec_CH1] alone,
// without its "On" switch, and "GND" only where the panel has it.
int recorderChannels(const ModelProfile& model) {
    // Capped at two because the recorder has only the sections Rec_CH1 and Rec_CH2; a model with
    // four channels would still give 2.
    return std::min(model.features.channels, 2);
}
// Each key is also the last part of its control's name: "AC" of channel 1 belongs to the control
// "Rec.CH1.AC". Renaming a key here would therefore change both the stored text and the control
// that is looked up.
std::vector<std::string_view> recorderChannelKeys(const FrontPanel& panel) {
    if (recorderChannels(panel.profile()) > 1) return {"On", "AC", "DC", "GND"};
    std::vector<std::string_view> keys{"AC", "DC"};
    if (!panel.controls().nameOf(panel_action::coupling(1, PanelCoupling::Gnd)).empty())
        keys.push_back("GND");
    return keys;
}
// The handler a recall presses for a front-panel control.
std::string clickOf(std::string_view control) {
    return std::string(control) + "Click";
}

// The handlers are empty because recallPersistence sets these marks directly and presses nothing
// for them.
constexpr Key kPersistenceMarks[] = {
    {"NormalPersistence", "NormalPersistence1", ""},
    {"Persistence_with_Intensity_Grading", "PersistencewithIntensityGrading1", ""},
    {"VariablePersistence", "VariablePersistence1", ""},
};
constexpr Key kRecMarkers[] = {{"Markers_1", "Rec.Markers1", "Rec.Markers1Click"},
                               {"Markers_2", "Rec.MarkersVdt1", "Rec.MarkersVdt1Click"}};
// Recall addresses these two by index, because the vector average can be recalled between them.
// Keep Markers_1 first.
constexpr Key kFftMarkers[] = {
    {"Markers_1", control::kFftMarkersItem, "MarkersFFT1Click"},
    {"Markers_2", control::kFftDifferenceMarkersItem, "MarkersFFTdBf1Click"}};
constexpr Key kDsoMarkers{"Markers_1", control::kMarkersItem, "Markers1Click"};
constexpr Key kMath[] = {{"CH1+CH2", "CH1CH21", "CH1CH21Click"},
                         {"CH1-CH2", "CH1CH22", "CH1CH22Click"},
                         {"XY_Plot", "XYplot1", "xyplot1Click"},
                         {"CH2_Invert", "InvertCH21", "InvertCH21Click"},
                         {"CH1_Invert", "InvertCH11", "InvertCH11Click"}};
// The [Math] keys the format stores: all of them, or all but CH1_Invert.
std::vector<Key> mathKeys(const SnapshotFormat& format) {
    std::vector<Key> keys;
    // The filter compares the stored key text, so renaming CH1_Invert in the table without
    // changing it here would bring the key back for formats that leave it out.
    for (const Key& k : kMath)
        if (format.ch1Invert || k.key != "CH1_Invert") keys.push_back(k);
    return keys;
}
constexpr Key kAverage[] = {{"Off", "Off1", "Off1Click"}, {"2", "N21", "N21Click"},
                            {"4", "N41", "N41Click"},     {"8", "N81", "N81Click"},
                            {"16", "N161", "N161Click"},  {"32", "N321", "N321Click"},
                            {"64", "N641", "N641Click"},  {"128", "N1281", "N1281Click"}};
// Runs parallel to kAverage: entry i is the count that item i stands for, so "Off" pairs with 0
// and "16", at index 4, with 16. Access::down and Recall's constructor both index the two tables
// together, so add or move entries in both.
constexpr int kAverageCounts[] = {0, 2, 4, 8, 16, 32, 64, 128};
constexpr Key kViewMenu[] = {{"RMS_Value", control::kRmsItem, "RMSCalculation1Click"},
                             {"dBm_Value", control::kDbmItem, "dBmValue1Click"},
                             {"Sample_Rate", control::kSampleRateItem, "SampleRate1Click"}};
constexpr Key kDotJoin{"DotJoin", control::kDotJoinItem, "DotJoin1Click"};
// Each caption is used twice: as the key in [Rec_Time] and as the end of the control's name, so
// "50ms" reads the control "Rec.Time.50ms".
constexpr std::array<std::string_view, 16> kRecTimes{
    "2000s", "1000s", "500s", "200s", "100s", "50s",  "20s",  "10s",
    "5s",    "2s",    "1s",   "0.5s", "0.2s", "0.1s", "50ms", "20ms"};
constexpr Key kLinLog[] = {{"Lin", "SpeedButtonLin", "SpeedButtonLinClick"},
                           {"Log", "SpeedButtonLog", "SpeedButtonLogClick"}};
constexpr Key kZoom[] = {{"x1", "SpeedButtonZoom1", "SpeedButtonZoom1Click"},
                         {"x2", "SpeedButtonZoom2", "SpeedButtonZoom2Click"},
                         {"x4", "SpeedButtonZoom4", "SpeedButtonZoom4Click"},
                         {"x8", "SpeedButtonZoom8", "SpeedButtonZoom8Click"}};
constexpr Key kWindows[] = {{"Rectangle", "Rectangle1", "Rectangle1Click"},
                            {"Bartlett", "Bartlett1", "Bartlett1Click"},
                            {"Hamming", "Hamming1", "Hamming1Click"},
                            {"Hanning", "Hanning1", "Hanning1Click"},
                            {"Blackman", "Blackman1", "Blackman1Click"}};
constexpr Key kMaximum{"Maximum", "Maximum1", "Maximum1Click"};
constexpr Key kAverageFft{"Average", "Average1", "Average1Click"};
constexpr Key kVectorAverage{"VectorAverage", "VectorAverage1", "VectorAverage1Click"};
// [Trigger] keys by the action of their button; the model names the buttons.
struct ActionKey {
    std::string_view key;
    PanelAction action;
};
constexpr ActionKey kTrigger[] = {{"On", panel_action::of(PanelActionKind::TriggerOn)},
                                  {"Off", panel_action::of(PanelActionKind::TriggerOff)},
                                  {"CH1", panel_action::triggerSource(kTriggerSourceCh1)},
                                  {"CH2", panel_action::triggerSource(kTriggerSourceCh2)},
                                  {"Ext", panel_action::triggerSource(kTriggerSourceExt)},
                                  {"Up", panel_action::triggerEdge(kTriggerSlopeRising)},
                                  {"Down", panel_action::triggerEdge(kTriggerSlopeFalling)}};
// The model's [Trigger] buttons, keyed. Where the format stores the coupling buttons under the
// source keys, they are written in the sources' place and never recalled.
std::vector<Key> triggerKeys(const FrontPanel& panel, bool recall) {
    const bool coupling = panel.profile().snapshot.couplingAsTriggerSource;
    std::vector<Key> keys;
    for (const ActionKey& k : kTrigger) {
        PanelAction action = k.action;
        if (coupling && action.kind == PanelActionKind::TriggerSource) {
            if (recall || action.value == kTriggerSourceExt) continue;
            // Under this format the CH1 key carries the state of channel 1's AC button and the CH2
            // key that of its DC button.
            action = panel_action::coupling(
                1, action.value == kTriggerSourceCh1 ? PanelCoupling::Ac : PanelCoupling::Dc);
        }
        // A button the model lacks has no name, and so no key. The handler stays empty because
        // Recall derives it from the control's name with clickOf.
        if (const auto name = panel.controls().nameOf(action); !name.empty())
            keys.push_back({k.key, name, {}});
    }
    return keys;
}
constexpr Key kFreq[] = {{"1MHz", "Gen.SpeedButton2", "Gen.SpeedButton2Click"},
                         {"100kHz", "Gen.SpeedButton3", "Gen.SpeedButton3Click"},
                         {"10kHz", "Gen.SpeedButton4", "Gen.SpeedButton4Click"},
                         {"1kHz", "Gen.SpeedButton9", "Gen.SpeedButton9Click"},
                         {"100Hz", "Gen.SpeedButton5", "Gen.SpeedButton5Click"},
                         {"10Hz", "Gen.SpeedButton6", "Gen.SpeedButton6Click"},
                         {"1Hz", "Gen.SpeedButton7", "Gen.SpeedButton7Click"},
                         {"0.1Hz", "Gen.SpeedButton8", "Gen.SpeedButton8Click"}};
constexpr Key kWave[] = {{"Sine", "Gen.SpeedButton10", "Gen.SpeedButton10Click"},
                         {"Square", "Gen.SpeedButton11", "Gen.SpeedButton11Click"},
                         {"Triangle", "Gen.SpeedButton12", "Gen.SpeedButton12Click"}};

// Time/div keys: every row of the model with a time/div button, keyed by its caption; the
// real-time rows under [Time], the 1 GS/s rows under [Time_GS].
std::vector<const TimeBaseRow*> timeRows(const ModelProfile& model, bool equivalentTime = false) {
    // The pointers refer to rows inside the model's profile and are valid only as long as that
    // profile is.
    std::vector<const TimeBaseRow*> rows;
    // Comparing the two booleans serves both sections: with equivalentTime false it takes the rows
    // of every other kind, with true only the equivalent-time rows. A row without a button is
    // dropped in both cases.
    for (const auto& row : model.timeBaseRows)
        if ((row.kind == TimeBaseKind::EquivalentTime) == equivalentTime && !row.control.empty())
            rows.push_back(&row);
    return rows;
}
// Span keys with the rows of their buttons (the "60Hz" span of the 1 s row is not stored).
constexpr std::array<SnapshotSpanKey, 17> kSpanKeys{{
    {"120Hz", TimeBaseId::T500ms},
    {"300Hz", TimeBaseId::T200ms},
    {"600Hz", TimeBaseId::T100ms},
    {"1.2kHz", TimeBaseId::T50ms},
    {"3kHz", TimeBaseId::T20ms},
    {"6kHz", TimeBaseId::T10ms},
    {"12kHz", TimeBaseId::T5ms},
    {"30kHz", TimeBaseId::T2ms},
    {"60kHz", TimeBaseId::T1ms},
    {"120kHz", TimeBaseId::T05ms},
    {"300kHz", TimeBaseId::T02ms},
    {"0.6MHz", TimeBaseId::T01ms},
    {"1.2MHz", TimeBaseId::T50us},
    {"3MHz", TimeBaseId::T20us},
    {"6MHz", TimeBaseId::Span6M},
    {"12MHz", TimeBaseId::T10us},
    {"25MHz", TimeBaseId::T5us},
}};
std::span<const SnapshotSpanKey> spanKeys(const ModelProfile& model) {
    // A model's own table replaces the shared one completely; the two are never merged.
    return model.snapshot.spanKeys.empty() ? std::span<const SnapshotSpanKey>(kSpanKeys)
                                           : model.snapshot.spanKeys;
}
// The span button of a key's row; "" when the model has no such row.
std::string_view spanControl(const ModelProfile& model, TimeBaseId id) {
    // The lookup may find no row, and callers treat the resulting empty name as "no key for this
    // span".
    const TimeBaseRow* row = model.timeBase(id);
    return row ? row->spanControl : std::string_view();
}
// Whether the build has the generator panel (its [Freq], [Wave] and [Signal] keys).
bool hasGenerator(const ModelProfile& model) {
    return model.hasWindow(ProgramWindow::FunctionGenerator);
}

std::optional<int32_t> parseInt(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // std::from_chars accepts neither a leading plus sign nor leading blanks, so both are removed
    // first: "+12 " becomes "12" and gives 12. Only spaces are trimmed, not tabs.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number. "12abc" and "1.5" stop before the end, "3000000000" does
    // not fit 32 bits, and an empty text has no digits; each of them gives nullopt, which the
    // readers turn into their fallback.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Everything the two directions share: where a named control's state lives.
class Access {
  public:
    // Keeps references only, so the panel and the hooks must outlive this object.
    Access(FrontPanel& panel, const SnapshotHooks& hooks) : panel_(panel), hooks_(hooks) {}

    // The order of the lookups matters: a display flag wins over a panel control of the same name,
    // and the hooks are asked only when nothing here knows the name. Both the writer and the
    // "differs from current" tests of the recall rely on this answer.
    bool down(std::string_view name) const {
        // The marker and read-out items' ticks are the flags their handlers flip.
        const auto& display = panel_.state().display;
        if (name == control::kMarkersItem) return display.DsoMarkersOn != 0;
        if (name == control::kRmsItem) return display.ShowRms != 0;
        if (name == control::kDbmItem) return display.ShowDbm != 0;
        if (name == control::kSampleRateItem) return display.ShowSampleRate != 0;
        const auto& controls = panel_.controls();
        if (controls.contains(name)) return controls.down(name);
        // The average items share one stored count instead of a tick each. With AverageMenuMark at
        // 16 only the item "N161" reads as down, and at 0 only "Off1" does.
        for (size_t i = 0; i < std::size(kAverage); ++i)
            if (kAverage[i].control == name)
                return panel_.state().capture.AverageMenuMark == kAverageCounts[i];
        return hooks_.checked(name);
    }
    int position(std::string_view name) const {
        const auto& controls = panel_.controls();
        return controls.contains(name) ? controls.position(name) : hooks_.position(name);
    }
    std::string text(std::string_view name) const {
        const auto& controls = panel_.controls();
        return controls.contains(name) ? controls.caption(name) : hooks_.text(name);
    }

  protected:
    FrontPanel& panel_;
    const SnapshotHooks& hooks_;
};

// Writer's own two-argument down hides the inherited one, which is why the state lookups below are
// written as Access::down.
class Writer : Access {
  public:
    Writer(IniText& ini, FrontPanel& panel, const SnapshotHooks& hooks)
        : Access(panel, hooks), ini_(ini) {}

    // Stores "1" or "0"; on the way back readBool takes any non-zero integer as true.
    void boolean(std::string_view section, std::string_view key, bool value) {
        ini_.set(section, key, value ? "1" : "0");
    }
    void down(std::string_view section, const Key& k) {
        boolean(section, k.key, Access::down(k.control));
    }
    template <size_t N>
    void downs(std::string_view section, const Key (&keys)[N]) {
        for (const auto& k : keys) down(section, k);
    }
    void integer(std::string_view section, std::string_view key, int value) {
        ini_.set(section, key, std::to_string(value));
    }

    void run() {
        auto& s = panel_.state();
        const ModelProfile& model = panel_.profile();
        const PanelFeatures& has = model.features;
        // Models without the delay controls write no [Delay] section. The edit texts are stored as
        // they stand, without being parsed as numbers.
        if (has.delay) {
            boolean("Delay", "HoldoffOn", Access::down("CheckBox1"));
            boolean("Delay", "HorizontalDelayOn", Access::down("CheckBox2"));
            boolean("Delay", "DelayByEventsOn", Access::down("CheckBox3"));
            ini_.set("Delay", "Holdoff", text("Edit1"));
            ini_.set("Delay", "HorizontalDelay", text("Edit3"));
            ini_.set("Delay", "DelayByEvents", text("Edit4"));
        }

        const SnapshotFormat& format = model.snapshot;
        if (format.persistence) {
            downs("Persistence", kPersistenceMarks);
            ini_.set("Persistence", "Number_of_Acquisitions", text("Persistence.Edit1"));
            ini_.set("Persistence", "LowColor", text("Persistence.Edit2"));
            ini_.set("Persistence", "HighColor", text("Persistence.Edit4"));
            // These two come from the display state, not from a control, and the recall checks
            // their range before taking them back.
            integer("Persistence", "Duration", s.display.PersistenceDepthMask);
            integer("Persistence", "Duration2", s.display.PersistenceDuration);
        }

        boolean("Interpolation", "Linear", Access::down("SpeedButton005us"));

        for (const auto& c : channelControls(panel_)) {
            const auto button = [&](std::string_view key, std::string_view control) {
                // Skipping empty names here keeps keys of buttons the model lacks out of the file.
                if (!control.empty()) boolean(c.section, key, Access::down(control));
            };
            const auto ranges = [&] {
                for (const VoltsDivRange& r : model.voltsDivRanges)
                    button(r.captionX1, c.channel == 1 ? r.ch1Control : r.ch2Control);
            };
            button("On", c.on);
            button("x1", c.x1);
            button("x10", c.x10);
            // The flag moves the volts/div keys before or after the couplings in the order they
            // are set. It has no effect on the recall, which reads the keys by name and handles
            // the couplings first in either case.
            if (format.rangesFirst) ranges();
            button("AC", c.ac);
            button("DC", c.dc);
            button("GND", c.gnd);
            if (!format.rangesFirst) ranges();
            integer(c.section, "Position", position(c.position));
        }
        if (has.recorder) {
            for (int ch = 1; ch <= recorderChannels(model); ++ch) {
                const std::string section = ch == 1 ? "Rec_CH1" : "Rec_CH2";
                const std::string prefix = ch == 1 ? "Rec.CH1." : "Rec.CH2.";
                for (std::string_view key : recorderChannelKeys(panel_))
                    boolean(section, key, Access::down(prefix + std::string(key)));
                for (const VoltsDivRange& r : model.voltsDivRanges) {
                    // A range may exist on the front panel without a recorder button; it then gets
                    // no key in the recorder's section.
                    const auto control = ch == 1 ? r.recorderCh1Control : r.recorderCh2Control;
                    if (!control.empty())
                        boolean(section, r.captionX1, Access::down("Rec." + std::string(control)));
                }
                integer(section, "Position", position(ch == 1 ? "Rec.TrackBar1" : "Rec.TrackBar2"));
            }
            downs("Rec_Markers", kRecMarkers);
        }
        down("DSO_Markers", kDsoMarkers);
        downs("FFT_Markers", kFftMarkers);
        if (has.mathItems) {
            for (const Key& k : mathKeys(format)) down("Math", k);
            boolean("Math", "Button", Access::down("SpeedButton21"));
        }
        if (format.average) downs("Average", kAverage);
        downs("View", kViewMenu);
        if (format.dotJoin) down("View", kDotJoin);
        for (const TimeBaseRow* r : timeRows(model))
            boolean("Time", r->caption, Access::down(r->control));
        if (has.recorder)
            for (auto key : kRecTimes)
                boolean("Rec_Time", key, Access::down("Rec.Time." + std::string(key)));
        // A span without a button on this model is skipped, the same test the recall makes.
        for (const auto& [key, id] : spanKeys(model)) {
            const auto control = spanControl(model, id);
            if (!control.empty()) boolean("FFT", key, Access::down(control));
        }
        downs("FFT_Lin_Log", kLinLog);
        downs("FFT_Zoom", kZoom);
        downs("FFT_Window", kWindows);
        down("FFT_Options", kMaximum);
        down("FFT_Options", kAverageFft);
        if (format.vectorAverage) down("FFT_Options", kVectorAverage);
        for (const TimeBaseRow* r : timeRows(model, true))
            boolean("Time_GS", r->caption, Access::down(r->control));
        // Passing false asks for the writing form of the list, in which a format with
        // couplingAsTriggerSource gets its coupling buttons under the source keys.
        for (const Key& k : triggerKeys(panel_, false)) down("Trigger", k);
        integer("Trigger", "Position", position("TrackBar3"));
        if (format.average) boolean("Trigger", "HF_Reject", Access::down("HFReject1"));
        // The [Device] keys record which views were open. The recall reads them near its end,
        // after the settings themselves, to decide what it finally shows.
        boolean("Device", "Scope", hooks_.mainWindowVisible());
        boolean("Device", "FFT", s.display.SpectrumMode != 0);
        if (has.recorder) boolean("Device", "Recorder", hooks_.recorderVisible());
        if (hasGenerator(model)) boolean("Device", "Generator", hooks_.generatorCreated());
        // The generator's controls are read only once its window has been created. Otherwise
        // nothing below is set, so generator keys already present in the text keep their old
        // values, while the "Generator" key just written as 0 keeps the recall from using them.
        if (!hasGenerator(model) || !hooks_.generatorCreated()) return;
        downs("Freq", kFreq);
        downs("Wave", kWave);
        integer("Signal", "Offset", position("Gen.TrackBar2"));
        integer("Signal", "Symmetry", position("Gen.TrackBar4"));
        ini_.set("Signal", "Frequency", formatSnapshotReal(hooks_.generatorFrequency()));
        ini_.set("Signal", "Amplitude", formatSnapshotReal(hooks_.generatorAmplitude()));
    }

  private:
    IniText& ini_;
};

class Recall : Access {
  public:
    // Access holds the hooks as const because the writer only reads them; the recall also has to
    // press and set, so it keeps a second, mutable reference to the same object.
    Recall(const IniText& ini, FrontPanel& panel, Acquisition& acquisition, SnapshotHooks& hooks)
        : Access(panel, hooks), ini_(ini), acquisition_(acquisition), mutableHooks_(hooks) {
        const ModelProfile& model = panel_.profile();
        // These handlers go straight to the panel by row id. The closures capture this, so a
        // Recall object must not be copied or moved; recallSnapshot uses it as a temporary within
        // a single statement.
        for (const auto& row : model.timeBaseRows)
            handlers_[std::string(row.handler)] = [this, id = row.id] { panel_.timeBaseClick(id); };
        for (size_t i = 0; i < model.voltsDivRanges.size(); ++i) {
            // The index is captured by value because the closure runs long after this loop has
            // moved on. The handler name follows the same rule as clickOf, so what the channel
            // buttons press is found in this map.
            const int index = static_cast<int>(i);
            handlers_[std::string(model.voltsDivRanges[i].ch1Control) + "Click"] = [this, index] {
                panel_.rangeClick(1, index);
            };
            handlers_[std::string(model.voltsDivRanges[i].ch2Control) + "Click"] = [this, index] {
                panel_.rangeClick(2, index);
            };
        }
        for (size_t i = 0; i < std::size(kAverage); ++i) {
            const int count = kAverageCounts[i];
            // The average menu belongs to the acquisition, not to the panel, hence its own entry
            // for each count.
            handlers_[std::string(kAverage[i].handler)] = [this, count] {
                acquisition_.averageMenuClick(count);
            };
        }
    }

    void run(RecallEntry entry);

  private:
    void recallRecorder();
    void recallPersistence();
    // Reads: a missing or non-integer value gives the default.
    bool readBool(std::string_view section, std::string_view key, bool fallback) const {
        const auto value = ini_.get(section, key);
        if (!value) return fallback;
        // A number other than 0 counts as true, so "2" is true. Text such as "yes" is not an
        // integer and leaves the fallback in place.
        const auto number = parseInt(*value);
        return number ? *number != 0 : fallback;
    }
    // No range is checked here. Callers that need limits apply them themselves, as
    // recallPersistence does.
    int readInt(std::string_view section, std::string_view key, int fallback) const {
        const auto value = ini_.get(section, key);
        if (!value) return fallback;
        return parseInt(*value).value_or(fallback);
    }
    std::string readText(std::string_view section, std::string_view key,
                         const std::string& fallback) const {
        return ini_.get(section, key).value_or(fallback);
    }

    void press(std::string_view handler) {
        if (handler.empty()) return;
        // Three places are tried in turn: the map built in the constructor, the front panel, then
        // the hooks. "TrackBar3Change", for instance, is not in the map; without its suffix it is
        // "TrackBar3", which runs on the panel if the panel has a handler for it and otherwise
        // goes to the hooks under its full name.
        if (const auto it = handlers_.find(std::string(handler)); it != handlers_.end())
            return it->second();
        // A front-panel control's handler is its name with "Click" or "Change".
        for (std::string_view suffix : {"Click", "Change"})
            if (handler.ends_with(suffix)) {
                const auto control = handler.substr(0, handler.size() - suffix.size());
                if (panel_.hasHandler(control)) return panel_.runHandler(control);
            }
        mutableHooks_.click(handler);
    }
    // Changes the state only and runs no handler; callers press separately when the change has to
    // take effect.
    void setDown(std::string_view name, bool on) {
        auto& controls = panel_.controls();
        if (controls.contains(name)) {
            // A down button of a group cannot be raised: its group keeps one button down.
            if (!on && controls.get(name).group != 0 && controls.down(name)) return;
            controls.setDown(name, on);
        } else {
            mutableHooks_.setChecked(name, on);
        }
    }
    // Toggle rule: flip and press when the stored value differs.
    void toggle(std::string_view section, std::string_view key, std::string_view control,
                std::string_view handler) {
        // The current state doubles as the fallback, so a missing or unreadable key compares equal
        // and nothing is pressed.
        const bool current = down(control);
        const bool stored = readBool(section, key, current);
        if (stored == current) return;
        // The button moves before its handler runs, so the handler finds the new state.
        setDown(control, stored);
        press(handler);
    }
    // Group rule: set the stored state, press the handler if the button is down afterwards.
    void group(std::string_view section, std::string_view key, std::string_view control,
               std::string_view handler) {
        // Take x1 down now, with x1=0 and x10=1 stored, both in one group. x1 cannot be raised, so
        // it stays down and its handler runs once more; then x10 goes down and its handler runs,
        // which leaves x10 selected. Unlike toggle, this presses even when the state was already
        // right.
        setDown(control, readBool(section, key, down(control)));
        if (down(control)) press(handler);
    }
    template <size_t N>
    void groups(std::string_view section, const Key (&keys)[N]) {
        for (const auto& k : keys) group(section, k.key, k.control, k.handler);
    }
    // Menu rule: press the item's handler when the stored value differs from its mark.
    void menu(std::string_view section, const Key& k) {
        // Nothing is set here, because the handler itself changes the mark. With 0 shown and 1
        // stored it is pressed once; setting the mark beforehand would let a handler that flips
        // its flag turn it back.
        const bool current = down(k.control);
        if (readBool(section, k.key, current) != current) press(k.handler);
    }
    template <size_t N>
    void menus(std::string_view section, const Key (&keys)[N]) {
        for (const auto& k : keys) menu(section, k);
    }
    void slider(std::string_view section, std::string_view control, std::string_view handler) {
        // The handler runs even if the position did not change, so whatever depends on the slider
        // is brought up to date in either case.
        const int value = readInt(section, "Position", position(control));
        if (panel_.controls().contains(control))
            panel_.controls().setPosition(control, value);
        else
            mutableHooks_.setPosition(control, value);
        press(handler);
    }
    // The x10 warning stays hidden from the first channel's probe to the last one's;
    // `savedWarning` comes back then.
    void channel(const ChannelControls& c, bool restoreWarning, uint8_t savedWarning) {
        // Only the model's buttons: a key of a button it lacks is not read.
        const auto button = [&](std::string_view key, std::string_view control, bool isToggle) {
            if (control.empty()) return;
            if (isToggle)
                toggle(c.section, key, control, clickOf(control));
            else
                group(c.section, key, control, clickOf(control));
        };
        button("On", c.on, true);
        // The caller read the user's setting before the first channel, because from here on it is
        // overwritten.
        if (c.channel == 1) panel_.state().channels.ProbeWarningOff = 1;
        button("x1", c.x1, false);
        button("x10", c.x10, false);
        // On a one-channel model the first channel is also the last, so the flag is set and
        // restored within the same call.
        if (restoreWarning) panel_.state().channels.ProbeWarningOff = savedWarning;
        button("AC", c.ac, false);
        button("DC", c.dc, false);
        button("GND", c.gnd, false);
        // Volts/div follows the probe and coupling buttons, whatever order the keys have in the
        // text.
        for (const VoltsDivRange& r : panel_.profile().voltsDivRanges)
            button(r.captionX1, c.channel == 1 ? r.ch1Control : r.ch2Control, false);
        slider(c.section, c.position, std::string(c.position) + "Change");
    }

    const IniText& ini_;
    Acquisition& acquisition_;
    SnapshotHooks& mutableHooks_;
    std::map<std::string, std::function<void()>, std::less<>> handlers_;
};

void Recall::run(RecallEntry entry) {
    auto& s = panel_.state();
    auto& hooks = mutableHooks_;
    const ModelProfile& model = panel_.profile();
    const PanelFeatures& has = model.features;
    // 1. Leave other views.
    if (hooks.recorderVisible()) {
        // With the recorder open only this handler is pressed; the two checks below apply when the
        // recorder is not showing.
        press("Rec.SpeedButton5Click");
    } else {
        if (hooks.mainWindowVisible()) press("SpeedButton22Click");
        if (hooks.bigScreenPanelVisible()) press("Form11.SpeedButton22Click");
    }
    // 2. Delay: the edits, then the boxes (a box whose state changes runs its handler).
    auto& controls = panel_.controls();
    if (has.delay) {
        // The edits are filled before the boxes, so a box's handler already finds the recalled
        // values.
        controls.setCaption("Edit1", readText("Delay", "Holdoff", text("Edit1")));
        controls.setCaption("Edit3", readText("Delay", "HorizontalDelay", text("Edit3")));
        controls.setCaption("Edit4", readText("Delay", "DelayByEvents", text("Edit4")));
        const std::pair<const char*, const char*> boxes[] = {{"HoldoffOn", "CheckBox1"},
                                                             {"HorizontalDelayOn", "CheckBox2"},
                                                             {"DelayByEventsOn", "CheckBox3"}};
        for (const auto& [key, box] : boxes) {
            const bool current = down(box);
            if (readBool("Delay", key, current) == current) continue;
            // The stored value is known to differ here, so inverting the current state gives the
            // stored one.
            controls.setDown(box, !current);
            press(std::string(box) + "Click");
        }
    }
    // 3. Persistence.
    const SnapshotFormat& format = model.snapshot;
    if (format.persistence) recallPersistence();
    // 4..8. Interpolation, channels (the x10 warning stays hidden while the probes are set).
    toggle("Interpolation", "Linear", "SpeedButton005us", "SpeedButton005usClick");
    // Must be read before the loop, since channel 1 sets the flag to 1.
    const uint8_t savedWarning = s.channels.ProbeWarningOff;
    const auto channels = channelControls(panel_);
    // The loop runs by reference, so comparing addresses picks out the last element. Iterating
    // over copies would never match, and the x10 warning would stay switched off.
    for (const ChannelControls& c : channels) channel(c, &c == &channels.back(), savedWarning);
    // 9. Time/div.
    for (const TimeBaseRow* r : timeRows(model)) group("Time", r->caption, r->control, r->handler);
    // 10. Trigger.
    for (const Key& k : triggerKeys(panel_, true))
        group("Trigger", k.key, k.control, clickOf(k.control));
    controls.setPosition("TrackBar3", readInt("Trigger", "Position", position("TrackBar3")));
    press("TrackBar3Change");
    // 11..14. Average, noise reject, markers, math, view.
    if (format.average) {
        // The format flag for averaging also governs HF_Reject, just as it does when writing.
        menus("Average", kAverage);
        menu("Trigger", {"HF_Reject", "HFReject1", "HFReject1Click"});
    }
    menu("DSO_Markers", kDsoMarkers);
    if (has.mathItems)
        for (const Key& k : mathKeys(format)) menu("Math", k);
    menus("View", kViewMenu);
    // 15..16. The recorder.
    // (A build whose recorder window is not connected keeps the keys and presses nothing.)
    const bool recorder = has.recorder && model.recorderWindowReady;
    if (recorder) recallRecorder();
    // 17. Through the recorder into the spectrum analyser.
    s.recorder.RecScreenDirty = 1;
    // Pressed for every model, including those without a recorder, so the name must be known to
    // the hooks or the panel in each build.
    press("Rec.SpeedButton7Click");
    // 18..20. The spectrum analyser's buttons and menus.
    for (const auto& [key, id] : spanKeys(model)) {
        // A span button is only set down, without running a handler, and a stored 0 is not
        // applied. When the key is missing, the button's current state decides.
        const auto control = spanControl(model, id);
        if (!control.empty() && readBool("FFT", key, down(control)))
            controls.setDown(control, true);
    }
    groups("FFT_Lin_Log", kLinLog);
    groups("FFT_Zoom", kZoom);
    menus("FFT_Window", kWindows);
    menu("FFT_Options", kMaximum);
    menu("FFT_Options", kAverageFft);
    // The vector average is recalled exactly once: before the first marker item normally, and
    // between the two marker items when the recall comes from the command line.
    if (format.vectorAverage && entry != RecallEntry::CommandLine)
        menu("FFT_Options", kVectorAverage);
    menu("FFT_Markers", kFftMarkers[0]);
    if (format.vectorAverage && entry == RecallEntry::CommandLine)
        menu("FFT_Options", kVectorAverage);
    menu("FFT_Markers", kFftMarkers[1]);
    // Stored under [View] but recalled here, after the spectrum steps, and not with the other view
    // items.
    if (format.dotJoin) menu("View", kDotJoin);
    // 21. Back to the oscilloscope.
    if (readBool("Device", "Scope", false)) controls.setDown("SpeedButton22", true);
    // Pressed whatever the "Scope" key says; that key only decides whether the button is set down
    // first.
    press("SpeedButton22Click");
    // 22. 1 GS/s time bases.
    for (const TimeBaseRow* r : timeRows(model, true))
        group("Time_GS", r->caption, r->control, r->handler);
    // 23. The view of the snapshot.
    if (readBool("Device", "FFT", false)) {
        // The default is false, so a text without the "FFT" key leaves the oscilloscope view that
        // was just restored.
        controls.setDown("fft1", true);
        press("fft1Click");
    }
    if (recorder && readBool("Device", "Recorder", false)) {
        // The same handler already opened the recorder while its settings were recalled. Here it
        // is pressed again only if the recorder was showing when the snapshot was written.
        setDown(control::kTransientRecorder, true);
        press("SpeedButton27Click");
    }
    s.display.ScreenDirty = 1;
    // 24. The generator.
    if (hasGenerator(model) && readBool("Device", "Generator", false)) {
        // The generator's handler is pressed first, and its sliders and buttons are set only
        // afterwards.
        press("SpeedButton25Click");
        const auto symmetry = [&] {
            hooks.setPosition("Gen.TrackBar4",
                              readInt("Signal", "Symmetry", position("Gen.TrackBar4")));
            press("Gen.TrackBar4Change");
        };
        // The symmetry is applied exactly once, either before the frequency and wave buttons or
        // after the offset, as the model's format asks.
        const bool symmetryLast = model.snapshot.generatorSymmetryLast;
        if (!symmetryLast) symmetry();
        groups("Freq", kFreq);
        groups("Wave", kWave);
        // A value that is no number takes its default, and the recall carries on.
        const auto real = [this](std::string_view key, double fallback) {
            const auto value = ini_.get("Signal", key);
            return value ? parseSnapshotReal(*value).value_or(fallback) : fallback;
        };
        // The numbers go in after the range and wave buttons have been pressed. A missing or
        // unreadable frequency becomes 1000 and an amplitude 1, not the generator's present
        // values, unlike most fallbacks in the recall.
        hooks.setGenerator(real("Frequency", 1000.0), 0.0, real("Amplitude", 1.0));
        hooks.setPosition("Gen.TrackBar2", readInt("Signal", "Offset", position("Gen.TrackBar2")));
        press("Gen.TrackBar2Change");
        if (symmetryLast) symmetry();
    }
    // 25. The math button's state alone.
    if (has.mathItems)
        controls.setDown("SpeedButton21", readBool("Math", "Button", down("SpeedButton21")));
}

void Recall::recallPersistence() {
    auto& s = panel_.state();
    auto& hooks = mutableHooks_;
    // The marks are set one by one from their own keys, each falling back to its present state.
    for (const auto& k : kPersistenceMarks)
        hooks.setChecked(k.control, readBool("Persistence", k.key, down(k.control)));
    hooks.setText("Persistence.Edit1",
                  readText("Persistence", "Number_of_Acquisitions", text("Persistence.Edit1")));
    hooks.setText("Persistence.Edit2",
                  readText("Persistence", "LowColor", text("Persistence.Edit2")));
    press("OKRightDlg.OKBtnClick");
    hooks.setText("Persistence.Edit4",
                  readText("Persistence", "HighColor", text("Persistence.Edit4")));
    // A value out of range is refused, not clamped: -1 or anything above `high` keeps the present
    // value, while 0 and `high` itself are accepted.
    const auto bounded = [](int value, int fallback, int high) {
        return value < 0 || value > high ? fallback : value;
    };
    s.display.PersistenceDepthMask =
        bounded(readInt("Persistence", "Duration", s.display.PersistenceDepthMask),
                s.display.PersistenceDepthMask, kMaxPersistenceDepthMask);
    s.display.PersistenceDuration =
        bounded(readInt("Persistence", "Duration2", s.display.PersistenceDuration),
                s.display.PersistenceDuration, kMaxPersistenceDuration);
    // Called once, after both values are in place, so the hook does not see one new and one old.
    hooks.persistenceDepthsChanged();
}

void Recall::recallRecorder() {
    // The recorder is entered before its controls are touched.
    press("SpeedButton27Click");
    for (int ch = 1; ch <= recorderChannels(panel_.profile()); ++ch) {
        const std::string section = ch == 1 ? "Rec_CH1" : "Rec_CH2";
        const std::string prefix = ch == 1 ? "Rec.CH1." : "Rec.CH2.";
        for (std::string_view key : recorderChannelKeys(panel_)) {
            // "On" is an independent switch and is pressed only when it differs. The other keys
            // follow the group rule, so the button that ends up down always has its handler run.
            if (key == "On")
                toggle(section, key, prefix + "On", prefix + "OnClick");
            else
                group(section, key, prefix + std::string(key), prefix + std::string(key) + "Click");
        }
        for (const VoltsDivRange& r : panel_.profile().voltsDivRanges) {
            const auto name = ch == 1 ? r.recorderCh1Control : r.recorderCh2Control;
            // Matches the writer, which stores no key for a range without a recorder button.
            if (name.empty()) continue;
            const std::string control = "Rec." + std::string(name);
            group(section, r.captionX1, control, control + "Click");
        }
        const std::string slider = ch == 1 ? "Rec.TrackBar1" : "Rec.TrackBar2";
        mutableHooks_.setPosition(slider, readInt(section, "Position", position(slider)));
        press(slider + "Change");
    }
    for (auto key : kRecTimes) {
        const std::string control = "Rec.Time." + std::string(key);
        group("Rec_Time", key, control, control + "Click");
    }
    menus("Rec_Markers", kRecMarkers);
}

}  // namespace

// Lists handler names that a recall presses outside the front panel's own buttons, for the given
// model. Handlers in the shared tables arrive here by themselves, but a name that Recall presses
// as a literal has to be added by hand.
std::vector<std::string> snapshotWindowHandlers(const ModelProfile& model) {
    const PanelFeatures& has = model.features;
    const SnapshotFormat& format = model.snapshot;
    std::vector<std::string> names{"SpeedButton22Click", "Rec.SpeedButton7Click", "fft1Click"};
    // Generic so that it takes the plain tables, the vector from mathKeys and the std::array
    // literals alike.
    const auto add = [&names](const auto& keys) {
        for (const Key& k : keys) names.emplace_back(k.handler);
    };
    if (format.persistence) names.emplace_back("OKRightDlg.OKBtnClick");
    if (has.bigScreen) names.emplace_back("Form11.SpeedButton22Click");
    if (has.mathItems) add(mathKeys(format));
    add(kViewMenu);
    add(std::array{kDsoMarkers, kMaximum, kAverageFft});
    if (format.dotJoin) add(std::array{kDotJoin});
    if (format.vectorAverage) add(std::array{kVectorAverage});
    add(kLinLog);
    add(kZoom);
    add(kWindows);
    add(kFftMarkers);
    if (hasGenerator(model)) {
        for (const char* name :
             {"SpeedButton25Click", "Gen.TrackBar4Change", "Gen.TrackBar2Change"})
            names.emplace_back(name);
        add(kFreq);
        add(kWave);
    }
    // Everything after this point belongs to the recorder, so names that apply to other models
    // must be added above it. The test is the feature flag alone, without recorderWindowReady.
    if (!has.recorder) return names;
    for (const char* name : {"SpeedButton27Click", "Rec.SpeedButton5Click", "Rec.TrackBar1Change",
                             "Rec.TrackBar2Change"})
        names.emplace_back(name);
    add(kRecMarkers);
    for (int ch = 1; ch <= recorderChannels(model); ++ch) {
        const std::string prefix = ch == 1 ? "Rec.CH1." : "Rec.CH2.";
        // Names all four buttons whatever the model has, which can be more than
        // recorderChannelKeys returns: a one-channel model still lists "Rec.CH1.OnClick".
        for (const char* key : {"On", "AC", "DC", "GND"}) names.push_back(prefix + key + "Click");
    }
    for (const auto& r : model.voltsDivRanges)
        for (std::string_view control : {r.recorderCh1Control, r.recorderCh2Control})
            if (!control.empty()) names.push_back("Rec." + std::string(control) + "Click");
    for (auto key : kRecTimes) names.push_back("Rec.Time." + std::string(key) + "Click");
    return names;
}

// Only sets keys, so sections of the text that no step writes are left alone.
void writeSnapshot(IniText& ini, FrontPanel& panel, const SnapshotHooks& hooks) {
    Writer(ini, panel, hooks).run();
}

void recallSnapshot(const IniText& ini, FrontPanel& panel, Acquisition& acquisition,
                    SnapshotHooks& hooks, RecallEntry entry) {
    Recall(ini, panel, acquisition, hooks).run(entry);
    // Told once, after the last step. An exception leaving a handler would skip this call.
    hooks.recallFinished();
}

bool saveSnapshotFile(const std::filesystem::path& file, FrontPanel& panel,
                      const SnapshotHooks& hooks) {
    std::error_code ec;
    // The error_code overload does not throw; a failed query counts as "does not exist".
    const bool exists = std::filesystem::exists(file, ec);
    const auto old = readFileBytes(file, kSnapshotMaxBytes);
    // An existing file that cannot be read is not replaced: its other sections would be lost.
    if (exists && !old) return false;
    // Starting from the old text keeps whatever else the file holds. A new file starts from an
    // empty text.
    IniText ini(old.value_or(std::string()));
    writeSnapshot(ini, panel, hooks);
    return writeFileBytes(file, ini.text());
}

void recallSnapshotFile(const std::filesystem::path& file, FrontPanel& panel,
                        Acquisition& acquisition, SnapshotHooks& hooks, RecallEntry entry) {
    const auto text = readFileBytes(file, kSnapshotMaxBytes);
    // A file that cannot be read is recalled as an empty text, which is not the same as doing
    // nothing. Most settings fall back to their present state, but the view changes and slider
    // handlers still run, and with no [Device] keys the recall ends in the oscilloscope view.
    recallSnapshot(IniText(text.value_or(std::string())), panel, acquisition, hooks, entry);
}

}  // namespace vaskoria

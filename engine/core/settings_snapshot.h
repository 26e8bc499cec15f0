#pragma once
// Settings snapshots ("*.set" and the build's last-settings file): the state of the
// panel's controls by section and key, written in a fixed order and recalled by setting each
// control and pressing its handler, as a click would, in a fixed order.
//
// Controls of the front panel (and those the spectrum analyser defines there) are read and
// pressed here; menu check marks, dialog edits, views and the windows beside the oscilloscope
// are reached through SnapshotHooks by their control and handler names. A control that this
// program does not have reads as up and its handler does nothing.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaskoria {

class Acquisition;
class FrontPanel;
class IniText;
struct ModelProfile;

class SnapshotHooks {
  public:
    virtual ~SnapshotHooks() = default;
    // Check marks and buttons that are not front-panel controls ("CH1CH21", "RMSCalculation1",
    // "Rec.SpeedButton5", ...): their state, the state alone, and their handler.
    virtual bool checked(std::string_view /*name*/) const { return false; }
    virtual void setChecked(std::string_view /*name*/, bool /*on*/) {}
    virtual void click(std::string_view /*handler*/) {}
    // Dialog edits ("Persistence.Edit1", "Persistence.Edit2", "Persistence.Edit4").
    virtual std::string text(std::string_view /*name*/) const { return {}; }
    virtual void setText(std::string_view /*name*/, std::string_view /*text*/) {}
    // Position sliders of other windows ("Rec.TrackBar1", "Gen.TrackBar4").
    virtual int position(std::string_view /*name*/) const { return 0; }
    virtual void setPosition(std::string_view /*name*/, int /*position*/) {}
    // The persistence depths were set: select their radio buttons.
    virtual void persistenceDepthsChanged() {}
    virtual bool mainWindowVisible() const { return true; }
    virtual bool recorderVisible() const { return false; }
    virtual bool bigScreenPanelVisible() const { return false; }
    virtual bool generatorCreated() const { return false; }
    // The generator's frequency (in the unit of its range) and amplitude, and set_fg.
    virtual double generatorFrequency() const { return 1000.0; }
    virtual double generatorAmplitude() const { return 1.0; }
    virtual void setGenerator(double /*frequency*/, double /*offset*/, double /*amplitude*/) {}
    // The closing steps (math button, grid pen, big screen).
    virtual void recallFinished() {}
};

// Every handler name the recall presses through SnapshotHooks::click (the windows beside the
// front panel, the recorder's "Rec." and the generator panel's "Gen." handlers) for `model`.
// The windows must know each of them.
std::vector<std::string> snapshotWindowHandlers(const ModelProfile& model);

// Reals: written with a point, up to 15 significant digits; read with a point or a comma.
std::string formatSnapshotReal(double value);
std::optional<double> parseSnapshotReal(std::string_view text);

// Writes every key into `ini` in the snapshot's order (other sections and keys stay).
// The writer reads controls and variables only.
void writeSnapshot(IniText& ini, FrontPanel& panel, const SnapshotHooks& hooks);

// Which entry point runs the recall: RecallSettings2 (the command-line file) applies
// VectorAverage between the two spectrum marker keys.
enum class RecallEntry { Menu, LastSettings, CommandLine };

// Runs the recall sequence on `ini` (an empty text recalls the defaults), then the closing
// steps.
void recallSnapshot(const IniText& ini, FrontPanel& panel, Acquisition& acquisition,
                    SnapshotHooks& hooks, RecallEntry entry = RecallEntry::Menu);

// File level: the snapshot written into the file (keeping what it held), and the recall of a
// file; a file that does not exist or cannot be read recalls as empty. False when the file
// could not be written (the old file is unchanged).
bool saveSnapshotFile(const std::filesystem::path& file, FrontPanel& panel,
                      const SnapshotHooks& hooks);
void recallSnapshotFile(const std::filesystem::path& file, FrontPanel& panel,
                        Acquisition& acquisition, SnapshotHooks& hooks,
                        RecallEntry entry = RecallEntry::Menu);

}  // namespace vaskoria

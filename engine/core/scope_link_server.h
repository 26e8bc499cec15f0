#pragma once
// The remote-control interpreter of the model's block ("ShareDQUData", "ShareDQ730Data"): on
// each tick it reports the front panel's settings in the status words (where the model's block
// has them), takes at most one command from word 0 and presses the matching front-panel control
// exactly as a click would. The status words of a tick show the panel as it was before that
// tick's command.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/model_profile.h"
#include "platform/core/link_blocks.h"
#include "platform/core/shared_block.h"

namespace vaskoria {

// The block speaks in the model's remote-control indexes (its profile): the range index is
// the order of the volts/div table, the time-base index the profile's remoteTimeBases.

// Reported in word 12 for a time base that has no index ("200ms", "500ms", "1s", recorder mode)
// and in words 10 and 11 for a range code outside the table: no command selects these.
inline constexpr int32_t kScopeLinkNoIndex = -1;

// The panel's present settings, as the status words report them.
struct ScopeLinkPanelState {
    uint8_t ch1VoltsDivCode = 1;
    uint8_t ch2VoltsDivCode = 1;
    uint8_t timeBaseCode = 0;
    int32_t gigasampleButton = 0;  // 15..18: the 1 GS/s range whose button is down; 0: none
    int32_t ch1Position = 0;       // TrackBar1, -128..127
    int32_t ch2Position = 0;       // TrackBar2
    int32_t ch1Coupling = 1;       // 0 AC, 1 DC, 2 GND: which of the channel's buttons is down
    int32_t ch2Coupling = 1;
    bool triggerOn = true;       // "On" down rather than "Off"
    int32_t triggerSource = 0;   // 0 "Ch1", 1 "Ch2", 2 "Ext"
    bool risingEdge = true;      // SpeedButton5 down rather than SpeedButton6
    int32_t triggerLevel = 127;  // TrackBar3, 0..254
};

// One press of a front-panel control, decoded from a command. `value` is, by control: the
// range or time-base index; 1 down / 0 up for Run and Single; the position; 1 "On" / 0 "Off";
// the trigger level; the source 0..2; 1 rising / 0 falling; the coupling 0..2; 1 show / 0 hide.
struct ScopePanelPress {
    enum class Control : uint8_t {
        Ch1VoltsDiv,
        Ch2VoltsDiv,
        TimeDiv,
        Run,
        Single,
        Ch1Position,
        Ch2Position,
        Trigger,
        TriggerLevel,
        TriggerSource,
        TriggerEdge,
        Ch1Coupling,
        Ch2Coupling,
        Show,
    };
    Control control;
    int32_t value;
    bool operator==(const ScopePanelPress&) const = default;
};

// The front panel as the interpreter sees it. The program's implementation presses the
// front-panel controller's handlers (setting the control down first where a click would).
class ScopeLinkPanelPort {
  public:
    virtual ~ScopeLinkPanelPort() = default;
    virtual ScopeLinkPanelState state() const = 0;
    virtual void press(const ScopePanelPress& press) = 0;
    // A procedure that drives the panel itself runs (autoset, calibration): a command waits in
    // the block and is carried out on the first tick after it.
    virtual bool holdCommands() const { return false; }
};

// The press a command asks for, with the arguments clamped; nothing for an unknown code or an
// argument outside the command's set.
std::optional<ScopePanelPress> decodeScopeCommand(int32_t code, int32_t argument);

// Words 10..20 for a panel state.
std::array<int32_t, TScopeLinkBlock::kLastStatus - TScopeLinkBlock::kFirstStatus + 1>
scopeLinkStatus(const ScopeLinkPanelState& state, const ModelProfile& model);

class ScopeLinkServer {
  public:
    // `model` gives the indexes the block speaks in.
    ScopeLinkServer(SharedBlock& block, ScopeLinkPanelPort& panel, const ModelProfile& model)
        : block_(block), panel_(panel), model_(model) {}

    // One tick of the interpreter's timer. A press that lets pending events run may start
    // another tick meanwhile; that inner tick does nothing.
    void tick();

    // True while a tick carries out a remote command's press: a press from another program
    // never opens a window that waits for the user (it would stall the server and the GUI).
    static bool pressing() { return pressing_; }

  private:
    static inline bool pressing_ = false;  // GUI thread only
    SharedBlock& block_;
    ScopeLinkPanelPort& panel_;
    const ModelProfile& model_;
    bool busy_ = false;
};

}  // namespace vaskoria

#pragma once
// The launcher's window without its widgets: the instrument buttons of the "USB - Devices" and
// "LPT - Devices" boxes, the choice they make, the address box and what "OK" and "Demo Mode"
// decide. The window forwards each click here and shows the result.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "launcher/core/save_step.h"
#include "platform/core/port_address.h"

namespace vaskoria {

enum class LauncherButton : std::size_t {
    DQU7700,  // USB box, alone in its group
    M4476,    // USB box, group of the recorders with the USB None button
    DQ71,
    DGU7700,  // USB box, alone in its group
    UsbNone,
    DQ730,  // LPT box, group of the oscilloscopes with the LPT None button
    DQ710,
    M4460,
    DG71,  // LPT box, group of the generators
    M4419,
    LptNone,
};
inline constexpr std::size_t kLauncherButtonCount = 11;

// The button's caption ("None" for both None buttons).
const char* launcherButtonCaption(LauncherButton button);

// What "OK" or "Demo Mode" leads to.
struct LauncherDecision {
    enum class Kind {
        Stay,   // the address is wrong: nothing written, the launcher stays open
        Close,  // nothing chosen: the launcher closes and writes nothing
        Save,   // the plan is written and its programs started, then the launcher closes
    };
    Kind kind = Kind::Close;
    SavePlan plan;
};

class LauncherModel {
  public:
    // Defaults: nothing chosen, both None buttons down, address 378, demo mode on.
    LauncherModel();

    // Creation: takes the values read from the settings files and presses their buttons.
    void create(const LauncherChoice& stored);

    bool down(LauncherButton button) const { return down_[index(button)]; }
    const LauncherChoice& choice() const { return choice_; }
    bool addressBoxEnabled() const { return addressBoxEnabled_; }
    // The Plug-and-Play setting of the parallel-port driver exists only on one old desktop
    // system; here its box stays disabled and nothing reads or writes it.
    bool plugAndPlayBoxEnabled() const { return false; }
    bool addressError() const { return addressError_; }
    // The address box's text at creation.
    std::string addressText() const { return portAddressText(choice_.LPT4); }

    // A click on an instrument button: the button toggles (releasing the others of its group
    // in its box), then its handler runs.
    void click(LauncherButton button);

    // Every 100 ms: a box where no instrument is down shows its None button down.
    void keepNoneDown();

    // The address box's text changed (typed or an item chosen).
    PortAddressLabel addressChanged(std::string_view text);

    // "OK" and "Demo Mode"; `programFolder` is recorded as the install folder in the plan.
    LauncherDecision ok(const std::filesystem::path& programFolder);
    LauncherDecision demo(const std::filesystem::path& programFolder);

  private:
    static std::size_t index(LauncherButton b) { return static_cast<std::size_t>(b); }
    // Sets a button's state as the toolkit does: a button going down releases the others of
    // its group in its box. No handler runs.
    void setDown(LauncherButton button, bool isDown);
    void release(LauncherButton button) { setDown(button, false); }
    void press(LauncherButton button) { setDown(button, true); }
    void runHandler(LauncherButton button);
    bool anyDown(std::initializer_list<LauncherButton> buttons) const;
    LauncherDecision save(const std::filesystem::path& programFolder) const;

    std::array<bool, kLauncherButtonCount> down_{};
    LauncherChoice choice_;
    bool addressBoxEnabled_ = false;
    bool addressError_ = false;
};

}  // namespace vaskoria

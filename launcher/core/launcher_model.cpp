/*
 * Keeps two things in step: which buttons are down, and the instrument codes that will be saved. A
 * click toggles the button and then runs its handler, which updates the codes and releases buttons
 * that the group rule cannot reach. Pressing or releasing alone never touches the codes, so code
 * that needs both calls the handler as well. The codes alone go into the save plan.
 */
#include "launcher/core/launcher_model.h"

namespace vaskoria {

namespace {
using B = LauncherButton;

enum class Box { Usb, Lpt };
// The rows of kButtons stand in the order of LauncherButton, because the enum value is the index;
// a new button needs its row at the same place.
struct ButtonInfo {
    const char* caption;
    Box box;
    int group;
};
// Within one box, buttons of one group exclude each other.
constexpr ButtonInfo kButtons[kLauncherButtonCount] = {
    {"DQU7700", Box::Usb, 2}, {"M4476", Box::Usb, 1}, {"DQ71", Box::Usb, 1},
    {"DGU7700", Box::Usb, 3}, {"None", Box::Usb, 1},  {"DQ730", Box::Lpt, 2},
    {"DQ710", Box::Lpt, 2},   {"M4460", Box::Lpt, 2}, {"DG71", Box::Lpt, 3},
    {"M4419", Box::Lpt, 3},   {"None", Box::Lpt, 2},
};
}  // namespace

const char* launcherButtonCaption(LauncherButton button) {
    return kButtons[static_cast<std::size_t>(button)].caption;
}

LauncherModel::LauncherModel() {
    down_[index(B::UsbNone)] = true;
    down_[index(B::LptNone)] = true;
}

// Pressing M4476 (USB, group 1) releases DQ71 and the USB None button but leaves DQU7700 (group 2)
// as it was. Conflicts across groups or boxes are left to the handlers.
void LauncherModel::setDown(LauncherButton button, bool isDown) {
    const auto& info = kButtons[index(button)];
    if (isDown)
        for (std::size_t i = 0; i < kLauncherButtonCount; ++i)
            if (kButtons[i].box == info.box && kButtons[i].group == info.group) down_[i] = false;
    // Must follow the loop, which also clears the button being pressed.
    down_[index(button)] = isDown;
}

bool LauncherModel::anyDown(std::initializer_list<LauncherButton> buttons) const {
    for (auto b : buttons)
        if (down(b)) return true;
    return false;
}

// The stored codes are already complete, so the buttons are only pressed to match and no handler
// runs.
void LauncherModel::create(const LauncherChoice& stored) {
    choice_ = stored;
    if (choice_.USB_Recorder == kRecorderM4476) press(B::M4476);
    if (choice_.USB_Recorder == kRecorderDQ71) press(B::DQ71);
    // The USB None button shares a group with the recorders only, so a USB generator has to
    // release it explicitly.
    if (choice_.USB_Recorder > 0 || choice_.HW_Gen == kGenDGU7700) release(B::UsbNone);
    if (choice_.HW_Gen == kGenDG71) press(B::DG71);
    if (choice_.HW_Gen == kGenDGU7700) press(B::DGU7700);
    if (choice_.HW_Gen == kGenM4419) press(B::M4419);
    if (choice_.HW_Gen > 0) release(B::LptNone);

    switch (choice_.HW_DSO) {
        case kDsoDQ710:
            press(B::DQ710);
            break;
        case kDsoDQ730:
            press(B::DQ730);
            break;
        case kDsoDQU7700:
            press(B::DQU7700);
            release(B::UsbNone);
            break;
        case kDsoM4460:
            press(B::M4460);
            break;
        default:
            break;
    }
    const int32_t dso = choice_.HW_DSO;
    // A stored DGU7700 without a parallel-port oscilloscope enables the box too, until the next
    // keepNoneDown finds no LPT instrument down and disables it.
    addressBoxEnabled_ =
        dso == kDsoDQ730 || dso == kDsoDQ710 || dso == kDsoM4460 || choice_.HW_Gen > 0;
}

void LauncherModel::click(LauncherButton button) {
    setDown(button, !down(button));
    // The handler sees the state after the toggle: a second click on M4476 finds it up and sets
    // the recorder back to none.
    runHandler(button);
}

void LauncherModel::runHandler(LauncherButton button) {
    auto& c = choice_;
    const bool isDown = down(button);
    switch (button) {
        case B::DQU7700:
            if (isDown) {
                c.HW_DSO = kDsoDQU7700;
                // There is one oscilloscope code for both boxes, so the LPT oscilloscopes must go
                // up here; the group rule stops at the box.
                for (auto b : {B::UsbNone, B::DQ730, B::DQ710, B::M4460}) release(b);
            } else {
                c.HW_DSO = kDsoNone;
            }
            break;
        case B::M4476:
            c.USB_Recorder = isDown ? kRecorderM4476 : kRecorderNone;
            break;
        case B::DQ71:
            c.USB_Recorder = isDown ? kRecorderDQ71 : kRecorderNone;
            break;
        case B::UsbNone:
            c.USB_Recorder = kRecorderNone;
            // Only codes of USB instruments are cleared; a DG71 or an LPT oscilloscope stays
            // chosen.
            if (c.HW_Gen == kGenDGU7700) c.HW_Gen = kGenNone;
            if (c.HW_DSO == kDsoDQU7700) c.HW_DSO = kDsoNone;
            if (down(B::DQU7700)) {
                // Released before its handler runs, so the handler takes the branch that clears
                // the oscilloscope code.
                release(B::DQU7700);
                runHandler(B::DQU7700);
            }
            for (auto b : {B::M4476, B::DQ71, B::DGU7700}) release(b);
            // The click may have toggled None up; pressing it again means it cannot be clicked
            // off.
            press(B::UsbNone);
            break;
        case B::DQ730:
        case B::DQ710:
        case B::M4460: {
            const int32_t code = button == B::DQ730   ? kDsoDQ730
                                 : button == B::DQ710 ? kDsoDQ710
                                                      : kDsoM4460;
            c.HW_DSO = isDown ? code : kDsoNone;
            // DQU7700 sits in the other box, so no group releases it. The LPT None button needs no
            // line here, as it shares the oscilloscopes' group.
            release(B::DQU7700);
            addressBoxEnabled_ = true;
            break;
        }
        case B::DG71:
        case B::M4419:
            c.HW_Gen = isDown ? (button == B::DG71 ? kGenDG71 : kGenM4419) : kGenNone;
            // The LPT None button belongs to the oscilloscopes' group, so a generator has to
            // release it itself.
            release(B::LptNone);
            release(B::DGU7700);
            addressBoxEnabled_ = true;
            break;
        case B::DGU7700:
            c.HW_Gen = isDown ? kGenDGU7700 : kGenNone;
            for (auto b : {B::UsbNone, B::DG71, B::M4419}) release(b);
            // Both LPT generators have just been released, so only an LPT oscilloscope can still
            // need the address.
            addressBoxEnabled_ = anyDown({B::DQ730, B::DQ710, B::M4460});
            break;
        case B::LptNone:
            if (c.HW_Gen != kGenDGU7700) c.HW_Gen = kGenNone;
            // A DQU7700 that is down owns the oscilloscope code, so the code is kept. The LPT
            // oscilloscope buttons go up through the group when None is pressed below.
            if (!down(B::DQU7700)) c.HW_DSO = kDsoNone;
            release(B::DG71);
            release(B::M4419);
            addressBoxEnabled_ = false;
            press(B::LptNone);
            break;
    }
}

// Changes buttons and the address box but no codes, since the handlers have already set those.
void LauncherModel::keepNoneDown() {
    if (!anyDown({B::DQU7700, B::M4476, B::DQ71, B::DGU7700})) press(B::UsbNone);
    if (!anyDown({B::DQ730, B::DQ710, B::M4460, B::DG71, B::M4419})) {
        press(B::LptNone);
        addressBoxEnabled_ = false;
    }
}

// An Unchanged result leaves the error flag as it was, so an earlier error still blocks saving.
PortAddressLabel LauncherModel::addressChanged(std::string_view text) {
    const auto label = portAddressChange(text, choice_.LPT_Port, choice_.LPT4);
    if (label == PortAddressLabel::Cleared) addressError_ = false;
    if (label == PortAddressLabel::Error) addressError_ = true;
    return label;
}

LauncherDecision LauncherModel::save(const std::filesystem::path& programFolder) const {
    if (addressError_) return {LauncherDecision::Kind::Stay, {}};
    return {LauncherDecision::Kind::Save, saveStep(choice_, programFolder)};
}

LauncherDecision LauncherModel::ok(const std::filesystem::path& programFolder) {
    if (down(B::UsbNone) && down(B::LptNone)) return {};
    const auto& c = choice_;
    // Catches the moment after the last instrument is clicked off, when its None button is still
    // up until the next keepNoneDown.
    if (c.HW_DSO == kDsoNone && c.HW_Gen == kGenNone && c.USB_Recorder == kRecorderNone) return {};
    choice_.DemoMode = false;
    return save(programFolder);
}

LauncherDecision LauncherModel::demo(const std::filesystem::path& programFolder) {
    if (down(B::UsbNone) && down(B::LptNone)) return {};
    // Demo mode fills in what is missing unless a recorder is chosen. With only DQ730 down, DG71
    // is added; with only DGU7700 down, DQU7700 is added.
    if (choice_.HW_DSO == kDsoNone && choice_.USB_Recorder == kRecorderNone) {
        press(B::DQU7700);
        runHandler(B::DQU7700);
    }
    if (choice_.HW_Gen == kGenNone && choice_.USB_Recorder == kRecorderNone) {
        press(B::DG71);
        runHandler(B::DG71);
    }
    choice_.DemoMode = true;
    return save(programFolder);
}

}  // namespace vaskoria

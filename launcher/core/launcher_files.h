#pragma once
// The launcher's files: the choice read back from the settings files at creation, the install
// record, and a save plan carried out (settings written key by key, then the programs started
// by absolute path from the program folder). Also the one-second look at the USB devices.

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/core/save_step.h"

namespace vaskoria {

class UsbPresence;

// Where the launcher records its folder for the remote-control libraries, which start the
// programs from there.
inline constexpr const char* kLauncherInstallRecord = "Vaskoria.ini";
inline constexpr const char* kLauncherInstallSection = "Install";
inline constexpr const char* kLauncherInstallKey = "Value1";

// The choice kept in "FGen.ini" and "Oskira.ini"; missing files and keys, and values that name
// no instrument or port, give the defaults.
LauncherChoice readStoredChoice(const std::filesystem::path& settingsFolder);

// The message of a settings file that could not be written.
std::string unableToWriteMessage(const std::filesystem::path& file);

// Records `programFolder` in the install record (making the settings folder when needed).
// Empty when done, else the message for the user.
std::string recordInstallFolder(const std::filesystem::path& settingsFolder,
                                const std::filesystem::path& programFolder);

struct SaveResult {
    bool written = false;               // every write reached its file
    std::vector<std::string> messages;  // for the user, in order
};

// Writes the plan's settings file by file (other keys and lines stay); a file that cannot be
// written stops there with its message and nothing is started. Otherwise starts each program
// as `programFolder`/name with no arguments; a program that does not start gives its message.
SaveResult carryOutSave(const SavePlan& plan, const std::filesystem::path& settingsFolder,
                        const std::filesystem::path& programFolder);

// One look at the USB devices: whether the "USB Device Detected" box is ticked, or, when the
// FTDI driver fails, the error that closes the launcher.
struct UsbPresenceReading {
    bool detected = false;
    std::string error;  // "GetFTDeviceCount - ..." when the FTDI count failed
};
UsbPresenceReading readUsbPresence(UsbPresence& presence);

}  // namespace vaskoria

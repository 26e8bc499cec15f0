/*
 * Turns the settings files into a checked choice, and a save plan into file writes followed by
 * program starts. Codes, port and address read from disk pass a range or list check, so the model
 * can use them without testing again. A save stops at the first file that fails, and programs
 * start only after the last write, so they find the new settings.
 */
#include "launcher/core/launcher_files.h"

#include <algorithm>

#include "platform/core/folders.h"
#include "platform/core/ini_file.h"
#include "platform/core/program_start.h"
#include "platform/core/usb_presence.h"

namespace vaskoria {

namespace {
// A value outside `allowed` becomes `fallback`: a stored HW_Gen of 5 matches no generator code and
// reads as kGenNone.
int32_t oneOf(int32_t value, std::initializer_list<int32_t> allowed, int32_t fallback) {
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end() ? value : fallback;
}
}  // namespace

LauncherChoice readStoredChoice(const std::filesystem::path& settingsFolder) {
    LauncherChoice c;
    const IniFile generator(settingsFolder / kParallelGeneratorSettings);
    c.HW_Gen = oneOf(generator.readInteger("Hardware", "HW_Gen", c.HW_Gen),
                     {kGenNone, kGenDGU7700, kGenDG71, kGenM4419}, kGenNone);

    IniFile scope(settingsFolder / kScopeSettings);
    IniFile::Pass pass(scope);
    const int32_t port = scope.readInteger("Hardware", "LPT_Port", c.LPT_Port);
    c.LPT_Port = port >= 1 && port <= kCustomLptPortIndex ? port : kCustomLptPortIndex;
    // Port addresses are 16 bits wide, so a stored 70000 or -1 gives the default address.
    const int32_t address = scope.readInteger("Hardware", "LPT4", c.LPT4);
    c.LPT4 = address >= 0 && address <= 0xFFFF ? address : kDefaultLptAddress;
    c.HW_DSO = oneOf(scope.readInteger("Hardware", "HW_DSO", c.HW_DSO),
                     {kDsoNone, kDsoDQU7700, kDsoDQ730, kDsoDQ710, kDsoM4460}, kDsoNone);
    c.USB_Recorder = oneOf(scope.readInteger("Hardware", "USB_Recorder", c.USB_Recorder),
                           {kRecorderNone, kRecorderM4476, kRecorderDQ71}, kRecorderNone);
    c.DemoMode = scope.readBool("Hardware", "DemoMode", true);
    return c;
}

std::string unableToWriteMessage(const std::filesystem::path& file) {
    return "Unable to write to " + file.string();
}

std::string recordInstallFolder(const std::filesystem::path& settingsFolder,
                                const std::filesystem::path& programFolder) {
    const auto file = settingsFolder / kLauncherInstallRecord;
    IniFile record(file);
    if (!makeFolders(settingsFolder) ||
        !record.writeString(kLauncherInstallSection, kLauncherInstallKey, programFolder.string()))
        return unableToWriteMessage(file);
    return {};
}

SaveResult carryOutSave(const SavePlan& plan, const std::filesystem::path& settingsFolder,
                        const std::filesystem::path& programFolder) {
    SaveResult result;
    if (!plan.writes.empty() && !makeFolders(settingsFolder)) {
        result.messages.push_back(unableToWriteMessage(settingsFolder));
        return result;
    }
    // One pass per file, in the order the plan first names them.
    std::size_t next = 0;
    while (next < plan.writes.size()) {
        // `name` refers into the plan, which is const here, so it stays valid while `next` moves
        // on.
        const std::string& name = plan.writes[next].file;
        IniFile file(settingsFolder / name);
        IniFile::Pass pass(file);
        bool ok = true;
        for (; next < plan.writes.size() && plan.writes[next].file == name; ++next) {
            const auto& w = plan.writes[next];
            // The write stands before `&& ok`, so the remaining keys are still tried after one
            // fails.
            ok = file.writeString(w.section, w.key, w.value) && ok;
        }
        // `pass.end()` comes first so that the pass ends even when a write failed. Files finished
        // earlier keep their new values, and `written` stays false.
        if (!pass.end() || !ok) {
            result.messages.push_back(unableToWriteMessage(file.path()));
            return result;
        }
    }
    result.written = true;
    // A program that fails to start does not hold back the next one and leaves `written` true.
    for (const auto& program : plan.programs)
        if (!startProgram(programFolder / program, {}).started)
            result.messages.push_back(notFoundMessage(program));
    return result;
}

UsbPresenceReading readUsbPresence(UsbPresence& presence) {
    uint32_t ftdi = 0;
    const FtStatusCode status = presence.ftdiCount(ftdi);
    if (status != FtStatusCode::Ok) return {false, "GetFTDeviceCount" + ftStatusText(status)};
    // The other two counts are asked for only while no device has been found.
    return {ftdi != 0 || presence.recorderCount() > 0 || presence.cp210xCount() > 0, {}};
}

}  // namespace vaskoria

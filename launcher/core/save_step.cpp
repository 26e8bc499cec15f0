/*
 * Translates a choice into an ordered list of settings and the names of the programs to start. The
 * writes are grouped by file, which lets the code that carries them out handle each file in one
 * pass; a write added out of its group would cost a second one. The suite program depends on the
 * oscilloscope and on whether the generator is the USB one.
 */
#include "launcher/core/save_step.h"

namespace vaskoria {

// The USB generator selects the "DG" build: oscilloscope 710 with generator 7700 gives "DQ710DG",
// while 710 with generator 71 gives "DQ710".
std::optional<std::string> suiteProgram(int32_t hwDso, int32_t hwGen) {
    const bool usbGenerator = hwGen == kGenDGU7700;
    switch (hwDso) {
        case kDsoNone:
            // Generator-only use runs a suite build with its oscilloscope hidden.
            if (hwGen <= 0) return std::nullopt;
            return usbGenerator ? "DQU7700DG" : "DQ730";
        case kDsoDQ710:
            return usbGenerator ? "DQ710DG" : "DQ710";
        case kDsoDQ730:
            return usbGenerator ? "DQ730DG" : "DQ730";
        case kDsoDQU7700:
            return usbGenerator ? "DQU7700DG" : "DQU7700";
        case kDsoM4460:
            return usbGenerator ? "M4460DG" : "M4460";
        default:
            return std::nullopt;
    }
}

std::string notFoundMessage(const std::string& program) {
    return "Error: " + program + " not found!";
}

SavePlan saveStep(const LauncherChoice& c, const std::filesystem::path& programFolder) {
    SavePlan plan;
    auto write = [&](const char* file, const char* section, const char* key, std::string value) {
        plan.writes.push_back({file, section, key, std::move(value)});
    };
    auto number = [](int32_t v) { return std::to_string(v); };
    auto flag = [](bool v) { return std::string(v ? "1" : "0"); };
    constexpr const char* kHardware = "Hardware";

    // Both generator files get the same code; readStoredChoice takes it back from the first.
    write(kParallelGeneratorSettings, kHardware, "HW_Gen", number(c.HW_Gen));
    write(kUsbGeneratorSettings, kHardware, "HW_Gen", number(c.HW_Gen));
    write(kRecorderSettings, kHardware, "DemoMode", flag(c.DemoMode));

    write(kScopeSettings, kHardware, "DemoMode", flag(c.DemoMode));
    write(kScopeSettings, kHardware, "ExtendCalTime", flag(c.ExtendCalTime));
    write(kScopeSettings, kHardware, "LPT_Port", number(c.LPT_Port));
    // Written in decimal, although the address box works in hex: 378 hex is stored as "888".
    write(kScopeSettings, kHardware, "LPT4", number(c.LPT4));
    write(kScopeSettings, kHardware, "HW_DSO", number(c.HW_DSO));
    write(kScopeSettings, kHardware, "USB_Recorder", number(c.USB_Recorder));
    write(kScopeSettings, "Path", "FilePath", programFolder.string());

    // The generator menu of the oscilloscope programs: on for every build when a generator
    // is chosen, else off in the chosen oscilloscope's build.
    if (c.HW_Gen != kGenNone) {
        // Writing "0" to all four sections undoes a "1" that an earlier save left in one of them.
        for (const char* section : {"Menu_730", "Menu_7700", "Menu_4460", "Menu_710"})
            write(kScopeSettings, section, "No_Gen", "0");
    } else {
        // Stays null without a known oscilloscope; then No_Gen is not written and the sections
        // keep their old values.
        const char* section = nullptr;
        switch (c.HW_DSO) {
            case kDsoDQ710:
                section = "Menu_710";
                break;
            case kDsoDQ730:
                section = "Menu_730";
                break;
            case kDsoDQU7700:
                section = "Menu_7700";
                break;
            case kDsoM4460:
                section = "Menu_4460";
                break;
            default:
                break;
        }
        if (section) write(kScopeSettings, section, "No_Gen", "1");
    }
    // Without an oscilloscope the suite build runs as a generator alone.
    const std::string generatorOnly = flag(c.HW_DSO == kDsoNone);
    // Written in both cases, so that choosing an oscilloscope again resets the flag to "0". A
    // choice of a recorder alone also gives "1".
    for (const char* section : {"Menu_730", "Menu_4460", "Menu_710", "Menu_7700"})
        write(kScopeSettings, section, "Hide_Scope", generatorOnly);
    for (const char* section : {"Menu_730", "Menu_7700"})
        write(kScopeSettings, section, "No_Scope", generatorOnly);

    if (c.HW_DSO > 0 || c.HW_Gen > 0)
        if (auto program = suiteProgram(c.HW_DSO, c.HW_Gen)) plan.programs.push_back(*program);
    // The recorder program comes in addition to the suite: DQ730 with a recorder starts "DQ730"
    // and then "DQ71_4476".
    if (c.USB_Recorder == kRecorderM4476 || c.USB_Recorder == kRecorderDQ71)
        plan.programs.push_back(kRecorderProgram);
    return plan;
}

}  // namespace vaskoria

/*
 * Checks how saveStep turns a launcher choice and the suite's folder into a plan, which holds an
 * ordered list of ini writes and the names of the programs to start. One test pins the complete
 * list for a single choice, order included. A table then runs many choices through the same call
 * and looks up a few keys in each plan by way of byKey. The checks work on the returned plan
 * alone, so they need no folders and no window.
 */
#include "launcher/core/save_step.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vaskoria {
namespace {

// Fields not set here keep the defaults of LauncherChoice. The LPT4 value 888 (0x378) expected
// below comes from there.
LauncherChoice choice(int32_t dso, int32_t gen, int32_t recorder, bool demo = false) {
    LauncherChoice c;
    c.HW_DSO = dso;
    c.HW_Gen = gen;
    c.USB_Recorder = recorder;
    c.DemoMode = demo;
    return c;
}

// "file [section] key" -> value
std::map<std::string, std::string> byKey(const SavePlan& plan) {
    std::map<std::string, std::string> keys;
    // A later write to the same key replaces the earlier one, as it would in the file, so the map
    // shows the final value but loses the order.
    for (const auto& w : plan.writes) keys[w.file + " [" + w.section + "] " + w.key] = w.value;
    return keys;
}

TEST(SaveStep, WritesEveryFileInOrder) {
    // The scope is 7700 and the generator 71, so the program is plain DQU7700. The DG ending goes
    // with generator 7700, as the table below shows.
    const auto plan = saveStep(choice(7700, 71, 0), "/opt/suite");
    const std::vector<SettingWrite> expected{
        {"FGen.ini", "Hardware", "HW_Gen", "71"},
        {"FGen7700.ini", "Hardware", "HW_Gen", "71"},
        {"USB_rec.ini", "Hardware", "DemoMode", "0"},
        {"Oskira.ini", "Hardware", "DemoMode", "0"},
        {"Oskira.ini", "Hardware", "ExtendCalTime", "0"},
        {"Oskira.ini", "Hardware", "LPT_Port", "4"},
        {"Oskira.ini", "Hardware", "LPT4", "888"},
        {"Oskira.ini", "Hardware", "HW_DSO", "7700"},
        {"Oskira.ini", "Hardware", "USB_Recorder", "0"},
        {"Oskira.ini", "Path", "FilePath", "/opt/suite"},
        {"Oskira.ini", "Menu_730", "No_Gen", "0"},
        {"Oskira.ini", "Menu_7700", "No_Gen", "0"},
        {"Oskira.ini", "Menu_4460", "No_Gen", "0"},
        {"Oskira.ini", "Menu_710", "No_Gen", "0"},
        {"Oskira.ini", "Menu_730", "Hide_Scope", "0"},
        {"Oskira.ini", "Menu_4460", "Hide_Scope", "0"},
        {"Oskira.ini", "Menu_710", "Hide_Scope", "0"},
        {"Oskira.ini", "Menu_7700", "Hide_Scope", "0"},
        {"Oskira.ini", "Menu_730", "No_Scope", "0"},
        {"Oskira.ini", "Menu_7700", "No_Scope", "0"},
    };
    // Comparing whole vectors makes an additional, missing or moved write fail.
    EXPECT_EQ(plan.writes, expected);
    EXPECT_EQ(plan.programs, std::vector<std::string>{"DQU7700"});
}

TEST(SaveStep, ChoicesDecideTheMenusAndPrograms) {
    constexpr const char* kAbsent = "";
    struct Case {
        LauncherChoice choice;
        std::map<std::string, std::string> keys;  // kAbsent: not written
        std::vector<std::string> programs;
    };
    // These names must match the format built by byKey to the character, or a key that was written
    // would look absent.
    const std::string hide730 = "Oskira.ini [Menu_730] Hide_Scope";
    const std::string hide7700 = "Oskira.ini [Menu_7700] Hide_Scope";
    const std::string noScope7700 = "Oskira.ini [Menu_7700] No_Scope";
    const std::string noGen730 = "Oskira.ini [Menu_730] No_Gen";
    const std::string noGen710 = "Oskira.ini [Menu_710] No_Gen";
    const std::string noGen7700 = "Oskira.ini [Menu_7700] No_Gen";
    // A row lists just the keys it cares about, and an empty map checks the programs alone.
    // Without a scope (HW_DSO 0), Hide_Scope and No_Scope become 1. No_Gen is 1 when a suite
    // program starts without a generator.
    const std::vector<Case> cases{
        // A USB generator alone: the USB suite build runs as a generator.
        {choice(0, 7700, 0),
         {{hide7700, "1"}, {noScope7700, "1"}, {noGen7700, "0"}},
         {"DQU7700DG"}},
        // A parallel-port generator alone.
        {choice(0, 71, 0), {{hide730, "1"}, {noScope7700, "1"}, {noGen730, "0"}}, {"DQ730"}},
        // A recorder alone: no suite build, no generator menu written.
        {choice(0, 0, 1),
         {{hide730, "1"}, {noScope7700, "1"}, {noGen730, kAbsent}, {noGen7700, kAbsent}},
         {"DQ71_4476"}},
        {choice(730, 0, 1),
         {{hide730, "0"}, {noGen730, "1"}, {noGen7700, kAbsent}},
         {"DQ730", "DQ71_4476"}},
        {choice(710, 7700, 2), {{noGen710, "0"}}, {"DQ710DG", "DQ71_4476"}},
        {choice(710, 0, 0), {{noGen710, "1"}, {noGen730, kAbsent}}, {"DQ710"}},
        {choice(730, 7700, 0), {}, {"DQ730DG"}},
        {choice(7700, 7700, 0), {{noGen7700, "0"}}, {"DQU7700DG"}},
        {choice(7700, 0, 0), {{noGen7700, "1"}, {noGen730, kAbsent}}, {"DQU7700"}},
        {choice(4460, 0, 0), {{"Oskira.ini [Menu_4460] No_Gen", "1"}}, {"M4460"}},
        {choice(4460, 7700, 0), {}, {"M4460DG"}},
        {choice(0, 0, 0, true), {{"Oskira.ini [Hardware] DemoMode", "1"}}, {}},
    };
    for (const auto& c : cases) {
        const auto plan = saveStep(c.choice, "/opt/suite");
        const auto keys = byKey(plan);
        // Names the row in a failure, as in "730/0/1" for scope, generator and recorder.
        const std::string where = std::to_string(c.choice.HW_DSO) + "/" +
                                  std::to_string(c.choice.HW_Gen) + "/" +
                                  std::to_string(c.choice.USB_Recorder);
        for (const auto& [key, value] : c.keys) {
            const auto found = keys.find(key);
            // A key missing against expectation is reported in a branch of its own, because
            // reading found->second at the end of the map would be undefined.
            if (value == kAbsent)
                EXPECT_EQ(found, keys.end()) << where << " " << key;
            else if (found == keys.end())
                ADD_FAILURE() << where << " " << key << " not written";
            else
                EXPECT_EQ(found->second, value) << where << " " << key;
        }
        // Order counts here: the suite program comes before the recorder's, so 730 with recorder 1
        // gives DQ730 and then DQ71_4476.
        EXPECT_EQ(plan.programs, c.programs) << where;
    }
}

TEST(SaveStep, MessageOfAMissingProgram) {
    EXPECT_EQ(notFoundMessage("DQU7700DG"), "Error: DQU7700DG not found!");
    // A scope number without a suite program gives no name at all, even with a valid generator.
    EXPECT_EQ(suiteProgram(999, 7700), std::nullopt);
}

}  // namespace
}  // namespace vaskoria

/*
 * Checks the launcher's button and decision rules without a window. Each test fills a
 * LauncherModel with create(), since the clicks act on the state it sets up, then clicks buttons
 * and compares which are down, the hardware numbers chosen and whether the address box is enabled.
 * The model keeps this state between calls, so the order of the clicks is part of each case. ok()
 * and demo() turn the state into a decision: close, stay open, or save with a plan that names the
 * programs to start.
 */
#include "launcher/core/launcher_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vaskoria {
namespace {

using B = LauncherButton;

// The button's number is the index, so the names must stand in the order of LauncherButton. A new
// button needs its name at the same place, or the lookup reads the wrong entry or runs past the
// end.
const char* name(B b) {
    static const char* names[] = {"DQU7700", "M4476", "DQ71", "DGU7700", "UsbNone", "DQ730",
                                  "DQ710",   "M4460", "DG71", "M4419",   "LptNone"};
    return names[static_cast<std::size_t>(b)];
}

// The buttons that are down, by name, in the order of the boxes.
std::string downButtons(const LauncherModel& m) {
    // The blank goes before each name but the first, so the text compares exactly with the names
    // in the tables.
    std::string text;
    for (std::size_t i = 0; i < kLauncherButtonCount; ++i)
        if (m.down(static_cast<B>(i)))
            text += (text.empty() ? "" : " ") + std::string(name(static_cast<B>(i)));
    return text;
}

struct Outcome {
    std::string down;
    int32_t dso, gen, recorder;
    bool addressBox;
};

// The checks do not stop at the first failure, and where tells which row of a table they belong
// to.
void expectOutcome(const LauncherModel& m, const Outcome& o, const std::string& where) {
    EXPECT_EQ(downButtons(m), o.down) << where;
    EXPECT_EQ(m.choice().HW_DSO, o.dso) << where;
    EXPECT_EQ(m.choice().HW_Gen, o.gen) << where;
    EXPECT_EQ(m.choice().USB_Recorder, o.recorder) << where;
    EXPECT_EQ(m.addressBoxEnabled(), o.addressBox) << where;
}

// Clicks from a fresh launcher (nothing stored); the last click is the one under test.
TEST(LauncherModel, InstrumentButtons) {
    struct Case {
        std::vector<B> clicks;
        Outcome outcome;
    };
    // Example: DQ730 releases LptNone, then DQU7700 releases both UsbNone and DQ730, because one
    // oscilloscope is chosen across the two boxes. That leaves "DQU7700" alone, with the LPT box
    // empty and its address box still enabled.
    const std::vector<Case> cases{
        {{B::DQU7700}, {"DQU7700 LptNone", 7700, 0, 0, false}},
        {{B::DQU7700, B::DQU7700}, {"LptNone", 0, 0, 0, false}},
        {{B::DQ730, B::DQU7700}, {"DQU7700", 7700, 0, 0, true}},
        {{B::DQU7700, B::DQ710}, {"DQ710", 710, 0, 0, true}},
        {{B::DQ730, B::DQ730}, {"UsbNone", 0, 0, 0, true}},
        {{B::M4460}, {"UsbNone M4460", 4460, 0, 0, true}},
        {{B::M4476}, {"M4476 LptNone", 0, 0, 1, false}},
        {{B::M4476, B::DQ71}, {"DQ71 LptNone", 0, 0, 2, false}},
        {{B::M4476, B::M4476}, {"LptNone", 0, 0, 0, false}},
        {{B::DQU7700, B::M4476, B::DGU7700, B::UsbNone}, {"UsbNone LptNone", 0, 0, 0, false}},
        {{B::UsbNone}, {"UsbNone LptNone", 0, 0, 0, false}},
        {{B::DG71}, {"UsbNone DG71", 0, 71, 0, true}},
        {{B::DG71, B::M4419}, {"UsbNone M4419", 0, 4419, 0, true}},
        {{B::DGU7700}, {"DGU7700 LptNone", 0, 7700, 0, false}},
        {{B::DG71, B::DGU7700}, {"DGU7700", 0, 7700, 0, false}},
        {{B::DQ730, B::DGU7700}, {"DGU7700 DQ730", 730, 7700, 0, true}},
        {{B::DGU7700, B::DG71}, {"DG71", 0, 71, 0, true}},
        {{B::DQ730, B::DG71, B::LptNone}, {"UsbNone LptNone", 0, 0, 0, false}},
        {{B::DQU7700, B::DGU7700, B::LptNone}, {"DQU7700 DGU7700 LptNone", 7700, 7700, 0, false}},
        {{B::LptNone}, {"UsbNone LptNone", 0, 0, 0, false}},
    };
    for (const auto& c : cases) {
        // A new model for each row. keepNoneDown() is not called here, so a box emptied by a click
        // in the other one stays empty in the expected text.
        LauncherModel m;
        m.create({});
        std::string where;
        for (auto b : c.clicks) {
            m.click(b);
            where += std::string(name(b)) + " ";
        }
        expectOutcome(m, c.outcome, where);
    }
}

TEST(LauncherModel, TheTimerPressesNoneInAnEmptyBoxOnly) {
    LauncherModel m;
    m.create({});
    m.click(B::DG71);
    m.click(B::DGU7700);  // DG71 released: the LPT box is empty, its None up
    // The LPT box has no button down and gets its None; the USB box holds DGU7700, so UsbNone
    // stays up.
    m.keepNoneDown();
    expectOutcome(m, {"DGU7700 LptNone", 0, 7700, 0, false}, "DG71 DGU7700 timer");
    m.click(B::DGU7700);  // up again: the USB box is empty
    m.keepNoneDown();
    expectOutcome(m, {"UsbNone LptNone", 0, 0, 0, false}, "... DGU7700 timer");
}

TEST(LauncherModel, CreationPressesTheStoredChoice) {
    struct Case {
        LauncherChoice stored;
        Outcome outcome;
        std::string address;
    };
    // 888 is the default address, 378 in hexadecimal, so rows without a fourth number expect
    // "378".
    auto stored = [](int32_t dso, int32_t gen, int32_t recorder, int32_t lpt4 = 888) {
        LauncherChoice c;
        c.HW_DSO = dso;
        c.HW_Gen = gen;
        c.USB_Recorder = recorder;
        c.LPT4 = lpt4;
        return c;
    };
    // The address is stored as a decimal number and shown in hexadecimal: 632 is 278 and 4660 is
    // 1234. No None is pressed in the LPT box of the fourth row, although nothing else is down
    // there.
    const std::vector<Case> cases{
        {stored(0, 0, 0), {"UsbNone LptNone", 0, 0, 0, false}, "378"},
        {stored(7700, 71, 0), {"DQU7700 DG71", 7700, 71, 0, true}, "378"},
        {stored(730, 7700, 2, 632), {"DQ71 DGU7700 DQ730", 730, 7700, 2, true}, "278"},
        {stored(0, 7700, 0, 4660), {"DGU7700", 0, 7700, 0, true}, "1234"},
        {stored(4460, 4419, 1), {"M4476 M4460 M4419", 4460, 4419, 1, true}, "378"},
    };
    for (const auto& c : cases) {
        LauncherModel m;
        m.create(c.stored);
        expectOutcome(m, c.outcome, c.address);
        EXPECT_EQ(m.addressText(), c.address);
        EXPECT_FALSE(m.plugAndPlayBoxEnabled());
    }
}

std::vector<std::string> programs(const LauncherDecision& d) {
    return d.plan.programs;
}

TEST(LauncherModel, OkAndDemoModeDecide) {
    const std::filesystem::path folder = "/opt/suite";
    {
        LauncherModel m;  // a first run: nothing chosen
        m.create({});
        // With nothing chosen there is nothing to save or start, so both buttons just close.
        // demo() sets DemoMode all the same.
        EXPECT_EQ(m.ok(folder).kind, LauncherDecision::Kind::Close);
        EXPECT_EQ(m.demo(folder).kind, LauncherDecision::Kind::Close);
        EXPECT_EQ(m.addressText(), "378");
        EXPECT_TRUE(m.choice().DemoMode);
    }
    {
        LauncherModel m;  // chosen and released again, before the timer presses None
        m.create({});
        m.click(B::DQU7700);
        m.click(B::DQU7700);
        EXPECT_EQ(m.ok(folder).kind, LauncherDecision::Kind::Close);
    }
    {
        LauncherModel m;
        m.create({});
        // A generator alone: demo() presses DQU7700 as well, and that is the one program planned,
        // so the 4419 adds none of its own.
        m.click(B::M4419);
        const auto d = m.demo(folder);
        ASSERT_EQ(d.kind, LauncherDecision::Kind::Save);
        EXPECT_TRUE(m.down(B::DQU7700));
        EXPECT_EQ(m.choice().HW_DSO, 7700);
        EXPECT_EQ(m.choice().HW_Gen, 4419);
        EXPECT_TRUE(m.choice().DemoMode);
        EXPECT_EQ(programs(d), std::vector<std::string>{"DQU7700"});
    }
    {
        LauncherModel m;  // an oscilloscope alone gets the parallel-port generator in demo
        m.create({});
        m.click(B::DQ730);
        const auto d = m.demo(folder);
        // The generator is filled in by demo(), as the click chose DQ730 alone.
        EXPECT_EQ(m.choice().HW_Gen, 71);
        EXPECT_EQ(programs(d), std::vector<std::string>{"DQ730"});
    }
    {
        LauncherModel m;  // a recorder alone presses nothing else
        m.create({});
        m.click(B::M4476);
        const auto d = m.demo(folder);
        EXPECT_EQ(downButtons(m), "M4476 LptNone");
        EXPECT_EQ(programs(d), std::vector<std::string>{"DQ71_4476"});
    }
    {
        LauncherModel m;
        LauncherChoice stored;
        // A stored demo mode does not last: ok() clears it before the save.
        stored.DemoMode = true;
        stored.HW_DSO = 7700;
        m.create(stored);
        const auto d = m.ok(folder);
        ASSERT_EQ(d.kind, LauncherDecision::Kind::Save);
        EXPECT_FALSE(m.choice().DemoMode);
    }
}

TEST(LauncherModel, AWrongAddressKeepsTheLauncherOpenUntilCorrected) {
    LauncherModel m;
    m.create({});
    m.click(B::DQ730);
    // Two characters are taken as an address still being typed, so neither the label nor the
    // stored value changes.
    EXPECT_EQ(m.addressChanged("37"), PortAddressLabel::Unchanged);
    // Three characters are judged, and G is not a hexadecimal digit. The last good address, 888,
    // is kept.
    EXPECT_EQ(m.addressChanged("37G"), PortAddressLabel::Error);
    EXPECT_EQ(m.choice().LPT4, 888);
    EXPECT_EQ(m.ok("/opt").kind, LauncherDecision::Kind::Stay);
    EXPECT_EQ(m.demo("/opt").kind, LauncherDecision::Kind::Stay);
    // Going back to two characters does not lift the error; that takes a complete, valid address.
    EXPECT_EQ(m.addressChanged("37"), PortAddressLabel::Unchanged);
    EXPECT_EQ(m.ok("/opt").kind, LauncherDecision::Kind::Stay);  // still wrong
    EXPECT_EQ(m.addressChanged("3BC"), PortAddressLabel::Cleared);
    const auto d = m.ok("/opt");
    ASSERT_EQ(d.kind, LauncherDecision::Kind::Save);
    // 3BC is 3*256 + 11*16 + 12 = 956.
    EXPECT_EQ(m.choice().LPT4, 956);
    EXPECT_EQ(m.choice().LPT_Port, 4);
}

}  // namespace
}  // namespace vaskoria

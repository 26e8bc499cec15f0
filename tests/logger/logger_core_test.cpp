#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "logger/core/logger_core.h"
#include "tests/support/simulated_recorder.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::logger {
namespace {

class NullScreen final : public LoggerScreenPort {
    void liveStart() override {}
    void liveSegment(int, LivePoint, LivePoint) override {}
    void showStored() override {}
    void refresh() override {}
};
class NullWindow final : public LoggerWindowPort {
    void stateChanged() override {}
    bool askDemoMode(std::string_view) override { return false; }
    void showMessage(std::string_view) override {}
    void voltmeterDue() override {}
    void readoutsDue() override {}
};

struct Program {
    testing::SimulatedHidBus bus;
    NullScreen screen;
    NullWindow window;
    LoggerCore core;
    explicit Program(const std::filesystem::path& dir) : core(bus, dir, {}) {
        core.engine().connectScreen(screen);
        core.engine().connectWindow(window);
    }
};

std::string text(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LoggerSettingsFile, FirstRunGivesTheDefaultsAndTheCloseWritesThem) {
    testing::TempDir dir;
    {
        Program p(dir.path());
        ASSERT_TRUE(p.core.create());
        EXPECT_EQ(p.core.settings().place, (WindowPlace{6, 5, 750, 528}));
        EXPECT_FALSE(p.core.mustAskOtherCopy());
        IniFile ini(dir / "USB_rec.ini");
        EXPECT_TRUE(ini.readBool("Status", "Running", false));
        ASSERT_TRUE(p.core.close(p.core.settings().place));
    }
    IniFile ini(dir / "USB_rec.ini");
    struct Key {
        const char *section, *key;
        int value;
    };
    const Key keys[] = {
        {"ScopeMainForm_usb", "Top", 6},         {"ScopeMainForm_usb", "Left", 5},
        {"ScopeMainForm_usb", "Width", 750},     {"ScopeMainForm_usb", "Height", 528},
        {"ScopeMainForm_usb", "Status", 1},      {"Hardware", "DemoMode", 0},
        {"Colors_usb", "DefaultColors", 1},      {"Colors_usb", "Background", 0},
        {"Colors_usb", "Ch1", 0x00FFFF},         {"Colors_usb", "Ch2", 0x00FF00},
        {"Colors_usb", "Ch3", 0xFFFFFF},         {"Colors_usb", "Ch4", 0xFF00FF},
        {"Colors_usb", "Dark_Grid", 0x800000},   {"Colors_usb", "Bright_Grid", 0xFF0000},
        {"Colors_usb", "Time_Marker", 0xFFFF00}, {"Status", "Running", 0}};
    for (const auto& k : keys)
        EXPECT_EQ(ini.readInteger(k.section, k.key, -1), k.value) << k.section << " " << k.key;
}

TEST(LoggerSettingsFile, ASecondCopyToldNoWritesNothing) {
    testing::TempDir dir;
    Program first(dir.path());
    ASSERT_TRUE(first.core.create());
    first.core.mustAskOtherCopy();
    const std::string running = text(dir / "USB_rec.ini");

    Program second(dir.path());
    ASSERT_TRUE(second.core.create());
    EXPECT_TRUE(second.core.mustAskOtherCopy());  // the first holds the lock and the flag
    second.core.refuseStart();
    second.core.close({1, 2, 300, 400});
    EXPECT_EQ(text(dir / "USB_rec.ini"), running);  // Running stays 1 under the first copy

    // In demo mode nothing is asked.
    IniFile(dir / "USB_rec.ini").writeBool("Hardware", "DemoMode", true);
    Program third(dir.path());
    ASSERT_TRUE(third.core.create());
    EXPECT_FALSE(third.core.mustAskOtherCopy());
}

TEST(LoggerSettingsFile, DefaultColorsIgnoresStoredColoursAndCancelKeepsNoEdit) {
    testing::TempDir dir;
    IniFile ini(dir / "USB_rec.ini");
    ini.writeBool("Colors_usb", "DefaultColors", true);
    ini.writeColor("Colors_usb", "Ch1", 0x123456);
    Program p(dir.path());
    ASSERT_TRUE(p.core.create());
    EXPECT_EQ(p.core.settings().colors, LoggerColors{});

    LoggerColors edited;
    edited.background = 0x111111;
    edited.channel = {1, 2, 3, 4};
    p.core.applyColors(edited, ColorChoice::Cancelled);
    EXPECT_EQ(p.core.settings().colors, LoggerColors{});
    p.core.applyColors(edited, ColorChoice::Accepted);
    EXPECT_EQ(p.core.settings().colors, edited);
    EXPECT_FALSE(p.core.settings().defaultColors);
    p.core.applyColors(edited, ColorChoice::Defaults);
    EXPECT_EQ(p.core.settings().colors, LoggerColors{});
    EXPECT_TRUE(p.core.settings().defaultColors);
}

}  // namespace
}  // namespace vaskoria::logger

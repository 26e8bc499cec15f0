#include "platform/core/ini_file.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

TEST(IniFile, MissingFileSectionOrKeyGivesTheDefault) {
    TempDir dir;
    IniFile ini(dir / "none.ini");
    EXPECT_EQ(ini.readInteger("A", "k", 7), 7);
    EXPECT_TRUE(ini.readBool("A", "k", true));
    EXPECT_EQ(ini.readString("A", "k", "x"), "x");
    EXPECT_FALSE(std::filesystem::exists(dir / "none.ini"));  // reading makes no file
}

TEST(IniFile, ReadsValuesMatchingNamesWithoutRegardToCase) {
    TempDir dir;
    writeFile(dir / "a.ini",
              "; comment\n[Menu_7700]\nHIDE_SCOPE=1\n  Dot_Join = 0 \nName=\"quoted\"\n"
              "Bad=12abc\nHuge=99999999999\nNeg=-3\n[Other]\nHide_scope=0\n");
    IniFile ini(dir / "a.ini");
    EXPECT_TRUE(ini.readBool("menu_7700", "Hide_scope", false));
    EXPECT_FALSE(ini.readBool("MENU_7700", "dot_join", true));
    EXPECT_EQ(ini.readString("Menu_7700", "name", ""), "quoted");
    EXPECT_EQ(ini.readInteger("Menu_7700", "Bad", 5), 5);   // not a number
    EXPECT_EQ(ini.readInteger("Menu_7700", "Huge", 5), 5);  // beyond 32 bits
    EXPECT_EQ(ini.readInteger("Menu_7700", "Neg", 5), -3);
    EXPECT_FALSE(ini.readBool("Menu_7700", "comment", false));
}

TEST(IniFile, ColoursAreTwentyFourBitDecimals) {
    TempDir dir;
    writeFile(dir / "c.ini", "[Colors_7700]\nCh1=14417920\nCh2=16777216\nMath1=-1\n");
    IniFile ini(dir / "c.ini");
    EXPECT_EQ(ini.readColor("Colors_7700", "Ch1", 0), 0xDC0000u);
    EXPECT_EQ(ini.readColor("Colors_7700", "Ch2", 220), 220u);  // above 24 bits
    EXPECT_EQ(ini.readColor("Colors_7700", "Math1", 5), 5u);
    ASSERT_TRUE(ini.writeColor("Colors_7700", "Bright_Grid", 0x808080));
    EXPECT_NE(readFile(dir / "c.ini").find("Bright_Grid=8421504\n"), std::string::npos);
}

TEST(IniFile, WriteUpdatesInPlaceAndKeepsEveryOtherLine) {
    TempDir dir;
    const std::string before =
        "; made by the launcher\n[Hardware]\nDemoMode=1\n\n; keep me\n[Menu_7700]\n"
        "Hide_scope=1\nNo_Gen=0\n\n[Status]\nRunning=0\n";
    writeFile(dir / "o.ini", before);
    IniFile ini(dir / "o.ini");
    ASSERT_TRUE(ini.writeBool("menu_7700", "Hide_Scope", false));
    ASSERT_TRUE(ini.writeInteger("Status", "Running", 1));
    ASSERT_TRUE(ini.writeInteger("Menu_7700", "NoNote", 1));       // new key: end of its section
    ASSERT_TRUE(ini.writeString("Persistence", "LowColor", "1"));  // new section at the end
    EXPECT_EQ(readFile(dir / "o.ini"),
              "; made by the launcher\n[Hardware]\nDemoMode=1\n\n; keep me\n[Menu_7700]\n"
              "Hide_Scope=0\nNo_Gen=0\nNoNote=1\n\n[Status]\nRunning=1\n\n[Persistence]\n"
              "LowColor=1\n");
}

TEST(IniFile, EveryWriteReachesTheDiskAtOnceAndSeesOtherWriters) {
    TempDir dir;
    IniFile ini(dir / "w.ini");
    ASSERT_TRUE(ini.writeInteger("Status", "Running", 1));
    EXPECT_EQ(readFile(dir / "w.ini"), "[Status]\nRunning=1\n");
    // Another program (the launcher) writes the file meanwhile; its line survives ours.
    writeFile(dir / "w.ini", "[Status]\nRunning=1\n[Hardware]\nDemoMode=1\n");
    ASSERT_TRUE(ini.writeInteger("Status", "Running", 0));
    EXPECT_EQ(IniFile(dir / "w.ini").readInteger("Hardware", "DemoMode", 0), 1);
    EXPECT_EQ(IniFile(dir / "w.ini").readInteger("Status", "Running", 1), 0);
}

TEST(IniFile, CrLfFilesAreReadAndKeepTheirEnding) {
    TempDir dir;
    writeFile(dir / "d.ini", "[Hardware]\r\nDemoMode=1\r\nLPT4=888\r\n");
    IniFile ini(dir / "d.ini");
    EXPECT_EQ(ini.readInteger("Hardware", "DemoMode", 0), 1);
    EXPECT_EQ(ini.readInteger("Hardware", "LPT4", 0), 888);
    ASSERT_TRUE(ini.writeInteger("Hardware", "DemoMode", 0));
    EXPECT_EQ(readFile(dir / "d.ini"), "[Hardware]\r\nDemoMode=0\r\nLPT4=888\r\n");
}

TEST(IniFile, AValueCannotAddLines) {
    TempDir dir;
    IniFile ini(dir / "v.ini");
    ASSERT_TRUE(ini.writeString("Persistence", "HighColor", "32\n[Hardware]\nDemoMode=1"));
    EXPECT_EQ(ini.readInteger("Hardware", "DemoMode", 0), 0);
}

TEST(IniFile, AWriteThatTheSystemRefusesIsReported) {
    TempDir dir;
    writeFile(dir / "plain", "");
    IniFile ini(dir / "plain" / "r.ini");  // its folder is a file
    EXPECT_FALSE(ini.writeInteger("Status", "Running", 1));
}

}  // namespace
}  // namespace vaskoria

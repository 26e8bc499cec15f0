#include "platform/core/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

int entriesIn(const std::filesystem::path& folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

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

// Only a file that does not exist is missing. One that may not be read, or not written, is
// never replaced and keeps the user's lines; the permission bits are judged as they apply to
// the file's owner, so the refusal holds also for a process whose rights override them.
TEST(IniFile, AFileThatMayNotBeReadOrWrittenIsNeverReplaced) {
    struct Case {
        const char* name;
        mode_t mode;
        bool readable;
    };
    const Case cases[] = {
        {"unreadable", 0200, false},
        {"read-only", 0444, true},
        {"no access", 0000, false},
    };
    const std::string userLines = "; mine\n[Hardware]\nDemoMode=1\n[Other]\nKeep=me\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "Oskira.ini";
        writeFile(file, userLines);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        IniFile ini(file);
        EXPECT_EQ(ini.readInteger("Hardware", "DemoMode", 0), c.readable ? 1 : 0);
        EXPECT_FALSE(ini.writeInteger("Status", "Running", 1));
        ini.beginPass();
        EXPECT_FALSE(ini.writeInteger("Status", "Running", 0));
        EXPECT_FALSE(ini.endPass());
        ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
        EXPECT_EQ(readFile(file), userLines);
        EXPECT_EQ(entriesIn(dir.path()), 1) << "a temporary file was left behind";
    }
    TempDir dir;
    std::filesystem::create_directory(dir / "Oskira.ini");  // not a file at all
    IniFile ini(dir / "Oskira.ini");
    EXPECT_FALSE(ini.writeInteger("Status", "Running", 1));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Oskira.ini"));
}

// A pass reads the file once: a change made by another program meanwhile is not seen by its
// reads, and its writes land together, in order, as single writes would have placed them.
TEST(IniFile, APassReadsOnceAndWritesOnceAsSingleWritesWould) {
    const std::string before =
        "[Menu_7700]\nHide_scope=1\n\n[Status]\nRunning=0\n[Menu_7700]\nX=2\n";
    TempDir dir;
    writeFile(dir / "single.ini", before);
    writeFile(dir / "pass.ini", before);
    const auto writeAll = [](IniFile& ini) {
        EXPECT_TRUE(ini.writeBool("menu_7700", "Hide_Scope", false));
        EXPECT_TRUE(ini.writeInteger("Status", "Running", 1));
        EXPECT_TRUE(ini.writeInteger("Menu_7700", "NoNote", 1));
        EXPECT_TRUE(ini.writeInteger("Menu_7700", "X", 3));  // only in the second section
        EXPECT_TRUE(ini.writeString("Persistence", "LowColor", "1"));
        EXPECT_TRUE(ini.writeString("Big_Screen", "Top", "4"));
        EXPECT_TRUE(ini.writeString("Persistence", "HighColor", "32"));
        EXPECT_TRUE(ini.writeInteger("Status", "Running", 0));
    };
    IniFile single(dir / "single.ini");
    writeAll(single);
    IniFile ini(dir / "pass.ini");
    {
        IniFile::Pass pass(ini);
        EXPECT_EQ(ini.readInteger("Menu_7700", "X", 0), 2);
        writeFile(dir / "pass.ini", "[Menu_7700]\nX=9\n");  // not seen by this pass
        EXPECT_EQ(ini.readInteger("MENU_7700", "x", 0), 2);
        writeAll(ini);
        EXPECT_EQ(ini.readInteger("Status", "Running", 5), 0);  // its own writes are seen
        EXPECT_EQ(ini.readString("Persistence", "LowColor", ""), "1");
        EXPECT_TRUE(pass.end());
    }
    EXPECT_EQ(readFile(dir / "pass.ini"), readFile(dir / "single.ini"));
    EXPECT_EQ(readFile(dir / "pass.ini"),
              "[Menu_7700]\nHide_Scope=0\nNoNote=1\nX=3\n\n[Status]\nRunning=0\n[Menu_7700]\nX=2\n"
              "\n[Persistence]\nLowColor=1\nHighColor=32\n\n[Big_Screen]\nTop=4\n");
}

// The settings file is replaced through a fresh file of a random name made beside it; a link
// planted under the name a temporary file used to have is never written through.
TEST(IniFile, TheTemporaryFileIsFreshAndLeavesNothingBehind) {
    TempDir dir;
    const auto victim = dir / "victim";
    writeFile(victim, "keep");
    for (int pid : {static_cast<int>(::getpid()), 1, 2})
        std::filesystem::create_symlink(victim, dir / ("Oskira.ini.tmp-" + std::to_string(pid)));
    IniFile ini(dir / "Oskira.ini");
    ASSERT_TRUE(ini.writeInteger("Status", "Running", 1));
    EXPECT_EQ(readFile(victim), "keep");
    EXPECT_EQ(readFile(dir / "Oskira.ini"), "[Status]\nRunning=1\n");
    EXPECT_EQ(entriesIn(dir.path()), 5);  // the file, the victim and the three links
}

}  // namespace
}  // namespace vaskoria

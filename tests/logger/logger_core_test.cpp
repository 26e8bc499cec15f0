/*
 * Runs the logger's core without a display or a device, and checks what it keeps on disk. A
 * Program joins a simulated bus, a silent screen and a silent window to one LoggerCore working in
 * a temporary folder. The settings tests follow a start and a close through USB_rec.ini, including
 * a second copy in the same folder. The data tests make a demo recording through the engine, save
 * or autosave it, and compare what openData and the page calls put back into the state. Calls go
 * in a fixed order: create, demo mode, run, ticks, stop, and then the file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "logger/core/logger_core.h"
#include "tests/support/simulated_recorder.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::logger {
namespace {

// Drawing is dropped because these tests judge the state and the files alone.
class NullScreen final : public LoggerScreenPort {
    void liveStart() override {}
    void liveSegment(int, LivePoint, LivePoint) override {}
    void showStored() override {}
    void refresh() override {}
};
// The demo question is answered with no, so a run without a recorder would not record. The tests
// therefore switch demo mode on themselves.
class NullWindow final : public LoggerWindowPort {
    void stateChanged() override {}
    bool askDemoMode(std::string_view) override { return false; }
    void showMessage(std::string_view) override {}
    void voltmeterDue() override {}
    void readoutsDue() override {}
};

// The bus, screen and window stand before the core, so they are built before it and outlive it.
// The fixed clock text and the n / 2 number source make each run repeatable.
struct Program {
    testing::SimulatedHidBus bus;
    NullScreen screen;
    NullWindow window;
    LoggerCore core;
    explicit Program(const std::filesystem::path& dir)
        : core(bus, dir,
               {[] { return std::string("17.12.2026\t10:00:00"); }, [](int n) { return n / 2; }}) {
        core.engine().connectScreen(screen);
        core.engine().connectWindow(window);
    }
};

// A file that cannot be opened gives an empty string, not an error.
std::string text(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LoggerSettingsFile, FirstRunGivesTheDefaultsAndTheCloseWritesThem) {
    testing::TempDir dir;
    {
        // The inner block ends the program before the file is read again, so the values below come
        // from the disk after a complete shutdown.
        Program p(dir.path());
        ASSERT_TRUE(p.core.create());
        // The place is in the order top, left, width, height, as the keys below show: Top 6, Left
        // 5.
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
    // None of the expected values is -1, so a missing key cannot pass as a match.
    for (const auto& k : keys)
        EXPECT_EQ(ini.readInteger(k.section, k.key, -1), k.value) << k.section << " " << k.key;
}

TEST(LoggerSettingsFile, ASecondCopyToldNoWritesNothing) {
    testing::TempDir dir;
    Program first(dir.path());
    ASSERT_TRUE(first.core.create());
    // The first copy goes through the same start steps as a real one. The answer is not needed
    // here, but the flag and the lock must be in place before the second copy asks.
    first.core.mustAskOtherCopy();
    const std::string running = text(dir / "USB_rec.ini");

    Program second(dir.path());
    ASSERT_TRUE(second.core.create());
    EXPECT_TRUE(second.core.mustAskOtherCopy());  // the first holds the lock and the flag
    second.core.refuseStart();
    // This place differs from the first copy's, so a close that wrote it would change the text
    // compared below.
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
    // A stored colour stands beside DefaultColors = 1, and the flag must win: 0x123456 never
    // reaches the settings.
    IniFile ini(dir / "USB_rec.ini");
    ini.writeBool("Colors_usb", "DefaultColors", true);
    ini.writeColor("Colors_usb", "Ch1", 0x123456);
    Program p(dir.path());
    ASSERT_TRUE(p.core.create());
    EXPECT_EQ(p.core.settings().colors, LoggerColors{});

    LoggerColors edited;
    edited.background = 0x111111;
    edited.channel = {1, 2, 3, 4};
    // The same edited set is passed with each of the three choices, so the choice alone decides.
    // Cancelled drops it, Accepted takes it and clears defaultColors, and Defaults ignores it and
    // sets the flag again.
    p.core.applyColors(edited, ColorChoice::Cancelled);
    EXPECT_EQ(p.core.settings().colors, LoggerColors{});
    p.core.applyColors(edited, ColorChoice::Accepted);
    EXPECT_EQ(p.core.settings().colors, edited);
    EXPECT_FALSE(p.core.settings().defaultColors);
    p.core.applyColors(edited, ColorChoice::Defaults);
    EXPECT_EQ(p.core.settings().colors, LoggerColors{});
    EXPECT_TRUE(p.core.settings().defaultColors);
}

std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(text(file));
    for (std::string line; std::getline(in, line);) {
        // The data files end their lines with CR LF. Dropping the CR lets the tests compare plain
        // text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A demo recording of `samples` samples, stopped.
void recordDemo(Program& p, int samples) {
    // A failed ASSERT leaves just this helper and the calling test goes on, so look at the first
    // failure reported.
    ASSERT_TRUE(p.core.create());
    p.core.setDemoMode(true);
    p.core.engine().runClick(true, std::chrono::milliseconds(0));
    // One late tick must deliver everything due: at 1 s/div a sample lasts 10 ms, so 500 samples
    // need a tick at 5000 ms.
    p.core.engine().tick(std::chrono::milliseconds(10 * samples));
    p.core.engine().runClick(false, std::chrono::milliseconds(10 * samples));
    ASSERT_EQ(p.core.state().sampleIndex, samples);
}

// "Save Data" keeps every recorded entry (rows 0..SampleIndex - 1) and nothing after them, in
// the user's decimal separator, with the annotation; "Open Data" gives back the record, the
// captions and the annotation whichever separator was written.
TEST(LoggerDataFiles, SaveDataKeepsEveryEntryAndOpensBackWithItsAnnotation) {
    for (char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        testing::TempDir dir;
        Program p(dir.path());
        recordDemo(p, 500);
        auto& state = p.core.state();
        state.decimalSeparator = separator;
        state.annotation = {{"pump on", "valve shut"}, 120, 60, true};
        state.annotationShown = true;
        // A copy, so the comparison after reopening does not depend on the live state.
        const auto recorded = state.sampleData;
        const auto file = dir / "data" / "s.txt";
        // A false result means success; otherwise the result holds the message to show.
        ASSERT_FALSE(p.core.saveData(file));

        const auto lines = linesOf(file);
        EXPECT_EQ(lines.at(4), "100 = 1s");
        EXPECT_EQ(lines.at(7), "CH1:  255 = 3V\tCH3:  255 = 3V");
        // Twelve header lines come first, so row n is at index 12 + n. Row 499 is the last one, at
        // 499 * 0.01 = 4.99 s, and the comment follows directly.
        const std::string last = lines.at(12 + 499);
        EXPECT_TRUE(last.starts_with("499\t")) << last;
        EXPECT_NE(last.find(std::string("\t4") + separator + "99\t"), std::string::npos) << last;
        EXPECT_EQ(lines.at(12 + 500), "COMMENT");

        // A fresh program in another folder shares nothing with the first, so whatever it shows
        // came from the file.
        Program q(dir.path() / "other");
        ASSERT_TRUE(q.core.create());
        ASSERT_FALSE(q.core.openData(file));
        auto& read = q.core.state();
        EXPECT_EQ(read.rangeCaption(0), "3V");
        for (int c = 0; c < kChannels; ++c)
            for (int i = 0; i < kScreenSamples; ++i)
                ASSERT_EQ(read.sampleData[c][i], i < 500 ? recorded[c][i] : 255) << c << " " << i;
        EXPECT_TRUE(read.annotationShown);
        EXPECT_EQ(read.annotation, state.annotation);
        // The page end is that of a complete screen, 1700, though only 500 rows are filled; the
        // entries after them read 255, which means empty.
        EXPECT_EQ(q.core.pageEnd(), 1700);
        EXPECT_FALSE(q.core.nextEnabled());

        // A file of another layout is refused whole: the screen keeps what it shows.
        auto other = linesOf(file);
        other[8] = "CH2:  32 = 1V";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before openData reads it. The lines get back the CR LF that linesOf removed, leaving the
        // changed header line as the difference.
        std::ofstream(dir / "other.txt") << [&] {
            std::string joined;
            for (const auto& line : other) joined += line + "\r\n";
            return joined;
        }();
        const auto shown = read.sampleData;
        EXPECT_EQ(q.core.openData(dir / "other.txt"),
                  "other.txt  is not a valid Recorder data file.");
        EXPECT_EQ(read.sampleData, shown);
        EXPECT_EQ(read.caption, " Recorder / Logger - s.txt");
    }
}

// An autosave long enough for three pages: every row is on exactly one page, row 1700 too,
// and the time read-out's page end follows the page shown.
TEST(LoggerDataFiles, AutosavePagesShowEveryRowOnce) {
    testing::TempDir dir;
    Program p(dir.path());
    ASSERT_TRUE(p.core.create());
    p.core.setDemoMode(true);
    const auto file = dir / "data" / "a.txt";
    p.core.engine().chooseAutosave(file);
    p.core.engine().runClick(true, std::chrono::milliseconds(0));
    // Here each tick brings one sample, unlike in recordDemo, so the autosave grows row by row.
    for (int t = 1; t <= 4000; ++t) p.core.engine().tick(std::chrono::milliseconds(10 * t));
    p.core.engine().runClick(false, std::chrono::milliseconds(40000));
    ASSERT_EQ(p.core.state().rowCount, 4000);
    // Sample n of a demo at 1 s/div is entry n of the demo tables.
    const DemoTables& demo = p.core.engine().demoTables();
    // The autosave gets its final name when the recording stops, so this check must come after the
    // stop.
    ASSERT_TRUE(std::filesystem::exists(file));

    ASSERT_FALSE(p.core.openData(file));
    // Page entry i holds row first + i. On the last page, rows 3400 to 3999 fill the first 600
    // entries and the other 1100 must be 255, not left over from the page before.
    auto expectPage = [&](int first, int64_t pageEnd) {
        SCOPED_TRACE(first);
        EXPECT_EQ(p.core.pageEnd(), pageEnd);
        for (int c = 0; c < kChannels; ++c)
            for (int i = 0; i < kScreenSamples; ++i) {
                const int row = first + i;
                ASSERT_EQ(p.core.state().sampleData[c][i], row < 4000 ? demo.entry(c, row) : 255)
                    << c << " row " << row;
            }
    };
    expectPage(0, 1700);
    EXPECT_TRUE(p.core.nextEnabled());
    ASSERT_TRUE(p.core.nextPage());
    expectPage(1700, 3400);
    ASSERT_TRUE(p.core.nextPage());
    expectPage(3400, 5100);
    EXPECT_FALSE(p.core.nextEnabled());
    // Going back must load the rows again from the file, since the page shown has replaced them in
    // the state.
    ASSERT_TRUE(p.core.previousPage());
    expectPage(1700, 3400);
    EXPECT_TRUE(p.core.previousEnabled());
    ASSERT_TRUE(p.core.previousPage());
    expectPage(0, 1700);
    EXPECT_FALSE(p.core.previousEnabled());
}

}  // namespace
}  // namespace vaskoria::logger

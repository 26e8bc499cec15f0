/*
 * Checks that recorder data files read back as they were written and that damaged ones are
 * refused. Most tests write a file with RecorderFileWriter or AutosaveFile, read it with
 * RecorderDataFile::read and compare the page with values computed from row and channel. The file
 * object that comes with the first page then steps to other pages from a position the caller
 * passes in. Files hold samples as 0..255, while writers and pages hold entries of 255 minus the
 * sample, so 255 stands for sample 0 or for nothing recorded. Autosave files go through create,
 * begin, writeRow and finish in that order.
 */
#include "recorder/core/recorder_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "recorder/core/recorder_file_output.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::recorder {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// Strips the CR so that expected lines can be written without line ends. A line end at the very
// end of the text adds no empty element, which lets a test compare the number of lines exactly; a
// last line without one is still returned.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Ends every line with CRLF, the last included, so a file rebuilt after swapping a line still ends
// in a whole row.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\r\n";
    return out;
}

// The range text comes from the profile's own first pattern, because the profiles recognise
// different ranges: the header then shows 2V for the master profile and 30V for the logger. Every
// channel gets the text of channel 0.
RecordedSettings settingsFor(const RecorderFileProfile& profile) {
    RecordedSettings settings{"17.12.2026\t08:00:00", "17.12.2026\t09:00:00", "1s", {}};
    const std::string_view first = profile.channelHeaders[0].patterns[0].text;
    for (auto& text : settings.channelTexts) text = std::string(first);
    return settings;
}

// The value a test row carries in channel c: different per row and channel, 0..255.
int sampleValue(int64_t row, int c) {
    // 7 has no factor in common with 256, so a channel repeats only after 256 rows. A page that is
    // off by 1700 rows (164 modulo 256) or 2000 rows (208) therefore cannot match by chance. Row 3
    // of channel 1 gives 21 + 31 = 52.
    return static_cast<int>((row * 7 + c * 31) % 256);
}

// Fills all kMaxFileChannels entries whatever the profile; the tests then compare just the
// profile's own channels. Row 3 of channel 0 has sample 21 and so entry 234.
RowEntries entriesFor(int64_t row) {
    RowEntries entries{};
    for (int c = 0; c < kMaxFileChannels; ++c) entries[c] = 255 - sampleValue(row, c);
    return entries;
}

// A rejected file is reported as a failure but does not stop the caller, which gets an empty
// result. Tests that go on to use the file or the annotation therefore assert that it is there
// first.
RecorderFileRead readOk(const RecorderFileProfile& profile, const std::filesystem::path& path) {
    auto result = RecorderDataFile::read(profile, path);
    if (auto* error = std::get_if<RecorderFileError>(&result)) {
        ADD_FAILURE() << "rejected: " << error->message << " at line " << error->line;
        return {};
    }
    return std::move(std::get<RecorderFileRead>(result));
}

// An autosave file of `rows` rows written through AutosaveFile, as a recording writes it.
std::filesystem::path recordAutosave(const TempDir& dir, const RecorderFileProfile& profile,
                                     int64_t rows, const Annotation& annotation = {}) {
    // This is the final name. Until finish() the rows are under the same name with ".part" added.
    const auto path = dir / "auto.txt";
    AutosaveFile file(profile);
    // The ASSERT_ macros return without a value and cannot be used in a function that returns a
    // path, so failures here are reported and the steps go on.
    EXPECT_TRUE(file.create(path));
    EXPECT_TRUE(file.begin(settingsFor(profile)));
    for (int64_t row = 0; row < rows; ++row) EXPECT_TRUE(file.writeRow(row, entriesFor(row)));
    EXPECT_TRUE(file.finish("17.12.2026\t09:00:00", annotation)) << file.message();
    return path;
}

// Entries expected on a page that starts at `firstRow` and holds rows below `endRow`.
void expectRows(const RecorderFileProfile& profile, const RecorderPage& page, int64_t firstRow,
                int64_t endRow) {
    for (int c = 0; c < profile.channels; ++c) {
        // An empty page would pass the loop below without a single comparison.
        ASSERT_FALSE(page.entries[c].empty());
        for (size_t i = 0; i < page.entries[c].size(); ++i) {
            const int64_t row = firstRow + static_cast<int64_t>(i);
            // With firstRow 4000 and endRow 5000, entries 0..999 must carry rows 4000..4999, and
            // entry 1000 onwards must be 255.
            const int expected = row < endRow ? 255 - sampleValue(row, c) : 255;
            // Stops this helper at the first mismatch instead of reporting up to a page of them.
            // The calling test still continues.
            ASSERT_EQ(page.entries[c][i], expected) << "channel " << c << " entry " << i;
        }
    }
}

// ---------------------------------------------------------------------------------------

TEST(RecorderFile, TimeStepLineNamesTheSamplesOfOneDivision) {
    // Steps below one second are counted at 10 ms a sample: 0.5s is 50 samples and 20ms is 2. From
    // 1s on the count stays at 100, and the sample interval grows instead.
    const std::pair<const char*, const char*> cases[] = {
        {"0.5s", "50 = 0.5s"}, {"0.2s", "20 = 0.2s"}, {"0.1s", "10 = 0.1s"},   {"50ms", "5 = 50ms"},
        {"20ms", "2 = 20ms"},  {"1s", "100 = 1s"},    {"2000s", "100 = 2000s"}};
    for (const auto& [caption, line] : cases) EXPECT_EQ(timeStepLine(caption), line) << caption;
}

// Header lines 5, 8 and 9 as they may stand in a file, and what they select.
struct HeaderCase {
    const RecorderFileProfile* profile;
    const char* line5;
    const char* line8;
    const char* line9;
    int timeDiv;  // -1: the file is rejected
    int range1;
    // Set by the space after the range text of channel 1.
    bool x10;
    // Compared only for profiles with more than one channel.
    int range2;
};

// Puts the three lines of each case into an otherwise valid header and reads it back. The time
// index rises as the step gets shorter: 10s is 7, 1s is 10 and 20ms is 15.
TEST(RecorderFile, HeaderRecognisersSelectRangesAndProbe) {
    const auto& m = masterRecorderProfile();
    const auto& q730 = dq730RecorderProfile();
    const auto& q710 = dq710RecorderProfile();
    const auto& log = loggerRecorderProfile();
    // In the master rows a space after the unit means the x10 probe, and the range is then that of
    // a tenth of the voltage: "0.2V" and "2V " both give range 3, while "2V" without the space
    // gives 0. The spaces in these strings must therefore stay. The rejected rows have an empty
    // range, an unlisted time step, a missing second channel line, or the 32-count form where the
    // logger needs 255.
    const HeaderCase cases[] = {
        {&m, "50 = 0.5s", "CH1:  32 = 10V ~", "CH2:  32 = 0.1V", 11, 1, true, 4},
        {&m, "100 = 1s", "CH1:  32 = 0.1V", "CH2:  32 = 2V", 10, 4, false, 0},
        {&m, "100 = 5s", "CH1:  32 = 2V ", "CH2:  32 = 0.5V ", 8, 3, true, 5},
        {&m, "10 = 0.1s", "CH1:  32 = 50mV ", "CH2:  32 = 5mV~", 13, 8, true, 8},
        {&m, "5 = 50ms", "CH1:  32 = 0.2V", "CH2:  32 = 0.1V ", 14, 3, false, 7},
        {&m, "100 = 1s", "CH1:  32 = ", "CH2:  32 = 1V", -1, 0, false, 0},
        {&m, "100 = 3s", "CH1:  32 = 1V", "CH2:  32 = 1V", -1, 0, false, 0},
        {&m, "100 = 1s", "CH1:  32 = 1V", "", -1, 0, false, 0},
        {&q730, "100 = 2s", "CH1:  32 = 15V", "CH2:  32 = 1.5V~", 9, 0, false, 2},
        {&q730, "100 = 2s", "CH1:  32 = 0.15V", "CH2:  32 = 15mV", 9, 4, false, 6},
        {&q730, "100 = 2s", "CH1:  32 = 5V", "CH2:  32 = 50mV", 9, 1, false, 5},
        {&q710, "20 = 0.2s", "32 = 0.3V", "", 12, 2, false, 0},
        {&q710, "2 = 20ms", "32 = 0.1V~", "", 15, 3, false, 0},
        {&q710, "100 = 1s", "", "", -1, 0, false, 0},
        {&log, "100 = 10s", "CH1:  255 = 3V\tCH3:  255 = 30V", "CH2:  255 = 6V\tCH4:  255 = 15V", 7,
         3, false, 2},
        {&log, "100 = 10s", "CH1:  32 = 1V", "CH2:  32 = 1V", -1, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.profile->name) + " | " + c.line5 + " | " + c.line8);
        TempDir dir;
        // Starting from a header the profile's writer made itself leaves only the three replaced
        // lines to decide the result.
        std::vector<std::string> lines =
            linesOf(RecorderFileWriter(*c.profile, settingsFor(*c.profile)).savedHeader());
        lines[4] = c.line5;
        lines[7] = c.line8;
        lines[8] = c.line9;
        writeFile(dir / "h.txt", joinLines(lines));
        auto result = RecorderDataFile::read(*c.profile, dir / "h.txt");
        // For a rejected case the other expected values are not looked at.
        if (c.timeDiv < 0) {
            ASSERT_TRUE(std::holds_alternative<RecorderFileError>(result));
            // The message starts with the bare file name, without its directory, followed by the
            // profile's own text.
            EXPECT_EQ(std::get<RecorderFileError>(result).message,
                      "h.txt" + std::string(c.profile->rejection));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<RecorderFileRead>(result));
        const auto& header = std::get<RecorderFileRead>(result).header;
        EXPECT_EQ(header.timeDiv, c.timeDiv);
        EXPECT_EQ(header.range[0], c.range1);
        EXPECT_EQ(header.probeX10[0], c.x10);
        // The single-channel profile has no second range to compare.
        if (c.profile->channels > 1) {
            EXPECT_EQ(header.range[1], c.range2);
        }
    }
}

TEST(RecorderFile, SavedFilesHaveTheirHeaderAndOnlyTheRecordedRows) {
    struct Case {
        const RecorderFileProfile* profile;
        // One more than the number of recorded rows: 500 gives 499 rows, so an unpadded file has
        // 12 + 499 = 511 lines.
        int sampleIndex;
        std::vector<std::pair<int, std::string>> lines;  // 1-based line, expected text
        size_t lineCount;
    };
    const Case cases[] = {
        // A Single recording: rows 1..2000, no padding.
        {&masterRecorderProfile(),
         2001,
         {{1, "START: \t17.12.2026\t08:00:00"},
          {2, "STOP : \t17.12.2026\t09:00:00"},
          {5, "100 = 1s"},
          {7, "VOLTAGE STEP:"},
          {8, "CH1:  32 = 2V"},
          {9, "CH2:  32 = 2V"},
          {11, "N\tCH1\tCH2"},
          {13, "1\t0\t31"},
          {2012, "2000\t169\t200"}},
         2012},
        // Stopped at 500: 499 rows of data and no row for a sample never taken.
        {&masterRecorderProfile(), 500, {{511, "499\t158\t189"}}, 511},
        // One channel, 10 samples: rows 1..9, then "0" rows to the page's end.
        {&dq710RecorderProfile(),
         10,
         {{8, "32 = 3V"}, {9, ""}, {11, "N\tCH1"}, {21, "9\t56"}, {22, "10\t0"}, {1712, "1700\t0"}},
         1712},
        // Four channels after a Single recording of 1701 samples: rows 0..1699 carry data.
        {&loggerRecorderProfile(),
         1701,
         {{1712, "1699\t117\t148\t179\t210\t16.99\t13.765\t17.412\t21.059\t24.706"}},
         1712},
        // Four channels: rows 0..498 with time and volts.
        {&loggerRecorderProfile(),
         500,
         {{7, "VOLTAGE RANGE:"},
          {8, "CH1:  255 = 30V\tCH3:  255 = 30V"},
          {9, "CH2:  255 = 30V\tCH4:  255 = 30V"},
          {11, "N\tCH1\tCH2\tCH3\tCH4\tTime/s\tCH1/V\tCH2/V\tCH3/V\tCH4/V"},
          {13, "0\t0\t31\t62\t93\t0.00\t0.000\t3.647\t7.294\t10.941"},
          {511, "498\t158\t189\t220\t251\t4.98\t18.588\t22.235\t25.882\t29.529"}},
         511},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile->name);
        // Each channel gets two entries more than a page holds, so a writer that ran past
        // sampleIndex would find data and show it as extra rows or wrong values.
        std::array<std::vector<uint8_t>, kMaxFileChannels> record;
        for (int ch = 0; ch < kMaxFileChannels; ++ch)
            for (int i = 0; i < c.profile->pageRows + 2; ++i)
                record[ch].push_back(entriesFor(i)[ch]);
        // The spans only point into the vectors, so these must be complete before this line; a
        // later push_back could move their storage.
        const std::array<std::span<const uint8_t>, kMaxFileChannels> spans = {record[0], record[1],
                                                                              record[2], record[3]};
        const auto lines = linesOf(RecorderFileWriter(*c.profile, settingsFor(*c.profile))
                                       .savedFile(spans, c.sampleIndex, {}));
        EXPECT_EQ(lines.size(), c.lineCount);
        // at() throws when the file is too short, where operator[] would read past the end.
        for (const auto& [number, text] : c.lines) EXPECT_EQ(lines.at(number - 1), text) << number;
    }
}

// Every profile: a saved file and an autosave file come back with what was written.
TEST(RecorderFile, SavedAndAutosaveFilesRoundTripWithTheirAnnotation) {
    // The tab and the 200-character line must come back unchanged, neither split nor shortened.
    const Annotation note{{"first line", "second\twith tab", std::string(200, 'x')}, 40, 52, true};
    for (const RecorderFileProfile* profile : {&masterRecorderProfile(), &dq730RecorderProfile(),
                                               &dq710RecorderProfile(), &loggerRecorderProfile()}) {
        SCOPED_TRACE(profile->name);
        TempDir dir;
        RecordedSettings settings = settingsFor(*profile);
        // Differs from the 1s of settingsFor(), so the index 12 read back below shows that this
        // text reached the file.
        settings.timeDivText = "0.2s";
        std::array<std::vector<uint8_t>, kMaxFileChannels> record;
        for (int ch = 0; ch < kMaxFileChannels; ++ch)
            for (int i = 0; i < profile->pageRows + 2; ++i) record[ch].push_back(entriesFor(i)[ch]);
        const std::array<std::span<const uint8_t>, kMaxFileChannels> spans = {record[0], record[1],
                                                                              record[2], record[3]};
        const int sampleIndex = 1200;
        // The result tests as false when the file was saved.
        ASSERT_FALSE(saveRecorderFile(
            dir / "saved.txt",
            RecorderFileWriter(*profile, settings).savedFile(spans, sampleIndex, note)));
        const auto saved = readOk(*profile, dir / "saved.txt");
        EXPECT_EQ(saved.header.timeDiv, 12);
        ASSERT_TRUE(saved.annotation);
        EXPECT_EQ(saved.annotation->lines, note.lines);
        EXPECT_EQ(saved.annotation->x, 40);
        EXPECT_EQ(saved.annotation->y, 52);
        EXPECT_EQ(saved.annotation->transparent, true);
        // Past the recorded rows: nothing recorded.
        EXPECT_EQ(saved.page.recorded, sampleIndex - 1);
        // Entries 0..1198 must equal the record and the rest of the page must be 255. This also
        // holds for the single-channel profile, whose file is padded with "0" rows: sample 0 reads
        // back as entry 255.
        for (int c = 0; c < profile->channels; ++c)
            for (int i = 0; i < profile->pageRows; ++i)
                ASSERT_EQ(saved.page.entries[c][i], i < sampleIndex - 1 ? record[c][i] : 255) << i;
        EXPECT_FALSE(saved.page.nextEnabled);

        // This file is shorter than a page, so it checks the filling of the page's end along with
        // the annotation.
        const auto autosave = readOk(*profile, recordAutosave(dir, *profile, 50, note));
        // finish() must leave nothing behind under the temporary name.
        EXPECT_FALSE(std::filesystem::exists(dir / "auto.txt.part"));
        ASSERT_TRUE(autosave.annotation);
        EXPECT_EQ(autosave.annotation->lines, note.lines);
        expectRows(*profile, autosave.page, 0, 50);
        EXPECT_FALSE(autosave.page.nextEnabled);
    }
}

// The logger's time and volts columns follow the user's decimal separator; both kinds read
// back to the same samples.
TEST(RecorderFile, LoggerDecimalsUseTheGivenSeparatorAndReadBackEitherWay) {
    const auto& profile = loggerRecorderProfile();
    // Kept outside the loop so that the pages of the two separators can be compared at the end.
    std::array<RecorderPage, 2> pages;
    const std::pair<char, const char*> cases[] = {
        {'.', "3\t21\t52\t83\t114\t0.03\t2.471\t6.118\t9.765\t13.412"},
        {',', "3\t21\t52\t83\t114\t0,03\t2,471\t6,118\t9,765\t13,412"}};
    for (size_t i = 0; i < 2; ++i) {
        const auto [separator, row3] = cases[i];
        SCOPED_TRACE(separator);
        TempDir dir;
        RecordedSettings settings = settingsFor(profile);
        settings.decimalSeparator = separator;
        AutosaveFile file(profile);
        ASSERT_TRUE(file.create(dir / "d.txt"));
        ASSERT_TRUE(file.begin(settings));
        for (int64_t row = 0; row < 40; ++row) ASSERT_TRUE(file.writeRow(row, entriesFor(row)));
        ASSERT_TRUE(file.finish("17.12.2026\t09:00:00", {}));
        const auto lines = linesOf(readFile(dir / "d.txt"));
        // Index 12 is row 0, so this is row 3. Its time is 3 x 0.01 s, and sample 21 at 30V over
        // 255 counts is 2.471 V.
        EXPECT_EQ(lines.at(12 + 3), row3);
        EXPECT_EQ(lines.at(4), "100 = 1s");  // captions keep their point
        pages[i] = readOk(profile, dir / "d.txt").page;
        expectRows(profile, pages[i], 0, 40);
    }
    // Equal entries show that the separator has no influence on the samples read.
    EXPECT_EQ(pages[0].entries, pages[1].entries);
}

// The pager over a long autosave file, in each profile's own row-number convention.
TEST(RecorderFile, PagerStepsThroughAnAutosaveFile) {
    struct Step {
        char action;  // 'o'pen, 'n'ext, 'p'revious
        int64_t firstRow;
        // What the next step is called with, not the number of rows in the file: the last master
        // page holds rows 4000..4999 but has position 6000.
        int64_t position;
        bool next;
        bool previous;
    };
    // Steps are listed in the order they are taken, each from the page the one before it left. In
    // the single-channel case the two directions differ: next from 1700 starts at row 1701, while
    // previous from 5100 goes back two pages of 1700 and starts at row 1700.
    struct Case {
        const RecorderFileProfile* profile;
        int64_t rows;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {&masterRecorderProfile(),
         5000,
         {{'o', 0, 2000, true, false},
          {'n', 2000, 4000, true, true},
          {'n', 4000, 6000, false, true},
          {'p', 2000, 4000, true, true},
          {'p', 0, 2000, true, false}}},
        {&dq730RecorderProfile(),
         4000,
         {{'o', 0, 1700, true, false}, {'n', 1700, 3400, true, true}, {'p', 0, 1700, true, false}}},
        // The position is the row after the page minus one.
        {&dq710RecorderProfile(),
         4000,
         {{'o', 0, 1700, true, false},
          {'n', 1701, 3400, true, true},
          {'n', 3401, 5100, false, true},
          {'p', 1700, 3400, true, true}}},
        // Page n holds rows 1700(n - 1)..1700n - 1 both ways; row 1700 is shown.
        {&loggerRecorderProfile(),
         5500,
         {{'o', 0, 1700, true, false},
          {'n', 1700, 3400, true, true},
          {'n', 3400, 5100, true, true},
          {'n', 5100, 6800, false, true},
          {'p', 3400, 5100, true, true},
          {'p', 1700, 3400, true, true},
          {'p', 0, 1700, true, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile->name);
        TempDir dir;
        auto opened = readOk(*c.profile, recordAutosave(dir, *c.profile, c.rows));
        ASSERT_TRUE(opened.file);
        RecorderPage page = opened.page;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(std::string(1, step.action) + std::to_string(step.firstRow));
            // The 'o' step only checks the page that came with opening.
            if (step.action != 'o') {
                // The caller keeps track of the page shown by passing its position back in, so a
                // wrong position in one step would also spoil the following ones.
                auto result = step.action == 'n' ? opened.file->nextPage(page.position)
                                                 : opened.file->previousPage(page.position);
                ASSERT_TRUE(std::holds_alternative<RecorderPage>(result));
                page = std::get<RecorderPage>(result);
            }
            expectRows(*c.profile, page, step.firstRow, c.rows);
            EXPECT_EQ(page.position, step.position);
            EXPECT_EQ(page.nextEnabled, step.next);
            EXPECT_EQ(page.previousEnabled, step.previous);
        }
    }
}

TEST(RecorderFile, BadDataIsRejectedWithItsLineAndUnreadableFilesSilently) {
    const auto& profile = masterRecorderProfile();
    TempDir dir;
    const auto path = recordAutosave(dir, profile, 3000);
    auto lines = linesOf(readFile(path));
    // In turn a value that is no number, one above 255, one below 0 and a row with a missing
    // channel.
    for (const char* bad : {"7\tx\t3", "7\t256\t3", "7\t-1\t3", "7\t12"}) {
        SCOPED_TRACE(bad);
        auto changed = lines;
        changed[12 + 7] = bad;
        writeFile(dir / "bad.txt", joinLines(changed));
        auto result = RecorderDataFile::read(profile, dir / "bad.txt");
        ASSERT_TRUE(std::holds_alternative<RecorderFileError>(result));
        EXPECT_EQ(std::get<RecorderFileError>(result).line, 20);
        EXPECT_EQ(std::get<RecorderFileError>(result).message,
                  "bad.txt  is not a valid Rekora data file.");
    }
    // A bad row on the second page: the first opens, the step is refused.
    auto changed = lines;
    // Row 2500 is past the first 2000-row page, so opening must not fail on it; its values are
    // checked when the page that holds it is read.
    changed[12 + 2500] = "2500\tnot a number\t1";
    writeFile(dir / "late.txt", joinLines(changed));
    auto opened = readOk(profile, dir / "late.txt");
    ASSERT_TRUE(opened.file);
    EXPECT_TRUE(std::holds_alternative<RecorderFileError>(opened.file->nextPage(2000)));

    auto missing = RecorderDataFile::read(profile, dir / "none.txt");
    ASSERT_TRUE(std::holds_alternative<RecorderFileError>(missing));
    EXPECT_EQ(std::get<RecorderFileError>(missing).kind, RecorderFileError::Kind::Unreadable);
    // A directory in place of a file must give an error too.
    EXPECT_TRUE(
        std::holds_alternative<RecorderFileError>(RecorderDataFile::read(profile, dir.path())));
    // A page step goes back to the file on disk, so once that is gone it must return an error and
    // not a page from memory.
    std::filesystem::remove(dir / "late.txt");
    EXPECT_TRUE(std::holds_alternative<RecorderFileError>(opened.file->nextPage(2000)));
}

// A run killed while recording leaves "<name>.part" without a trailer and perhaps with half a
// row: it opens, and the page past the last whole row is empty, not filled with copies.
TEST(RecorderFile, KilledRunsPartFileOpensWithItsRows) {
    for (const RecorderFileProfile* profile :
         {&masterRecorderProfile(), &dq710RecorderProfile(), &loggerRecorderProfile()}) {
        SCOPED_TRACE(profile->name);
        TempDir dir;
        {
            // The inner block destroys the writer without finish(), so the rows have to be in the
            // ".part" file by then.
            AutosaveFile file(*profile);
            ASSERT_TRUE(file.create(dir / "run.txt"));
            ASSERT_TRUE(file.begin(settingsFor(*profile)));
            for (int64_t row = 0; row < 700; ++row)
                ASSERT_TRUE(file.writeRow(row, entriesFor(row)));
        }  // killed: no stop
        EXPECT_FALSE(std::filesystem::exists(dir / "run.txt"));
        std::string text = readFile(dir / "run.txt.part");
        // For the single-channel profile this has both columns, and only the missing line end
        // tells that the row may be cut short. Taken as whole, it would put 254 at entry 700,
        // where expectRows() wants 255.
        writeFile(dir / "cut.txt", text + "700\t1");  // and one cut in the middle
        for (const char* name : {"run.txt.part", "cut.txt"}) {
            const auto read = readOk(*profile, dir / name);
            expectRows(*profile, read.page, 0, 700);
            EXPECT_FALSE(read.page.nextEnabled);
        }
    }
}

// A page step indexes the file again when it changed since it was opened (an autosave still
// being written), so it never seeks by stale offsets.
TEST(RecorderFile, PagerFollowsAFileThatChangedSinceItWasOpened) {
    const auto& profile = masterRecorderProfile();
    TempDir dir;
    AutosaveFile file(profile);
    ASSERT_TRUE(file.create(dir / "grow.txt"));
    ASSERT_TRUE(file.begin(settingsFor(profile)));
    // One row more than a page, just enough to enable the next page. The file is read while the
    // writer still has it open, so rows must be readable before finish().
    for (int64_t row = 0; row < 2001; ++row) ASSERT_TRUE(file.writeRow(row, entriesFor(row)));
    auto opened = readOk(profile, dir / "grow.txt.part");
    ASSERT_TRUE(opened.page.nextEnabled);
    for (int64_t row = 2001; row < 3000; ++row) ASSERT_TRUE(file.writeRow(row, entriesFor(row)));
    auto page = opened.file->nextPage(opened.page.position);
    ASSERT_TRUE(std::holds_alternative<RecorderPage>(page));
    // Offsets from the first opening would know row 2000 alone and leave the rest of the page at
    // 255.
    expectRows(profile, std::get<RecorderPage>(page), 2000, 3000);
}

TEST(RecorderFile, AnnotationBlockIsBoundedAndEndsAtTheEndOfTheFile) {
    const auto& profile = masterRecorderProfile();
    TempDir dir;
    const auto path = recordAutosave(dir, profile, 10);
    // Recorded without an annotation, so the blocks below are the only ones in the files.
    const std::string data = readFile(path);
    struct Case {
        std::string block;
        bool present;
        std::vector<std::string> lines;
        std::optional<int> x;
        std::optional<bool> transparent;
    };
    // Without a count of at least 1 there is no annotation at all. An x of -5 or 70000 is left
    // unset without losing the rest. Flag 1 reads as true, 2 as false, and 0 leaves it unset.
    const Case cases[] = {
        {"COMMENT\r\n2\r\n10\r\n20\r\n0\r\na\r\nb\r\n\r\n", true, {"a", "b"}, 10, std::nullopt},
        {"COMMENT\r\n0\r\n1\r\n2\r\n1\r\na\r\n", false, {}, {}, {}},
        {"COMMENT\r\n", false, {}, {}, {}},
        {"COMMENT\r\nx\r\n", false, {}, {}, {}},
        // A huge count: the lines there are, up to the end of the file.
        {"COMMENT\r\n99999999999\r\n-5\r\n7\r\n2\r\none\r\ntwo", true, {"one", "two"}, {}, false},
        {"COMMENT\r\n3\r\n70000\r\n7\r\n1\r\n", true, {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        writeFile(dir / "a.txt", data + c.block);
        const auto read = readOk(profile, dir / "a.txt");
        ASSERT_EQ(read.annotation.has_value(), c.present);
        if (!c.present) continue;
        EXPECT_EQ(read.annotation->lines, c.lines);
        EXPECT_EQ(read.annotation->x, c.x);
        EXPECT_EQ(read.annotation->transparent, c.transparent);
    }
    // As written: "COMMENT", the count, x, y, the flag, the lines and one empty line.
    EXPECT_EQ(annotationBlockLines({{"a", "b"}, 5, 6, false}),
              (std::vector<std::string>{"COMMENT", "2", "5", "6", "0", "a", "b", ""}));
    // An annotation without lines writes no block, even when its position and flag are set.
    EXPECT_TRUE(annotationBlockLines({{}, 5, 6, true}).empty());
    // A block announcing more lines than a memo takes is cut to the cap.
    std::string many = "COMMENT\r\n5000\r\n1\r\n1\r\n0\r\n";
    for (int i = 0; i < 5000; ++i) many += "l\r\n";
    writeFile(dir / "many.txt", data + many);
    const auto read = readOk(profile, dir / "many.txt");
    ASSERT_TRUE(read.annotation);
    // The reader keeps one line more than the constant says, and the 5000 announced lines are
    // really there, so it is the cap that ends the block.
    EXPECT_EQ(read.annotation->lines.size(), static_cast<size_t>(kMaxAnnotationLines + 1));
}

}  // namespace
}  // namespace vaskoria::recorder

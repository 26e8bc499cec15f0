/*
 * Checks how a measured table and an optional annotation are stored as text and read back. Saving
 * and reopening go through real files in a temporary folder, while length limits and malformed
 * blocks are fed to the parser as strings. The table comes first; a non-empty annotation follows
 * after an empty line, the word COMMENT, a line count, x, y and a transparency flag. Failures give
 * a false result and a message in the error string passed in.
 */
#include "generator/core/bode_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace vaskoria::bode {
namespace {

// The leading blanks in the header matter: the tests compare it exactly, so trimming on save or
// load would show.
const std::vector<std::string> kTable{"  Hz\t Vrms\tdBV\tdeg", "10.0\t0.500\t-6.041\t-45.0",
                                      "20.0\t0.400\t-7.979\t-60.0"};

// Binary mode keeps CR LF pairs as they are stored. A file that cannot be opened gives an empty
// string, not an error.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BodeDataFile, SavedAndReopenedWithAndWithoutAnnotation) {
    testing::TempDir dir;
    std::string error;
    // Without an annotation (or with an empty one) the file is the table.
    for (const auto& note : {std::optional<Annotation>{}, std::optional(Annotation{})}) {
        ASSERT_TRUE(writeDataFile(dir / "plain.txt", kTable, note, error)) << error;
        EXPECT_EQ(slurp(dir / "plain.txt"),
                  "  Hz\t Vrms\tdBV\tdeg\r\n10.0\t0.500\t-6.041\t-45.0\r\n"
                  "20.0\t0.400\t-7.979\t-60.0\r\n");
        const auto back = readDataFile(dir / "plain.txt", error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->table, kTable);
        EXPECT_FALSE(back->note);
    }
    // The empty middle line counts towards the 3 in the block, so the count, not the first empty
    // line, decides where the text ends.
    const Annotation note{{"Low-pass 1 kHz", "", "R = 1k\tC = 160n"}, 120, -7, true};
    ASSERT_TRUE(writeDataFile(dir / "note.txt", kTable, note, error)) << error;
    EXPECT_EQ(slurp(dir / "note.txt"),
              "  Hz\t Vrms\tdBV\tdeg\r\n10.0\t0.500\t-6.041\t-45.0\r\n"
              "20.0\t0.400\t-7.979\t-60.0\r\n\r\nCOMMENT\r\n3\r\n120\r\n-7\r\n1\r\n"
              "Low-pass 1 kHz\r\n\r\nR = 1k\tC = 160n\r\n\r\n");
    const auto back = readDataFile(dir / "note.txt", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->table, kTable);  // the empty line before "COMMENT" is not part of it
    ASSERT_TRUE(back->note);
    EXPECT_EQ(back->note->lines, note.lines);
    EXPECT_EQ(back->note->x, 120);
    EXPECT_EQ(back->note->y, -7);
    EXPECT_TRUE(back->note->transparent);
}

TEST(BodeDataFile, LinesAreCutToTheirBound) {
    std::string error;
    const std::string longNote(5000, 'n');
    const auto file = parseDataFile(std::string(100000, '1') +
                                        "\r\n2\t3\r\n\r\nCOMMENT\r\n1\r\n"
                                        "10\r\n20\r\n0\r\n" +
                                        longNote + "\r\n\r\n",
                                    error);
    ASSERT_TRUE(file) << error;
    // Two rows, not more: the part of the first line beyond the bound is dropped instead of
    // becoming a row of its own.
    ASSERT_EQ(file->table.size(), 2u);
    EXPECT_EQ(file->table[0], std::string(kMaxDataFileLine, '1'));
    EXPECT_EQ(file->table[1], "2\t3");
    ASSERT_TRUE(file->note);
    ASSERT_FALSE(file->note->lines.empty());
    EXPECT_EQ(file->note->lines[0].size(), kMaxDataFileLine);
}

TEST(BodeDataFile, BadBlocksAreRefusedWithAMessage) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Valid up to and including the marker line, so a refusal comes from the count, x, y, flag or
    // text that a case adds.
    const std::string head = "  Hz\t Vrms\tdBV\tdeg\r\n10.0\t0.5\t-6\r\n\r\nCOMMENT\r\n";
    const Case cases[] = {
        {"truncated after the count", head + "2\r\n"},
        {"fewer lines than announced", head + "3\r\n1\r\n2\r\n0\r\nonly one\r\n"},
        {"count not a number", head + "two\r\n1\r\n2\r\n0\r\na\r\nb\r\n"},
        {"position not a whole number", head + "1\r\n1.5\r\n2\r\n0\r\na\r\n"},
        {"position beyond 16 bits", head + "1\r\n70000\r\n2\r\n0\r\na\r\n"},
        {"negative count", head + "-1\r\n1\r\n2\r\n0\r\n"},
        {"huge count", head + "99999999999999999999\r\n1\r\n2\r\n0\r\n"},
        {"flag not 0 or 1", head + "1\r\n1\r\n2\r\n7\r\na\r\n"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseDataFile(c.bytes, error)) << c.name;
        EXPECT_NE(error.find("annotation block"), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    // The four numbers are count 0, x 1, y 2 and flag 0. The line directly before COMMENT is taken
    // as the separator, so the sole row goes with it.
    const auto lf = parseDataFile("a\tb\tc\nCOMMENT\n0\n1\n2\n0\n", error);
    ASSERT_TRUE(lf) << error;  // LF only, and a table without the empty line before the block
    EXPECT_TRUE(lf->table.empty());
}

TEST(BodeDataFile, UnreadableFileAndReadOnlyFolderLoseNothing) {
    testing::TempDir dir;
    std::string error;
    EXPECT_FALSE(readDataFile(dir / "missing.txt", error));
    EXPECT_NE(error.find("missing.txt"), std::string::npos);

    std::filesystem::create_directory(dir / "ro");
    ASSERT_TRUE(writeDataFile(dir / "ro" / "kept.txt", kTable, {}, error));
    const auto before = slurp(dir / "ro" / "kept.txt");
    ::chmod((dir / "ro").c_str(), 0555);
    // With rights over every folder (root), a folder that cannot take a file is a path
    // through a regular file.
    const bool canWrite = ::access((dir / "ro").c_str(), W_OK) == 0;
    const auto target = canWrite ? dir / "ro" / "kept.txt" / "new.txt" : dir / "ro" / "kept.txt";
    // Emptied so that the text found below must come from the failed write.
    error.clear();
    EXPECT_FALSE(writeDataFile(target, {"other"}, {}, error));
    EXPECT_NE(error.find("not saved"), std::string::npos);
    EXPECT_EQ(slurp(dir / "ro" / "kept.txt"), before);
    // One entry means the failed write left no partial or temporary file beside the kept one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "ro"), {}), 1);
    ::chmod((dir / "ro").c_str(), 0755);
}

}  // namespace
}  // namespace vaskoria::bode

// The wave editor's files and preview without its window: reading a library file for the text
// box, writing the text back through a temporary file, and the preview shape and table.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "engine/core/instrument_links_state.h"
#include "generator/core/wave_editor_files.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// A missing last line end is added, but one already there is not doubled, and empty text gives an
// empty file rather than one blank line. LF, CR LF and a lone CR each count as one line end.
TEST(WaveEditorFiles, TextBoxLinesBecomeCrLfLines) {
    struct Case {
        std::string text, bytes;
    } cases[] = {
        {"", ""},
        {"0\n255", "0\r\n255\r\n"},
        {"0\n255\n", "0\r\n255\r\n"},
        {"a\n\nb", "a\r\n\r\nb\r\n"},
        {"a\r\nb\rc\n", "a\r\nb\r\nc\r\n"},
        {"\n", "\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(libraryFileBytes(c.text), c.bytes) << c.text;
}

TEST(WaveEditorFiles, ReadsAFileWithTheTextBoxLineEnds) {
    TempDir dir;
    writeFile(dir / "ramp.lib", "; ramp\r\n0\r\n(4)\r\n255\r\n");
    const LibraryTextLoad load = readLibraryText(dir / "ramp.lib");
    // A failed load leaves text empty, so the test has to stop here before the next line
    // dereferences it.
    ASSERT_TRUE(load.text) << load.error;
    // Only the line ends change; the comment and the repeat count in brackets stay as typed, so
    // saving can write them back.
    EXPECT_EQ(*load.text, "; ramp\n0\n(4)\n255\n");
}

// A bracketed number repeats its value: 0(32001) followed by 255 makes 32002 positions, one too
// many, while 0(32000) with 255 makes exactly 32001. The huge file is one byte over the size
// limit, and a dangling link reports the same error as a missing file.
TEST(WaveEditorFiles, RefusesFilesItCannotOrMustNotTake) {
    TempDir dir;
    writeFile(dir / "long.lib", "0(32001)\r\n255\r\n");
    writeFile(dir / "huge.lib", std::string(kLibraryMaxBytes + 1, ';'));
    std::filesystem::create_directory(dir / "folder.lib");
    std::filesystem::create_symlink(dir / "gone.lib", dir / "dangling.lib");
    struct Case {
        const char* name;
        const char* error;  // part of the message
    } cases[] = {
        {"long.lib", "more than 32001"},  {"huge.lib", "too large"},
        {"folder.lib", "not a file"},     {"missing.lib", "No such file"},
        {"dangling.lib", "No such file"},
    };
    for (const Case& c : cases) {
        const LibraryTextLoad load = readLibraryText(dir / c.name);
        EXPECT_FALSE(load.text) << c.name;
        EXPECT_NE(load.error.find(c.error), std::string::npos) << c.name << ": " << load.error;
    }
    // Exactly the limit is still a library.
    writeFile(dir / "full.lib", "0(32000)\r\n255\r\n");
    EXPECT_TRUE(readLibraryText(dir / "full.lib").text);
}

TEST(WaveEditorFiles, ReplacesAFileWholeAndKeepsItsMode) {
    TempDir dir;
    const auto file = dir / "wave.lib";
    // The old text is longer than the new one, so a write over it without truncation would leave a
    // tail behind.
    writeFile(file, "old contents that are longer\r\n");
    ::chmod(file.c_str(), 0640);
    // An empty string means success; otherwise the result is the error message.
    EXPECT_EQ(replaceFileContents(file, "0\r\n255\r\n"), "");
    EXPECT_EQ(readFile(file), "0\r\n255\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The new contents go through a temporary file, so the mode has to be carried over from the
    // old file. Without that step 0640 could be lost.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(WaveEditorFiles, AFailedSaveLeavesEverythingAsItWas) {
    TempDir dir;
    writeFile(dir / "target.lib", "precious\r\n");
    std::filesystem::create_symlink(dir / "target.lib", dir / "planted.lib");
    // Saving to a link is refused outright: neither the link may be replaced by a file nor the
    // file behind it overwritten.
    const std::string throughLink = replaceFileContents(dir / "planted.lib", "0\r\n");
    EXPECT_NE(throughLink.find("is a link"), std::string::npos) << throughLink;
    EXPECT_EQ(readFile(dir / "target.lib"), "precious\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "planted.lib"));

    const std::string noFolder = replaceFileContents(dir / "missing" / "new.lib", "0\r\n");
    EXPECT_NE(noFolder.find("Cannot save"), std::string::npos) << noFolder;
    // The two entries are target.lib and the link, so the failed saves left no temporary file and
    // did not create the missing folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

class EditorPreview : public ::testing::Test {
  protected:
    GeneratorLinkState link;
    GeneratorState state{link};
};

TEST_F(EditorPreview, EmptyTextIsAFlatLineAtTheMiddle) {
    state.GenShapeIsSine = 1;
    // With no values there is no shape to write, so the sine flag stays as it was, yet the preview
    // table is still filled. The checked entries include the last one, which lies beyond the
    // 32000-entry period.
    const LibraryReading reading = previewLibraryText("", state);
    EXPECT_FALSE(reading.shapeWritten);
    EXPECT_EQ(state.GenShapeIsSine, 1);
    for (int n : {0, 16000, 31999, 32767}) EXPECT_EQ(state.buffers.GenEditorTable[n], 127) << n;
}

TEST_F(EditorPreview, TwoValuesRampOverThePeriod) {
    // The flag is set beforehand so that the test can see it cleared once the text has written a
    // shape.
    state.GenShapeIsSine = 1;
    const LibraryReading reading = previewLibraryText("0\n255\n", state);
    EXPECT_TRUE(reading.shapeWritten);
    EXPECT_EQ(state.GenShapeIsSine, 0);
    const auto& table = state.buffers.GenEditorTable;
    EXPECT_EQ(table[0], 254);  // -32766: the bottom of the table's scale
    EXPECT_LT(table[31999], 2);
    // The table's scale is inverted, so a ramp rising from 0 to 255 falls from 254 towards 0.
    EXPECT_GT(table[15000], table[17000]);
    EXPECT_EQ(table[32000], table[0]);  // the second period starts again
}

TEST_F(EditorPreview, RefusedTextChangesNothing) {
    // An accepted text first fills both buffers with a ramp; compared with untouched buffers, a
    // refusal that reset them could pass unnoticed. The shape and table are then copied, since the
    // second call works on the same state.
    previewLibraryText("0\n255\n", state);
    const auto shape = state.buffers.GenEditorShape;
    const auto table = state.buffers.GenEditorTable;
    const LibraryReading reading = previewLibraryText("0(40000)\n", state);
    EXPECT_EQ(reading.refusal, LibraryRefusal::TooManyPositions);
    EXPECT_EQ(state.buffers.GenEditorShape, shape);
    EXPECT_EQ(state.buffers.GenEditorTable, table);
}

TEST(WaveEditorFiles, CaptionNamesTheFileWithoutItsFolder) {
    // An empty path stands for text without a file and gives the bare title, with no trailing
    // space.
    EXPECT_EQ(editorCaption({}), "Wave Editor");
    EXPECT_EQ(editorCaption("/home/u/lib/square.lib"), "Wave Editor square.lib");
}

}  // namespace
}  // namespace vaskoria

#include "recorder/core/recorder_file_output.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace vaskoria::recorder {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

const RecordedSettings kSettings{"1.1.2027\t10:00:00", "", "1s", {"1V", "0.1V", "", ""}};

RowEntries entriesFor(int64_t row) {
    return {static_cast<uint8_t>(row % 256), static_cast<uint8_t>((row * 3) % 256), 0, 0};
}

// The disk fills (a file-size limit in a child process): the autosave ends with a message that
// names the file keeping the rows, later rows are refused quietly, and the file opens with
// every whole row written before the failure.
TEST(AutosaveFile, FullDiskEndsTheAutosaveAndTheFileKeepsItsRows) {
    TempDir dir;
    const auto chosen = dir / "full.txt";
    constexpr rlim_t kLimit = 16000;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kLimit, kLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        AutosaveFile file(masterRecorderProfile());
        int64_t rows = 0;
        if (file.create(chosen) && file.begin(kSettings)) {
            while (rows < 100000 && file.writeRow(rows, entriesFor(rows))) ++rows;
        }
        const bool laterRefused = !file.writeRow(rows + 1, entriesFor(rows + 1));
        const std::string report = std::to_string(rows) + "\n" + file.message();
        [[maybe_unused]] auto written = ::write(pipeFds[1], report.data(), report.size());
        ::_exit(file.active() || !laterRefused ? 1 : 0);
    }
    ::close(pipeFds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const int64_t rows = std::stoll(report.substr(0, report.find('\n')));
    const std::string message = report.substr(report.find('\n') + 1);
    EXPECT_NE(message.find("\"" + (dir / "full.txt.part").string() + "\""), std::string::npos)
        << message;
    EXPECT_NE(message.find("keeps the rows"), std::string::npos) << message;
    ASSERT_GT(rows, 100);
    ASSERT_LT(rows, 2000);
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_EQ(std::filesystem::file_size(dir / "full.txt.part"), kLimit);

    auto read = RecorderDataFile::read(masterRecorderProfile(), dir / "full.txt.part");
    ASSERT_TRUE(std::holds_alternative<RecorderFileRead>(read));
    const RecorderPage& page = std::get<RecorderFileRead>(read).page;
    for (int64_t row = 0; row < 2000; ++row) {
        const RowEntries expected = row < rows ? entriesFor(row) : RowEntries{255, 255, 0, 0};
        ASSERT_EQ(page.entries[0][row], expected[0]) << row;
        ASSERT_EQ(page.entries[1][row], expected[1]) << row;
    }
}

// Links planted at the names written are replaced, never followed.
TEST(AutosaveFile, LinksAtTheWrittenNamesAreNotFollowed) {
    TempDir dir;
    writeFile(dir / "victim", "keep");
    std::filesystem::create_symlink(dir / "victim", dir / "a.txt.part");
    std::filesystem::create_symlink(dir / "victim", dir / "a.txt");
    AutosaveFile file(masterRecorderProfile());
    ASSERT_TRUE(file.create(dir / "a.txt"));
    ASSERT_TRUE(file.begin(kSettings));
    ASSERT_TRUE(file.writeRow(0, entriesFor(0)));
    ASSERT_TRUE(file.finish("1.1.2027\t10:05:00", {}));
    EXPECT_EQ(readFile(dir / "victim"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "a.txt"));
    EXPECT_NE(readFile(dir / "a.txt").find("STOP:  \t1.1.2027\t10:05:00\r\n"), std::string::npos);

    std::filesystem::create_symlink(dir / "victim", dir / "s.txt");
    EXPECT_FALSE(saveRecorderFile(dir / "s.txt", "saved"));
    EXPECT_EQ(readFile(dir / "victim"), "keep");
    EXPECT_EQ(readFile(dir / "s.txt"), "saved");
}

// A stop whose rename fails, and a save that cannot replace its target, say so and lose
// nothing: the rows stay in ".part", the target and its folder are as they were.
TEST(AutosaveFile, FailedRenameKeepsThePartFileAndSaysWhere) {
    TempDir dir;
    std::filesystem::create_directories(dir / "busy.txt" / "inside");
    AutosaveFile file(masterRecorderProfile());
    ASSERT_TRUE(file.create(dir / "busy.txt"));
    ASSERT_TRUE(file.begin(kSettings));
    ASSERT_TRUE(file.writeRow(0, entriesFor(0)));
    EXPECT_FALSE(file.finish("x", {}));
    EXPECT_NE(file.message().find("busy.txt.part"), std::string::npos) << file.message();
    EXPECT_NE(readFile(dir / "busy.txt.part").find("0\t255\t255\r\n"), std::string::npos);

    const auto error = saveRecorderFile(dir / "busy.txt", "data");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("busy.txt"), std::string::npos);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 2);  // busy.txt and busy.txt.part: no temporary file left

    AutosaveFile nowhere(masterRecorderProfile());
    EXPECT_FALSE(nowhere.create(dir / "missing" / "x.txt"));
    EXPECT_NE(nowhere.message().find("x.txt.part"), std::string::npos);
    EXPECT_FALSE(nowhere.writeRow(0, entriesFor(0)));
}

// A recording whose program ended before the stop leaves its rows in "<name>.part". Choosing
// the same name again keeps them: the next recording writes beside it, and the file is named
// as unfinished. A name chosen and never recorded to leaves nothing behind.
TEST(AutosaveFile, AnUnfinishedRecordingSurvivesTheNextChoiceOfItsName) {
    TempDir dir;
    {
        AutosaveFile killed(masterRecorderProfile());
        ASSERT_TRUE(killed.create(dir / "run.txt"));
        ASSERT_TRUE(killed.begin(kSettings));
        for (int row = 0; row < 30; ++row) ASSERT_TRUE(killed.writeRow(row, entriesFor(row)));
    }
    const std::string rows = readFile(dir / "run.txt.part");
    ASSERT_NE(rows.find("29\t"), std::string::npos);

    for (int choice = 0; choice < 2; ++choice) {
        AutosaveFile next(masterRecorderProfile());
        ASSERT_TRUE(next.create(dir / "run.txt"));
        EXPECT_EQ(next.unfinished(), std::vector<std::filesystem::path>{dir / "run.txt.part"});
        EXPECT_EQ(next.partPath(), dir / "run.txt.2.part");
    }  // chosen but never recorded to: its empty ".2.part" goes
    EXPECT_FALSE(std::filesystem::exists(dir / "run.txt.2.part"));

    AutosaveFile next(masterRecorderProfile());
    ASSERT_TRUE(next.create(dir / "run.txt"));
    ASSERT_TRUE(next.begin(kSettings));
    ASSERT_TRUE(next.writeRow(0, entriesFor(0)));
    ASSERT_TRUE(next.finish("1.1.2027\t10:05:00", {}));
    EXPECT_EQ(readFile(dir / "run.txt.part"), rows);
    EXPECT_NE(readFile(dir / "run.txt").find("STOP:  "), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "run.txt.2.part"));
    // The unfinished recording opens as data.
    const auto read = RecorderDataFile::read(masterRecorderProfile(), dir / "run.txt.part");
    ASSERT_TRUE(std::holds_alternative<RecorderFileRead>(read));
    EXPECT_EQ(std::get<RecorderFileRead>(read).page.recorded, 30);
}

}  // namespace
}  // namespace vaskoria::recorder

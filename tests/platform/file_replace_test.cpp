#include "platform/core/file_replace.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

// Every fsync of this test program is seen here on its way to the system: what was synced,
// how large it was, and what the file being replaced held at that moment.
namespace {
struct SyncSeen {
    std::string path;
    long long size = 0;
};
std::vector<SyncSeen>* syncsSeen = nullptr;
}  // namespace

extern "C" int fsync(int fd) {
    using Real = int (*)(int);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fsync"));
    if (syncsSeen) {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        char target[4096];
        const ssize_t n = ::readlink(link, target, sizeof target - 1);
        struct stat st {};
        ::fstat(fd, &st);
        syncsSeen->push_back({std::string(target, n > 0 ? static_cast<size_t>(n) : 0),
                              static_cast<long long>(st.st_size)});
    }
    return real(fd);
}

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

// The new contents are on the disk before they replace the old file, and the rename is
// synced in its folder after: a power loss leaves the old file or the new one.
TEST(ReplaceFile, SyncsTheNewFileBeforeTheRenameAndTheFolderAfter) {
    TempDir dir;
    const auto file = std::filesystem::canonical(dir.path()) / "data.txt";
    writeFile(file, "old");
    const std::string contents(100000, 'x');
    std::vector<SyncSeen> syncs;
    syncsSeen = &syncs;
    const bool ok = replaceFile(file, contents, 0644);
    syncsSeen = nullptr;
    ASSERT_TRUE(ok);
    EXPECT_EQ(readFile(file), contents);
    ASSERT_EQ(syncs.size(), 2u);
    EXPECT_EQ(syncs[0].path.rfind(file.string() + ".tmp-", 0), 0u) << syncs[0].path;
    EXPECT_EQ(syncs[0].size, static_cast<long long>(contents.size()));
    EXPECT_EQ(syncs[1].path, file.parent_path().string());
    EXPECT_EQ(entriesIn(dir.path()), 1);
}

// Temporary files left by killed runs (any name they could have had) never stand in the way;
// a save that cannot be made says why and leaves nothing behind.
TEST(ReplaceFile, LeftoversOfKilledRunsDoNotBlockAndFailuresLeaveNothing) {
    TempDir dir;
    const auto file = dir / "Oskira.ini";
    for (int pid : {static_cast<int>(::getpid()), 1, 2})
        writeFile(dir / ("Oskira.ini.tmp-" + std::to_string(pid)), "left by a killed run");
    ASSERT_TRUE(replaceFile(file, "[Status]\n", 0644));
    EXPECT_EQ(readFile(file), "[Status]\n");
    EXPECT_EQ(entriesIn(dir.path()), 4);

    std::filesystem::create_directory(dir / "folder");
    errno = 0;
    EXPECT_FALSE(replaceFile(dir / "folder", "x", 0644));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(replaceFile(dir / "missing" / "x", "x", 0644));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(entriesIn(dir.path()), 5);
}

}  // namespace
}  // namespace vaskoria

#include "engine/core/file_bytes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// A killed run that had this process's id left its temporary file behind: saves still work,
// a link is written through to its file and the file keeps its permissions.
TEST(WriteFileBytes, SavesPastALeftoverOfAKilledRunAndThroughALink) {
    TempDir dir;
    const auto file = std::filesystem::canonical(dir.path()) / "snapshot.set";
    writeFile(file.string() + ".tmp-" + std::to_string(::getpid()), "left by a killed run");
    writeFile(file, "old");
    ::chmod(file.c_str(), 0600);
    ASSERT_TRUE(writeFileBytes(file, "new"));
    EXPECT_EQ(readFile(file), "new");
    ASSERT_TRUE(writeFileBytes(file, "newer"));
    EXPECT_EQ(readFile(file), "newer");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::filesystem::create_symlink(file, dir / "link.set");
    ASSERT_TRUE(writeFileBytes(dir / "link.set", "through"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.set"));
    EXPECT_EQ(readFile(file), "through");
}

}  // namespace
}  // namespace vaskoria

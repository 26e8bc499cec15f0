// Library file names from files, peers and other processes pick only files of the library
// folders: the user's own first, then the program's.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "generator/core/library_names.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

TEST(LibraryNames, OnlyPlainFileNames) {
    struct Name {
        std::string name;
        bool plain;
    };
    // The name with a NUL is built with its length, 6; without it the string would end at "x" and
    // count as plain. Two dots inside a name are allowed, while a backslash is refused like a
    // slash.
    const Name names[] = {
        {"burst01.lib", true},
        {"wave..lib", true},
        {"my wave.lib", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../x.lib", false},
        {"/etc/passwd", false},
        {"lib/x.lib", false},
        {"..\\x.lib", false},
        {"C:\\lib\\x.lib", false},
        {std::string("x\0.lib", 6), false},
    };
    for (const auto& n : names) EXPECT_EQ(isPlainFileName(n.name), n.plain) << n.name;
}

TEST(LibraryNames, UserFolderFirstThenProgram) {
    testing::TempDir dir;
    const LibraryFolders folders{dir / "user", dir / "program"};
    std::filesystem::create_directories(folders.user);
    std::filesystem::create_directories(folders.program);
    testing::writeFile(folders.user / "both.lib", "0\r\n");
    testing::writeFile(folders.program / "both.lib", "0\r\n");
    testing::writeFile(folders.program / "shipped.lib", "0\r\n");
    testing::writeFile(dir / "outside.lib", "0\r\n");
    // The link has a plain name and a readable target, so only its being a link out of the folder
    // can refuse it. ASSERT is needed because an absent link would be refused as well and prove
    // nothing.
    ASSERT_EQ(::symlink((dir / "outside.lib").c_str(), (folders.user / "link.lib").c_str()), 0);
    std::filesystem::create_directories(folders.user / "folder.lib");

    EXPECT_EQ(resolveLibraryFile("both.lib", folders), folders.user / "both.lib");
    EXPECT_EQ(resolveLibraryFile("shipped.lib", folders), folders.program / "shipped.lib");
    // Refusal is an empty path. From the user folder "../outside.lib" would reach an existing
    // file, so it is not refused for being missing.
    for (const char* refused : {"../outside.lib", "link.lib", "folder.lib", "missing.lib", ""})
        EXPECT_TRUE(resolveLibraryFile(refused, folders).empty()) << refused;
}

TEST(LibraryNames, UserFolderIsBesideData) {
    testing::TempDir dir;
    ::setenv("VASKORIA_CONFIG_DIR", dir.path().c_str(), 1);
    // EXPECT lets the test run on to the unsetenv after a failure; the variable belongs to the
    // whole process and would reach later tests.
    EXPECT_EQ(libraryFolders().user, dir / "lib");
    EXPECT_EQ(libraryFolders().program.filename(), "lib");
    ::unsetenv("VASKORIA_CONFIG_DIR");
}

}  // namespace
}  // namespace vaskoria

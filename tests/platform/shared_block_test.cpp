#include "platform/core/shared_block.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/runtime_dir.h"

namespace vaskoria {
namespace {

// Each test has a runtime folder of its own, where its blocks live as files.
class SharedBlockTest : public ::testing::Test {
  protected:
    testing::RuntimeDir runtime;
    const std::string name = "ShareDQUData";
    std::filesystem::path file() const { return runtime / name; }

    struct stat statOfBlock() const {
        struct stat st {};
        EXPECT_EQ(::lstat(file().c_str(), &st), 0);
        return st;
    }
};

TEST_F(SharedBlockTest, CreatesAZeroFilledPrivateBlockOfTheExactSize) {
    auto block = SharedBlock::openOrCreate(name, 400);
    EXPECT_TRUE(block->created());
    EXPECT_EQ(block->wordCount(), 100u);
    for (std::size_t i = 0; i < block->wordCount(); ++i) ASSERT_EQ(block->word(i), 0) << i;

    const struct stat st = statOfBlock();
    EXPECT_EQ(st.st_size, 400);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(SharedBlock::location(name), file().string());
}

// The blocks of one runtime folder are not those of another: two checkouts or two tests on
// one machine never meet through a block of the same name.
TEST_F(SharedBlockTest, ARuntimeFolderOfItsOwnGivesBlocksOfItsOwn) {
    auto mine = SharedBlock::openOrCreate(name, 400);
    mine->setWord(0, 5);
    testing::RuntimeDir other;
    auto theirs = SharedBlock::openOrCreate(name, 400);
    EXPECT_TRUE(theirs->created());
    EXPECT_EQ(theirs->word(0), 0);
    EXPECT_EQ(SharedBlock::location(name), (other / name).string());
}

// A runtime folder that others may enter, or none at all, is not used: the block is then a
// shared-memory object whose name carries the user id, never the bare name anyone could take.
TEST_F(SharedBlockTest, WithoutAPrivateRuntimeFolderTheNameCarriesTheUserId) {
    const std::string fallback = "/" + name + "." + std::to_string(::geteuid());
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::all);
    EXPECT_EQ(SharedBlock::location(name), fallback);
    {
        auto block = SharedBlock::openOrCreate(name, 400);
        block->setWord(1, 77);
        const int fd = ::shm_open(fallback.c_str(), O_RDONLY, 0);
        ASSERT_GE(fd, 0);
        struct stat st {};
        ::fstat(fd, &st);
        ::close(fd);
        EXPECT_EQ(st.st_size, 400);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
    EXPECT_FALSE(std::filesystem::exists(file()));
    SharedBlock::unlink(name);
    EXPECT_LT(::shm_open(fallback.c_str(), O_RDONLY, 0), 0);
}

TEST_F(SharedBlockTest, APlantedSymlinkIsNotFollowed) {
    const auto target = runtime / "elsewhere";
    testing::writeFile(target, "keep");
    std::filesystem::create_symlink(target, file());
    EXPECT_THROW(SharedBlock::openOrCreate(name, 400), SharedBlockError);
    EXPECT_EQ(testing::readFile(target), "keep");
}

// Another process of the user cuts the block short: the next holdsSize() grows it back, so
// the words can be touched again without a bus error (the lost ones read 0).
TEST_F(SharedBlockTest, ABlockCutShortIsGrownBackBeforeUse) {
    auto block = SharedBlock::openOrCreate(name, 40000);
    block->setWord(9999, 42);
    ASSERT_EQ(::truncate(file().c_str(), 100), 0);

    EXPECT_TRUE(block->holdsSize());
    EXPECT_EQ(statOfBlock().st_size, 40000);
    EXPECT_EQ(block->word(9999), 0);
    block->setWord(9999, 43);
    EXPECT_EQ(block->word(9999), 43);
    EXPECT_TRUE(block->servable());
}

TEST_F(SharedBlockTest, ASecondOpenSharesTheSameWords) {
    auto first = SharedBlock::openOrCreate(name, 1000);
    auto second = SharedBlock::openOrCreate(name, 1000);
    EXPECT_TRUE(first->created());
    EXPECT_FALSE(second->created());
    first->setWord(249, -123456);
    EXPECT_EQ(second->word(249), -123456);
    EXPECT_EQ(second->exchangeWord(249, 7), -123456);
    EXPECT_EQ(first->word(249), 7);

    int32_t expected = 6;
    EXPECT_FALSE(second->compareExchangeWord(249, expected, 0));
    EXPECT_EQ(expected, 7);
    EXPECT_TRUE(second->compareExchangeWord(249, expected, 0));
    EXPECT_EQ(first->word(249), 0);
}

TEST_F(SharedBlockTest, WordNIsALittleEndianIntegerAtByteOffset4N) {
    auto block = SharedBlock::openOrCreate(name, 40000);
    block->setWord(3, 0x01020304);
    block->setWord(9999, -2);

    const int fd = ::open(file().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    void* raw = ::mmap(nullptr, 40000, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(raw, MAP_FAILED);
    const auto* bytes = static_cast<const unsigned char*>(raw);
    EXPECT_EQ(bytes[12], 0x04);
    EXPECT_EQ(bytes[13], 0x03);
    EXPECT_EQ(bytes[14], 0x02);
    EXPECT_EQ(bytes[15], 0x01);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(bytes[39996 + k], k == 0 ? 0xfe : 0xff);
    ::munmap(raw, 40000);
}

TEST_F(SharedBlockTest, AnExistingBlockIsMadePrivateAndBroughtToSize) {
    // As left by a peer that created the block but had not sized it yet, with loose rights.
    const int fd = ::open(file().c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::fchmod(fd, 0666);
    ::close(fd);

    auto block = SharedBlock::openOrCreate(name, 400);
    EXPECT_FALSE(block->created());
    EXPECT_EQ(block->word(99), 0);
    const struct stat st = statOfBlock();
    EXPECT_EQ(st.st_size, 400);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(SharedBlockTest, FailuresRaiseTheOneStartUpError) {
    for (const std::string& bad : {std::string(), std::string("a/b"), std::string(300, 'x')}) {
        try {
            SharedBlock::openOrCreate(bad, 400);
            ADD_FAILURE() << "accepted the name '" << bad << "'";
        } catch (const SharedBlockError& e) {
            EXPECT_STREQ(e.what(), "Error creating memory mapped file");
        }
    }
    EXPECT_THROW(SharedBlock::openOrCreate(name, 0), SharedBlockError);
    EXPECT_THROW(SharedBlock::openOrCreate(name, 6), SharedBlockError);
}

TEST_F(SharedBlockTest, AWordBeyondTheBlockIsRefused) {
    auto block = SharedBlock::openOrCreate(name, 400);
    EXPECT_THROW(block->word(100), std::out_of_range);
    EXPECT_THROW(block->setWord(100, 1), std::out_of_range);
    const int32_t two[2] = {1, 2};
    EXPECT_THROW(block->storeWords(99, two), std::out_of_range);
    block->storeWords(98, two);
    EXPECT_EQ(block->word(99), 2);
}

}  // namespace
}  // namespace vaskoria

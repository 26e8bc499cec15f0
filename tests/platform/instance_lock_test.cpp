/*
 * Checks that taking the instance lock refuses a symbolic link at the lock file's path.
 */
#include "platform/core/instance_lock.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::TempDir;

TEST(InstanceLock, ALinkPlantedInPlaceOfTheLockFileIsNotFollowed) {
    TempDir dir;
    const auto target = dir / "elsewhere";
    // The link dangles, so an open that followed it would create the target.
    std::filesystem::create_symlink(target, dir / "DQU7700DG.lock");
    InstanceLock lock(dir / "DQU7700DG.lock");
    EXPECT_EQ(lock.tryAcquire(), InstanceLock::Result::Unavailable);
    EXPECT_FALSE(std::filesystem::exists(target));  // nothing made through the link
}

}  // namespace
}  // namespace vaskoria

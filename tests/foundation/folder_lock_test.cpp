/*
 * Tests FolderLock, which takes a lock on a folder path either at once or after waiting, and
 * reports through TimedOut whether that failed. A second holder of the same folder times out with
 * or without a wait. Another folder, a missing path and a plain file do not block. Resetting the
 * first holder releases the lock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "foundation/folder_lock.h"
#include "tests/support/temp_dir.h"

TEST(FolderLock, OneHolderAtATimeAndAFolderWithoutALockHoldsNoOneUp)
{
    TestSupport::TempDir dir;
    constexpr std::chrono::milliseconds no_wait(0);
    std::optional<FolderLock> first(std::in_place, dir.Path().string(), no_wait);
    EXPECT_FALSE(first->TimedOut());
    // The first lock is still held here, so a zero wait and a 20 ms wait must both time out.
    EXPECT_TRUE(FolderLock(dir.Path().string(), no_wait).TimedOut()) << "the lock was taken twice";
    EXPECT_TRUE(FolderLock(dir.Path().string(), std::chrono::milliseconds(20)).TimedOut()) << "the lock was taken twice";
    EXPECT_FALSE(FolderLock(dir.Write("other/file", "").parent_path().string(), no_wait).TimedOut()) << "another folder";
    // A folder that can't be opened has no lock to take: the caller goes on (and meets the failure itself).
    EXPECT_FALSE(FolderLock((dir.Path() / "missing").string(), no_wait).TimedOut());
    EXPECT_FALSE(FolderLock(dir.Write("file", "").string(), no_wait).TimedOut()) << "a file, not a folder";

    // Destroying the lock held in the optional must release it, so a new zero-wait attempt on the
    // same folder succeeds.
    first.reset();
    EXPECT_FALSE(FolderLock(dir.Path().string(), no_wait).TimedOut()) << "the lock was not dropped";
}

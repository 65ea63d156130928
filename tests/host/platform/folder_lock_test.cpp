// The save folder's lock: one holder at a time, free again once released, and no lock to take where
// there is no folder (the game then plays on, as before locks existed).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "host/platform/folder_lock.h"

namespace {
namespace fs = std::filesystem;
using Result = host::FolderLock::Result;

struct TempDir {
    fs::path path;
    TempDir() {
        std::string p = (fs::temp_directory_path() / "maskfall-lock-XXXXXX").string();
        path = ::mkdtemp(p.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

TEST(FolderLock, OneHolderAtATimeAndFreeAgainOnceReleasedOrGone) {
    TempDir dir;
    const std::string folder = dir.path.string();
    host::FolderLock other;
    {
        host::FolderLock first, second;
        ASSERT_EQ(first.Acquire(folder), Result::Held);
        EXPECT_TRUE(first.held());
        EXPECT_EQ(second.Acquire(folder), Result::HeldByAnother);
        EXPECT_FALSE(second.held());

        first.Release();
        EXPECT_EQ(second.Acquire(folder), Result::Held) << "a released lock is free for the next game";
        EXPECT_EQ(other.Acquire(folder), Result::HeldByAnother);
    }
    EXPECT_EQ(other.Acquire(folder), Result::Held) << "a holder that is gone has let go";
}

TEST(FolderLock, AMissingFolderHasNothingToLock) {
    TempDir dir;
    host::FolderLock lock;
    EXPECT_EQ(lock.Acquire((dir.path / "not-made-yet").string()), Result::NotLockable);
    EXPECT_FALSE(lock.held());
}

} // namespace

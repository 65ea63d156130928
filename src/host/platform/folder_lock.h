#pragma once
#include <string>

namespace host {

// An advisory lock on a folder, held for as long as the object lives, so that two running games
// never write the same save folder. Where the file system keeps no locks every game may go on.
class FolderLock {
public:
    enum class Result {
        Held,          // this game holds the folder
        HeldByAnother, // another running game holds it
        NotLockable,   // no folder yet, or a file system without locks: nothing to share
    };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    Result Acquire(const std::string& folder);
    void Release();
    bool held() const { return handle_ >= 0; }

private:
    int handle_ = -1;
};

} // namespace host

#include "host/platform/folder_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace host {

FolderLock::~FolderLock() {
    Release();
}

FolderLock::Result FolderLock::Acquire(const std::string& folder) {
    Release();
    handle_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle_ < 0) return Result::NotLockable; // the first write will say why the folder is missing
    if (::flock(handle_, LOCK_EX | LOCK_NB) == 0) return Result::Held;
    const int error = errno;
    Release();
    return error == EWOULDBLOCK ? Result::HeldByAnother : Result::NotLockable;
}

void FolderLock::Release() {
    if (handle_ >= 0) ::close(handle_); // closing drops the lock
    handle_ = -1;
}

} // namespace host

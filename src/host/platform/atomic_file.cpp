#include "host/platform/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "host/platform/persistent_storage.h"

namespace host {
namespace {

AtomicFile::FaultHook& Hook() {
    static AtomicFile::FaultHook hook;
    return hook;
}

// The injected errno for a step, or 0.
int Injected(AtomicFile::Step step) {
    const auto& hook = Hook();
    return hook ? hook(step) : 0;
}

[[noreturn]] void Fail(const char* what, const std::string& path, int code) {
    throw FileError(std::string("cannot ") + what + " " + path + ": " + std::strerror(code), code);
}

std::string FolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Makes a rename durable. Folders that cannot be synced (EINVAL on some file systems) are accepted:
// the data is already on disk and only the name change is at stake.
void SyncFolder(const std::string& folder) {
    if (int e = Injected(AtomicFile::Step::SyncFolder)) Fail("sync folder", folder, e);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) Fail("open folder", folder, errno);
    const int synced = ::fsync(dir);
    const int syncErrno = errno;
    ::close(dir);
    if (synced != 0 && syncErrno != EINVAL && syncErrno != ENOTSUP) Fail("sync folder", folder, syncErrno);
    PersistentStorage::Persist();
}

// Small chunks let a test fail a write part-way through a file.
constexpr std::size_t kChunk = 4096;

} // namespace

std::string AtomicFile::TempPathFor(const std::string& path) {
    static unsigned long counter = 0;
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

int AtomicFile::RemoveStaleTemporaries(const std::string& path) {
    const std::filesystem::path target(path);
    const std::string prefix = target.filename().string() + ".tmp";
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(path), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
            continue;
        if (::unlink(entry.path().c_str()) == 0) ++removed;
    }
    return removed;
}

void AtomicFile::SetFaultHook(FaultHook hook) {
    Hook() = std::move(hook);
}

void AtomicFile::Write(const std::string& path, std::string_view contents, unsigned mode) {
    PersistentStorage::BeforeWrite(path);
    std::string temp = TempPathFor(path);
    int fd = -1;
    // Closes and removes the temporary file on every failure path.
    auto abandon = [&](const char* what, const std::string& on, int code) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        Fail(what, on, code);
    };

    if (int e = Injected(Step::Open)) Fail("create", temp, e);
    // A fresh name of our own (O_EXCL): nothing left behind by another run is opened or followed.
    for (int attempt = 0;; ++attempt) {
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST || attempt == 100) break;
        temp = TempPathFor(path);
    }
    if (fd < 0) Fail("create", temp, errno);
    // Exactly the mode asked for, so a private file is never readable by others.
    if (::fchmod(fd, mode) != 0) abandon("chmod", temp, errno);

    std::size_t done = 0;
    while (done < contents.size()) {
        if (int e = Injected(Step::Write)) abandon("write", temp, e);
        const std::size_t n = std::min(kChunk, contents.size() - done);
        const ssize_t written = ::write(fd, contents.data() + done, n);
        if (written < 0) {
            if (errno == EINTR) continue;
            abandon("write", temp, errno);
        }
        done += static_cast<std::size_t>(written);
    }

    if (int e = Injected(Step::Sync)) abandon("sync", temp, e);
    if (::fsync(fd) != 0) abandon("sync", temp, errno);

    // close can report a delayed write error (NFS, some FUSE folders).
    const int closeError = Injected(Step::Close);
    const int closed = ::close(fd);
    fd = -1;
    if (closeError) abandon("close", temp, closeError);
    if (closed != 0 && errno != EINTR) abandon("close", temp, errno);

    if (int e = Injected(Step::Rename)) abandon("replace", path, e);
    if (::rename(temp.c_str(), path.c_str()) != 0) abandon("replace", path, errno);

    SyncFolder(FolderOf(path));
}

void AtomicFile::Rename(const std::string& from, const std::string& to) {
    if (int e = Injected(Step::Rename)) Fail("rename", from, e);
    if (::rename(from.c_str(), to.c_str()) != 0) Fail("rename", from, errno);
    SyncFolder(FolderOf(to));
}

std::string ReadWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("open", path, errno);
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            Fail("read", path, code);
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

} // namespace host

#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace host {

// A failed file operation. what() names the operation, the path and the system's reason:
// "cannot write /home/p/GameData.json.tmp: No space left on device".
class FileError : public std::runtime_error {
public:
    FileError(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
    // The errno value behind the failure.
    int code() const { return code_; }

private:
    int code_;
};

// Replaces whole files so that a crash or a full disk at any moment leaves either the old content
// or the new one, never a torn mix: the text goes to a temporary file in the same folder, which is
// synced and renamed over the target, and then the folder itself is synced.
class AtomicFile {
public:
    // Throws FileError. On any failure before the rename the target is untouched and the temporary
    // file is removed. A failure to sync the folder after the rename is reported too: the new
    // content is then in place but might not survive a power cut.
    // `mode`: the new file's permission bits (0600 for a file only its owner may read).
    static void Write(const std::string& path, std::string_view contents, unsigned mode = 0644);

    // Renames `from` to `to` (same folder) and syncs the folder; throws FileError. Goes through the
    // same fault hook (Step::Rename, Step::SyncFolder).
    static void Rename(const std::string& from, const std::string& to);

    // A temporary name for `path`, new on every call ("GameData.json.tmp-<pid>-<n>"): a left-over
    // temporary of a crashed run, whatever it is (a folder, a link, another user's file), never
    // stands in the way of a write.
    static std::string TempPathFor(const std::string& path);

    // Removes the temporary files that writes of `path` left behind when their process died: plain
    // files of this user only; anything else is left alone (and no longer in the way). Returns how
    // many were removed. Call it only while no other process writes `path`.
    static int RemoveStaleTemporaries(const std::string& path);

    // Test seam: the steps of Write, in order.
    enum class Step { Open, Write, Sync, Close, Rename, SyncFolder };
    // Called before each step; a non-zero errno value makes that step fail with it as if the system
    // had returned it. An empty hook (the default) injects nothing.
    using FaultHook = std::function<int(Step)>;
    static void SetFaultHook(FaultHook hook);
};

// Reads a whole file; throws FileError when it cannot be opened or read.
std::string ReadWholeFile(const std::string& path);

} // namespace host

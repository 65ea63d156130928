/*
 * Keeps the player's record in memory and writes the whole of it to one JSON file after each Set.
 * Awake fixes the path, takes the folder lock and only then loads, because the lock decides
 * whether this game may write. Every write goes through Save, which a read-only or runtime-only
 * game leaves before touching the disk. A file that cannot be read is renamed, and until that
 * succeeds Save refuses to overwrite it. Failed writes keep the change in memory, so the next
 * successful one carries it too.
 */
#include "core/save_game_manager.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "core/messages.h"
#include "host/core/time.h"
#include "host/json/json_serializer.h"
#include "host/platform/application.h"
#include "host/platform/atomic_file.h"
#include "host/platform/folder_lock.h"

namespace {

constexpr const char* kTitle = "Popup";

void Logged(const std::string& text) {
    Messages::Show(text, kTitle, true);
}
void Shown(const std::string& text) {
    Messages::Show(text, kTitle, false);
}

// "2026-01-01T12-00-00": the local date-time without colons, which some phone folders refuse.
std::string FileStamp() {
    std::string stamp = host::Clock::Now().ToIso();
    for (char& c : stamp)
        if (c == ':') c = '-';
    return stamp;
}

// Also true for a dangling link: a name that is taken, whatever it points to.
bool PathExists(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    return !error && status.type() != std::filesystem::file_type::not_found;
}

} // namespace

// Covers an object that goes away without OnDestroy; after OnDestroy this is a second release.
SaveGameManager::~SaveGameManager() {
    ReleaseFolder();
}

void SaveGameManager::Awake() {
    // A later instance leaves before it has a path, a lock or a loaded record.
    if (!ClaimFirstInstance()) return;
    mFileName = (std::filesystem::path(host::Application::persistentDataPath()) / kFileName).string();
    if (!runtimeOnly) {
        if (LockFolder()) {
            // Only the folder's holder may clear what crashed runs left: no one else writes here now.
            if (const int n = host::AtomicFile::RemoveStaleTemporaries(mFileName))
                Logged("Removed " + std::to_string(n) + " temporary save file(s) left by an earlier run.");
        } else {
            // The file is still loaded below, so this window starts from the saved progress.
            readOnly_ = true;
            Logged("Another running game holds the save folder " + host::Application::persistentDataPath() +
                   "; this one saves nothing.");
            Shown("The game is already running with this save. Progress made in this window will not be "
                  "saved.");
        }
    }
    storage_ = runtimeOnly ? std::make_unique<GameDataClass>() : Load();
    host::GameObject::DontDestroyOnLoad(gameObject());
}

void SaveGameManager::OnDestroy() {
    ReleaseInstance();
    ReleaseFolder();
}

// Only HeldByAnother makes the game read-only; with any other result it goes on to save.
bool SaveGameManager::LockFolder() {
    const std::string folder = std::filesystem::path(mFileName).parent_path().string();
    return folderLock_.Acquire(folder) != host::FolderLock::Result::HeldByAnother;
}

void SaveGameManager::ReleaseFolder() {
    folderLock_.Release();
}

namespace {
// What the player is told about a failed write, by the system's reason.
std::string SaveFailureReason(int code) {
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return "the disk is full";
    case EROFS:
    case EACCES:
    case EPERM:
        return "the save folder cannot be written to";
    case ENOENT:
    case ENOTDIR:
        return "the save folder is missing";
    default:
        return std::strerror(code);
    }
}
} // namespace

// Save runs on every change, so a lasting fault would otherwise show a message each time. Two
// ENOSPC failures followed by EACCES give two messages, one for each change of code.
void SaveGameManager::ReportSaveFailure(const host::FileError& error) {
    if (error.code() == shownFailure_) return;
    shownFailure_ = error.code();
    Shown("Your progress could not be saved: " + SaveFailureReason(error.code()) +
          ". The game keeps trying with every change.");
}

// A shownFailure_ of 0 means the player has no failure message outstanding, so ordinary saves stay
// silent.
void SaveGameManager::ReportSaveWorks() {
    if (shownFailure_ == 0) return;
    shownFailure_ = 0;
    Shown("Your progress is being saved again.");
}

// Memory is changed before the file and the result of Save is not passed on: when the write fails,
// reads in this run still return the new value.
void SaveGameManager::SetInt(const std::string& key, int value) {
    if (!storage_) storage_ = std::make_unique<GameDataClass>();
    storage_->intData.insert_or_assign(key, value);
    Save();
}

void SaveGameManager::SetString(const std::string& key, const std::string& value) {
    if (!storage_) storage_ = std::make_unique<GameDataClass>();
    storage_->stringData.insert_or_assign(key, value);
    Save();
}

void SaveGameManager::SetBool(const std::string& key, bool value) {
    if (!storage_) storage_ = std::make_unique<GameDataClass>();
    storage_->boolData.insert_or_assign(key, value);
    Save();
}

void SaveGameManager::SetFloat(const std::string& key, float value) {
    // JSON has no NaN or infinity: such a value could never be written, and every later save of
    // the record would fail with it.
    if (!std::isfinite(value)) {
        // Thrown before the record is touched, so the earlier value of the key stays.
        throw std::invalid_argument("SetFloat: the value for key '" + key + "' is not a finite number");
    }
    if (!storage_) storage_ = std::make_unique<GameDataClass>();
    storage_->floatData.insert_or_assign(key, value);
    Save();
}

namespace {
// The member pointer picks which of the four maps to search, so a key stored under another type
// yields the fallback. An exception is shown to the player and also ends in the fallback.
template <class V, class M>
V ReadTyped(const GameDataClass* storage, M GameDataClass::*map, const std::string& key, const V& fallback,
            const char* op) {
    try {
        if (!storage) return fallback;
        if (const auto* value = (storage->*map).Get(key)) return *value;
        return fallback;
    } catch (const std::exception&) {
        Shown(std::string(op) + " error using key: " + key);
        return fallback;
    }
}
} // namespace

int SaveGameManager::GetInt(const std::string& key, int defaultValue) {
    return ReadTyped<int>(storage_.get(), &GameDataClass::intData, key, defaultValue, "GetInt");
}

std::string SaveGameManager::GetString(const std::string& key, const std::string& defaultValue) {
    return ReadTyped<std::string>(storage_.get(), &GameDataClass::stringData, key, defaultValue, "GetString");
}

bool SaveGameManager::GetBool(const std::string& key, bool defaultValue) {
    return ReadTyped<bool>(storage_.get(), &GameDataClass::boolData, key, defaultValue, "GetBool");
}

float SaveGameManager::GetFloat(const std::string& key, float defaultValue) {
    return ReadTyped<float>(storage_.get(), &GameDataClass::floatData, key, defaultValue, "GetFloat");
}

bool SaveGameManager::HasKey(const std::string& key, DataType type) const {
    switch (type) {
    case DataType::Boolean:
        return storage_ && storage_->boolData.contains(key);
    case DataType::Integer:
        return storage_ && storage_->intData.contains(key);
    case DataType::Float:
        return storage_ && storage_->floatData.contains(key);
    case DataType::String:
        return storage_ && storage_->stringData.contains(key);
    case DataType::All:
        return storage_ && (storage_->boolData.contains(key) || storage_->intData.contains(key) ||
                            storage_->floatData.contains(key) || storage_->stringData.contains(key));
    }
    // Reached only when type holds a value outside the enumerators handled above.
    throw std::out_of_range("type");
}

// Stops at the first map that held the key: one stored as both bool and integer loses the bool and
// needs a second call for the integer. Nothing is saved here.
void SaveGameManager::DeleteKey(const std::string& key) {
    if (!storage_) return;
    if (storage_->boolData.erase(key)) return;
    if (storage_->floatData.erase(key)) return;
    if (storage_->intData.erase(key)) return;
    storage_->stringData.erase(key);
}

void SaveGameManager::DeleteAll() {
    storage_ = std::make_unique<GameDataClass>();
    Save();
}

// With cloudData the downloaded record replaces the current one; without it the current record is
// written. Returns false when read-only or when the write failed, but true in runtime-only mode,
// where nothing reaches the disk.
bool SaveGameManager::Save(std::optional<GameDataClass> cloudData) {
    if (readOnly_) {
        // The other game's file stays as it wrote it; downloaded data lives in memory here.
        if (cloudData) storage_ = std::make_unique<GameDataClass>(std::move(*cloudData));
        return false;
    }
    if (runtimeOnly) {
        Shown("Runtime mode active, not saving to disk.");
        if (cloudData) {
            storage_ = std::make_unique<GameDataClass>(std::move(*cloudData));
            Shown("Game data from cloud is stored in RAM.");
        }
        return true;
    }
    try {
        // Each save tries the move again, so saving resumes by itself once the rename works.
        if (unreadableFileInPlace_ && !MoveAsideUnreadableFile()) {
            throw std::runtime_error("the unreadable save file " + mFileName +
                                     " could not be moved aside, so it is kept and not overwritten");
        }
        if (cloudData) {
            // The file is written before the record in memory is replaced, so a failed write
            // leaves the game on its current data. The move has to come last because the write
            // still needs the contents.
            SaveJsonFile(mFileName, *cloudData);
            storage_ = std::make_unique<GameDataClass>(std::move(*cloudData));
            Shown("Game data from cloud is stored in disk.");
        } else {
            if (!storage_) storage_ = std::make_unique<GameDataClass>();
            SaveJsonFile(mFileName, *storage_);
            // Called for local changes only; storing a downloaded record does not trigger it.
            if (onLocalChangeWritten) onLocalChangeWritten();
        }
        ReportSaveWorks();
        return true;
    } catch (const host::FileError& e) {
        Logged(std::string("This system exception has been thrown during saving: ") + e.what());
        ReportSaveFailure(e);
        return false;
    } catch (const std::exception& e) {
        // Failures other than file errors are only logged. For a save file that could not be moved
        // aside, MoveAsideUnreadableFile has already told the player.
        Logged(std::string("This system exception has been thrown during saving: ") + e.what());
        return false;
    }
}

std::string SaveGameManager::ToFileText(const GameDataClass& record) {
    return host::json::Serializer().Write(record, kFileName) + "\n";
}

void SaveGameManager::SaveJsonFile(const std::string& path, const GameDataClass& record) {
    // A save folder removed while the game runs comes back, so the next write can succeed.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // Errors from these two calls are not reported here; the write below then meets the missing
    // folder itself.
    if (!folder.empty() && !std::filesystem::exists(folder, ec))
        std::filesystem::create_directories(folder, ec);
    host::AtomicFile::Write(path, ToFileText(record));
}

// Returns null when the file holds a JSON null and throws when it cannot be read or parsed; Load
// treats both as unreadable. The record is handed out only after ReadInto has finished, so a
// half-filled one never gets out.
std::unique_ptr<GameDataClass> SaveGameManager::LoadJsonFile(const std::string& path) {
    const std::string text = host::ReadWholeFile(path);
    const host::json::Value root = host::json::Parse(text, path);
    if (root.IsNull()) return nullptr;
    auto record = std::make_unique<GameDataClass>();
    host::json::Serializer().ReadInto(root, *record, path);
    return record;
}

// A dangling link counts as existing, so Load tries to read it instead of taking the save for
// absent.
bool SaveGameManager::FileExists() const {
    return PathExists(mFileName);
}

std::unique_ptr<GameDataClass> SaveGameManager::Load() {
    if (!FileExists()) {
        Logged("The file " + mFileName + " doesn't exist.");
        return std::make_unique<GameDataClass>();
    }
    try {
        if (auto record = LoadJsonFile(mFileName)) return record;
        // Thrown to join the path of a file that fails to parse, so a null file is kept aside as
        // well.
        throw std::runtime_error(mFileName + " holds null instead of the player's record");
    } catch (const std::exception& e) {
        Logged(std::string("This system exception has been thrown during loading: ") + e.what());
    }
    // Never lose the player's file: keep it under another name and start afresh, so that writes work.
    unreadableFileInPlace_ = true;
    // The result can be ignored: if the move fails, the flag set above stays on and Save holds
    // back from overwriting the file.
    MoveAsideUnreadableFile();
    return std::make_unique<GameDataClass>();
}

bool SaveGameManager::MoveAsideUnreadableFile() {
    if (!FileExists()) { // removed meanwhile: nothing left to protect
        unreadableFileInPlace_ = false;
        return true;
    }
    const std::string base = mFileName + ".corrupt-" + FileStamp();
    std::string target = base;
    // The stamp is exact to the second, so two moves within one second would share a name. The
    // first gets the bare name, the next ones "-2", "-3" and so on, and no earlier copy is
    // replaced.
    for (int n = 2; PathExists(target); ++n)
        target = base + "-" + std::to_string(n);
    try {
        host::AtomicFile::Rename(mFileName, target);
    } catch (const host::FileError& e) {
        Logged("The unreadable save file " + mFileName + " could not be moved aside: " + e.what());
        if (!FileExists() && PathExists(target)) return Moved(target); // only the folder sync failed
        // Said once: later attempts (each write retries) only log.
        if (!moveAsideFailureShown_) {
            moveAsideFailureShown_ = true;
            Shown("Your saved game could not be read. It is kept as it is, and progress will not be saved "
                  "until it can be moved aside.");
        }
        return false;
    }
    return Moved(target);
}

// Clearing the flag is what lets Save write to the original path again. Returns true so that the
// caller can pass it straight on as its own success.
bool SaveGameManager::Moved(const std::string& target) {
    unreadableFileInPlace_ = false;
    const std::string name = std::filesystem::path(target).filename().string();
    Logged("The unreadable save file was moved to " + target);
    Shown("Your saved game could not be read, so a new game was started. The old file was kept as " + name +
          ".");
    return true;
}

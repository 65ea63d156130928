#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/game_data.h"
#include "host/core/object.h"
#include "host/core/single_instance.h"
#include "host/platform/atomic_file.h"
#include "host/platform/folder_lock.h"

// Which typed map an existence test looks in.
enum class DataType : std::int32_t {
    Boolean = 0,
    Integer = 1,
    Float = 2,
    String = 3,
    All = 4,
};

// The player data store: holds the live record and, in disk mode, rewrites the save file after
// every change. One per run; a second copy removes itself. Reach it through PlayerData.
//
// Writes replace the file atomically (a failed write leaves the previous file as it was, and the
// next write tries again). A save file that cannot be read is moved aside to
// "GameData.json.corrupt-<date-time>" and the store starts a fresh record, so nothing is lost and
// later writes still work.
class SaveGameManager : public host::Component, public host::SingleInstance<SaveGameManager> {
public:
    // RAM mode keeps everything in memory: no file is read or written. Fixed at creation, so it is
    // a constructor argument: AddComponent<SaveGameManager>(true).
    explicit SaveGameManager(bool runtimeOnly = false) : runtimeOnly(runtimeOnly) {}
    ~SaveGameManager() override;

    static constexpr const char* kFileName = "GameData.json";

    const bool runtimeOnly;
    // Full path of the save file (the persistent data folder + kFileName); set at creation.
    std::string mFileName;

    static SaveGameManager* Instance() { return instance; }

    // The live record; null only when there is none (then every test is false and every read returns
    // its default).
    const GameDataClass* Storage() const { return storage_.get(); }

    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void SetBool(const std::string& key, bool value);
    void SetFloat(const std::string& key, float value);

    int GetInt(const std::string& key, int defaultValue);
    std::string GetString(const std::string& key, const std::string& defaultValue);
    bool GetBool(const std::string& key, bool defaultValue);
    float GetFloat(const std::string& key, float defaultValue);

    // Throws std::out_of_range (naming "type") for a value outside DataType.
    bool HasKey(const std::string& key, DataType type) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the live record (no cloudData) or installs a downloaded one (the cloud save) and writes
    // it; true on success. In RAM mode nothing is written and the result is always true.
    bool Save(std::optional<GameDataClass> cloudData = std::nullopt);

    // Called after each successful write of a local change to the save file (not of a downloaded
    // record): the cloud save marks the change as not yet uploaded.
    static inline std::function<void()> onLocalChangeWritten;

    // The record as the save file holds it (also the cloud payload): pretty JSON plus one line end.
    static std::string ToFileText(const GameDataClass& record);

    // Another running game holds the save folder: this one plays from what it read and writes
    // nothing, so the two never overwrite each other's progress.
    bool readOnly() const { return readOnly_; }

    void Awake() override;
    void OnDestroy() override;

private:
    // Takes the advisory lock on the save folder that a running game holds; false when another
    // process has it.
    bool LockFolder();
    void ReleaseFolder();
    // Says once per cause that progress is not being saved, and once when saving works again.
    void ReportSaveFailure(const host::FileError& error);
    void ReportSaveWorks();
    std::unique_ptr<GameDataClass> Load();
    bool FileExists() const;
    static void SaveJsonFile(const std::string& path, const GameDataClass& record);
    static std::unique_ptr<GameDataClass> LoadJsonFile(const std::string& path);
    // Moves an unreadable save file out of the way; false when it could not be moved.
    bool MoveAsideUnreadableFile();
    bool Moved(const std::string& target);

    std::unique_ptr<GameDataClass> storage_;
    // The save file could not be read and is still in place: never overwrite it.
    bool unreadableFileInPlace_ = false;
    bool moveAsideFailureShown_ = false;
    bool readOnly_ = false;
    host::FolderLock folderLock_;
    int shownFailure_ = 0; // the errno of the save failure the player was last told about, 0: none
};

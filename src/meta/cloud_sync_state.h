#pragma once
#include <string>
#include <vector>

// What this device knows about its save and the cloud copy, kept beside "GameData.json" as
// "CloudSync.json": the player id of the account it last synced with, and whether the local record
// holds changes that never went up. A download replaces the local record only when no such changes
// are waiting; otherwise the local record goes up instead (the most recent save wins).
struct CloudSyncState {
    static constexpr const char* kFileName = "CloudSync.json";
    static constexpr const char* kBackupPrefix = ".before-cloud-";
    static constexpr int kBackupsKept = 5;

    std::string account; // player id of the last sync ("" = never synced on this device)
    bool pending = false;
    std::string version; // the cloud copy's version at the last sync (its entity tag)

    // Reads the state of the save folder (a missing or unreadable file: never synced).
    static CloudSyncState Load(const std::string& saveDir);
    // Writes it atomically; false (and logged) when it could not be written.
    bool Save(const std::string& saveDir) const;

    // Copies the save file to "GameData.json.before-cloud-<local date-time>" and keeps the newest
    // kBackupsKept such copies. Returns the copy's file name, or "" when there was nothing to keep.
    // Throws host::FileError when the copy could not be written (then nothing may replace the file).
    static std::string BackUpSaveFile(const std::string& saveDir);
    // The backups present, oldest first.
    static std::vector<std::string> Backups(const std::string& saveDir);
};

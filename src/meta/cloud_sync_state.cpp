/*
 * Keeps the sync record as a small JSON file and manages the dated copies of the save. Load and
 * Save turn failures into defaults or false with a warning, while a failed backup write throws to
 * the caller. BackUpSaveFile relies on the order Backups returns to decide which copies to drop.
 */
#include "meta/cloud_sync_state.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/save_game_manager.h"
#include "host/core/log.h"
#include "host/core/time.h"
#include "host/json/json_reader.h"
#include "host/json/json_writer.h"
#include "host/platform/atomic_file.h"

namespace fs = std::filesystem;

namespace {
std::string In(const std::string& dir, const std::string& name) {
    return (fs::path(dir) / name).string();
}
} // namespace

CloudSyncState CloudSyncState::Load(const std::string& saveDir) {
    CloudSyncState s;
    const std::string path = In(saveDir, kFileName);
    std::error_code ec;
    if (!fs::exists(path, ec)) return s;
    try {
        // A parse failure throws before any member is assigned, leaving the defaults. In a
        // readable file, a missing or wrongly typed key leaves just its own member at the default.
        const host::json::Value root = host::json::Parse(host::ReadWholeFile(path), path);
        if (const auto* a = root.IsObject() ? root.Find("account") : nullptr; a && a->IsString()) s.account = a->AsString();
        if (const auto* p = root.IsObject() ? root.Find("pending") : nullptr; p && p->IsBool()) s.pending = p->AsBool();
        if (const auto* v = root.IsObject() ? root.Find("version") : nullptr; v && v->IsString()) s.version = v->AsString();
    } catch (const std::exception& e) {
        host::Log::Warning(std::string("The cloud sync state cannot be read, so the next sign-in downloads: ") + e.what());
    }
    return s;
}

bool CloudSyncState::Save(const std::string& saveDir) const {
    std::string text;
    host::json::TextWriter w(text);
    w.BeginObject();
    w.Key("account");
    w.String(account);
    w.Key("pending");
    w.Bool(pending);
    w.Key("version");
    w.String(version);
    w.EndObject();
    try {
        host::AtomicFile::Write(In(saveDir, kFileName), text + "\n");
        return true;
    } catch (const std::exception& e) {
        host::Log::Warning(std::string("The cloud sync state could not be written: ") + e.what());
        return false;
    }
}

std::vector<std::string> CloudSyncState::Backups(const std::string& saveDir) {
    std::vector<std::string> names;
    const std::string prefix = std::string(SaveGameManager::kFileName) + kBackupPrefix;
    std::error_code ec;
    // With the error_code overload, a folder that cannot be opened gives an empty list.
    for (const auto& entry : fs::directory_iterator(saveDir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && !name.ends_with(".tmp")) names.push_back(name);
    }
    // The stamp sorts by time; a same-second copy carries "-2", "-3", ... after it.
    const std::size_t stampEnd = prefix.size() + 19; // "YYYY-MM-DDTHH-MM-SS"
    // Copy numbers compare as integers because text order would put "-10" before "-2". A name
    // without a suffix counts as copy 1, ahead of "-2".
    auto key = [stampEnd](const std::string& n) {
        const std::string stamp = n.substr(0, std::min(n.size(), stampEnd));
        int copy = 1;
        if (n.size() > stampEnd + 1) copy = std::atoi(n.c_str() + stampEnd + 1);
        return std::pair(stamp, copy);
    };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
    return names;
}

std::string CloudSyncState::BackUpSaveFile(const std::string& saveDir) {
    const std::string source = In(saveDir, SaveGameManager::kFileName);
    std::error_code ec;
    if (!fs::exists(source, ec)) return "";
    std::string stamp = host::Clock::Now().ToIso();
    // Windows allows no colon in file names. The swap is one for one, so the stamp keeps the
    // length Backups cuts by.
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    const std::string base = std::string(SaveGameManager::kFileName) + kBackupPrefix + stamp;
    std::string name = base;
    for (int n = 2; fs::exists(In(saveDir, name), ec); ++n)
        name = base + "-" + std::to_string(n);
    // Written before the pruning, so a failed write throws while the older copies are still there.
    host::AtomicFile::Write(In(saveDir, name), host::ReadWholeFile(source));
    auto all = Backups(saveDir);
    // With seven copies and five kept, indexes 0 and 1 go. Adding on the left avoids the unsigned
    // wrap that size minus five would give for three copies.
    for (std::size_t i = 0; i + kBackupsKept < all.size(); ++i)
        fs::remove(In(saveDir, all[i]), ec);
    return name;
}

/*
 * Looks the store up afresh on every call, so no pointer to it outlives a scene change or is held
 * here. A single helper does the lookup and logs a failure with the operation and key, which
 * leaves each method only to forward the call or fall back.
 */
#include "core/player_data.h"

#include "host/core/log.h"
#include "core/save_game_manager.h"

namespace {
// The store, or null after logging why the call cannot reach it.
SaveGameManager* Store(const char* op, const std::string& key) {
    SaveGameManager* store = SaveGameManager::Instance();
    if (!store) {
        host::Log::Error(std::string("PlayerData.") + op + "(\"" + key +
                         "\"): SaveGameManager.Instance is null -- reason: Didn't start from HomeScene");
    }
    return store;
}
} // namespace

void PlayerData::SetInt(const std::string& key, int value) {
    if (auto* s = Store("SetInt", key)) s->SetInt(key, value);
}

void PlayerData::SetString(const std::string& key, const std::string& value) {
    if (auto* s = Store("SetString", key)) s->SetString(key, value);
}

void PlayerData::SetBool(const std::string& key, bool value) {
    if (auto* s = Store("SetBool", key)) s->SetBool(key, value);
}

// With a live store a NaN or infinite value throws std::invalid_argument; without one it is
// dropped like any other write.
void PlayerData::SetFloat(const std::string& key, float value) {
    if (auto* s = Store("SetFloat", key)) s->SetFloat(key, value);
}

int PlayerData::GetInt(const std::string& key, int default_value) {
    auto* s = Store("GetInt", key);
    // The default serves two cases: no store at all, and a store whose integer map lacks the key.
    return s ? s->GetInt(key, default_value) : default_value;
}

std::string PlayerData::GetString(const std::string& key, const std::string& default_value) {
    auto* s = Store("GetString", key);
    return s ? s->GetString(key, default_value) : default_value;
}

bool PlayerData::GetBool(const std::string& key, bool default_value) {
    auto* s = Store("GetBool", key);
    return s ? s->GetBool(key, default_value) : default_value;
}

float PlayerData::GetFloat(const std::string& key, float default_value) {
    auto* s = Store("GetFloat", key);
    return s ? s->GetFloat(key, default_value) : default_value;
}

bool PlayerData::HasKey(const std::string& key) {
    auto* s = Store("HasKey", key);
    return s && s->HasKey(key, DataType::All);
}

void PlayerData::DeleteKey(const std::string& key) {
    if (auto* s = Store("DeleteKey", key)) s->DeleteKey(key);
}

void PlayerData::DeleteAll() {
    // There is no key here; the empty one only fills its place in the error text.
    if (auto* s = Store("DeleteAll", "")) s->DeleteAll();
}

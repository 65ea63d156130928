/*
 * Gives the inspector commands to change player data and dump fields to read it. Commands return
 * an error text, or an empty string when they succeed. Writes go through PlayerData and so reach
 * the save like the game's own, while the "keys" field reads the record's maps directly to find
 * out which type a key has. The list set by show-keys is shared with that field and lasts until
 * the next successful show-keys.
 */
#include <climits>
#include <sstream>
#include <vector>

#include "core/inspection.h"
#include "core/player_data.h"
#include "core/save_game_manager.h"
#include "host/core/text.h"
#include "host/inspect/inspector.h"

namespace {
using host::json::Value;

// "KEY rest of the line" split at the first blank.
bool SplitKey(const std::string& args, std::string& key, std::string& rest) {
    // Trimming comes first so that a blank found inside the line has a value after it; a key
    // alone, even with trailing blanks, is refused.
    const std::string line = host::Trim(args);
    const auto blank = line.find_first_of(" \t");
    if (line.empty() || blank == std::string::npos) return false;
    key = line.substr(0, blank);
    rest = host::Trim(line.substr(blank + 1));
    return true;
}

std::string SetInt(const std::string& args) {
    std::string key, value;
    if (!SplitKey(args, key, value)) return "set-int needs KEY VALUE";
    std::size_t used = 0;
    long long n = 0;
    try {
        // stoll stops at the first character that is no digit, so "12x" leaves used at 2 of 3
        // characters and is refused below. Parsing into long long lets 3000000000 reach the range
        // check.
        n = std::stoll(value, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != value.size() || n < INT32_MIN || n > INT32_MAX)
        return "set-int: '" + value + "' is not a 32-bit integer";
    // Checked here because PlayerData would drop the write and the command would still report
    // success.
    if (!SaveGameManager::Instance()) return "set-int: there is no player data store";
    PlayerData::SetInt(key, static_cast<int>(n));
    return "";
}

std::string SetString(const std::string& args) {
    std::string key, value;
    if (!SplitKey(args, key, value)) return "set-string needs KEY VALUE";
    if (!SaveGameManager::Instance()) return "set-string: there is no player data store";
    PlayerData::SetString(key, value);
    return "";
}

// The keys that the dump field "keys" shows, set by show-keys.
std::vector<std::string>& ShownKeys() {
    static std::vector<std::string> keys;
    return keys;
}

std::string ShowKeys(const std::string& args) {
    std::istringstream in(args);
    std::vector<std::string> keys;
    for (std::string key; in >> key;)
        keys.push_back(key);
    // An empty request leaves the earlier list as it was.
    if (keys.empty()) return "show-keys needs at least one KEY";
    ShownKeys() = std::move(keys);
    return "";
}

std::optional<Value> Keys() {
    const SaveGameManager* store = SaveGameManager::Instance();
    const GameDataClass* data = store ? store->Storage() : nullptr;
    if (!data || ShownKeys().empty()) return std::nullopt;
    Value out = Value::MakeObject();
    for (const std::string& key : ShownKeys()) {
        // A key found in no map is shown as null. One held by several maps shows a single value,
        // the integer first, then string, bool and float.
        Value value = Value::MakeNull();
        if (auto it = data->intData.find(key); it != data->intData.end())
            value = Value::MakeInt(it->second);
        else if (auto s = data->stringData.find(key); s != data->stringData.end())
            value = Value::MakeString(s->second);
        else if (auto b = data->boolData.find(key); b != data->boolData.end())
            value = Value::MakeBool(b->second);
        else if (auto f = data->floatData.find(key); f != data->floatData.end())
            value = Value::MakeFixed(f->second, 6);
        out.AsObject().push_back({key, std::move(value)});
    }
    return out;
}

// An integer key of the player data, left out without a store.
host::Inspector::DumpField IntKey(const std::string& key) {
    // The key is captured by value because the field is evaluated after this function has
    // returned.
    return [key]() -> std::optional<Value> {
        if (!SaveGameManager::Instance()) return std::nullopt;
        return Value::MakeInt(PlayerData::GetInt(key, 0));
    };
}
} // namespace

void InspectPlayerData() {
    host::Inspector::AddCommand("set-int", SetInt);
    host::Inspector::AddCommand("set-string", SetString);
    host::Inspector::AddCommand("show-keys", ShowKeys);
    host::Inspector::AddDumpField("coins", IntKey("num_coins"));
    host::Inspector::AddDumpField("lives", IntKey("num_lives"));
    host::Inspector::AddDumpField("keys", Keys);
}

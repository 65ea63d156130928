#include "core/puzzle_match_manager.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/game_data.h"

#include "core/file_utils.h"
#include "host/core/log.h"
#include "host/json/json_serializer.h"
#include "core/player_data.h"
#include "core/coins_system.h"
#include "core/lives_system.h"

#include "core/world_time_api.h"

using Vorlane::Game::Common::FileUtils;
using Vorlane::Game::Common::GameConfiguration;

void PuzzleMatchManager::UnpausePlaceHolder() {
    host::Log::Info("I a good for nothing Donkey");
}

void PuzzleMatchManager::Awake() {
    if (!ClaimFirstInstance()) {
        // A second manager goes away at the end of the frame; until then it runs the steps below
        // but never touches the first one. Its lives system must not start either: it would
        // credit lives and run a countdown of its own on the same player data.
        for (const auto& sibling : gameObject()->components())
            if (sibling.get() != this) sibling->SetEnabled(false);
    }
    host::GameObject::DontDestroyOnLoad(gameObject());

    UnpauseMethod = [this] { UnpausePlaceHolder(); };
    pauseMethod = [this] { UnpausePlaceHolder(); };

    livesSystem = GetComponent<LivesSystem>();
    coinsSystem = GetComponent<CoinsSystem>();
    worldTimeAPI = GetComponent<WorldTimeAPI>();

    // A missing or broken configuration leaves gameConfig null and writes no defaults: a half-read
    // one would start the player with 0 lives and 0 coins for good. The home screen says why.
    host::json::Serializer serializer;
    try {
        gameConfig = std::make_unique<GameConfiguration>(
            FileUtils::LoadJsonFile<GameConfiguration>(serializer, "game_configuration"));
    } catch (const host::json::Error& e) {
        configError =
            "game_configuration" + (e.line() > 0 ? ", line " + std::to_string(e.line()) : std::string());
        host::Log::Error(std::string("The game configuration cannot be read: ") + e.what());
        return;
    }

    WriteFirstRunDefaults(*gameConfig);
}

void PuzzleMatchManager::OnDestroy() {
    ReleaseInstance();
}

namespace {
std::array<std::pair<const char*, int>, 5> FirstRunDefaults(const GameConfiguration& config) {
    return {{
        {"num_lives", config.maxLives},
        {"num_coins", config.initialCoins},
        {"sound_enabled", 1},
        {"music_enabled", 1},
        {"notifications_enabled", 1},
    }};
}
} // namespace

void PuzzleMatchManager::WriteFirstRunDefaults(const GameConfiguration& config) {
    for (const auto& [key, value] : FirstRunDefaults(config)) {
        if (!PlayerData::HasKey(key)) PlayerData::SetInt(key, value);
    }
}

bool PuzzleMatchManager::HoldsOnlyFirstRunDefaults(const GameDataClass& record,
                                                   const GameConfiguration* config) {
    if (!record.boolData.empty() || !record.floatData.empty() || !record.stringData.empty()) return false;
    if (record.intData.empty()) return true;
    if (!config) return false;
    const auto defaults = FirstRunDefaults(*config);
    for (const auto& entry : record.intData) {
        const auto it = std::find_if(defaults.begin(), defaults.end(),
                                     [&entry](const auto& d) { return entry.first == d.first; });
        if (it == defaults.end() || it->second != entry.second) return false;
    }
    return true;
}

void Loader::Awake() {
    if (PuzzleMatchManager::instance) return;
    host::GameObject::Instantiate(gameManager);
}

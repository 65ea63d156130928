#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/core/object.h"
#include "host/core/single_instance.h"
#include "core/game_configuration.h"

class GameDataClass;

class LivesSystem;
class CoinsSystem;
class WorldTimeAPI;

// The persistent game manager: owns the game configuration, writes the first-run defaults, carries
// the level chosen on the map into the play scene and holds the pause/unpause actions that popups
// opened during a level use. Lives on the persistent object that also carries the LivesSystem,
// CoinsSystem and WorldTimeAPI components; other scenes reach it through `instance`.
class PuzzleMatchManager : public host::Component, public host::SingleInstance<PuzzleMatchManager> {
public:
    // The template of the manager's object (registered by RegisterMetaTemplates).
    static constexpr const char* kTemplatePath = "Persistent/PuzzleMatchManager";

    // The one live manager; null until the first one is created.
    using SingleInstance<PuzzleMatchManager>::instance;

    // Read once at creation; null when "game_configuration" could not be loaded.
    std::unique_ptr<Vorlane::Game::Common::GameConfiguration> gameConfig;
    // Where it could not be read ("game_configuration, line 2"; "" when it was read): the home screen
    // tells the player and goes no further. The log has the whole reason.
    std::string configError;

    // Sibling components, taken at creation (null when the object does not carry them).
    LivesSystem* livesSystem = nullptr;
    CoinsSystem* coinsSystem = nullptr;
    WorldTimeAPI* worldTimeAPI = nullptr;

    // The level to play: written by the level-start popup, read by the play scene.
    int lastSelectedLevel = 0;
    // Whether the last win opened a new level (the map animates the avatar then).
    bool unlockedNextLevel = false;

    // What a popup opened during a level calls to restart / stop the level timer. Both start as
    // UnpausePlaceHolder; the play scene points them at its own timer.
    std::function<void()> UnpauseMethod;
    std::function<void()> pauseMethod;

    void UnpausePlaceHolder();

    void Awake() override;
    void OnDestroy() override;

    // The first-run defaults written at creation, each only when no map holds the key yet.
    static void WriteFirstRunDefaults(const Vorlane::Game::Common::GameConfiguration& config);
    // Whether `record` holds nothing of the player's: no key but the first-run defaults, each with its
    // default value (fewer keys, or none, count too). Without a configuration only the empty record
    // does, since the defaults are not known then.
    static bool HoldsOnlyFirstRunDefaults(const GameDataClass& record,
                                          const Vorlane::Game::Common::GameConfiguration* config);
};

// Placed in the home scene: creates the manager from its template unless one exists already.
class Loader : public host::Component {
public:
    std::string gameManager = PuzzleMatchManager::kTemplatePath;

    void Awake() override;
};

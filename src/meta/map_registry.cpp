/*
 * Gives the scene manager the builders of the home screen and the level map under their own name
 * constants, then registers the avatar and start-popup templates by path.
 */
#include "meta/map_registry.h"

#include "host/core/scene.h"
#include "meta/home_scene.h"
#include "meta/level_scene.h"
#include "meta/start_game_popup.h"

void RegisterMapScenes() {
    host::SceneManager::Register(Vorlane::Game::Scenes::HomeScene::kSceneName, Vorlane::Game::Scenes::BuildHomeScene);
    host::SceneManager::Register(Vorlane::Game::Scenes::LevelScene::kSceneName,
                                 Vorlane::Game::Scenes::BuildLevelScene);
    Vorlane::Game::Scenes::RegisterLevelAvatarTemplate();
    Vorlane::Game::Popups::RegisterStartGamePopupTemplate();
}

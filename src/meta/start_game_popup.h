#pragma once

#include <string>

#include "host/render/texture.h"
#include "host/ui/graphic.h"
#include "framework/base_scene.h"

#include <memory>

namespace Vorlane::Core {
class AnimatedButton;
}
namespace Vorlane::Game::Common {
struct Level;
}

namespace Vorlane::Game::Popups {

// The level-start popup: the level's number, the stars earned so far, its goals and its miss
// penalty; play hands the level to the play scene.
class StartGamePopup : public Vorlane::Core::Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/StartGamePopup";
    static constexpr const char* kPlayScene = "GameScene";

    int numLevel = 0;
    host::Text* levelText = nullptr;
    host::SpriteRef enabledStarSprite;
    host::Image* star1Image = nullptr;
    host::Image* star2Image = nullptr;
    host::Image* star3Image = nullptr;
    // Built into goalGroup once per collect goal (the goal counter template).
    std::string goalTemplate;
    host::Ref<host::GameObject> goalGroup;
    host::Ref<host::GameObject> goalText;
    host::Ref<host::GameObject> scoreGoalTitleText;
    host::Ref<host::GameObject> scoreGoalAmountText;
    // The limit the level is played under: "Moves" with a count or "Time" with a clock.
    host::Ref<host::GameObject> limitBox;
    host::Text* limitTitleText = nullptr;
    host::Text* limitText = nullptr;
    host::Ref<host::GameObject> penaltyBox;
    host::Text* penaltyText = nullptr;
    Vorlane::Core::AnimatedButton* playButton = nullptr;

    // Fills the popup from "Levels/" + levelNum. Load errors of the level file propagate.
    void LoadLevelData(int levelNum);
    void OnPlayButtonPressed();
    void OnCloseButtonPressed();
    // Greys out play (a level that could not be read).
    void DisablePlay();

private:
    // The goal rows point into the level's goals, so the level lives as long as the popup.
    std::shared_ptr<Vorlane::Game::Common::Level> level_;
};

// Registers the popup's template.
void RegisterStartGamePopupTemplate();

// A goal row as "Block3 20" (kind, amount shown), for the script dump; "" for other objects.
std::string DescribeGoalRow(host::GameObject* row);

} // namespace Vorlane::Game::Popups

#pragma once

#include <string>

#include "host/core/object.h"
#include "host/render/texture.h"
#include "host/ui/graphic.h"

namespace Vorlane::Core {
class AnimatedButton;
}

namespace Vorlane::Game::UI {

// The level the player plays next: "next_level", or 1 while that is 0 or absent. Derived, never
// stored.
int CurrentLevel();

// One level on the map. Its look is decided once, when the map is built: the current level shines,
// played levels show their stars, the rest are locked. The look is also the lock tested on press.
class LevelButton : public host::Component {
public:
    int numLevel = 0;
    host::SpriteRef currentButtonSprite, playedButtonSprite, lockedButtonSprite;
    host::SpriteRef yellowStarSprite;
    host::Image* buttonImage = nullptr;
    host::Text* numLevelText = nullptr;
    host::Ref<host::GameObject> star1, star2, star3;
    host::Ref<host::GameObject> shineAnimation;

    void Awake() override;
    void OnButtonPressed();

    enum class Look { Current, Played, Locked };
    Look look() const;
    // Yellow marks under a played button (0 when hidden or none earned).
    int YellowStars() const;

private:
    void ApplyLook();
};

// Builds one level button (the map's prefab): a 160 x 160 medallion with its number, three star
// marks, the shine behind it and the press animation, centred at `position` in `parent`.
LevelButton* MakeLevelButton(host::GameObject* parent, int numLevel, host::Vector2 position);

} // namespace Vorlane::Game::UI

namespace Marrowick::Scripts {

// The carved stela beside a comic level's button: visible once the level has been won, and a tap on
// it replays that level's comic.
class ShowStoneAchievements : public host::Component {
public:
    host::Ref<host::GameObject> tombstone;
    Vorlane::Core::AnimatedButton* button = nullptr;
    Vorlane::Game::UI::LevelButton* rootButton = nullptr;

    void Awake() override;
    void Start() override;
};

// Adds the stela to a level button.
ShowStoneAchievements* AddStoneMarker(Vorlane::Game::UI::LevelButton& button);

} // namespace Marrowick::Scripts

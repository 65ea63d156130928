#pragma once

#include <string>
#include <vector>

#include "host/core/math.h"
#include "host/core/object.h"
#include "host/core/single_instance.h"
#include "host/render/texture.h"
#include "host/ui/graphic.h"
#include "framework/base_scene.h"

namespace host {
class ScrollRect;
class RectTransform;
} // namespace host

class FactHandler;

namespace Vorlane::Game::UI {
class LevelButton;

// The explorer standing over the current level; bobs gently once it has arrived.
class LevelAvatar : public host::Component {
public:
    bool floating = false;
    float runningTime = 0;
    host::SpriteRef girlAvatarSprite, boyAvatarSprite;
    host::Image* avatarImage = nullptr;

    void Awake() override;
    void Update() override;
    void StartFloatingAnimation() {
        floating = true;
        gameObject()->ambient = true;
    }
};
} // namespace Vorlane::Game::UI

namespace Vorlane::Game::Scenes {

// The level map: one button per level along the jungle road, scrolled to the current level, with
// the avatar walking there after a win that opened a new level.
class LevelScene : public Vorlane::Core::BaseScene, public host::SingleInstance<LevelScene> {
public:
    static constexpr const char* kSceneName = "LevelScene";
    static constexpr const char* kAvatarTemplate = "UI/LevelAvatar";
    // The avatar's pin tip stands this far above a button's centre (0.75 world units).
    static constexpr float kAvatarLift = 75.0f;
    // Where the focused button sits in the view, as a fraction of its height from the top: a little
    // below the middle so the avatar above it is in view too.
    static constexpr float kFocusFromTop = 0.56f;

    // The Mayan facts picker, on the scene's own object.
    FactHandler* factHandler = nullptr;
    host::Ref<host::GameObject> adButton;
    host::Ref<host::GameObject> rewardButton;
    host::ScrollRect* scrollRect = nullptr;
    host::RectTransform* scrollView = nullptr;
    std::string avatarTemplate = kAvatarTemplate;

    // What the map did when it started (read by the script dump and tests).
    host::Ref<Vorlane::Game::UI::LevelAvatar> avatar;
    Vorlane::Game::UI::LevelButton* targetButton = nullptr;
    Vorlane::Game::UI::LevelButton* sourceButton = nullptr;
    // The level the avatar stands on: the source until its walk ends, then the target.
    int avatarLevel = 0;

    // The newest level map, or null.
    static LevelScene* Active() { return instance; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnRewardButtonClicked();
    void ShowMayanFact();
    // Content offset that brings `button` into focus, clamped to the scroll range.
    float FocusOffset(const Vorlane::Game::UI::LevelButton& button) const;

protected:
    void OnBackKey() override;

private:
    bool FactAvailable();
    host::Vector2 AvatarSpot(const Vorlane::Game::UI::LevelButton& button) const;
    void WalkAvatar();
};

// The level map scene (registered as "LevelScene").
void BuildLevelScene();
// The avatar's template ("UI/LevelAvatar").
void RegisterLevelAvatarTemplate();

} // namespace Vorlane::Game::Scenes

#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/render/texture.h"
#include "host/routine/routine.h"
#include "framework/base_scene.h"

namespace host {
class Image;
class Text;
} // namespace host

namespace Vorlane::Game::Common {
struct Goal;
}

namespace Vorlane::Game::Popups {

// Opens at every (re)start of a level with its goals, and closes itself 2.4 s after it started;
// then the level starts. It has no button.
class LevelGoalsPopup : public Vorlane::Core::Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/LevelGoalsPopup";
    static constexpr float kShowSeconds = 2.4f;

    host::SpriteRef girlAvatarSprite, boyAvatarSprite;
    host::Image* avatarImage = nullptr;
    host::Ref<host::GameObject> goalGroup;
    std::string goalTemplate;
    host::Ref<host::GameObject> goalHeadline;
    host::Ref<host::GameObject> scoreGoalHeadline;
    host::Text* scoreGoalAmountText = nullptr;

    void SetGoals(const std::vector<std::unique_ptr<Common::Goal>>& goals);
    void Start() override;

private:
    host::Routine CloseAndStart();
};

// The banner before remaining moves turn into boosters; closes itself after 1.5 s.
class BoosterAwardPopup : public Vorlane::Core::Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/BoosterAwardPopup";
    static constexpr float kShowSeconds = 1.5f;
    void Start() override;

private:
    host::Routine CloseLater();
};

void RegisterLevelPopupTemplates();

} // namespace Vorlane::Game::Popups

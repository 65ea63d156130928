#pragma once
#include <string>

#include "host/core/object.h"
#include "host/core/single_instance.h"
#include "framework/base_scene.h"

namespace host {
class Image;
class Text;
} // namespace host

namespace Vorlane::Game::UI {
class UiParticles;
}

namespace Vorlane::Game::Popups {

// The achievement screen: the fourteen rows of the achievements controller in a scrolling list, and
// a coin sound whenever the balance changes while it is open.
class AchievementPopup : public Vorlane::Core::Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/AchievementPopup";

    host::Text* numCoinsText = nullptr;
    Vorlane::Game::UI::UiParticles* coinsParticles = nullptr; // a burst over the balance per payment

    void Start() override;
    void OnDestroy() override;
    void OnCloseButtonPressed();

private:
    int subscription_ = 0;
};

void RegisterAchievementPopupTemplate();

} // namespace Vorlane::Game::Popups

namespace Marrowick::Scripts {

// The trophy button of the home screen and the map: opens the achievement screen, and shows how many
// rewards wait to be claimed. Its screen counts as a controller's for the counters (loaded, the
// current attempt cleared, the events bound).
class AchievementButton : public host::Component, public host::SingleInstance<AchievementButton> {
public:
    host::Image* icon = nullptr;
    host::Ref<host::GameObject> badge;
    host::Text* badgeText = nullptr;
    int shownCount = 0;

    // The newest trophy button on screen.
    using SingleInstance<AchievementButton>::instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void UpdateIndicator();
    void OnPressed();
};

// A round trophy button with its badge (and a caption under it, as the home screen's buttons have),
// centred at `pos` from `anchor`.
AchievementButton* AddAchievementButton(host::GameObject* parent, host::Vector2 anchor, host::Vector2 pos,
                                        bool caption = true);

} // namespace Marrowick::Scripts

// The achievement popup's and rows' templates.
void RegisterAchievements();

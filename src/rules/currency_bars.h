#pragma once
#include "host/render/texture.h"
#include "framework/base_scene.h"
#include "core/lives_system.h"

namespace host {
class Image;
class Text;
} // namespace host

namespace Vorlane::Game::UI {

// The coin counter of the level map; its button opens the coin shop.
class BuyCoinsBar : public host::Component {
public:
    host::Ref<Vorlane::Core::BaseScene> levelScene;
    host::Text* numCoinsText = nullptr;

    void Start() override;
    void OnDestroy() override;
    void OnBuyButtonPressed();

private:
    int subscription_ = 0;
};

// The lives counter of the level map with the time to the next life; its button opens the lives
// shop while lives are missing.
class BuyLivesBar : public host::Component {
public:
    host::Ref<Vorlane::Core::BaseScene> levelScene;
    host::SpriteRef enabledLifeSprite, disabledLifeSprite;
    host::Image* lifeImage = nullptr;
    host::Text* numLivesText = nullptr;
    host::Text* timeToNextLifeText = nullptr;
    host::Image* buttonImage = nullptr;
    host::SpriteRef enabledButtonSprite, disabledButtonSprite;

    void Start() override;
    void OnDestroy() override;
    void OnBuyButtonPressed();

private:
    void OnCountdownUpdated(std::int64_t span, int lives);
    void OnCountdownFinished(int lives);
    void ShowLives(int lives);
    LivesSystem::Subscription subscription_;
    bool subscribed_ = false;
};

// The two bars as the level map shows them ("CoinsBar", "LivesBar", each with its "BuyButton"),
// placed at `pos` under `parent` (anchored to the parent's top).
BuyCoinsBar* BuildCoinsBar(host::GameObject* parent, Vorlane::Core::BaseScene* levelScene, host::Vector2 pos);
BuyLivesBar* BuildLivesBar(host::GameObject* parent, Vorlane::Core::BaseScene* levelScene, host::Vector2 pos);

} // namespace Vorlane::Game::UI

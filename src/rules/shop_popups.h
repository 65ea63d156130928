#pragma once
#include <vector>

#include "host/render/texture.h"
#include "framework/base_scene.h"
#include "core/lives_system.h"

namespace host {
class AudioSource;
class Image;
class Text;
} // namespace host

namespace Vorlane::Core {
class AnimatedButton;
}
namespace Vorlane::Game::UI {
class UiParticles;
}

namespace Vorlane::Game::Popups {

// The coin shop. Each offer's button adds its coins at once: there is no payment step.
class BuyCoinsPopup : public Vorlane::Core::Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/BuyCoinsPopup";
    // The amounts bound to the four offers, top to bottom.
    static constexpr int kOffers[4] = {100, 500, 1200, 2500};

    host::Text* numCoinsText = nullptr;
    UI::UiParticles* coinsParticles = nullptr;
    host::AudioSource* audioSource = nullptr; // the popup's own sound player

    void Start() override;
    void OnDestroy() override;
    void OnBuyButtonPressed(int amount);

private:
    void OnCoinsUpdated(int balance);
    int subscription_ = 0;
};

// The lives shop: the lives owned, the time to the next one and a refill for coins.
class BuyLivesPopup : public Vorlane::Core::Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/BuyLivesPopup";
    static constexpr int kMaxLifeSlots = 5;

    host::SpriteRef lifeSprite;
    std::vector<host::Image*> lifeImages;
    host::Text* refillCostText = nullptr;
    host::Text* timeToNextLifeText = nullptr;
    UI::UiParticles* lifeParticles = nullptr;
    Vorlane::Core::AnimatedButton* refillButton = nullptr;
    host::Image* refillButtonImage = nullptr;
    host::SpriteRef refillButtonDisabledSprite;

    void Start() override;
    void OnDestroy() override;
    void OnRefillButtonPressed();
    void DisableRefillButton();

private:
    void DrawLives(int lives);
    void SetCaption(const std::string& caption);
    LivesSystem::Subscription subscription_;
    bool subscribed_ = false;
};

void RegisterShopPopupTemplates();

} // namespace Vorlane::Game::Popups

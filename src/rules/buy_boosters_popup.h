#pragma once
#include "core/level.h"
#include "host/render/texture.h"
#include "framework/base_scene.h"

namespace host {
class Image;
class Text;
} // namespace host

namespace Vorlane::Game::UI {
class BuyBoosterButton;
class UiParticles;
} // namespace Vorlane::Game::UI

namespace Vorlane::Game::Popups {

// The booster shop of one kind, opened from an in-game booster button without stock: one purchase
// of the configured amount for the configured price. Too few coins lead through the coin shop and
// back here.
class BuyBoostersPopup : public Vorlane::Core::Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/BuyBoostersPopup";
    host::Ref<UI::BuyBoosterButton> buyButton; // the button whose kind is on offer
    host::SpriteRef horizontalBombSprite;
    host::SpriteRef verticalBombSprite;
    host::SpriteRef dynamiteSprite;
    host::SpriteRef colorBombSprite;
    host::Text* boosterNameText = nullptr;
    host::Text* boosterDescriptionText = nullptr;
    host::Image* boosterImage = nullptr;
    host::Text* boosterAmountText = nullptr; // boosters per purchase
    host::Text* boosterCostText = nullptr;
    host::Text* numCoinsText = nullptr;
    UI::UiParticles* coinParticles = nullptr;

    static const char* NameOf(Common::BoosterType type);
    static const char* DescriptionOf(Common::BoosterType type);

    // Fills the popup for the button's kind, with the amount and price of the configuration.
    void SetBooster(UI::BuyBoosterButton* button);
    void Start() override;
    void OnBuyButtonPressed();

private:
    // Moves the coin burst onto the scene's canvas, so it plays on while this popup closes.
    void PlayCoinBurst();
};

// BuyBoostersPopup::kTemplatePath.
void RegisterBuyBoostersPopupTemplate();

} // namespace Vorlane::Game::Popups

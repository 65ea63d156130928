/*
 * Checks that the booster purchase popup, instantiated from its registered template, fills itself
 * from the button handed to SetBooster. The fixture puts a hand-made configuration behind
 * LivesSystem::configOverride, and the expected amounts and prices are the ones stored there. The
 * template has to be registered before the popup is instantiated, and the override has to be
 * cleared before the fixture and its configuration go away.
 */
#include <gtest/gtest.h>

#include "host/core/scene.h"
#include "host/resources/resources.h"
#include "host/ui/graphic.h"
#include "framework/ui_kit.h"
#include "rules/buy_booster_button.h"
#include "rules/buy_boosters_popup.h"
#include "core/game_configuration.h"
#include "core/lives_system.h"
#include "support/engine_fixture.h"

using namespace host;
using namespace Vorlane::Game;
using Common::BoosterType;

namespace {
class BuyBoostersPopupTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Resources::SetSearchPaths({MASKFALL_BUILT_DATA_DIR});
        Popups::RegisterBuyBoostersPopupTemplate();
        // Every kind its own amount and price, so a mix-up between kinds shows.
        config.ingameBoosterAmount = {{BoosterType::HorizontalBomb, 1},
                                      {BoosterType::VerticalBomb, 2},
                                      {BoosterType::Dynamite, 4},
                                      {BoosterType::ColorBomb, 5}};
        config.ingameBoosterCost = {{BoosterType::HorizontalBomb, 110},
                                    {BoosterType::VerticalBomb, 120},
                                    {BoosterType::Dynamite, 340},
                                    {BoosterType::ColorBomb, 450}};
        // The override is a plain pointer to a member of this fixture, so it is valid only while
        // the current test object lives.
        LivesSystem::configOverride = &config;
        canvas = ui::MakeCanvas("Canvas");
    }
    void TearDown() override {
        // Cleared before the base teardown, so nothing that runs there, and no later test, reads a
        // configuration that is about to be destroyed.
        LivesSystem::configOverride = nullptr;
        EngineTest::TearDown();
    }
    Common::GameConfiguration config;
    GameObject* canvas = nullptr;
};
} // namespace

TEST_F(BuyBoostersPopupTest, ShowsTheNamePictureDescriptionAmountAndPriceOfTheButtonsKind) {
    struct Case {
        BoosterType type;
        const char* name;
        const char* description;
        const char* amount;
        const char* cost;
    } cases[] = {
        {BoosterType::HorizontalBomb, "Horizontal bomb", "Destroys all the blocks in the same row.", "1",
         "110"},
        {BoosterType::VerticalBomb, "Vertical bomb", "Destroys all the blocks in the same column.", "2",
         "120"},
        {BoosterType::Dynamite, "Dynamite", "Destroys all the adjacent blocks.", "4", "340"},
        {BoosterType::ColorBomb, "Color bomb", "Destroys all the blocks of the same random color.", "5",
         "450"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* button = GameObject::Create("Button", canvas)->AddComponent<UI::BuyBoosterButton>();
        // The test sets only the kind on the button, so the expected amount and price trace back
        // to the maps filled in SetUp.
        button->boosterType = c.type;
        auto* popup = GameObject::Instantiate(Popups::BuyBoostersPopup::kTemplatePath, canvas)
                          ->GetComponent<Popups::BuyBoostersPopup>();
        ASSERT_NE(popup, nullptr);
        popup->SetBooster(button);
        EXPECT_EQ(popup->buyButton.get(), button);
        EXPECT_EQ(popup->boosterNameText->text, c.name);
        EXPECT_EQ(popup->boosterDescriptionText->text, c.description);
        EXPECT_EQ(popup->boosterAmountText->text, c.amount);
        EXPECT_EQ(popup->boosterCostText->text, c.cost);
        // The order must follow the numeric values of BoosterType, because the kind is cast to an
        // index below: HorizontalBomb is 0, so it picks the first sprite.
        const SpriteRef sprites[4] = {popup->horizontalBombSprite, popup->verticalBombSprite,
                                      popup->dynamiteSprite, popup->colorBombSprite};
        // Two null sprites would compare equal, so a template without pictures would pass the next
        // check if this one did not stop the test.
        ASSERT_NE(popup->boosterImage->sprite, nullptr);
        EXPECT_EQ(popup->boosterImage->sprite, sprites[static_cast<int>(c.type)]);
    }
}

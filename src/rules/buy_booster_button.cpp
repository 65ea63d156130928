/*
 * Builds the row of in-game booster buttons, centres the ones a level shows, and switches each
 * stock badge between a number and a plus sign. The builder makes both badges and starts on the
 * plus; the caller then sets the real stock with UpdateAmount and, once some buttons are hidden,
 * calls LayoutBoosterButtons to close the gaps.
 */
#include "rules/buy_booster_button.h"

#include "host/render/animator.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "framework/animated_button.h"
#include "framework/ui_kit.h"
#include "framework/ui_effects.h"

namespace Vorlane::Game::UI {
using namespace host;

void BuyBoosterButton::UpdateAmount(int amount) {
    if (amount == 0) {
        if (amountGroup) amountGroup->SetActive(false);
        if (moreGroup) moreGroup->SetActive(true);
    } else {
        if (amountGroup) amountGroup->SetActive(true);
        if (amountText) amountText->text = std::to_string(amount);
        if (moreGroup) moreGroup->SetActive(false);
    }
}

void BuyBoosterButton::BumpAmount() {
    // The badge pops only while visible, so after a purchase from zero stock UpdateAmount has to
    // come first: it is what turns the amount group on.
    if (amountGroup && amountGroup->activeInHierarchy())
        if (auto* anim = amountGroup->GetComponent<Animator>()) anim->SetTrigger("GoalAchieved");
}

namespace {
constexpr float kButtonPitch = 200;
} // namespace

void LayoutBoosterButtons(BuyBoosterButton* const buttons[4]) {
    int shown = 0;
    // The count must be complete before placing starts, since the first position already depends
    // on it.
    for (int k = 0; k < 4; ++k)
        if (buttons[k] && buttons[k]->gameObject()->activeSelf()) ++shown;
    int slot = 0;
    for (int k = 0; k < 4; ++k) {
        if (!buttons[k] || !buttons[k]->gameObject()->activeSelf()) continue;
        // Three shown buttons land at -200, 0 and 200, two at -100 and 100. Hidden buttons take no
        // slot.
        const float x = kButtonPitch * (static_cast<float>(slot++) - static_cast<float>(shown - 1) / 2);
        Rt(buttons[k]->gameObject())->anchoredPosition = {x, 0};
    }
}

void BuildBoosterButtons(GameObject* parent, BuyBoosterButton* out[4]) {
    GameObject* row = GameObject::Create("BoosterButtons", parent);
    auto* rrt = row->AddComponent<RectTransform>();
    rrt->anchorMin = {0, 0}, rrt->anchorMax = {1, 0}, rrt->pivot = {0.5f, 0};
    rrt->anchoredPosition = {0, 140}, rrt->sizeDelta = {0, 170};
    // The order must follow the BoosterType values, because the loop index picks the sprite and is
    // also cast to the kind below.
    const char* sprites[4] = {"Game/HorizontalBomb", "Game/VerticalBomb", "Game/Dynamite", "Game/ColorBomb"};
    for (int k = 0; k < 4; ++k) {
        std::string name = "Booster" + std::to_string(k + 1) + "Button";
        auto* button = ui::MakeButton(row, name, "UI/BoosterSlot", {0.5f, 0.5f},
                                      {kButtonPitch * (k - 1.5f), 0}, {160, 160});
        GameObject* obj = button->gameObject();
        GameObject* icon = ui::Node("Icon", obj, {0.5f, 0.5f}, {0, 4}, {118, 118});
        ui::AddImage(icon, sprites[k])->raycastTarget = false;
        auto* b = obj->AddComponent<BuyBoosterButton>();
        b->boosterType = static_cast<Common::BoosterType>(k);

        GameObject* amount = ui::Node("AmountGroup", obj, {0.5f, 0.5f}, {58, 58}, {64, 64});
        ui::AddImage(amount, "UI/Badge")->raycastTarget = false;
        GameObject* amountLabel = ui::Fill("Amount", amount);
        Rt(amountLabel)->anchoredPosition = {0, 2};
        b->amountText = ui::AddTitle(amountLabel, "0", 36, Color::white());
        b->amountGroup = Ref<GameObject>(amount);
        AddGoalAchievedAnimation(*amount);

        GameObject* more = ui::Node("MoreGroup", obj, {0.5f, 0.5f}, {58, 58}, {64, 64});
        ui::AddImage(more, "UI/BadgeGreen")->raycastTarget = false;
        GameObject* plus = ui::Fill("Plus", more);
        Rt(plus)->anchoredPosition = {0, 2};
        ui::AddTitle(plus, "+", 44, Color::white());
        b->moreGroup = Ref<GameObject>(more);
        b->UpdateAmount(0);
        out[k] = b;
    }
}

} // namespace Vorlane::Game::UI

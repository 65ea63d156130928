/*
 * Runs the goal counters: each shows an icon and how many pieces are still missing, then swaps the
 * number for a tick once its goal is met. A counter comes from the registered template, is bound
 * to a goal by Fill, and is then fed the running totals through GoalUi::UpdateGoals. The goal
 * itself is only pointed at, so it has to outlive the counters that show it. CopyTo carries a
 * counter's present state to another parent without replaying sounds or effects, and FitGoalRow
 * scales a finished row to the width it is given.
 */
#include "rules/goal_ui.h"

#include <algorithm>
#include <vector>

#include "core/level.h"
#include "host/render/animator.h"
#include "host/render/texture.h"
#include "host/resources/resources.h"
#include "host/ui/graphic.h"
#include "host/ui/layout.h"
#include "host/ui/rect_transform.h"
#include "framework/sound_manager.h"
#include "framework/ui_kit.h"
#include "core/game_state.h"
#include "framework/ui_effects.h"
#include "framework/theme.h"

namespace Vorlane::Game::UI {
using namespace host;
using Common::BlockerType;
using Common::BlockType;
using Common::CollectBlockerGoal;
using Common::CollectBlockGoal;

// Tick and cross start hidden; SetCompletedTick later turns on the one that applies.
void GoalUiElement::Awake() {
    if (tickImage) tickImage->gameObject()->SetActive(false);
    if (crossImage) crossImage->gameObject()->SetActive(false);
}

// Binds the counter to a goal and shows the full amount. It leaves currentAmount alone and does
// not show a hidden number again, so it expects a freshly instantiated counter, as
// GameUi::SetGoals gives it.
void GoalUiElement::Fill(const Common::Goal* goal) {
    currentGoal = goal;
    std::string iconPath;
    int amount = 0;
    if (auto* blocks = dynamic_cast<const CollectBlockGoal*>(goal)) {
        iconPath = "Game/" + Common::NameOf(blocks->blockType);
        amount = blocks->amount;
    } else if (auto* blockers = dynamic_cast<const CollectBlockerGoal*>(goal)) {
        iconPath = "Game/" + Common::NameOf(blockers->blockerType);
        amount = blockers->amount;
    } else {
        // Any other goal kind keeps the template's look. Both amounts stay 0 on a fresh counter,
        // so UpdateGoal returns at once for it.
        return;
    }
    // A kind without its own picture keeps the template's icon.
    if (Resources::Locate(iconPath, {".png"}))
        if (auto sprite = Sprite::Load(iconPath); sprite && image) image->sprite = sprite;
    targetAmount = amount;
    if (amountText) amountText->text = std::to_string(targetAmount);
    // Nothing to collect: met from the start. Left to UpdateGoal it would never tick (the count
    // already equals the target) and an end popup would show it crossed.
    if (targetAmount <= 0) SetCompletedTick(true);
}

// Takes the total collected so far, not an increment, and shows what is left. With a target of 12,
// a total of 5 shows "7"; a total of 14 is stored as 12 and brings the tick.
void GoalUiElement::UpdateGoal(const Common::GameState& state) {
    // Already met: the sound, tick and particles must not play again on later updates.
    if (currentAmount == targetAmount) return;
    int n = 0;
    if (auto* blocks = dynamic_cast<const CollectBlockGoal*>(currentGoal)) {
        auto it = state.collectedBlocks.find(blocks->blockType);
        n = it == state.collectedBlocks.end() ? 0 : it->second;
    } else if (auto* blockers = dynamic_cast<const CollectBlockerGoal*>(currentGoal)) {
        auto it = state.collectedBlockers.find(blockers->blockerType);
        n = it == state.collectedBlockers.end() ? 0 : it->second;
    }
    // Without this the number's animation would restart on every update, even when other pieces
    // were collected.
    if (n == currentAmount) return;
    currentAmount = n;
    if (n >= targetAmount) {
        // Clamped to the target so that the equality test at the top recognises a met goal even
        // after an overshoot.
        currentAmount = targetAmount;
        SetCompletedTick(true);
        if (auto* sm = Vorlane::Core::SoundManager::instance) sm->PlaySound("ReachedGoal", false);
        return;
    }
    if (amountText) {
        amountText->text = std::to_string(targetAmount - n);
        if (amountText->gameObject()->activeInHierarchy())
            if (auto* anim = amountText->GetComponent<Animator>()) anim->SetTrigger("GoalAchieved");
    }
}

// Settles the counter either way: the number goes, and a tick with its effects or a plain cross
// takes its place.
void GoalUiElement::SetCompletedTick(bool completed) {
    isCompleted = completed;
    if (amountText) amountText->gameObject()->SetActive(false);
    if (completed) {
        if (tickImage) tickImage->gameObject()->SetActive(true);
        if (image)
            if (auto* anim = image->GetComponent<Animator>()) anim->SetTrigger("GoalAchieved");
        if (tickImage)
            if (auto* anim = tickImage->GetComponent<Animator>()) anim->SetTrigger("GoalAchieved");
        if (shineParticles) shineParticles->Play();
        if (starParticles) starParticles->Play();
    } else {
        if (crossImage) crossImage->gameObject()->SetActive(true);
    }
}

// Copies fields and visible parts directly instead of calling Fill, which would put back the full
// amount. The copy points at the same goal, so it is bound to that goal's lifetime too.
GoalUiElement* GoalUiElement::CopyTo(GameObject* parent) const {
    GameObject* obj = GameObject::Instantiate(kTemplatePath, parent);
    auto* copy = obj->GetComponent<GoalUiElement>();
    copy->currentGoal = currentGoal;
    copy->currentAmount = currentAmount;
    copy->targetAmount = targetAmount;
    copy->isCompleted = isCompleted;
    if (image && copy->image) copy->image->sprite = image->sprite;
    if (amountText && copy->amountText) {
        copy->amountText->text = amountText->text;
        // activeSelf is the part's own flag, so the copy comes out right even while the source
        // sits under a hidden parent.
        copy->amountText->gameObject()->SetActive(amountText->gameObject()->activeSelf());
    }
    if (tickImage && copy->tickImage)
        copy->tickImage->gameObject()->SetActive(tickImage->gameObject()->activeSelf());
    if (crossImage && copy->crossImage)
        copy->crossImage->gameObject()->SetActive(crossImage->gameObject()->activeSelf());
    return copy;
}

// Destroyed children are skipped because SetGoals' old counters can stay in the group until the
// end of the frame.
void GoalUi::UpdateGoals(const Common::GameState& state) {
    if (!group) return;
    for (auto& child : group->children())
        if (!child->isDestroyed())
            if (auto* element = child->GetComponent<GoalUiElement>()) element->UpdateGoal(state);
}

void RegisterGoalUiTemplates() {
    Resources::RegisterTemplate(GoalUiElement::kTemplatePath, [](GameObject& root) {
        Rt(&root)->Place({0.5f, 0.5f}, {0, 0}, {136, 158});
        auto* element = root.AddComponent<GoalUiElement>();
        auto place = [&](const char* name, Vector2 anchor, Vector2 pos, Vector2 size) {
            GameObject* o = GameObject::Create(name, &root);
            o->AddComponent<RectTransform>()->Place(anchor, pos, size, {0.5f, 0.5f});
            return o;
        };

        GameObject* icon = place("Icon", {0.5f, 1.0f}, {0, -52}, {100, 100});
        element->image = ui::AddImage(icon, "Game/Block1");
        element->image->preserveAspect = true;
        element->image->raycastTarget = false;
        AddGoalAchievedAnimation(*icon);

        GameObject* amount = place("Amount", {0.5f, 0.0f}, {0, 27}, {136, 56});
        element->amountText = ui::AddTitle(amount, "0", 46, Color::white());
        element->amountText->outlineColor = theme::kOutlineJade;
        AddGoalAchievedAnimation(*amount);

        // Tick and cross share one spot over the icon's lower right corner, since a counter shows
        // one result.
        GameObject* tick = place("Tick", {0.5f, 1.0f}, {36, -84}, {66, 66});
        element->tickImage = ui::AddImage(tick, "UI/Tick");
        element->tickImage->preserveAspect = true;
        element->tickImage->raycastTarget = false;
        AddGoalAchievedAnimation(*tick);

        GameObject* cross = place("Cross", {0.5f, 1.0f}, {36, -84}, {66, 66});
        element->crossImage = ui::AddImage(cross, "UI/Cross");
        element->crossImage->preserveAspect = true;
        element->crossImage->raycastTarget = false;

        UiParticles::Settings shine;
        shine.count = 10;
        shine.speedMin = 120;
        shine.speedMax = 320;
        shine.gravity = 0;
        shine.sizeMin = 40;
        shine.sizeMax = 80;
        shine.lifetimeMin = 0.35f;
        shine.lifetimeMax = 0.6f;
        shine.startColor = theme::kGlow;
        shine.endColor = theme::kGlow.WithAlpha(0);
        element->shineParticles = AddUiParticles(icon, "ShineParticles", "Game/Spark", shine);
        UiParticles::Settings stars;
        stars.count = 12;
        stars.startColor = Color::white();
        stars.endColor = theme::fx::kGoalStarsEnd;
        element->starParticles = AddUiParticles(icon, "StarParticles", "Game/Star", stars);
    });
}

// The widest active counter sets the item width for all, so the row keeps one scale. For a width
// of 500, a gap of 14 and counters 136 wide, four would allow (500 - 42) / 544 = 0.84, so a
// preferred 0.78 stands; five give (500 - 56) / 680 = 0.65 and shrink.
void FitGoalRow(GameObject* group, float width, float preferredScale, float gap) {
    if (!group) return;
    std::vector<GameObject*> counters;
    float itemWidth = 0;
    for (auto& child : group->children())
        if (child->activeSelf() && !child->isDestroyed())
            if (auto* rt = child->GetComponent<RectTransform>()) {
                counters.push_back(child.get());
                itemWidth = std::max(itemWidth, rt->sizeDelta.x);
            }
    // An empty row would otherwise divide by zero below.
    if (counters.empty() || itemWidth <= 0) return;
    const auto n = static_cast<float>(counters.size());
    const float scale = std::min(preferredScale, (width - (n - 1) * gap) / (n * itemWidth));
    for (GameObject* c : counters) c->transform.localScale = {scale, scale, 1};
    if (auto* layout = group->GetComponent<LayoutGroup>()) layout->spacing = gap; // it spaces the scaled sizes
}

} // namespace Vorlane::Game::UI

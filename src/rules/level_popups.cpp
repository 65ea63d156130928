/*
 * Builds and runs two popups that close themselves after a fixed wait: one shows the goals of a
 * level and then starts play, the other announces bonus boosters. The builders at the end put
 * together the node trees and hand the goals popup its references, and they are registered under
 * the popups' template paths. SetGoals relies on those references to add the counters and
 * headings. Start begins the wait, and for the goals popup its end leads to StartGame on the
 * parent scene.
 */
#include "rules/level_popups.h"

#include "board/game_scene.h"
#include "core/level.h"
#include "host/resources/resources.h"
#include "host/ui/graphic.h"
#include "host/ui/layout.h"
#include "host/ui/rect_transform.h"
#include "core/player_data.h"
#include "framework/theme.h"
#include "framework/ui_kit.h"
#include "rules/game_ui.h"
#include "rules/goal_ui.h"
#include "framework/ui_effects.h"

namespace Vorlane::Game::Popups {

namespace {
// Shared by the box and both headings. Centred at x 105 they span -175 to 385, while the avatar
// ends at -200, so a wider box soon runs into it.
constexpr float kGoalsBoxWidth = 560;
constexpr float kGoalRowWidth = 530; // the goals box less its margins
// The goals box and its headings, right of the avatar, clear of the frame on both sides.
constexpr float kGoalsX = 105;
} // namespace
using namespace host;
using Common::CollectBlockerGoal;
using Common::CollectBlockGoal;

// The row isn't cleared first, so a second call would add its counters to those already there.
void LevelGoalsPopup::SetGoals(const std::vector<std::unique_ptr<Common::Goal>>& goals) {
    int counters = 0;
    if (goalGroup)
        for (auto& g : goals) {
            // Just the two collecting goals get a counter; other kinds are left to the headings.
            // One block goal, one blocker goal and a score goal make two counters.
            if (!dynamic_cast<const CollectBlockGoal*>(g.get()) &&
                !dynamic_cast<const CollectBlockerGoal*>(g.get()))
                continue;
            GameObject* obj = GameObject::Instantiate(goalTemplate, goalGroup.get());
            obj->transform.localScale = {1.15f, 1.15f, 1};
            if (auto* element = obj->GetComponent<UI::GoalUiElement>()) element->Fill(g.get());
            ++counters;
        }
    // The 1.15 and the 30 repeat the scale given to each counter above and the spacing set on the
    // row's layout in the builder. Change them together, or the fit is worked out for a row of
    // another size.
    UI::FitGoalRow(goalGroup.get(), kGoalRowWidth, 1.15f, 30);
    UI::ApplyGoalHeadings(goals, goalHeadline.get(), scoreGoalHeadline.get(), scoreGoalAmountText);
    // A score goal alone gets the room the counters would have taken.
    if (counters == 0 && scoreGoalHeadline) {
        // Moves the heading from y 160 down to the middle of the empty goals box.
        Rt(scoreGoalHeadline.get())->anchoredPosition = {kGoalsX, -40};
        scoreGoalHeadline->transform.localScale = {1.5f, 1.5f, 1};
    }
}

void LevelGoalsPopup::Start() {
    Popup::Start();
    // 0 stands for the girl and is also the default, so a player who never chose gets her; other
    // values show the boy.
    if (avatarImage)
        avatarImage->sprite =
            PlayerData::GetInt("avatar_selected", 0) == 0 ? girlAvatarSprite : boyAvatarSprite;
    StartRoutine(CloseAndStart());
}

Routine LevelGoalsPopup::CloseAndStart() {
    co_await WaitSeconds(kShowSeconds);
    // The scene is copied out before Close, so the last step doesn't have to read a member of a
    // popup that is already closing. If the scene is gone or isn't a GameScene, the cast gives
    // null and no game is started.
    Ref<Vorlane::Core::BaseScene> scene = parentScene;
    Close();
    if (auto* game = dynamic_cast<Scenes::GameScene*>(scene.get())) game->StartGame();
}

// Nothing follows this popup's end, so unlike the goals popup it needs no scene.
void BoosterAwardPopup::Start() {
    Popup::Start();
    StartRoutine(CloseLater());
}

Routine BoosterAwardPopup::CloseLater() {
    co_await WaitSeconds(kShowSeconds);
    Close();
}

namespace {
using namespace ui;

void BuildLevelGoalsPopup(GameObject& root) {
    Body(root, {900, 660}, "UI/PanelSmall");
    auto* popup = root.AddComponent<LevelGoalsPopup>();
    Ribbon(&root, "Goals", 760);

    GameObject* avatar = ui::Node("Avatar", &root, {0.5f, 0.5f}, {-290, -20}, {180, 216});
    popup->avatarImage = ui::AddImage(avatar, "UI/AvatarGirl");
    popup->avatarImage->preserveAspect = true;
    popup->avatarImage->raycastTarget = false;
    // Both pictures are loaded here, so Start only has to pick one; the image set above stands in
    // until then.
    popup->girlAvatarSprite = Sprite::Load("UI/AvatarGirl");
    popup->boyAvatarSprite = Sprite::Load("UI/AvatarBoy");

    GameObject* box = Inset(&root, "GoalsBox", {kGoalsX, -40}, {kGoalsBoxWidth, 300});
    GameObject* group = ui::Fill("GoalGroup", box, 20);
    // Replaces the margin of 20 given by Fill. (560 - 530) / 2 leaves 15 on each side, so the row
    // is exactly kGoalRowWidth wide, the width SetGoals fits the counters to.
    Rt(group)->Stretch((kGoalsBoxWidth - kGoalRowWidth) / 2, 14, (kGoalsBoxWidth - kGoalRowWidth) / 2, 14);
    auto* layout = group->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 30;
    popup->goalGroup = Ref<GameObject>(group);
    popup->goalTemplate = UI::GoalUiElement::kTemplatePath;

    GameObject* goalHeadline =
        ui::Node("GoalHeadline", &root, {0.5f, 0.5f}, {kGoalsX, 160}, {kGoalsBoxWidth, 70});
    ui::AddText(goalHeadline, "Collect them all!", 46, theme::kInk, theme::kDisplayFont);
    popup->goalHeadline = Ref<GameObject>(goalHeadline);

    // Sits on the same spot as the collecting headline, so the two would overlap if both were
    // shown.
    GameObject* scoreHeadline =
        ui::Node("ScoreGoalHeadline", &root, {0.5f, 0.5f}, {kGoalsX, 160}, {kGoalsBoxWidth, 70});
    // The word ends at x -8 and the amount begins at 8, each aligned towards the other. A longer
    // number grows to the right and the gap of 16 stays.
    GameObject* reach = ui::Node("Label", scoreHeadline, {0.5f, 0.5f}, {-138, 0}, {260, 70});
    auto* reachText = ui::AddText(reach, "Reach", 46, theme::kInk, theme::kDisplayFont);
    reachText->alignment = TextAnchor::MiddleRight;
    GameObject* amount = ui::Node("Amount", scoreHeadline, {0.5f, 0.5f}, {138, 0}, {260, 80});
    popup->scoreGoalAmountText = ui::AddTitle(amount, "0", 58, theme::kGoldPale);
    popup->scoreGoalAmountText->alignment = TextAnchor::MiddleLeft;
    popup->scoreGoalHeadline = Ref<GameObject>(scoreHeadline);
}

void BuildBoosterAwardPopup(GameObject& root) {
    Rt(&root)->Place({0.5f, 0.5f}, {0, 120}, {1000, 420});
    root.AddComponent<BoosterAwardPopup>();
    Vorlane::Core::Popup::AddPopupAnimations(root);
    // Shares its centre with the ribbon, so the shine turns about the ribbon's middle.
    GameObject* shine = ui::Node("Shine", &root, {0.5f, 0.5f}, {0, 40}, {620, 620});
    ui::AddImage(shine, "Game/Shine", theme::fx::kAwardShine)->raycastTarget = false;
    shine->AddComponent<UI::Spinner>()->degreesPerSecond = 40;
    GameObject* ribbon = ui::Node("Ribbon", &root, {0.5f, 0.5f}, {0, 40}, {980, 218});
    ui::AddImage(ribbon, "UI/Ribbon")->raycastTarget = false;
    GameObject* title = ui::Node("Title", ribbon, {0.5f, 0.5f}, {0, 10}, {640, 110});
    ui::AddTitle(title, "Bonus boosters!", 72, Color::white());
    const char* icons[3] = {"Game/HorizontalBomb", "Game/Dynamite", "Game/VerticalBomb"};
    // The icons stand at x -150, 0 and 150; at 130 wide they leave gaps of 20.
    for (int i = 0; i < 3; ++i) {
        GameObject* icon = ui::Node("Booster" + std::to_string(i + 1), &root, {0.5f, 0.5f},
                                    {-150.0f + 150.0f * i, -150}, {130, 130});
        ui::AddImage(icon, icons[i])->raycastTarget = false;
    }
    GameObject* caption = ui::Node("Caption", &root, {0.5f, 0.5f}, {0, -250}, {900, 60});
    auto* text = ui::AddTitle(caption, "Moves left become boosters", 44, Color::white());
    text->outlineColor = theme::kOutlineJade;
}
} // namespace

// Has to run before either popup is opened by its template path.
void RegisterLevelPopupTemplates() {
    Resources::RegisterTemplate(LevelGoalsPopup::kTemplatePath, BuildLevelGoalsPopup);
    Resources::RegisterTemplate(BoosterAwardPopup::kTemplatePath, BuildBoosterAwardPopup);
}

} // namespace Vorlane::Game::Popups

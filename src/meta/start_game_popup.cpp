/*
 * Builds the level-start popup and fills it from a level's file. Registration ties a builder to
 * the template path; the builder lays out the panel with placeholder texts and hands the component
 * the objects that change. LoadLevelData then reads the level and writes stars, goals, limit and
 * penalty into those objects, hiding or moving what the level doesn't need. It adds rows and
 * shifts objects without putting anything back, so it is meant to run once on a freshly built
 * popup. Play passes the level number through the game manager before the scene changes.
 */
#include "meta/start_game_popup.h"

#include "core/file_utils.h"
#include "core/level.h"
#include "core/player_data.h"
#include "core/puzzle_match_manager.h"
#include "core/time_format.h"
#include "framework/animated_button.h"
#include "framework/theme.h"
#include "framework/transition.h"
#include "framework/ui_kit.h"
#include "host/core/log.h"
#include "host/json/json_serializer.h"
#include "host/resources/resources.h"
#include "host/ui/canvas.h"
#include "host/ui/layout.h"
#include "host/ui/rect_transform.h"

// The HUD's goal counter serves the popup's goal rows.
#include "rules/goal_ui.h"

namespace Vorlane::Game::Popups {
using namespace host;
using namespace Vorlane::Game::Common;
using Vorlane::Core::AnimatedButton;
using Vorlane::Core::Popup;
using Vorlane::Core::SceneTransition;

namespace {

// Sets both the group's inset in the tray, (700 - 660) / 2 = 20 on each side, and the width the
// counters are fitted to, so the two stay in step.
constexpr float kGoalRowWidth = 660; // the goal tray (700) less its margins
// The column beside the avatar (its art spans -740 to -980): the wish, then the limit and the
// penalty plates.
constexpr float kWishY = -762;
// These are the plates' centres: at a height of 94 the limit covers -793 to -887 and the penalty
// -895 to -989, which leaves a gap of 8 between them.
constexpr float kLimitY = -840;
constexpr float kPenaltyY = -942;
constexpr float kPlateHeight = 94;
constexpr const char* kGoalRowTemplate = Vorlane::Game::UI::GoalUiElement::kTemplatePath;

// Passes the address of the goal, not a copy, so the level that owns it must outlive the row. An
// object without the counter component is left as it is.
void FillGoalRow(GameObject* row, const Goal& goal) {
    if (auto* element = row->GetComponent<Vorlane::Game::UI::GoalUiElement>()) element->Fill(&goal);
}

// Runs before any level is known, so the numbers written here are placeholders. The names given to
// "Wish", "Icon" and "Caption" matter, because those objects are looked up by name later.
void BuildStartGamePopup(GameObject& root) {
    Rt(&root)->Place({0.5f, 0.5f}, {0, -20}, {960, 1280});
    ui::AddImage(&root, "UI/PanelLarge");
    auto* popup = root.AddComponent<StartGamePopup>();
    popup->goalTemplate = kGoalRowTemplate;
    Popup::AddPopupAnimations(root);
    auto* transition = root.AddComponent<SceneTransition>();
    transition->scene = StartGamePopup::kPlayScene;

    // Places a node by its centre, measured from the middle of the parent's top edge, so y grows
    // more negative down the panel: the avatar at -860 with a height of 240 covers -740 to -980.
    auto place = [](GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
        GameObject* o = ui::Node(name, parent, {0.5f, 1}, pos, size);
        Rt(o)->pivot = {0.5f, 0.5f};
        return o;
    };

    // Title banner over the top edge.
    GameObject* ribbon = place(&root, "Ribbon", {0, -10}, {900, 200});
    ui::AddImage(ribbon, "UI/Ribbon")->raycastTarget = false;
    GameObject* title = ui::Node("LevelText", ribbon, {0.5f, 0.5f}, {0, 14}, {600, 110});
    popup->levelText = ui::AddTitle(title, "Level", 76, Color::white());
    popup->levelText->outlineColor = theme::kOutlineBrick;

    // With the pivot moved to the centre, the position set below is that of the button's middle,
    // 56 left of and 44 below the panel's top right corner.
    auto* close = ui::MakeButton(&root, "CloseButton", "UI/ButtonClose", {1, 1}, {0, 0}, {128, 128});
    Rt(close->gameObject())->pivot = {0.5f, 0.5f};
    Rt(close->gameObject())->anchoredPosition = {-56, -44};

    // Stars earned so far: the middle one larger and raised.
    popup->enabledStarSprite = Sprite::Load("UI/StarOn");
    struct StarSpot {
        const char* name;
        Vector2 pos;
        float size;
        float tilt;
    };
    const StarSpot spots[] = {
        {"Star1", {-220, -230}, 180, 10}, {"Star2", {0, -200}, 200, 0}, {"Star3", {220, -230}, 180, -10}};
    // All three start with the unlit picture; LoadLevelData swaps in the lit sprite from the left,
    // so the order of this array is the order in which stars light up.
    Image* stars[3] = {};
    for (int i = 0; i < 3; ++i) {
        GameObject* s = place(&root, spots[i].name, spots[i].pos, {spots[i].size, spots[i].size});
        s->transform.localRotation = spots[i].tilt;
        stars[i] = ui::AddImage(s, "UI/StarOff");
        stars[i]->raycastTarget = false;
    }
    popup->star1Image = stars[0];
    popup->star2Image = stars[1];
    popup->star3Image = stars[2];

    // The goals: a heading on the page, the counters on a carved tray (drawn first: a lone score goal
    // moves onto it).
    GameObject* tray = place(&root, "GoalTray", {0, -555}, {700, 250});
    ui::AddImage(tray, "UI/HudGoals")->raycastTarget = false;
    GameObject* heading = place(&root, "GoalText", {0, -388}, {700, 76});
    ui::AddText(heading, "Collect", 54, theme::kHeading, theme::kBodyFont);
    popup->goalText = Ref<GameObject>(heading);
    // Title and amount read as one line: the title spans -340 to 110 and is aligned right, the
    // amount spans 120 to 380 and is aligned left, so they meet at a gap of 10 whatever the
    // number's length.
    GameObject* scoreTitle = place(&root, "ScoreGoalTitle", {-115, -388}, {450, 76});
    auto* scoreTitleText = ui::AddText(scoreTitle, "Reach a score of", 50, theme::kHeading, theme::kBodyFont);
    scoreTitleText->alignment = TextAnchor::MiddleRight;
    popup->scoreGoalTitleText = Ref<GameObject>(scoreTitle);
    GameObject* scoreAmount = place(&root, "ScoreGoalAmount", {250, -386}, {260, 84});
    auto* scoreAmountText = ui::AddTitle(scoreAmount, "0", 60, theme::kGold);
    scoreAmountText->alignment = TextAnchor::MiddleLeft;
    popup->scoreGoalAmountText = Ref<GameObject>(scoreAmount);
    GameObject* group = ui::Fill("GoalGroup", tray, (700 - kGoalRowWidth) / 2);
    auto* layout = group->AddComponent<HorizontalLayoutGroup>();
    // The same 70 is given to FitGoalRow in LoadLevelData; change both together or the fit is
    // worked out for the wrong spacing.
    layout->spacing = 70;
    layout->childAlignment = TextAnchor::MiddleCenter;
    popup->goalGroup = Ref<GameObject>(group);

    // The explorer wishes luck; beside it, the limit to beat the level in and what a tap that
    // matches nothing costs, as two plates of one kind.
    GameObject* avatar = place(&root, "Avatar", {-300, -860}, {200, 240});
    auto* avatarImage = ui::AddImage(avatar, "UI/AvatarGirl");
    avatarImage->raycastTarget = false;
    // Any stored value but 0 picks the boy; with nothing stored the girl stays.
    if (PlayerData::GetInt("avatar_selected", 0) != 0) avatarImage->sprite = Sprite::Load("UI/AvatarBoy");
    GameObject* wish = place(&root, "Wish", {110, kWishY}, {560, 60});
    ui::AddText(wish, "Good luck, explorer!", 42, theme::kInkSoft, theme::kBodyFont);
    // Returns the box along with its value text, since the popup needs the box to move or hide the
    // plate and the text to write the number.
    auto plate = [&](const std::string& name, float y, const char* icon, const char* captionText,
                     const std::string& valueName, Color valueColor) {
        GameObject* box = place(&root, name, {110, y}, {540, kPlateHeight});
        ui::AddSlicedImage(box, "UI/PanelInner", 40)->raycastTarget = false;
        GameObject* iconObj = ui::Node("Icon", box, {0, 0.5f}, {24, 0}, {72, 72});
        ui::AddImage(iconObj, icon)->raycastTarget = false;
        GameObject* captionObj = ui::Node("Caption", box, {0, 0.5f}, {110, 0}, {250, 90});
        auto* caption = ui::AddText(captionObj, captionText, 42, theme::kHeading, theme::kBodyFont);
        caption->alignment = TextAnchor::MiddleLeft;
        GameObject* valueObj = ui::Node(valueName, box, {1, 0.5f}, {-28, 0}, {190, 96});
        Text* value = ui::AddTitle(valueObj, "0", 62, valueColor);
        value->alignment = TextAnchor::MiddleRight;
        return std::pair{box, value};
    };
    // Starts out as a moves limit; a timed level changes the caption, the icon and the number
    // format on this same plate.
    auto [limit, limitValue] = plate("LimitBox", kLimitY, "UI/IconMoves", "Moves", "LimitText", theme::kGold);
    popup->limitBox = Ref<GameObject>(limit);
    popup->limitTitleText = limit->FindChild("Caption")->GetComponent<Text>();
    popup->limitText = limitValue;
    auto [penalty, penaltyValue] =
        plate("PenaltyBox", kPenaltyY, "UI/Cross", "Missed tap", "PenaltyText", theme::kPenalty);
    popup->penaltyText = penaltyValue;
    popup->penaltyText->text = "-0";
    popup->penaltyBox = Ref<GameObject>(penalty);

    auto* play =
        ui::MakeButton(&root, "PlayButton", "UI/ButtonGreenLarge", {0.5f, 1}, {0, 0}, {560, 170}, "Play", 80);
    Rt(play->gameObject())->pivot = {0.5f, 0.5f};
    Rt(play->gameObject())->anchoredPosition = {0, -1125};
    popup->playButton = play;

    // The button handlers hold this reference and test it, so a click that arrives after the popup
    // is gone does nothing.
    Ref<StartGamePopup> ref(popup);
    play->onClick.AddListener([ref] {
        if (ref) ref->OnPlayButtonPressed();
    });
    close->onClick.AddListener([ref] {
        if (ref) ref->OnCloseButtonPressed();
    });
}
} // namespace

// The number is stored before the file is read, so it is set even when loading throws; the label,
// stars and goals then keep their built state.
void StartGamePopup::LoadLevelData(int levelNum) {
    numLevel = levelNum;
    // The goal rows made below point into this object, so it is kept in a member; replacing it
    // while rows exist would leave them pointing at freed goals.
    level_ = std::make_shared<Level>(
        FileUtils::LoadJsonFile<Level>(host::json::Serializer(), LevelPath(levelNum)));
    if (levelText) levelText->text = "Level " + std::to_string(levelNum);

    // The key carries the level number, as in "level_stars_7"; a level with no record counts as 0
    // stars.
    const int stars = PlayerData::GetInt("level_stars_" + std::to_string(levelNum), 0);
    // The range check also keeps the loop inside the three-image array: 2 lights the first two
    // stars, while 0 or a value above 3 lights none.
    if (stars >= 1 && stars <= 3) {
        Image* images[] = {star1Image, star2Image, star3Image};
        for (int i = 0; i < stars; ++i)
            if (images[i]) images[i]->sprite = enabledStarSprite;
    }

    // Counts only the collect goals that got a counter; a score goal is skipped here, and the
    // count decides below whether the score may take over the tray.
    int rows = 0;
    for (const auto& goal : level_->goals) {
        if (!dynamic_cast<const CollectBlockGoal*>(goal.get()) &&
            !dynamic_cast<const CollectBlockerGoal*>(goal.get()))
            continue;
        if (!goalGroup) break;
        GameObject* row = GameObject::Instantiate(goalTemplate, goalGroup.get());
        // The counters are made for the play screen's HUD; the tray shows them larger.
        row->transform.localScale = {1.3f, 1.3f, 1};
        FillGoalRow(row, *goal);
        ++rows;
    }
    // Comes after the loop so that all rows are in place, and gets the same 1.3 scale that was set
    // on each of them.
    UI::FitGoalRow(goalGroup.get(), kGoalRowWidth, 1.3f, 70);

    // Only the first score goal in the list is shown.
    const ReachScoreGoal* scoreGoal = nullptr;
    for (const auto& goal : level_->goals)
        if ((scoreGoal = dynamic_cast<const ReachScoreGoal*>(goal.get()))) break;
    // The score line sits at the height of the "Collect" heading, so one of the two is always
    // hidden. A level with both kinds of goal shows the score line above and the counters in the
    // tray.
    if (scoreGoal) {
        if (goalText) goalText->SetActive(false);
        if (scoreGoalAmountText)
            if (auto* t = scoreGoalAmountText->GetComponent<Text>())
                t->text = std::to_string(scoreGoal->score);
        // Without counters the score is the whole goal: it takes the tray.
        if (rows == 0 && scoreGoalTitleText && scoreGoalAmountText) {
            // The title moves to the panel's middle, and the amount goes to -555, the tray's own
            // centre, where its 640 by 170 box fits inside the 700 by 250 tray.
            Rt(scoreGoalTitleText.get())->anchoredPosition = {0, -388};
            if (auto* t = scoreGoalTitleText->GetComponent<Text>()) t->alignment = TextAnchor::MiddleCenter;
            Rt(scoreGoalAmountText.get())->Place({0.5f, 1}, {0, -555}, {640, 170}, {0.5f, 0.5f});
            if (auto* t = scoreGoalAmountText->GetComponent<Text>()) {
                t->alignment = TextAnchor::MiddleCenter;
                t->fontSize = 120;
                t->outlineWidth = 10;
            }
        }
    } else {
        if (scoreGoalTitleText) scoreGoalTitleText->SetActive(false);
        if (scoreGoalAmountText) scoreGoalAmountText->SetActive(false);
    }

    // Every limit type other than Time is shown as a plain count of moves.
    const bool timed = level_->limitType == LimitType::Time;
    if (limitTitleText) limitTitleText->text = timed ? "Time" : "Moves";
    if (limitText)
        limitText->text = timed ? FormatMinutesSeconds(level_->limit) : std::to_string(level_->limit);
    if (limitBox)
        if (GameObject* icon = limitBox->FindChild("Icon"))
            if (auto* image = icon->GetComponent<Image>())
                image->sprite = Sprite::Load(timed ? "UI/IconClock" : "UI/IconMoves");

    // A penalty of 0 or less hides the plate instead of showing "-0".
    if (level_->penalty >= 1) {
        if (penaltyText) penaltyText->text = "-" + std::to_string(level_->penalty);
    } else if (penaltyBox) {
        penaltyBox->SetActive(false);
        // The wish and the limit then share the avatar's height.
        if (GameObject* wish = gameObject()->FindChild("Wish")) Rt(wish)->anchoredPosition.y = -790;
        // The wish now covers -760 to -820 and the limit -848 to -942, both within the avatar's
        // -740 to -980.
        if (limitBox) Rt(limitBox.get())->anchoredPosition.y = -895;
    }
}

// The number must be stored before the transition starts, as this is how the choice leaves the
// popup. Without a manager the error is logged and the transition still runs.
void StartGamePopup::OnPlayButtonPressed() {
    if (PuzzleMatchManager::instance)
        PuzzleMatchManager::instance->lastSelectedLevel = numLevel;
    else
        Log::Error("Can't hand level " + std::to_string(numLevel) + " to the play scene: no game manager");
    if (auto* transition = GetComponent<SceneTransition>()) transition->PerformTransition();
}

void StartGamePopup::OnCloseButtonPressed() {
    Close();
}

// Nothing in this class turns the button back on, so the popup stays unplayable until it is
// closed. LoadLevelData doesn't call this itself; that is left to whoever handles its load error.
void StartGamePopup::DisablePlay() {
    if (!playButton) return;
    playButton->interactable = false;
    if (auto* img = playButton->GetComponent<Image>()) img->sprite = Sprite::Load("UI/ButtonGreyLarge");
}

// Must run before the popup is first opened by its path.
void RegisterStartGamePopupTemplate() {
    Resources::RegisterTemplate(StartGamePopup::kTemplatePath, BuildStartGamePopup);
}

// The kind comes from the goal and the amount from the text on screen, so the result shows what
// the player sees. A row with no goal fails both casts and gives "", and so does a goal of another
// type.
std::string DescribeGoalRow(GameObject* row) {
    if (!row) return "";
    const Goal* goal = nullptr;
    Text* amount = nullptr;
    if (auto* element = row->GetComponent<Vorlane::Game::UI::GoalUiElement>()) {
        goal = element->currentGoal;
        amount = element->amountText;
    }
    std::string kind;
    if (auto* block = dynamic_cast<const CollectBlockGoal*>(goal))
        kind = NameOf(block->blockType);
    else if (auto* blocker = dynamic_cast<const CollectBlockerGoal*>(goal))
        kind = NameOf(blocker->blockerType);
    else
        return "";
    return kind + " " + (amount ? amount->text : "");
}

} // namespace Vorlane::Game::Popups

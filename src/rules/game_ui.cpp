#include "rules/game_ui.h"

#include "core/level.h"
#include "host/resources/resources.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/layout.h"
#include "host/ui/rect_transform.h"
#include "framework/ui_kit.h"
#include "rules/goal_ui.h"
#include "rules/progress_bar.h"
#include "framework/ui_effects.h"
#include "framework/theme.h"

namespace Vorlane::Game::UI {
using namespace host;
using Common::CollectBlockerGoal;
using Common::CollectBlockGoal;
using Common::ReachScoreGoal;

namespace {

// A node centred at (x, y) from its parent's top-left corner, y growing downwards, as the HUD's
// layout is drawn.
// The HUD band's picture (UI/HudTop, 1080 x 300): carved ends, a plain stretch, the dip in the middle.
constexpr float kHudDesignWidth = 1080, kHudHeight = 300;
constexpr float kHudEnd = 200;    // each end with its frieze
constexpr float kHudStretch = 60; // plain on both sides of the dip
// The goals tray (UI/HudGoals at 540 x 196): a dark strip under its top rim holds the heading, the
// counters sit below it, smaller than in the popups so icon and count both clear the rims.
constexpr float kTrayWidth = 540, kTrayHeight = 196;
constexpr float kHeadingTop = 12, kHeadingHeight = 42;
constexpr float kHeadingFontSize = 38, kHeadingAmountFontSize = 40; // as large as "Moves" over the moves
constexpr float kRowSide = 20, kRowTop = 56, kRowBottom = 14;
constexpr float kHudCounterScale = 0.78f, kHudCounterGap = 14;
constexpr float kHudCountFontSize = 52; // scaled with its counter: the popups' size, still readable

GameObject* At(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Place({0, 1}, {centre.x, -centre.y}, size, {0.5f, 0.5f});
    return o;
}

Text* HudText(GameObject* obj, const std::string& text, float size, Color color = Color::white()) {
    Text* t = ui::AddTitle(obj, text, size, color);
    t->outlineColor = theme::kOutlineJade;
    return t;
}

// A heading sits in the strip over the counters; alone (no counter beside it) it fills the tray.
void LayoutHeading(GameObject* heading, bool alone) {
    if (!heading) return;
    auto* rt = Rt(heading);
    if (alone)
        rt->Stretch(10, 10, 10, 10);
    else {
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        rt->anchoredPosition = {0, -kHeadingTop};
        rt->sizeDelta = {-20, kHeadingHeight};
    }
    GameObject* label = heading->FindChild("Label");
    GameObject* amount = heading->FindChild("Amount");
    if (label) {
        auto* l = Rt(label);
        auto* t = label->GetComponent<Text>();
        if (alone) {
            l->anchorMin = {0, 0.62f}, l->anchorMax = {1, 1}, l->pivot = {0.5f, 0.5f};
            l->anchoredPosition = {0, 0}, l->sizeDelta = {0, 0};
            if (t) t->fontSize = 40, t->alignment = TextAnchor::MiddleCenter;
        } else {
            l->anchorMin = {0, 0}, l->anchorMax = {0.5f, 1}, l->pivot = {1, 0.5f};
            l->anchoredPosition = {-8, 0}, l->sizeDelta = {0, 0};
            if (t)
                t->fontSize = kHeadingFontSize,
                t->alignment = amount ? TextAnchor::MiddleRight : TextAnchor::MiddleCenter;
            if (!amount) l->anchorMax = {1, 1}, l->pivot = {0.5f, 0.5f}, l->anchoredPosition = {0, 0};
        }
    }
    if (amount) {
        auto* a = Rt(amount);
        auto* t = amount->GetComponent<Text>();
        if (alone) {
            a->anchorMin = {0, 0}, a->anchorMax = {1, 0.66f}, a->pivot = {0.5f, 0.5f};
            a->anchoredPosition = {0, 4}, a->sizeDelta = {0, 0};
            if (t) t->fontSize = 84, t->alignment = TextAnchor::MiddleCenter;
        } else {
            a->anchorMin = {0.5f, 0}, a->anchorMax = {1, 1}, a->pivot = {0, 0.5f};
            a->anchoredPosition = {8, 0}, a->sizeDelta = {0, 0};
            if (t) t->fontSize = kHeadingAmountFontSize, t->alignment = TextAnchor::MiddleLeft;
        }
    }
}
} // namespace

void ApplyGoalHeadings(const std::vector<std::unique_ptr<Common::Goal>>& goals, GameObject* goalHeadline,
                       GameObject* scoreGoalHeadline, Text* scoreGoalAmountText) {
    const ReachScoreGoal* scoreGoal = nullptr;
    for (auto& g : goals)
        if (auto* s = dynamic_cast<const ReachScoreGoal*>(g.get())) {
            scoreGoal = s;
            break;
        }
    if (scoreGoal) {
        if (goalHeadline) goalHeadline->SetActive(false);
        if (scoreGoalHeadline) scoreGoalHeadline->SetActive(true);
        if (scoreGoalAmountText) scoreGoalAmountText->text = std::to_string(scoreGoal->score);
    } else {
        if (scoreGoalHeadline) scoreGoalHeadline->SetActive(false);
        if (goalHeadline) goalHeadline->SetActive(true);
    }
}

void GameUi::Start() {
    if (goalHeadline) goalHeadline->SetActive(false);
    if (scoreGoalHeadline) scoreGoalHeadline->SetActive(false);
}

void GameUi::SetGoals(const std::vector<std::unique_ptr<Common::Goal>>& goals,
                      const std::string& goalTemplate) {
    GameObject* group = goalUi ? goalUi->group.get() : nullptr;
    int counters = 0;
    if (group) {
        for (auto* element : group->GetComponentsInChildren<GoalUiElement>(true))
            if (element->gameObject()->parent() == group) {
                // Gone from the layout at once; the object itself at the end of the frame.
                element->gameObject()->SetActive(false);
                GameObject::Destroy(element->gameObject());
            }
        for (auto& g : goals) {
            if (!dynamic_cast<const CollectBlockGoal*>(g.get()) &&
                !dynamic_cast<const CollectBlockerGoal*>(g.get()))
                continue;
            GameObject* obj = GameObject::Instantiate(goalTemplate, group);
            if (auto* element = obj->GetComponent<GoalUiElement>()) {
                element->Fill(g.get());
                if (element->amountText) element->amountText->fontSize = kHudCountFontSize;
            }
            ++counters;
        }
        FitGoalRow(group, kTrayWidth - 2 * kRowSide, kHudCounterScale, kHudCounterGap);
    }
    ApplyGoalHeadings(goals, goalHeadline.get(), scoreGoalHeadline.get(), scoreGoalAmountText);
    LayoutHeading(goalHeadline.get(), counters == 0);
    LayoutHeading(scoreGoalHeadline.get(), counters == 0);
}

GameUi* BuildGameUi(GameObject* canvas) {
    GameObject* root = ui::Fill("GameUi", canvas);
    auto* gameUi = root->AddComponent<GameUi>();

    // The top band, hugging the top edge whatever the screen's shape: the band runs the whole width,
    // its content keeps the 1080-wide design and shrinks to fit a narrower screen.
    GameObject* band = GameObject::Create("TopBar", root);
    auto* brt = band->AddComponent<RectTransform>();
    brt->anchorMin = {0, 1}, brt->anchorMax = {1, 1}, brt->pivot = {0.5f, 1};
    brt->anchoredPosition = {0, 0}, brt->sizeDelta = {0, 300};
    // The band's art in pieces of one picture, so a screen wider than the design stretches only its
    // plain stretch: the carved ends stay at the screen's edges and the dip under the goals stays
    // with the content. Art only: a tap on the band (or on the tutorial's box over it) goes on.
    const SpriteRef art = Sprite::Load("UI/HudTop");
    auto piece = [&](GameObject* parent, const std::string& name, float x, float width) {
        GameObject* obj = GameObject::Create(name, parent);
        obj->AddComponent<RectTransform>();
        auto* image = obj->AddComponent<Image>();
        if (art) {
            image->sprite = std::make_shared<Sprite>(*art);
            image->sprite->region = {x, 0, width, kHudHeight};
        }
        image->raycastTarget = false;
        return Rt(obj);
    };
    auto* capLeft = piece(band, "EndLeft", 0, kHudEnd);
    capLeft->anchorMin = capLeft->anchorMax = {0, 1}, capLeft->pivot = {0, 1};
    capLeft->sizeDelta = {kHudEnd, kHudHeight};
    auto* capRight = piece(band, "EndRight", kHudDesignWidth - kHudEnd, kHudEnd);
    capRight->anchorMin = capRight->anchorMax = {1, 1}, capRight->pivot = {1, 1};
    capRight->sizeDelta = {kHudEnd, kHudHeight};
    auto* stretch = piece(band, "Stretch", kHudEnd, kHudStretch);
    stretch->anchorMin = {0, 1}, stretch->anchorMax = {1, 1}, stretch->pivot = {0.5f, 1};
    stretch->sizeDelta = {-2 * kHudEnd, kHudHeight};
    GameObject* top = GameObject::Create("Content", band);
    top->AddComponent<RectTransform>()->Place({0.5f, 1}, {0, 0}, {kHudDesignWidth, kHudHeight}, {0.5f, 1});
    const float middle = kHudEnd + kHudStretch;
    piece(top, "Middle", middle, kHudDesignWidth - 2 * middle)
        ->Place({0, 1}, {middle, 0}, {kHudDesignWidth - 2 * middle, kHudHeight}, {0, 1});
    auto* fit = top->AddComponent<FitWidth>();
    fit->designWidth = 1080;
    fit->designHeight = 300;

    GameObject* medal = At("LimitMedallion", top, {136, 134}, {240, 240});
    ui::AddImage(medal, "UI/HudMoves")->raycastTarget = false;
    GameObject* limitTitle = ui::Node("LimitTitle", medal, {0.5f, 0.5f}, {0, 40}, {180, 48});
    gameUi->limitTitleText = HudText(limitTitle, "Moves", 36);
    GameObject* limit = ui::Node("LimitText", medal, {0.5f, 0.5f}, {0, -30}, {190, 100});
    gameUi->limitText = HudText(limit, "", 84);
    AddGoalAchievedAnimation(*limit);

    GameObject* tray = At("GoalsTray", top, {532, 120}, {kTrayWidth, kTrayHeight});
    ui::AddImage(tray, "UI/HudGoals")->raycastTarget = false;
    GameObject* group = GameObject::Create("GoalGroup", tray);
    auto* grt = group->AddComponent<RectTransform>();
    grt->Stretch(kRowSide, kRowBottom, kRowSide, kRowTop);
    auto* layout = group->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = kHudCounterGap;
    layout->childAlignment = TextAnchor::MiddleCenter;
    auto* goalUi = tray->AddComponent<GoalUi>();
    goalUi->group = Ref<GameObject>(group);
    gameUi->goalUi = goalUi;

    GameObject* goalHeadline = GameObject::Create("GoalHeadline", tray);
    goalHeadline->AddComponent<RectTransform>();
    GameObject* goalLabel = GameObject::Create("Label", goalHeadline);
    goalLabel->AddComponent<RectTransform>();
    HudText(goalLabel, "Collect", kHeadingFontSize, theme::kGoldPale);
    gameUi->goalHeadline = Ref<GameObject>(goalHeadline);

    GameObject* scoreHeadline = GameObject::Create("ScoreGoalHeadline", tray);
    scoreHeadline->AddComponent<RectTransform>();
    GameObject* scoreLabel = GameObject::Create("Label", scoreHeadline);
    scoreLabel->AddComponent<RectTransform>();
    HudText(scoreLabel, "Reach", kHeadingFontSize, theme::kGoldPale);
    GameObject* scoreAmount = GameObject::Create("Amount", scoreHeadline);
    scoreAmount->AddComponent<RectTransform>();
    gameUi->scoreGoalAmountText = HudText(scoreAmount, "0", kHeadingAmountFontSize);
    gameUi->scoreGoalHeadline = Ref<GameObject>(scoreHeadline);
    LayoutHeading(goalHeadline, false);
    LayoutHeading(scoreHeadline, false);

    GameObject* levelTitle = At("LevelTitle", top, {934, 70}, {220, 48});
    HudText(levelTitle, "Level", 36);
    GameObject* level = At("LevelText", top, {934, 138}, {220, 92});
    gameUi->levelText = HudText(level, "", 76);

    GameObject* score = At("ScoreText", top, {934, 246}, {230, 64});
    gameUi->scoreText = HudText(score, "0", 50, theme::kGoldPale);

    // The score bar: the fill lies over the groove; both pivot on their left edge.
    GameObject* barRoot = ui::Node("ProgressBar", top, {0, 1}, {0, 0}, {0, 0});
    auto* bar = barRoot->AddComponent<ProgressBar>();
    GameObject* back = ui::Node("Back", barRoot, {0, 0}, {292, -250}, {490, 50});
    Rt(back)->pivot = {0, 0.5f};
    ui::AddImage(back, "UI/ProgressBarBack")->raycastTarget = false;
    GameObject* fill = ui::Node("Fill", barRoot, {0, 0}, {292, -250}, {490, 50});
    Rt(fill)->pivot = {0, 0.5f};
    bar->progressBarImage = ui::AddImage(fill, "UI/ProgressBarFill");
    bar->progressBarImage->type = Image::Type::Filled;
    bar->progressBarImage->raycastTarget = false;
    bar->progressBarImage->fillAmount = 0;
    ProgressStar* stars[3];
    for (int i = 0; i < 3; ++i) {
        // The marker stands at its threshold with a notch cut in the bar; its star picture, a child,
        // steps aside when thresholds crowd (ProgressBar::SpreadStarPictures).
        GameObject* s = ui::Node("Star" + std::to_string(i + 1), barRoot, {0, 0}, {292, -250}, {52, 52});
        Rt(s)->pivot = {0.5f, 0.5f};
        GameObject* notch = ui::Node("Notch", s, {0.5f, 0.5f}, {0, 0}, {5, 34});
        ui::AddImage(notch, "", Color::Hex(0x2a1606, 0.75f))->raycastTarget = false;
        GameObject* picture = ui::Node("Picture", s, {0.5f, 0.5f}, {0, 0}, {52, 52});
        auto* img = ui::AddImage(picture, "");
        img->preserveAspect = true;
        img->raycastTarget = false;
        auto* star = s->AddComponent<ProgressStar>();
        star->image = img;
        star->onSprite = Sprite::Load("UI/StarSmallOn");
        star->offSprite = Sprite::Load("UI/StarSmallOff");
        img->sprite = star->offSprite;
        UiParticles::Settings burst;
        burst.count = 10;
        burst.speedMin = 150;
        burst.speedMax = 420;
        burst.sizeMin = 18;
        burst.sizeMax = 34;
        burst.gravity = 500;
        star->burst = AddUiParticles(picture, "Burst", "Game/Star", burst);
        stars[i] = star;
    }
    bar->star1Image = stars[0];
    bar->star2Image = stars[1];
    bar->star3Image = stars[2];
    gameUi->progressBar = bar;
    return gameUi;
}

} // namespace Vorlane::Game::UI

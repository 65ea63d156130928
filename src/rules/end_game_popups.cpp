/*
 * Builds and runs the popups that end a level, won or lost. The opener passes in level, score,
 * goals and, for a win, stars before Start, because Start launches the routines that read them:
 * the score counts up while the earned stars land one after another. Replay goes through the game
 * scene, while Next and the close button leave through the SceneTransition on the popup's own
 * object. The builders lay out both popups and set the widget pointers.
 */
#include "rules/end_game_popups.h"

#include <algorithm>
#include <cmath>

#include "board/game_scene.h"
#include "host/core/time.h"
#include "host/resources/resources.h"
#include "host/tween/ease.h"
#include "host/tween/tween.h"
#include "host/ui/graphic.h"
#include "host/ui/layout.h"
#include "host/ui/rect_transform.h"
#include "framework/animated_button.h"
#include "framework/transition.h"
#include "framework/ui_kit.h"
#include "rules/flow_services.h"
#include "rules/goal_ui.h"
#include "framework/ui_effects.h"
#include "framework/theme.h"

namespace Vorlane::Game::Popups {
using namespace host;
using Vorlane::Core::SceneTransition;

void EndGamePopup::SetLevel(int level) {
    if (levelText) levelText->text = "Level " + std::to_string(level);
}

void EndGamePopup::SetScore(int score) {
    // Kept as a number besides the text, because CountScoreUp overwrites the label while counting.
    score_ = score;
    if (scoreText) scoreText->text = std::to_string(score);
}

void EndGamePopup::SetGoals(GameObject* hudGoalGroup) {
    if (!hudGoalGroup || !goalGroup) return;
    int copies = 0;
    for (auto& child : hudGoalGroup->children()) {
        // Goals hidden in the level's own display are left out, as are children already destroyed
        // but still listed.
        if (child->isDestroyed() || !child->activeSelf()) continue;
        auto* element = child->GetComponent<UI::GoalUiElement>();
        if (!element) continue;
        UI::GoalUiElement* copy = element->CopyTo(goalGroup.get());
        copy->gameObject()->transform.localScale = {1.15f, 1.15f, 1};
        // The tick is set on the copy from the state of the original at this moment; later changes
        // to the level's counters do not reach the popup.
        copy->SetCompletedTick(element->isCompleted);
        ++copies;
    }
    // A level with only a score goal has no counters to show; its box goes too.
    if (copies == 0)
        if (GameObject* box = goalGroup->parent()) box->SetActive(false);
}

void EndGamePopup::OnReplayButtonPressed() {
    auto* game = dynamic_cast<Scenes::GameScene*>(parentScene.get());
    // The popup closes only if the scene reports success; otherwise it stays open, so the player
    // can choose again.
    if (game && game->ReplayOrOfferLives()) Close();
}

void EndGamePopup::OnContinueButtonPressed() {
    auto* st = GetComponent<SceneTransition>();
    // The builders put this component on the root; without it the press does nothing.
    if (!st) return;
    // A won comic level shows its story comic, the first time, on the way to the map.
    if (dynamic_cast<WinPopup*>(this))
        st->GoPlayComicOnce();
    else
        st->PerformTransition();
}

void EndGamePopup::Start() {
    Popup::Start();
    StartRoutine(CountScoreUp(0.3f, 1.0f));
}

Routine EndGamePopup::CountScoreUp(float delay, float seconds) {
    // A score of 0 or less is not counted up; the label keeps what SetScore wrote.
    if (!scoreText || score_ <= 0) co_return;
    // Fixed here for the whole count, so SetScore has to be called before the routine starts.
    int target = score_;
    scoreText->text = "0";
    co_await WaitSeconds(delay);
    float t = 0;
    while (t < 1) {
        t += Time::deltaTime() / seconds;
        // Fast at first, then slowing: for a score of 1000, half the time already shows 1 - 0.5^3
        // = 0.875 of it, or 875. The clamp keeps a long last frame from passing the target.
        float s = Evaluate(Ease::OutCubic, Clamp01(t));
        scoreText->text = std::to_string(static_cast<int>(std::lround(target * s)));
        co_await NextFrame();
    }
    // The product above is a float, exact for whole numbers only up to 16777216, so the end value
    // is written from the integer.
    scoreText->text = std::to_string(target);
}

void WinPopup::SetStars(int count) {
    stars_ = count;
    if (headline) headline->text = count >= 3 ? "Perfect!" : count == 2 ? "Well done!" : "Level complete!";
    Image* images[3] = {star1, star2, star3};
    UI::UiParticles* effects[3][2] = {{star1Particles, star1WhiteParticles},
                                      {star2Particles, star2WhiteParticles},
                                      {star3Particles, star3WhiteParticles}};
    for (int i = 0; i < 3; ++i) {
        // Only unearned stars are changed; the earned ones keep the lit sprite from the template.
        // With a count of 2 just the third is dimmed and its effects switched off. Nothing is lit
        // again, so this expects a fresh popup.
        if (i < count) continue;
        if (images[i]) images[i]->sprite = disabledStarSprite;
        for (auto* fx : effects[i])
            if (fx) fx->gameObject()->SetActive(false);
    }
}

void WinPopup::Start() {
    // The base starts the popup and the score count first; the stars then run alongside it.
    EndGamePopup::Start();
    StartRoutine(BurstStars());
}

Routine WinPopup::BurstStars() {
    Image* images[3] = {star1, star2, star3};
    UI::UiParticles* effects[3][2] = {{star1Particles, star1WhiteParticles},
                                      {star2Particles, star2WhiteParticles},
                                      {star3Particles, star3WhiteParticles}};
    // The earned stars wait unseen, then land one by one in their sockets.
    const int earned = std::clamp(stars_, 0, 3);
    for (int i = 0; i < earned; ++i)
        if (images[i]) images[i]->gameObject()->transform.localScale = {0, 0, 1};
    // Gives the popup time to open. Stars then start at about 0.45, 0.83 and 1.21 seconds.
    co_await WaitSeconds(0.45);
    for (int i = 0; i < earned; ++i) {
        if (!images[i]) continue;
        GameObject* star = images[i]->gameObject();
        // Starts at nearly double size and shrinks into the socket. The 0.32 second tween ends
        // before the 0.38 second wait, so landings do not overlap.
        star->transform.localScale = {1.9f, 1.9f, 1};
        Tween::Scale(star, {1, 1, 1}, 0.32f).SetEase(Ease::OutBack);
        for (auto* fx : effects[i])
            if (fx) fx->Play();
        // Sound names count from 1: "StarBurst1" to "StarBurst3".
        flow::PlaySound("StarBurst" + std::to_string(i + 1));
        co_await WaitSeconds(0.38);
    }
}

namespace {

// The win's headline bursts in over the ribbon once the popup is up, then breathes gently.
class HeadlineBounce : public Component {
public:
    // Starting from zero on enable replays the whole entrance whenever the headline is shown
    // again.
    void OnEnable() override { t_ = 0; }
    void Update() override {
        t_ += Time::deltaTime();
        float s;
        // Hidden until 0.3 s, grown past full size to 1.18 by 0.52 s, settled at 1 by 0.7 s. After
        // that the sine swings it by 3.5 percent, one breath every 1.25 seconds; it begins at 0,
        // so there is no jump.
        if (t_ < kDelay) s = 0;
        else if (t_ < kDelay + 0.22f) s = Lerp(0.3f, 1.18f, Evaluate(Ease::OutQuad, (t_ - kDelay) / 0.22f));
        else if (t_ < kDelay + 0.4f) s = Lerp(1.18f, 1.0f, Evaluate(Ease::InOutQuad, (t_ - kDelay - 0.22f) / 0.18f));
        else s = 1.0f + 0.035f * std::sin((t_ - kDelay - 0.4f) * 2 * kPi * 0.8f);
        transform().localScale = {s, s, 1};
        // Tilts by -6 degrees at the start of the burst and straightens evenly until 0.7 s, when
        // the scale settles too.
        transform().localRotation = t_ < kDelay + 0.4f && t_ >= kDelay ? -6 * (1 - (t_ - kDelay) / 0.4f) : 0;
    }

private:
    static constexpr float kDelay = 0.3f; // after the popup's own opening
    float t_ = 0;
};
using namespace ui;

// The end popups' column (centre y, canvas units): the score ends at -77 and the buttons begin at
// -259 (-344 less half their 170), so the tray sits between with a gap on each side; the buttons
// end 71 above the panel's edge, clear of its frame.
constexpr float kGoalsBoxHeight = 150;
// The tray reaches from -93 to -243, which leaves 16 units to the win's score above and 16 to the
// buttons below. Moving one of these values means checking the others.
constexpr float kGoalsBoxY = -168;
constexpr float kButtonsY = -344;

// The final goal counters, on a tray between the score and the buttons (clear of both).
GameObject* GoalsBox(GameObject& root, EndGamePopup* popup, float y) {
    GameObject* box = Inset(&root, "GoalsBox", {0, y}, {740, kGoalsBoxHeight});
    GameObject* group = ui::Fill("GoalGroup", box);
    // A counter's icon sits in its upper half (its number, hidden here, below): lowered to the middle.
    Rt(group)->Stretch(24, -26, 24, 42);
    auto* layout = group->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 40;
    popup->goalGroup = Ref<GameObject>(group);
    return box;
}

void MapTransition(GameObject& root) {
    // Has to sit on the root beside the popup component, because OnContinueButtonPressed looks for
    // it on its own object.
    auto* st = root.AddComponent<SceneTransition>();
    st->scene = flow::LevelMapScene();
}

UI::UiParticles* StarBurst(GameObject* star, const std::string& name, const std::string& sprite, bool white) {
    UI::UiParticles::Settings s;
    // The white variant is a soft flash: few large particles that drift without gravity and grow
    // to 1.4 times their size. The other throws many small, fast ones that fall.
    if (white) {
        s.count = 8;
        s.speedMin = 80;
        s.speedMax = 240;
        s.gravity = 0;
        s.sizeMin = 70;
        s.sizeMax = 140;
        s.endSize = 1.4f;
        s.lifetimeMin = 0.3f;
        s.lifetimeMax = 0.5f;
        s.startColor = theme::fx::kStarBurstStart;
        s.endColor = theme::fx::kStarBurstEnd;
    } else {
        s.count = 18;
        s.speedMin = 420;
        s.speedMax = 980;
        s.gravity = 1400;
        s.sizeMin = 30;
        s.sizeMax = 62;
        s.lifetimeMin = 0.55f;
        s.lifetimeMax = 1.0f;
    }
    return AddUiParticles(star, name, sprite, s);
}

void BuildWinPopup(GameObject& root) {
    Body(root, {960, 1000}, "UI/PanelMedium");
    auto* popup = root.AddComponent<WinPopup>();
    popup->defaultFocus = "ContinueButton"; // on to the next level
    MapTransition(root);
    popup->levelText = Ribbon(&root, "Level 1", 900);
    GameObject* cheer = ui::Node("Headline", &root, {0.5f, 0.5f}, {0, 650}, {960, 170});
    popup->headline = ui::AddTitle(cheer, "Level complete!", 124, theme::kGoldPale);
    popup->headline->outlineColor = theme::kOutlineAmber;
    popup->headline->raycastTarget = false;
    cheer->AddComponent<HeadlineBounce>();

    GameObject* shine = ui::Node("Shine", &root, {0.5f, 0.5f}, {0, 266}, {560, 560});
    ui::AddImage(shine, "Game/Shine", theme::fx::kWinShine)->raycastTarget = false;
    shine->AddComponent<UI::Spinner>()->degreesPerSecond = 24;

    struct Slot {
        // The middle star is larger and 70 units higher; the outer two lean by 12 degrees in
        // opposite directions.
        float x, y, size, tilt;
    } slots[3] = {{-245, 191, 200, 12}, {0, 261, 232, 0}, {245, 191, 200, -12}};
    Image* stars[3];
    UI::UiParticles* fx[3][2];
    for (int i = 0; i < 3; ++i) {
        auto& s = slots[i];
        std::string n = std::to_string(i + 1);
        GameObject* socket = ui::Node("Socket" + n, &root, {0.5f, 0.5f}, {s.x, s.y}, {s.size, s.size});
        // The tilt is on the socket, so the star inside inherits it and BurstStars can animate
        // scale alone.
        socket->transform.localRotation = s.tilt;
        // The empty star lies beneath the lit one and shows while BurstStars holds that one at
        // scale 0.
        ui::AddImage(socket, "UI/StarOff")->raycastTarget = false;
        GameObject* star = ui::Node("Star" + n, socket, {0.5f, 0.5f}, {0, 0}, {s.size, s.size});
        stars[i] = ui::AddImage(star, "UI/StarOn");
        stars[i]->raycastTarget = false;
        // Hung on the socket rather than the star, so the star's shrinking and overshoot do not
        // scale the effects.
        fx[i][0] = StarBurst(socket, "Star" + n + "Particles", "Game/Star", false);
        fx[i][1] = StarBurst(socket, "Star" + n + "WhiteParticles", "Game/Glow", true);
    }
    popup->star1 = stars[0], popup->star2 = stars[1], popup->star3 = stars[2];
    popup->star1Particles = fx[0][0], popup->star1WhiteParticles = fx[0][1];
    popup->star2Particles = fx[1][0], popup->star2WhiteParticles = fx[1][1];
    popup->star3Particles = fx[2][0], popup->star3WhiteParticles = fx[2][1];
    popup->disabledStarSprite = Sprite::Load("UI/StarOff");

    Label(&root, "ScoreLabel", "SCORE", {0, 52}, {400, 60}, 46, false, theme::kHeading)->font =
        "Fonts/Lato-Black";
    popup->scoreText = Number(&root, "ScoreText", "0", {0, -22}, {600, 110}, 96, theme::kGold);
    popup->scoreText->outlineColor = theme::kOutlineAmber;
    GoalsBox(root, popup, kGoalsBoxY);

    Button(&root, "ReplayButton", "Orange", "Medium", {-205, kButtonsY}, "Replay",
           Bind(root, &EndGamePopup::OnReplayButtonPressed));
    Button(&root, "ContinueButton", "Green", "Medium", {205, kButtonsY}, "Next",
           Bind(root, &EndGamePopup::OnContinueButtonPressed));
    // Closing a win does the same as Next, so leaving this way does not skip the story comic.
    CloseButton(&root, Bind(root, &EndGamePopup::OnContinueButtonPressed));
}

void BuildLosePopup(GameObject& root) {
    Body(root, {960, 1000}, "UI/PanelMedium");
    auto* popup = root.AddComponent<LosePopup>();
    MapTransition(root);
    popup->levelText = Ribbon(&root, "Level 1", 900);

    Picture(&root, "BrokenHeart", "UI/HeartEmpty", {0, 266}, {200, 200});
    GameObject* badge = ui::Node("LifeLost", &root, {0.5f, 0.5f}, {92, 206}, {110, 110});
    ui::AddImage(badge, "UI/Badge")->raycastTarget = false;
    GameObject* minus = ui::Fill("Text", badge);
    Rt(minus)->anchoredPosition = {0, 3};
    ui::AddTitle(minus, "-1", 52, Color::white());
    auto* failed = Label(&root, "FailedText", "Level failed", {0, 121}, {700, 80}, 64, true, theme::kFailure);
    (void)failed;

    Label(&root, "ScoreLabel", "SCORE", {0, 46}, {400, 56}, 42, false, theme::kHeading)->font =
        "Fonts/Lato-Black";
    // Slightly smaller than in the win popup; it ends at -74, so the shared tray position still
    // clears it.
    popup->scoreText = Number(&root, "ScoreText", "0", {0, -24}, {600, 100}, 84, theme::kGold);
    popup->scoreText->outlineColor = theme::kOutlineAmber;
    GoalsBox(root, popup, kGoalsBoxY);

    Button(&root, "ReplayButton", "Green", "Large", {0, kButtonsY}, "Try again",
           Bind(root, &EndGamePopup::OnReplayButtonPressed), 64);
    // There is no Next button here, so closing is the way back to the map.
    CloseButton(&root, Bind(root, &EndGamePopup::OnContinueButtonPressed));
}
} // namespace

void RegisterEndGamePopupTemplates() {
    // Both paths must be registered before a level can end and open one of these popups.
    Resources::RegisterTemplate(WinPopup::kTemplatePath, BuildWinPopup);
    Resources::RegisterTemplate(LosePopup::kTemplatePath, BuildLosePopup);
}

} // namespace Vorlane::Game::Popups

/*
 * Offers coins once per waiting period and lets the map's button announce them. Start rolls the
 * amount and calls SetRewardPanel, which compares the UTC internet time with the stored time of
 * the last reward and picks one of three panels. Update runs the countdown on frame time, but at
 * zero it goes back to SetRewardPanel, so the clock has the last word. Collecting pays through the
 * coins system, whose subscription brings the new balance back for the popup to animate. The
 * template builder wires the panels to the popup, and the hint polls the same time rule without
 * writing player data.
 */
#include "meta/daily_reward_popup.h"

#include <cmath>
#include <cstdio>

#include "host/audio/audio.h"
#include "host/core/log.h"
#include "host/core/random.h"
#include "host/resources/resources.h"
#include "host/tween/ease.h"
#include "host/tween/tween.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "core/player_data.h"
#include "core/world_time_api.h"
#include "framework/animated_button.h"
#include "framework/ui_kit.h"
#include "core/coins_system.h"
#include "core/puzzle_match_manager.h"
#include "framework/ui_effects.h"
#include "framework/theme.h"

using namespace host;

// The builder copies these into the popup, so a later change does not reach a popup already built,
// while IsDailyRewardReady reads them afresh on each call.
DailyRewardPopup::Settings DailyRewardPopup::templateSettings;

namespace {
constexpr const char* kNoManager = "DailyRewardPopup: Didn't start from HomeScene";

// Looked up at every use and null without a PuzzleMatchManager, so callers have to check the
// result.
WorldTimeAPI* TimeApi() {
    return PuzzleMatchManager::instance ? PuzzleMatchManager::instance->worldTimeAPI : nullptr;
}
CoinsSystem* Coins() {
    return PuzzleMatchManager::instance ? PuzzleMatchManager::instance->coinsSystem : nullptr;
}
// Looks at the panel's own active flag, not its parents'; an empty reference counts as not shown.
bool Shown(const Ref<GameObject>& panel) {
    return panel && panel->activeSelf();
}
} // namespace

void DailyRewardPopup::Start() {
    Popup::Start();
    if (CoinsSystem* coins = Coins()) {
        // The callback holds a Ref and tests it, because OnDestroy cannot unsubscribe if the
        // manager is already gone by then.
        Ref<DailyRewardPopup> self(this);
        subscription_ = coins->Subscribe([self](int balance) {
            if (self) self->OnCoinsChanged(balance);
        });
        subscribed_ = true;
    } else {
        Log::Error(kNoManager);
    }
    // The first count-up starts from this number, so it has to match the text written here.
    shownBalance_ = CoinsSystem::Balance();
    if (balanceText) balanceText->text = FormatBalance(shownBalance_);

    // Rolled once per opening, before a panel is chosen, so switching panels does not change the
    // offer. With a range of 100 to 500 the amounts run from 100 to 499.
    reward = Random::Range(minRewardRange, maxRewardRange);
    if (rewardText) rewardText->text = "+" + std::to_string(reward);
    SetRewardPanel();
}

void DailyRewardPopup::OnDestroy() {
    // The flag tells a real subscription from the initial id 0, which Start leaves in place when
    // it finds no coins system.
    if (subscribed_)
        if (CoinsSystem* coins = Coins()) coins->Unsubscribe(subscription_);
    subscribed_ = false;
}

void DailyRewardPopup::Update() {
    if (!isWaitingPanelActive) {
        // The time may still be on its way when the popup opens: offer the reward once it arrives.
        if (Shown(internetNotAvailablePanel))
            if (WorldTimeAPI* api = TimeApi(); api && api->isTimeLoaded) SetRewardPanel();
        return;
    }
    // The last step may carry the value below zero; DisplayWaitTime treats that the same as zero.
    if (waitTime > 0) waitTime -= Time::deltaTime();
    DisplayWaitTime();
}

// An elapsed countdown does not offer the reward by itself: SetRewardPanel measures the period
// again. If time is still left by the clock, it sets a new waitTime and writes its text, and the
// zero below is skipped because the waiting panel is still active.
void DailyRewardPopup::DisplayWaitTime() {
    if (waitTime <= 0) {
        SetRewardPanel();
        if (!isWaitingPanelActive && waitingTimeText) waitingTimeText->text = FormatWaitTime(0);
        return;
    }
    if (waitingTimeText) waitingTimeText->text = FormatWaitTime(waitTime);
}

// Splits whole seconds into hours, minutes and seconds: 3661.2 rounds up to 3662, which leaves 62
// after one hour and 2 after one minute, giving "01:01:02". The tiny amount taken off before
// rounding keeps floating-point noise just above a whole second from adding another one.
std::string DailyRewardPopup::FormatWaitTime(double seconds) {
    // Written as a negated comparison so that NaN, which fails every comparison, also ends here
    // and never reaches the integer casts.
    if (!(seconds > 0)) return "00:00:00";
    // Rounded up: the last fraction of a second still shows as 00:00:01.
    double t = std::ceil(seconds - 1e-9);
    const long long hours = static_cast<long long>(std::floor(t / 3600));
    t -= static_cast<double>(hours) * 3600;
    const long long minutes = static_cast<long long>(std::floor(t / 60));
    const long long secs =
        static_cast<long long>(std::floor(std::fmod(t - static_cast<double>(minutes) * 60, 60)));
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", hours, minutes, secs);
    return buffer;
}

// Activates the given panel and hides the other two; an empty reference hides all three.
void DailyRewardPopup::ShowPanel(const Ref<GameObject>& panel) {
    for (const Ref<GameObject>* p : {&rewardAvailablePanel, &waitingPanel, &internetNotAvailablePanel})
        if (*p) (*p)->SetActive(*p == panel);
    // Returning before lastPanel_ is touched keeps the memory of the previous panel across the
    // hide-all call in SetRewardPanel. Without it no change of panel made there would bounce.
    if (!panel) return;
    // A panel that replaces another while the popup is open settles in with a little bounce.
    if (lastPanel_ && !(lastPanel_ == panel)) {
        GameObject* obj = panel.get();
        // Starts slightly small; OutBack overshoots full size before settling on it. The first
        // panel of an opening and a panel shown again skip this.
        obj->transform.localScale = {0.86f, 0.86f, 1};
        Tween::Scale(obj, {1, 1, 1}, 0.32f).SetEase(Ease::OutBack);
    }
    lastPanel_ = panel;
}

// Chooses the panel from scratch. It can be called at any time: Start, an elapsed countdown, a
// late arrival of the time and a failed collect all come through here.
void DailyRewardPopup::SetRewardPanel() {
    ShowPanel({});
    // Cleared first so that only the two branches that start a countdown turn it on again; Update
    // relies on it to know whether waitTime is running.
    isWaitingPanelActive = false;

    bool loaded = false;
    WorldTimeAPI* api = TimeApi();
    // The reward's clock runs in UTC, so a change of the device's time zone between two openings
    // neither pays twice nor makes the player wait longer.
    internetTime = api ? api->GetCurrentUtcDateTime(loaded) : Clock::Now();
    isTimeLoaded = loaded;
    // Without a time service the flag stays false, so the device clock used as a fallback above
    // fills internetTime but never leads to a reward.
    if (!isTimeLoaded) {
        ShowPanel(internetNotAvailablePanel);
        return;
    }

    if (!PlayerData::HasKey(kLastRewardTimeKey)) {
        // The first opening offers a reward at once and starts the clock now.
        PlayerData::SetString(kLastRewardTimeKey, internetTime.ToIso());
        ShowPanel(rewardAvailablePanel);
        return;
    }
    const std::string stored = PlayerData::GetString(kLastRewardTimeKey, "");
    const std::optional<DateTime> last = DateTime::Parse(stored);
    if (!last) {
        // Paying at once would pay at every opening while the value stays unreadable: a full
        // period starts now instead.
        Log::Warning("The time of the last daily reward '" + stored +
                     "' could not be read; the clock starts again now");
        PlayerData::SetString(kLastRewardTimeKey, internetTime.ToIso());
        waitTime = nextRewardDelayTime;
        ShowPanel(waitingPanel);
        isWaitingPanelActive = true;
        if (waitingTimeText) waitingTimeText->text = FormatWaitTime(waitTime);
        return;
    }
    timeDifference = static_cast<double>(internetTime.ToEpochSeconds() - last->ToEpochSeconds());
    Log::Info("Daily reward: " + std::to_string(static_cast<long long>(timeDifference)) +
              " s since the last one");
    // A difference exactly equal to the period already counts as ready, as it does in
    // IsDailyRewardReady.
    if (timeDifference >= nextRewardDelayTime) {
        ShowPanel(rewardAvailablePanel);
        return;
    }
    // With a period of 86400 s and a last reward 30000 s ago, 56400 s remain, shown as "15:40:00".
    waitTime = nextRewardDelayTime - timeDifference;
    ShowPanel(waitingPanel);
    isWaitingPanelActive = true;
    if (waitingTimeText) waitingTimeText->text = FormatWaitTime(waitTime);
}

void DailyRewardPopup::OnCollectButtonPressed() {
    // Only the shown reward can be collected, and only once: the panel hides at the first press.
    if (!Shown(rewardAvailablePanel)) return;
    CoinsSystem* coins = Coins();
    WorldTimeAPI* api = TimeApi();
    if (!coins || !api) {
        Log::Error(kNoManager);
        return;
    }
    // The time is read again instead of reusing internetTime, which dates from when the panel was
    // chosen; the next period should run from the press, however long the popup stood open.
    bool loaded = false;
    const DateTime now = api->GetCurrentUtcDateTime(loaded);
    // If the time is no longer known, nothing is paid and the stored time stays as it was; the
    // panels are simply chosen again.
    if (!loaded) {
        SetRewardPanel();
        return;
    }
    rewardAvailablePanel->SetActive(false);
    coins->BuyCoins(reward);
    PlayerData::SetString(kLastRewardTimeKey, now.ToIso());
    // The period has just begun, so the full delay is set directly without another reading of the
    // clock.
    waitTime = nextRewardDelayTime;
    ShowPanel(waitingPanel);
    isWaitingPanelActive = true;
    if (waitingTimeText) waitingTimeText->text = FormatWaitTime(waitTime);
}

void DailyRewardPopup::OnCloseButtonPressed() {
    Close();
}

// Runs for every balance change the coins system reports, not just for a collect from this popup.
void DailyRewardPopup::OnCoinsChanged(int balance) {
    if (coinsParticles) coinsParticles->Play();
    // A missing setting reads as 0, so the sound stays off until the key holds 1.
    if (audioSource && PlayerData::GetInt("sound_enabled", 0) == 1)
        if (auto clip = AudioClip::Load("Audio/Sfx/CoinsPopButton")) {
            audioSource->clip = clip;
            audioSource->Play();
        }
    // The balance counts up to the new amount.
    if (!balanceText) return;
    // shownBalance_ takes the target at once, not the number on screen, so a further change during
    // the animation counts from the previous target.
    const int from = shownBalance_;
    shownBalance_ = balance;
    Ref<Text> text(balanceText);
    Tween::Value(
        static_cast<float>(from), static_cast<float>(balance), 0.8f,
        [text](float v) {
            if (text) text->text = FormatBalance(std::lround(v));
        },
        balanceText->gameObject())
        .SetEase(Ease::OutQuad);
}

// Asks the panels themselves instead of isWaitingPanelActive, so the answer follows what is really
// switched on.
std::string DailyRewardPopup::ShownPanel() const {
    if (Shown(rewardAvailablePanel)) return "reward";
    if (Shown(waitingPanel)) return "waiting";
    if (Shown(internetNotAvailablePanel)) return "noInternet";
    return "none";
}

// ---- template ------------------------------------------------------------------------------------

namespace {
using namespace ui;

// Bobs its object up and down a little, forever (the chest waiting to be opened).
class Bob : public Component {
public:
    // The speed is in radians per second: at 2.2 one full bob takes about 2.9 seconds.
    float amplitude = 10, speed = 2.2f;
    void Awake() override {
        gameObject()->ambient = true;
        // Update offsets this stored position instead of the current one, so the movement cannot
        // drift; the object must be placed before Awake runs.
        if (auto* rt = GetComponent<RectTransform>()) home_ = rt->anchoredPosition;
    }
    void Update() override {
        t_ += Time::deltaTime() * speed;
        if (auto* rt = GetComponent<RectTransform>())
            rt->anchoredPosition = home_ + Vector2{0, amplitude * std::sin(t_)};
    }

private:
    Vector2 home_{};
    float t_ = 0;
};

GameObject* Panel(GameObject& root, const std::string& name) {
    GameObject* panel = ui::Fill(name, &root);
    return panel;
}

// Rays turning behind a picture.
void Rays(GameObject* parent, Vector2 pos, float size, Color color) {
    GameObject* rays = ui::Node("Shine", parent, {0.5f, 0.5f}, pos, {size, size});
    Rt(rays)->pivot = {0.5f, 0.5f};
    ui::AddImage(rays, "Game/Shine", color)->raycastTarget = false;
    rays->AddComponent<Vorlane::Game::UI::Spinner>()->degreesPerSecond = 18;
}

// The rays and the glow are created before the chest so that they lie behind it.
void BuildRewardPanel(GameObject& root, DailyRewardPopup& popup) {
    GameObject* panel = Panel(root, "RewardAvailablePanel");
    popup.rewardAvailablePanel = Ref<GameObject>(panel);
    Rays(panel, {0, 120}, 620, theme::kGoldPale.WithAlpha(0.85f));
    GameObject* glow = ui::Node("Glow", panel, {0.5f, 0.5f}, {0, 110}, {460, 380});
    ui::AddImage(glow, "Game/Glow", theme::kGlowWarm.WithAlpha(0.75f))->raycastTarget = false;
    Image* chest = Picture(panel, "Chest", "UI/Chest", {0, 110}, {400, 350});
    chest->gameObject()->AddComponent<Bob>();

    Label(panel, "Caption", "Your treasure is ready!", {0, -110}, {760, 60}, 46, true);
    GameObject* amount = ui::Node("Amount", panel, {0.5f, 0.5f}, {0, -210}, {520, 120});
    Picture(amount, "CoinIcon", "UI/Coin", {-150, 0}, {112, 112});
    // A placeholder until Start writes the rolled amount.
    popup.rewardText = Number(amount, "RewardText", "+0", {50, 4}, {300, 110}, 96, theme::kGoldPale);
    popup.rewardText->outlineColor = theme::kOutlineAmber;

    auto* collect = Button(panel, "CollectButton", "Green", "Large", {0, -365}, "Collect",
                           Bind(root, &DailyRewardPopup::OnCollectButtonPressed), 66);
    collect->clickSound = "RewardClaim";
}

void BuildWaitingPanel(GameObject& root, DailyRewardPopup& popup) {
    GameObject* panel = Panel(root, "WaitingPanel");
    popup.waitingPanel = Ref<GameObject>(panel);
    Rays(panel, {0, 120}, 520, theme::kJadeGlow.WithAlpha(0.35f));
    Picture(panel, "Chest", "UI/ChestClosed", {0, 120}, {380, 332});

    Label(panel, "Caption", "Next treasure in", {0, -95}, {700, 60}, 46, true);
    GameObject* pill = Inset(panel, "Countdown", {0, -200}, {520, 130});
    popup.waitingTimeText = Number(pill, "WaitingTimeText", "00:00:00", {0, 4}, {470, 110}, 88, theme::kGoldPale);
    popup.waitingTimeText->outlineColor = theme::kOutlineAmber;
    Label(panel, "Note", "Play a few levels while the chest fills up.", {0, -300}, {760, 50}, 34);
    Button(panel, "OkButton", "Blue", "Medium", {0, -400}, "OK",
           Bind(root, &DailyRewardPopup::OnCloseButtonPressed), 58);
}

void BuildNoInternetPanel(GameObject& root, DailyRewardPopup& popup) {
    GameObject* panel = Panel(root, "InternetNotAvailablePanel");
    popup.internetNotAvailablePanel = Ref<GameObject>(panel);
    Picture(panel, "Icon", "UI/NoConnection", {0, 120}, {280, 280});
    Label(panel, "Title", "No connection", {0, -80}, {700, 70}, 56, true);
    Text* body = Label(panel, "Text",
                       "The chest keeps internet time. Connect to the internet and start the game again to "
                       "claim your coins.",
                       {0, -210}, {720, 170}, 38);
    body->wrap = true;
    body->balanceLines = true;
    Button(panel, "OkButton", "Blue", "Medium", {0, -400}, "OK",
           Bind(root, &DailyRewardPopup::OnCloseButtonPressed), 58);
}

void BuildDailyRewardPopup(GameObject& root) {
    Body(root, {920, 1120}, "UI/PanelLarge");
    // Added before the panels are built, because each panel builder stores its panel and texts in
    // the popup.
    auto* popup = root.AddComponent<DailyRewardPopup>();
    popup->minRewardRange = DailyRewardPopup::templateSettings.minRewardRange;
    popup->maxRewardRange = DailyRewardPopup::templateSettings.maxRewardRange;
    popup->nextRewardDelayTime = DailyRewardPopup::templateSettings.nextRewardDelayTime;
    popup->audioSource = root.AddComponent<AudioSource>();
    Ribbon(&root, "Daily reward", 860);

    // The balance, which counts up when the coins land.
    GameObject* pill = ui::Node("Balance", &root, {0.5f, 0.5f}, {0, 400}, {330, 92});
    ui::AddImage(pill, "UI/CounterBar")->raycastTarget = false;
    Picture(pill, "Icon", "UI/Coin", {-150, 0}, {104, 104});
    popup->balanceText = Number(pill, "BalanceText", "0", {22, 2}, {230, 70}, 48);

    BuildRewardPanel(root, *popup);
    BuildWaitingPanel(root, *popup);
    BuildNoInternetPanel(root, *popup);
    // All three start hidden; Start shows the right one through SetRewardPanel.
    popup->rewardAvailablePanel->SetActive(false);
    popup->waitingPanel->SetActive(false);
    popup->internetNotAvailablePanel->SetActive(false);

    // Coins burst out of the chest and rain down over the popup.
    Vorlane::Game::UI::UiParticles::Settings s;
    // The angles spread 55 to either side of 90. Even the fastest coin, at 1250 against a gravity
    // of 2000, peaks after about 0.63 s, before the shortest lifetime of 0.8 s ends, so the coins
    // are seen falling.
    s.count = 26;
    s.sizeMin = 44;
    s.sizeMax = 72;
    s.angleMin = 35;
    s.angleMax = 145;
    s.speedMin = 650;
    s.speedMax = 1250;
    s.gravity = 2000;
    s.spinMin = -160;
    s.spinMax = 160;
    s.lifetimeMin = 0.8f;
    s.lifetimeMax = 1.2f;
    s.endSize = 0.85f;
    GameObject* fx = ui::Node("CoinsParticlesSpot", &root, {0.5f, 0.5f}, {0, 120}, {10, 10});
    popup->coinsParticles = Vorlane::Game::UI::AddUiParticles(fx, "CoinsParticles", "UI/Coin", s);

    CloseButton(&root, Bind(root, &DailyRewardPopup::OnCloseButtonPressed));
}
} // namespace

// Follows SetRewardPanel's rule but stores nothing, so polling it cannot start or reset the clock.
// An unreadable stored time gives false here until the popup is opened and writes a new one.
bool IsDailyRewardReady() {
    WorldTimeAPI* api = TimeApi();
    bool loaded = false;
    const DateTime now = api ? api->GetCurrentUtcDateTime(loaded) : DateTime{};
    if (!loaded) return false;
    if (!PlayerData::HasKey(DailyRewardPopup::kLastRewardTimeKey)) return true;
    const auto last = DateTime::Parse(PlayerData::GetString(DailyRewardPopup::kLastRewardTimeKey, ""));
    return last && static_cast<double>(now.ToEpochSeconds() - last->ToEpochSeconds()) >=
                        DailyRewardPopup::templateSettings.nextRewardDelayTime;
}

namespace {
// Checks twice a second; while a reward is ready the button bobs and shows its badge.
class DailyRewardHint : public Component {
public:
    Ref<GameObject> badge;
    void Awake() override {
        if (auto* rt = GetComponent<RectTransform>()) home_ = rt->anchoredPosition;
        Refresh();
    }
    void Update() override {
        if ((check_ -= Time::deltaTime()) <= 0) Refresh();
        auto* rt = GetComponent<RectTransform>();
        if (!rt) return;
        // Reset while nothing is ready, which puts the button back at its home position and lets
        // the next reward begin with a full hop.
        t_ = ready_ ? t_ + Time::deltaTime() : 0;
        // A hop every two seconds, resting in between.
        const float phase = std::fmod(t_, 2.0f);
        // The first half second of each cycle traces half a sine wave: 16 units up at 0.25 s, back
        // to 0 at 0.5 s, then 1.5 s of rest.
        const float hop = phase < 0.5f ? std::sin(phase / 0.5f * kPi) * 16 : 0;
        rt->anchoredPosition = home_ + Vector2{0, hop};
    }

private:
    void Refresh() {
        check_ = 0.5f;
        ready_ = IsDailyRewardReady();
        // AddDailyRewardHint sets the badge only after adding the component, so an earlier refresh
        // has to cope without one.
        if (badge) badge->SetActive(ready_);
    }
    Vector2 home_{};
    float t_ = 0, check_ = 0;
    bool ready_ = false;
};
} // namespace

void AddDailyRewardHint(GameObject* button) {
    if (!button) return;
    GameObject* badge = ui::Node("ReadyBadge", button, {1, 1}, {-22, -18}, {64, 64});
    Rt(badge)->pivot = {0.5f, 0.5f};
    ui::AddImage(badge, "UI/BadgeGreen")->raycastTarget = false;
    ui::AddTitle(ui::Fill("Label", badge), "!", 44, Color::white());
    auto* hint = button->AddComponent<DailyRewardHint>();
    hint->badge = Ref<GameObject>(badge);
    // Hidden until a later refresh finds a reward ready.
    badge->SetActive(false);
}

void RegisterDailyRewardPopupTemplate() {
    Resources::RegisterTemplate(DailyRewardPopup::kTemplatePath, BuildDailyRewardPopup);
}

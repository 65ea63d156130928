#pragma once

#include <string>

#include "host/core/object.h"
#include "host/core/time.h"
#include "framework/base_scene.h"

namespace host {
class AudioSource;
class Text;
} // namespace host

namespace Vorlane::Game::UI {
class UiParticles;
}

// The daily reward, opened from the level map's chest: a random number of coins once per waiting
// period, timed by internet time (WorldTimeAPI) so that the device's clock cannot speed it up.
// Each opening shows one of three panels: the reward to collect, the countdown to the next one, or
// that the internet time is not known.
class DailyRewardPopup : public Vorlane::Core::Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/DailyRewardPopup";
    // The internet time of the last reward, in UTC, "YYYY-MM-DDTHH:MM:SS" (older saves hold the local
    // time in the same form; it reads the same way).
    static constexpr const char* kLastRewardTimeKey = "LastRewardTime";

    host::Ref<host::GameObject> rewardAvailablePanel, waitingPanel, internetNotAvailablePanel;
    Vorlane::Game::UI::UiParticles* coinsParticles = nullptr;
    host::Text* rewardText = nullptr;      // "+" and the offered amount
    host::Text* waitingTimeText = nullptr; // the countdown, "HH:MM:SS"
    host::Text* balanceText = nullptr;     // the coin balance, counted up after a collect
    host::AudioSource* audioSource = nullptr;

    int minRewardRange = 100; // the smallest reward
    int maxRewardRange = 500; // the bound of the reward (never offered)
    // Seconds between rewards. A countdown of a day or more needs double precision: a float loses
    // a sixtieth of a second per frame at 86400.
    double nextRewardDelayTime = 20;

    double timeDifference = 0; // internet now minus the last reward time, seconds
    double waitTime = 0;       // countdown remaining, seconds
    bool isTimeLoaded = false;
    host::DateTime internetTime; // internet now, as read when the panels were chosen
    bool isWaitingPanelActive = false;
    int reward = 0;

    // What the shipped template configures (the scripts change it for their own periods).
    struct Settings {
        int minRewardRange = 100;
        int maxRewardRange = 500;
        double nextRewardDelayTime = 24 * 60 * 60;
    };
    static Settings templateSettings;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetRewardPanel();
    void OnCollectButtonPressed();
    void OnCloseButtonPressed();
    // The countdown text of `seconds` left: rounded up, hours not wrapped into days ("25:01:01").
    static std::string FormatWaitTime(double seconds);
    // Which panel shows: "reward", "waiting", "noInternet" or "none".
    std::string ShownPanel() const;

private:
    void OnCoinsChanged(int balance);
    void ShowPanel(const host::Ref<host::GameObject>& panel);
    void DisplayWaitTime();
    int subscription_ = 0;
    bool subscribed_ = false;
    int shownBalance_ = 0;
    host::Ref<host::GameObject> lastPanel_;
};

// DailyRewardPopup::kTemplatePath.
void RegisterDailyRewardPopupTemplate();

// Whether opening the popup now would offer a reward: the internet time is known and the waiting
// period (of the shipped template) has passed, or no reward was ever opened.
bool IsDailyRewardReady();

// Makes the level map's chest button tell when a reward is ready: it bobs and wears a "!" badge.
void AddDailyRewardHint(host::GameObject* button);

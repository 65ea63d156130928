#pragma once

#include "framework/base_scene.h"
#include "host/routine/routine.h"
#include "host/ui/graphic.h"

// The level map's offer of coins for watching an advert. Yes shows a rewarded ad; only its end,
// reported by the ad network, pays `rewardedAdCoins` of the game configuration.
class WatchAdsPopup : public Vorlane::Core::Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/WatchAdsPopup";

    host::Text* offerText = nullptr;

    void Start() override;
    void OnYesButtonPressed();
    void OnNoButtonPressed();
    void OnCloseButtonPressed();

    // What the reward callback starts: pays, closes this popup and shows the alert.
    host::Routine Reward();

    void OnDestroy() override;

private:
    // A watched advert's pay while Reward waits its half second: should the popup go meanwhile
    // (the routine ends with it), OnDestroy pays instead, so the advert is never watched for nothing.
    bool rewardPending_ = false;
};

// The map's ad button: opens WatchAdsPopup on the level scene.
class RewardedAdsButton : public host::Component {
public:
    void ShowAd();
};

// Pays a watched advert's coins when its popup is already gone, so a completed advert is never lost.
void PayRewardedAdCoins();

// WatchAdsPopup::kTemplatePath.
void RegisterWatchAdsPopupTemplate();

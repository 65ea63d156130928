#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/object.h"
#include "host/platform/ad_network.h"

// What the operator writes into the deployment file "ads.json" beside the game configuration: the
// identifiers of the app and its four ad units, and the VAST tag URL that answers for each unit.
struct AdDeployment {
    static constexpr const char* kSdkKeyPlaceholder = "ENTER_MAX_SDK_KEY_HERE";
    static constexpr const char* kInterstitialPlaceholder = "ENTER_ANDROID_INTERSTITIAL_AD_UNIT_ID_HERE";
    static constexpr const char* kRewardedPlaceholder = "ENTER_ANDROID_REWARD_AD_UNIT_ID_HERE";
    static constexpr const char* kRewardedInterstitialPlaceholder =
        "ENTER_ANDROID_REWARD_INTER_AD_UNIT_ID_HERE";
    static constexpr const char* kBannerPlaceholder = "ENTER_ANDROID_BANNER_AD_UNIT_ID_HERE";

    std::string adSdkKey = kSdkKeyPlaceholder;
    std::string InterstitialAdUnitId = kInterstitialPlaceholder;
    std::string RewardedAdUnitId = kRewardedPlaceholder;
    std::string RewardedInterstitialAdUnitId = kRewardedInterstitialPlaceholder;
    std::string BannerAdUnitId = kBannerPlaceholder;
    bool mediationDebuggerOn = false;
    // https:// VAST tag URLs by unit; an empty one leaves its unit without ads.
    std::string interstitialTag, rewardedTag, rewardedInterstitialTag, bannerTag;

    // True when every identifier is a real one and at least one unit has a tag: only then may the
    // game talk to an ad server.
    bool configured() const;
    // Why the build shows no adverts ("" when it is configured).
    std::string whyNotConfigured() const;

    // Reads the file's text; a missing file is the default (placeholders). Throws
    // host::json::Error or std::runtime_error with a readable message on a broken file.
    static AdDeployment Parse(const std::string& text);
    // The "ads" text asset, or the defaults (with the reason logged) when it is missing or broken.
    static AdDeployment Load();
};

// Which back end the game talks to, decided at start-up (and again when the player flips the
// "Adverts" switch): the VAST one only when the build is configured, the player allows adverts and
// nothing on the command line forbids them; the "no ads" one otherwise.
struct AdChoice {
    bool commandLineNoAds = false; // --no-ads
    std::string cacheDir;          // the media cache of the VAST back end
    bool openBrowser = true;
};
std::unique_ptr<host::ads::AdNetwork> MakeAdNetwork(const AdDeployment& deployment, bool playerAllowsAds,
                                                    const AdChoice& choice);

// The player data key of the settings' "Adverts" switch (1 on, 0 off; absent: on when configured).
inline constexpr const char* kAdvertsEnabledKey = "adverts_enabled";
// The player's choice as stored, with the default of the deployment (ApplovinManager::deployment).
bool AdvertsAllowed();

// The one ad manager: keeps an interstitial, a rewarded and a rewarded-interstitial ad loaded,
// retries failed loads with a capped back-off, creates the banner, and hands a reward callback to
// the ad network when a rewarded ad is shown. Survives scene changes; reached through Instance.
class ApplovinManager : public host::Component {
public:
    static constexpr const char* kTemplatePath = "Persistent/ApplovinManager";
    static inline ApplovinManager* Instance = nullptr;
    // What the template fills the identifiers from (the app sets it from "ads.json").
    static inline AdDeployment deployment;
    // Installs the back end the player's new choice asks for and reconnects the manager (the app
    // sets it; the settings' switch calls it).
    static inline std::function<void()> onAdvertsChoiceChanged;

    std::string adSdkKey = AdDeployment::kSdkKeyPlaceholder;
    std::string InterstitialAdUnitId = AdDeployment::kInterstitialPlaceholder;
    std::string RewardedAdUnitId = AdDeployment::kRewardedPlaceholder;
    std::string RewardedInterstitialAdUnitId = AdDeployment::kRewardedInterstitialPlaceholder;
    std::string BannerAdUnitId = AdDeployment::kBannerPlaceholder;
    host::ads::BannerPosition _bannerPosition = host::ads::BannerPosition::BottomCenter;
    bool mediationDebuggerOn = false;

    bool _isBannerShowing = false;
    int _interstitialRetryAttempt = 0;
    int _rewardedRetryAttempt = 0;
    int _rewardedInterstitialRetryAttempt = 0;
    std::function<void()> _onRewardAdShowedEvent;
    std::function<void()> _onRewardedInterstitialAdShowedEvent;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool IsInterstitialReady() const;
    void ShowInterstitial();
    bool IsRewardedAdReady() const;
    void ShowRewardedAd(std::function<void()> onReward);
    bool IsRewardedInterstitialAdReady() const;
    void ShowRewardedInterstitialAd(std::function<void()> onReward);
    void ShowBannerAd();
    void HideBannerAd();
    void ToggleBannerVisibility();
    void LoadInterstitial();
    void LoadRewardedAd();
    void LoadRewardedInterstitialAd();

    // Subscribes to the installed network and initialises it; run at start and again after the
    // app has installed another back end (the player switched adverts on or off).
    void ConnectToNetwork();
    bool connected() const { return connection_ > 0; }

    // The retry delays scheduled for rewarded ads so far, oldest first (the last 32; for scripts).
    std::vector<int> rewardedRetryDelays;

    // The delay of the retry after the n-th failed load in a row: 2^min(6, n) seconds.
    static int RetryDelaySeconds(int attempt);

    struct KindTexts; // the log texts of one full-screen kind

private:
    void SubscribeKind(host::ads::AdEvents& events, const KindTexts& texts, int ApplovinManager::*counter,
                       void (ApplovinManager::*load)(), std::function<void()> ApplovinManager::*reward);
    void OnSdkInitialized(const host::ads::SdkConfiguration& configuration);
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeRewardedInterstitialAds();
    void InitializeBannerAds();
    host::ads::AdNetwork& Network() const { return host::ads::AdNetwork::Get(); }

    // Counts a network generation, so handlers left on a replaced network do nothing.
    int connection_ = 0;
};

// ApplovinManager::kTemplatePath.
void RegisterApplovinManagerTemplate();

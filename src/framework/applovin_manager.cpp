/*
 * Connects the game to an advert network: reads the advert settings from JSON, picks a working or
 * a null network from them, and keeps the full-screen adverts loaded. Start connects to the
 * current network, whose initialised event subscribes the handlers of each kind and starts the
 * first loads. After that the events drive the loading: a failed load is retried after a delay,
 * and a closed advert asks for the next one. Handlers compare the connection number they captured
 * with connection_, so those of an earlier connection do nothing.
 */
#include "framework/applovin_manager.h"

#include <algorithm>
#include <stdexcept>

#include "core/player_data.h"
#include "host/core/log.h"
#include "host/json/json_error.h"
#include "host/json/json_reader.h"
#include "host/platform/vast_ad_network.h"
#include "host/resources/resources.h"
#include "host/routine/routine.h"

using host::Log;
using namespace host::ads;

namespace {
// rfind with position 0 can match only at the very start, so the rest of the string is not
// searched.
bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}
} // namespace

bool AdDeployment::configured() const {
    return whyNotConfigured().empty();
}

// Gives the reason as text; an empty string means the adverts are configured, which is all
// configured() tests. One identifier still at its placeholder is enough to refuse, even for a kind
// that has no tag.
std::string AdDeployment::whyNotConfigured() const {
    if (adSdkKey == kSdkKeyPlaceholder || InterstitialAdUnitId == kInterstitialPlaceholder ||
        RewardedAdUnitId == kRewardedPlaceholder ||
        RewardedInterstitialAdUnitId == kRewardedInterstitialPlaceholder ||
        BannerAdUnitId == kBannerPlaceholder)
        return "its ad identifiers are not configured";
    // One tag is enough to pass. Kinds whose own tag is empty are left out later, in
    // MakeAdNetwork.
    if (interstitialTag.empty() && rewardedTag.empty() && rewardedInterstitialTag.empty() &&
        bannerTag.empty())
        return "no ad server is configured";
    return "";
}

// Throws at the first value of the wrong type or tag with the wrong scheme, so the caller gets a
// complete record or none. Absent keys keep the defaults of AdDeployment, and unknown keys are
// ignored.
AdDeployment AdDeployment::Parse(const std::string& text) {
    const host::json::Value root = host::json::Parse(text, "ads.json");
    if (!root.IsObject()) throw std::runtime_error("ads.json: the file must hold one JSON object");
    AdDeployment d;
    const auto readString = [&](const host::json::Value& object, const char* name, std::string& into) {
        const host::json::Value* v = object.Find(name);
        // An absent key and an explicit null both leave the field at its default.
        if (!v || v->IsNull()) return;
        if (!v->IsString())
            throw std::runtime_error(std::string("ads.json: \"") + name + "\" must be a string");
        into = v->AsString();
    };
    readString(root, "adSdkKey", d.adSdkKey);
    readString(root, "InterstitialAdUnitId", d.InterstitialAdUnitId);
    readString(root, "RewardedAdUnitId", d.RewardedAdUnitId);
    readString(root, "RewardedInterstitialAdUnitId", d.RewardedInterstitialAdUnitId);
    readString(root, "BannerAdUnitId", d.BannerAdUnitId);
    if (const host::json::Value* v = root.Find("mediationDebuggerOn")) {
        // Stricter than the strings: a null here is an error, and only an absent key keeps the
        // default. The same holds for "vastTags" below.
        if (!v->IsBool()) throw std::runtime_error("ads.json: \"mediationDebuggerOn\" must be true or false");
        d.mediationDebuggerOn = v->AsBool();
    }
    if (const host::json::Value* tags = root.Find("vastTags")) {
        if (!tags->IsObject()) throw std::runtime_error("ads.json: \"vastTags\" must be an object");
        readString(*tags, "interstitial", d.interstitialTag);
        readString(*tags, "rewarded", d.rewardedTag);
        readString(*tags, "rewardedInterstitial", d.rewardedInterstitialTag);
        readString(*tags, "banner", d.bannerTag);
    }
    for (const std::string* tag :
         {&d.interstitialTag, &d.rewardedTag, &d.rewardedInterstitialTag, &d.bannerTag})
        if (!tag->empty() && !StartsWith(*tag, "https://"))
            throw std::runtime_error("ads.json: the VAST tag \"" + *tag + "\" is not an https:// address");
    return d;
}

// A missing text gives the default record without a word, while one that cannot be read is logged
// first. Either way nothing half read from a broken file is used.
AdDeployment AdDeployment::Load() {
    const auto text = host::Resources::LoadText("ads");
    if (!text) return {};
    try {
        return Parse(*text);
    } catch (const std::exception& e) {
        Log::Error(std::string("The advert settings cannot be read, so no adverts are shown: ") + e.what());
        return {};
    }
}

// The order of the tests decides which reason the null network carries: with adverts both
// unconfigured and switched off by the player, it reports the configuration.
std::unique_ptr<AdNetwork> MakeAdNetwork(const AdDeployment& d, bool playerAllowsAds,
                                         const AdChoice& choice) {
    if (choice.commandLineNoAds) return std::make_unique<NullAdNetwork>("--no-ads");
    if (!d.configured()) return std::make_unique<NullAdNetwork>(d.whyNotConfigured());
    if (!playerAllowsAds) return std::make_unique<NullAdNetwork>("switched off in the settings");
    VastSettings s;
    s.cacheDir = choice.cacheDir;
    s.openBrowser = choice.openBrowser;
    // Pairs each kind with pointers to its identifier and tag in d, so the strings are copied only
    // for the units that are kept. The table must not outlive d.
    const std::pair<AdKind, std::pair<const std::string*, const std::string*>> units[] = {
        {AdKind::Interstitial, {&d.InterstitialAdUnitId, &d.interstitialTag}},
        {AdKind::Rewarded, {&d.RewardedAdUnitId, &d.rewardedTag}},
        {AdKind::RewardedInterstitial, {&d.RewardedInterstitialAdUnitId, &d.rewardedInterstitialTag}},
        {AdKind::Banner, {&d.BannerAdUnitId, &d.bannerTag}},
    };
    // At least one unit is left after this, because configured() has already required a tag that
    // is not empty.
    for (const auto& [kind, idAndTag] : units)
        if (!idAndTag.second->empty()) s.units.push_back({kind, *idAndTag.first, *idAndTag.second});
    return std::make_unique<VastAdNetwork>(std::move(s));
}

// The default follows the deployment: without a stored choice, adverts are on only if they are
// configured. A stored value other than 1 counts as off.
bool AdvertsAllowed() {
    return PlayerData::GetInt(kAdvertsEnabledKey, ApplovinManager::deployment.configured() ? 1 : 0) == 1;
}

// Doubles with each attempt: 0 gives 1 s, 3 gives 8 s, and from 6 on it stays at 64 s. The clamp
// also keeps the shift valid for a negative or very large counter.
int ApplovinManager::RetryDelaySeconds(int attempt) {
    return 1 << std::clamp(attempt, 0, 6);
}

// The first live manager stays and a later one destroys its own object. The return must follow at
// once, or the duplicate would go on to take over Instance. An Instance already marked as
// destroyed does not count and is replaced.
void ApplovinManager::Awake() {
    if (Instance && Instance != this && !Instance->isDestroyed()) {
        host::GameObject::DestroyImmediate(gameObject());
        return;
    }
    Instance = this;
    host::GameObject::DontDestroyOnLoad(gameObject());
}

// A duplicate removed in Awake is not Instance, so it leaves the surviving manager's pointer
// alone. Raising connection_ turns off the handlers that the network may still hold.
void ApplovinManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    ++connection_;
}

void ApplovinManager::Start() {
    ConnectToNetwork();
}

// Each call takes a new number, which silences the handlers of the connection before it. The
// handler is added before InitializeSdk, so a network that reports during that call is still
// heard.
void ApplovinManager::ConnectToNetwork() {
    const int connection = ++connection_;
    host::Ref<ApplovinManager> self(this);
    // The manager is tested first, because connection_ can be read only while it still exists.
    auto live = [self, connection] { return self && self->connection_ == connection; };
    AdNetwork& network = Network();
    network.initialised += [self, live](const SdkConfiguration& configuration) {
        if (live()) self->OnSdkInitialized(configuration);
    };
    network.SetSdkKey(adSdkKey);
    network.InitializeSdk();
}

// Runs when the network reports that it is ready. The debugger comes last, after the handlers are
// in place and the first loads have been requested.
void ApplovinManager::OnSdkInitialized(const SdkConfiguration& configuration) {
    Log::Info("Ad SDK initialised (" + configuration.backEndName + ")");
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeRewardedInterstitialAds();
    InitializeBannerAds();
    if (mediationDebuggerOn) Network().ShowMediationDebugger();
}

// The texts of one full-screen kind, as its log lines print them.
struct ApplovinManager::KindTexts {
    const char* loaded;
    // Printed directly before the name of the error code, hence the colon and space at the end;
    // displayFailed works the same way.
    const char* loadFailed;
    const char* displayFailed;
    const char* hidden;
    const char* displayed;
    const char* clicked;
    const char* reward;
    const char* revenue;
};
// The three empty texts are displayed, clicked and reward. They are not printed, because
// SubscribeKind adds those handlers only for a kind that stores a reward.
constexpr ApplovinManager::KindTexts kInterstitialTexts{"Interstitial loaded",
                                                        "Interstitial Load failed: ",
                                                        "Interstitial failed to display with error code: ",
                                                        "Interstitial dismissed",
                                                        "",
                                                        "",
                                                        "",
                                                        "Interstitial revenue paid"};
constexpr ApplovinManager::KindTexts kRewardedTexts{"Rewarded ad loaded",
                                                    "RewardedAd Load failed: ",
                                                    "Rewarded ad failed to display with error code: ",
                                                    "Rewarded ad dismissed",
                                                    "Rewarded ad displayed",
                                                    "Rewarded ad clicked",
                                                    "Rewarded ad received reward",
                                                    "Rewarded ad revenue paid"};
constexpr ApplovinManager::KindTexts kRewardedInterstitialTexts{
    "Rewarded interstitial ad loaded",
    "Rewarded Interstitial Load failed: ",
    "Rewarded interstitial ad failed to display with error code: ",
    "Rewarded interstitial ad dismissed",
    "Rewarded interstitial ad displayed",
    "Rewarded interstitial ad clicked",
    "Rewarded interstitial ad received reward",
    "Rewarded interstitial ad revenue paid"};

// One kind's handlers: the same rules for the three full-screen kinds, with the kind's own counter,
// load operation, stored reward and texts.
void ApplovinManager::SubscribeKind(AdEvents& e, const KindTexts& texts, int ApplovinManager::*counter,
                                    void (ApplovinManager::*load)(),
                                    std::function<void()> ApplovinManager::*reward) {
    // Read here, not raised: these handlers belong to the connection whose initialised event led
    // to this call.
    const int connection = connection_;
    host::Ref<ApplovinManager> self(this);
    auto live = [self, connection] { return self && self->connection_ == connection; };
    // Texts are captured by value, which copies only pointers to string literals. Success sets the
    // counter back to 0, so a later failure starts again from the shortest retry delay.
    e.loaded += [self, live, counter, texts](const std::string&, const AdInfo&) {
        if (!live()) return;
        (*self).*counter = 0;
        Log::Info(texts.loaded);
    };
    e.loadFailed += [self, live, counter, load, texts](const std::string&, const ErrorInfo& error) {
        if (!live()) return;
        // The counter goes up before it is used, so the first failure after a success waits 2 s,
        // the second 4 s, and so on up to 64 s.
        const int delay = RetryDelaySeconds(++((*self).*counter));
        // The member pointer tells which kind this is. Only the rewarded kind records its delays,
        // and the oldest is dropped once there are more than 32, so the list stays bounded.
        if (counter == &ApplovinManager::_rewardedRetryAttempt) {
            auto& delays = self->rewardedRetryDelays;
            delays.push_back(delay);
            if (delays.size() > 32) delays.erase(delays.begin());
        }
        Log::Info(std::string(texts.loadFailed) + std::string(ErrorCodeName(error.code)) + "\nRetrying in " +
                  std::to_string(delay) + "s...");
        // A retry belongs to the network that failed: one replaced meanwhile starts its own loads.
        self->Invoke(
            [self, live, load] {
                if (live()) ((*self).*load)();
            },
            static_cast<float>(delay));
    };
    // Unlike a failed load, this asks for another advert at once and leaves the retry counter as
    // it is.
    e.displayFailed += [self, live, load, texts](const std::string&, const ErrorInfo& error, const AdInfo&) {
        if (!live()) return;
        Log::Info(std::string(texts.displayFailed) + std::string(ErrorCodeName(error.code)));
        ((*self).*load)();
    };
    // Loading starts as soon as the advert closes, which gives the next one the most time to
    // arrive before it is wanted.
    e.hidden += [self, live, load, texts](const std::string&, const AdInfo&) {
        if (!live()) return;
        Log::Info(texts.hidden);
        ((*self).*load)();
    };
    e.revenuePaid += [live, texts](const std::string&, const AdInfo&) {
        if (live()) Log::Info(texts.revenue);
    };
    if (reward) {
        e.displayed += [live, texts](const std::string&, const AdInfo&) {
            if (live()) Log::Info(texts.displayed);
        };
        e.clicked += [live, texts](const std::string&, const AdInfo&) {
            if (live()) Log::Info(texts.clicked);
        };
        // The callback is looked up when the reward arrives, so this one subscription serves
        // whichever callback the latest show stored. An empty callback is skipped and the reward
        // is only logged.
        e.rewardReceived += [self, live, reward, texts](const std::string&, const AdInfo&) {
            if (!live()) return;
            // A copy: the callback may show the next ad, which stores a new one.
            if (auto onReward = (*self).*reward) onReward();
            Log::Info(texts.reward);
        };
    }
    (this->*load)();
}

// The null reward leaves out the displayed, clicked and reward handlers, so an interstitial reacts
// only to loading, display failure, closing and revenue.
void ApplovinManager::InitializeInterstitialAds() {
    SubscribeKind(Network().interstitial, kInterstitialTexts, &ApplovinManager::_interstitialRetryAttempt,
                  &ApplovinManager::LoadInterstitial, nullptr);
}

// Passing the counter, the load method and the callback as member pointers keeps this kind's
// retries and reward apart from those of the other two.
void ApplovinManager::InitializeRewardedAds() {
    SubscribeKind(Network().rewarded, kRewardedTexts, &ApplovinManager::_rewardedRetryAttempt,
                  &ApplovinManager::LoadRewardedAd, &ApplovinManager::_onRewardAdShowedEvent);
}

void ApplovinManager::InitializeRewardedInterstitialAds() {
    SubscribeKind(Network().rewardedInterstitial, kRewardedInterstitialTexts,
                  &ApplovinManager::_rewardedInterstitialRetryAttempt,
                  &ApplovinManager::LoadRewardedInterstitialAd,
                  &ApplovinManager::_onRewardedInterstitialAdShowedEvent);
}

// The banner does not go through SubscribeKind: its handlers only write to the log, and a failed
// load is not retried from here.
void ApplovinManager::InitializeBannerAds() {
    const int connection = connection_;
    host::Ref<ApplovinManager> self(this);
    auto live = [self, connection] { return self && self->connection_ == connection; };
    AdEvents& e = Network().banner;
    e.loaded += [live](const std::string&, const AdInfo&) {
        if (live()) Log::Info("Banner ad loaded");
    };
    e.loadFailed += [live](const std::string&, const ErrorInfo& error) {
        if (live())
            Log::Info("Banner ad failed to load with error code: " + std::string(ErrorCodeName(error.code)));
    };
    e.clicked += [live](const std::string&, const AdInfo&) {
        if (live()) Log::Info("Banner ad clicked");
    };
    e.revenuePaid += [live](const std::string&, const AdInfo&) {
        if (live()) Log::Info("Banner ad revenue paid");
    };
    // Created after the handlers are added, so that its first events are heard, and before the
    // colour is set, which refers to the banner by its identifier.
    Network().CreateBanner(BannerAdUnitId, _bannerPosition);
    Network().SetBannerBackgroundColor(BannerAdUnitId, host::Color(0, 0, 0, 1));
    // A network replaced while the banner was up starts hidden again.
    _isBannerShowing = false;
}

// Asks the network each time instead of keeping a flag, so there is no second copy of the state to
// fall out of step.
bool ApplovinManager::IsInterstitialReady() const {
    return Network().IsReady(AdKind::Interstitial, InterstitialAdUnitId);
}

// Without a ready advert this only logs, and the caller is not told. Code that depends on the
// advert being shown must test IsInterstitialReady first.
void ApplovinManager::ShowInterstitial() {
    if (!IsInterstitialReady()) {
        Log::Info("Interstitial Ad not ready");
        return;
    }
    Log::Info("Interstitial Showing");
    // The next load is not requested here; the hidden and displayFailed handlers do that when this
    // advert ends or cannot be shown.
    Network().Show(AdKind::Interstitial, InterstitialAdUnitId);
}

bool ApplovinManager::IsRewardedAdReady() const {
    return Network().IsReady(AdKind::Rewarded, RewardedAdUnitId);
}

// When no advert is ready, onReward is dropped without being called or stored, so a caller waiting
// for it must test IsRewardedAdReady first.
void ApplovinManager::ShowRewardedAd(std::function<void()> onReward) {
    if (!IsRewardedAdReady()) {
        Log::Info("RewardedAd not ready");
        return;
    }
    // Stored before Show, so a reward reported during that call finds this callback and not the
    // one from an earlier advert.
    _onRewardAdShowedEvent = std::move(onReward);
    Log::Info("RewardedAd Showing");
    Network().Show(AdKind::Rewarded, RewardedAdUnitId);
}

bool ApplovinManager::IsRewardedInterstitialAdReady() const {
    return Network().IsReady(AdKind::RewardedInterstitial, RewardedInterstitialAdUnitId);
}

// Keeps its callback in a member of its own, so a pending rewarded advert and a rewarded
// interstitial do not replace each other's reward.
void ApplovinManager::ShowRewardedInterstitialAd(std::function<void()> onReward) {
    if (!IsRewardedInterstitialAdReady()) {
        Log::Info("Rewarded Interstitial not ready");
        return;
    }
    _onRewardedInterstitialAdShowedEvent = std::move(onReward);
    Log::Info("Rewarded Interstitial Showing");
    Network().Show(AdKind::RewardedInterstitial, RewardedInterstitialAdUnitId);
}

// The flag lets repeated calls through to the network only once; InitializeBannerAds clears it for
// a new connection.
void ApplovinManager::ShowBannerAd() {
    if (!_isBannerShowing) Network().ShowBanner(BannerAdUnitId);
    _isBannerShowing = true;
}

void ApplovinManager::HideBannerAd() {
    if (_isBannerShowing) Network().HideBanner(BannerAdUnitId);
    _isBannerShowing = false;
}

// Goes by the flag and does not ask the network, so the banner must be shown and hidden through
// these three methods for the two to agree.
void ApplovinManager::ToggleBannerVisibility() {
    if (_isBannerShowing)
        Network().HideBanner(BannerAdUnitId);
    else
        Network().ShowBanner(BannerAdUnitId);
    _isBannerShowing = !_isBannerShowing;
}

// Called for the first load, for a delayed retry and after an advert closes or fails to display.
// The outcome comes back through the loaded and loadFailed events, not from this call.
void ApplovinManager::LoadInterstitial() {
    Log::Info("Interstitial Loading...");
    Network().Load(AdKind::Interstitial, InterstitialAdUnitId);
}

void ApplovinManager::LoadRewardedAd() {
    Log::Info("RewardedAd Loading...");
    Network().Load(AdKind::Rewarded, RewardedAdUnitId);
}

// Must name the same kind and identifier as IsRewardedInterstitialAdReady and the show method, or
// the loaded advert would not be the one they ask about.
void ApplovinManager::LoadRewardedInterstitialAd() {
    Log::Info("Rewarded Interstitial Loading...");
    Network().Load(AdKind::RewardedInterstitial, RewardedInterstitialAdUnitId);
}

// The settings are copied when the template is built, not when it is registered. The deployment
// must therefore be filled in before a manager is created, and later changes to it do not reach an
// existing one.
void RegisterApplovinManagerTemplate() {
    host::Resources::RegisterTemplate(ApplovinManager::kTemplatePath, [](host::GameObject& root) {
        root.name = "ApplovinManager";
        auto* m = root.AddComponent<ApplovinManager>();
        const AdDeployment& d = ApplovinManager::deployment;
        // Needed before Start runs, since ConnectToNetwork passes this key to the network.
        m->adSdkKey = d.adSdkKey;
        m->InterstitialAdUnitId = d.InterstitialAdUnitId;
        m->RewardedAdUnitId = d.RewardedAdUnitId;
        m->RewardedInterstitialAdUnitId = d.RewardedInterstitialAdUnitId;
        m->BannerAdUnitId = d.BannerAdUnitId;
        m->mediationDebuggerOn = d.mediationDebuggerOn;
    });
}

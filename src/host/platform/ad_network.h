#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/math.h"

namespace host::ads {

// The four kinds of ad unit the game knows.
enum class AdKind { Interstitial, Rewarded, RewardedInterstitial, Banner };
std::string_view AdKindName(AdKind kind);

// Why a load or a display failed. The names are what the log lines print.
enum class ErrorCode {
    Unspecified,
    NoFill,           // the ad server had no ad for the unit
    NetworkError,     // no connection, a TLS failure, a cut transfer
    NetworkTimeout,   // the server did not answer in time
    HttpStatus,       // the server answered with an error status
    XmlParsing,       // the answer is no well-formed, valid VAST document
    WrapperLimit,     // too many wrappers, or a wrapper loop
    NoSupportedMedia, // nothing in the answer that this player can play or show
    FileNotFound,     // the media file could not be fetched
    MediaDecode,      // the media file broke while playing
    NotReady,         // asked to show a unit that holds no loaded ad
};
std::string_view ErrorCodeName(ErrorCode code);

struct AdInfo {
    std::string adUnitIdentifier;
    std::string networkName; // the ad server's own name for itself (VAST AdSystem)
    std::string creativeIdentifier;
    double revenue = -1; // unknown
};

struct ErrorInfo {
    ErrorCode code = ErrorCode::Unspecified;
    std::string message; // detail for the log
};

struct SdkConfiguration {
    std::string backEndName; // "no ads", "VAST"
    bool adsEnabled = false;
};

enum class BannerPosition { TopCenter, BottomCenter };

// A listener list that the SDK's events are delivered through (always on the main thread).
template <typename... Args> class AdSignal {
public:
    using Handler = std::function<void(Args...)>;
    void operator+=(Handler h) { handlers_.push_back(std::move(h)); }
    void Invoke(const Args&... args) const {
        const auto copy = handlers_; // a handler may subscribe more
        for (const auto& h : copy)
            h(args...);
    }
    void Clear() { handlers_.clear(); }
    bool empty() const { return handlers_.empty(); }

private:
    std::vector<Handler> handlers_;
};

// The events of one kind of ad unit. Not every kind raises all of them (an interstitial pays no
// reward; a banner is never displayed full-screen or hidden).
struct AdEvents {
    AdSignal<std::string, AdInfo> loaded;
    AdSignal<std::string, ErrorInfo> loadFailed;
    AdSignal<std::string, ErrorInfo, AdInfo> displayFailed;
    AdSignal<std::string, AdInfo> displayed;
    AdSignal<std::string, AdInfo> clicked;
    AdSignal<std::string, AdInfo> hidden;
    AdSignal<std::string, AdInfo> rewardReceived;
    AdSignal<std::string, AdInfo> revenuePaid;
};

// The ad-mediation service the game's ad manager drives. A back end queues what happens and hands
// it out in Poll(), which the frame loop calls once per frame: every handler runs on the main
// thread, never inside a call of the game's. Exactly one back end is installed at a time, chosen at
// start-up from the deployment settings and the player's choice.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    AdSignal<SdkConfiguration> initialised;
    AdEvents interstitial, rewarded, rewardedInterstitial, banner;
    AdEvents& events(AdKind kind);

    virtual void SetSdkKey(const std::string& key) { sdkKey_ = key; }
    const std::string& sdkKey() const { return sdkKey_; }
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;

    virtual void Load(AdKind kind, const std::string& adUnitId) = 0;
    virtual bool IsReady(AdKind kind, const std::string& adUnitId) const = 0;
    virtual void Show(AdKind kind, const std::string& adUnitId) = 0;
    // True while a full-screen ad is on the screen.
    virtual bool IsShowing() const = 0;

    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void ShowMediationDebugger() = 0;

    // Nothing under way: no load and no tracker in flight (scripts wait for it).
    virtual bool idle() const { return true; }
    // The back end's name ("no ads", "VAST").
    virtual std::string_view backEndName() const = 0;

    // One line for the About text: which ad server this build talks to, or that it shows no ads.
    virtual std::string Describe() const = 0;

    // Delivers the queued events; called by the frame loop.
    void Poll();

    // The installed back end (a "no ads" one until the app installs another).
    static AdNetwork& Get();
    static void Install(std::unique_ptr<AdNetwork> network);
    // Calls Poll() on the installed back end (the frame loop's hook).
    static void PollInstalled();

protected:
    // Runs `event` at the next Poll().
    void Post(std::function<void()> event) { queue_.push_back(std::move(event)); }
    // Back-end work done once per frame before the queue is delivered.
    virtual void Advance() {}

private:
    std::string sdkKey_;
    std::deque<std::function<void()>> queue_;
};

// The back end that shows no ads: it initialises, sends nothing, and never holds a loaded ad.
class NullAdNetwork : public AdNetwork {
public:
    explicit NullAdNetwork(std::string reason = "") : reason_(std::move(reason)) {}
    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized_; }
    void Load(AdKind, const std::string&) override {}
    bool IsReady(AdKind, const std::string&) const override { return false; }
    void Show(AdKind kind, const std::string& adUnitId) override;
    bool IsShowing() const override { return false; }
    void CreateBanner(const std::string&, BannerPosition) override {}
    void SetBannerBackgroundColor(const std::string&, Color) override {}
    void ShowBanner(const std::string&) override {}
    void HideBanner(const std::string&) override {}
    void ShowMediationDebugger() override {}
    std::string_view backEndName() const override { return "no ads"; }
    std::string Describe() const override;

private:
    std::string reason_;
    bool initialized_ = false;
};

} // namespace host::ads

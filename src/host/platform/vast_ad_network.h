#pragma once
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/core/object.h"
#include "host/platform/ad_network.h"
#include "host/platform/vast_loader.h"

namespace host::ads {

// One ad unit served by a VAST ad server: its identifier and the tag URL that answers for it.
struct VastUnit {
    AdKind kind = AdKind::Rewarded;
    std::string adUnitId;
    std::string tagUrl;
};

struct VastSettings {
    std::vector<VastUnit> units;
    std::string cacheDir; // where media files are kept between loads
    double requestTimeoutSeconds = 10;
    bool openBrowser = true; // false in headless runs: a confirmed click is logged, not opened
};

// The back end that talks IAB VAST 4.x to an ad server of the operator's choice: per unit an HTTPS
// GET of its tag, wrappers followed, a video downloaded to the cache, then "loaded". Showing plays it
// full-screen in an AdPlayer; each tracker of the ad fires once. The banner is the answer's companion
// image on a black strip, or a load failure when there is none.
class VastAdNetwork : public AdNetwork {
public:
    explicit VastAdNetwork(VastSettings settings);
    ~VastAdNetwork() override;

    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized_; }
    void Load(AdKind kind, const std::string& adUnitId) override;
    bool IsReady(AdKind kind, const std::string& adUnitId) const override;
    void Show(AdKind kind, const std::string& adUnitId) override;
    bool IsShowing() const override { return showing_.has_value(); }
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void ShowMediationDebugger() override;
    std::string Describe() const override;
    std::string_view backEndName() const override { return "VAST"; }
    bool idle() const override;

    bool bannerVisible() const;
    const vast::BeaconSender& beacons() const { return beacons_; }

protected:
    void Advance() override;

private:
    struct Unit {
        VastUnit config;
        std::unique_ptr<vast::VastLoader> loader;
        std::optional<vast::LoadedAd> ready;
    };
    struct Showing {
        AdKind kind;
        std::string adUnitId;
        vast::LoadedAd ad;
        AdInfo info;
        std::set<std::string> fired; // tracker events already sent
    };

    Unit* Find(const std::string& adUnitId);
    const Unit* Find(const std::string& adUnitId) const;
    AdInfo InfoFor(const std::string& adUnitId, const vast::LoadedAd* ad) const;
    std::unique_ptr<vast::VastLoader> StartLoader(const VastUnit& unit, vast::VastLoader::Want want);
    void FireOnce(const std::string& event, const std::vector<std::string>& urls,
                  std::optional<int> error = {});
    void FireTracking(const std::string& event);
    void OpenPage(const std::string& url);
    void BuildBanner();

    VastSettings settings_;
    bool initialized_ = false;
    std::map<std::string, Unit> units_;
    std::optional<Showing> showing_;
    vast::BeaconSender beacons_;

    struct Banner {
        std::string adUnitId;
        BannerPosition position = BannerPosition::BottomCenter;
        Color background = Color(0, 0, 0, 1);
        std::unique_ptr<vast::VastLoader> loader;
        std::optional<vast::LoadedAd> ad;
        bool visible = false;
        bool viewed = false; // its creativeView trackers have fired
        Ref<GameObject> object;
    } banner_;
};

} // namespace host::ads

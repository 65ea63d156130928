/*
 * Takes a VAST ad from its tag URL to the screen and turns what happens on the way into events and
 * tracker requests. Load starts a loader for a unit, Advance polls it and keeps the finished ad,
 * and Show moves that ad into showing_ and opens an AdPlayer. The player's callbacks fire trackers
 * and post events until the closed or failed one clears showing_, which makes room for the next
 * ad. The banner has a loader and state of its own in banner_, and calls that name a unit other
 * than the one given to CreateBanner are ignored. Loads progress only while Advance keeps being
 * called.
 */
#include "host/platform/vast_ad_network.h"

#include <SDL.h>
#include <SDL_image.h>

#include "host/core/log.h"
#include "host/platform/ad_player.h"
#include "host/platform/video_decoder.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"

namespace host::ads {

namespace {
bool IsRewardedKind(AdKind kind) {
    return kind == AdKind::Rewarded || kind == AdKind::RewardedInterstitial;
}

// Cuts a URL down to its host, so the path and query of a tag stay out of the log and of Describe.
// A port stays with the host, and text without "://" is cut the same way from its start.
std::string HostOf(const std::string& url) {
    const auto scheme = url.find("://");
    std::string rest = scheme == std::string::npos ? url : url.substr(scheme + 3);
    return rest.substr(0, rest.find_first_of("/?#"));
}

// The banner strip: 1080 x 170 canvas units, about a 320 x 50 banner at the reference width.
constexpr float kBannerHeight = 170;
} // namespace

// The loop reads settings_ because the parameter has already been moved from when the body runs.
// Of two units with the same id the later one wins.
VastAdNetwork::VastAdNetwork(VastSettings settings) : settings_(std::move(settings)) {
    for (const VastUnit& u : settings_.units)
        units_[u.adUnitId] = Unit{u, nullptr, std::nullopt};
}

// The player's callbacks hold this, so an open player has to go before the network does. The
// banner root is kept across scene changes and is therefore taken down here.
VastAdNetwork::~VastAdNetwork() {
    if (AdPlayer* player = AdPlayer::current()) GameObject::DestroyImmediate(player->gameObject());
    if (GameObject* obj = banner_.object.get()) GameObject::DestroyImmediate(obj);
}

void VastAdNetwork::InitializeSdk() {
    // A repeated call returns here, so initialised is posted once.
    if (initialized_) return;
    initialized_ = true;
    // There is no SDK server to hand the key to: a VAST server knows its units by their tag URLs.
    Post([this] { initialised.Invoke(SdkConfiguration{"VAST", true}); });
}

VastAdNetwork::Unit* VastAdNetwork::Find(const std::string& id) {
    auto it = units_.find(id);
    return it == units_.end() ? nullptr : &it->second;
}

const VastAdNetwork::Unit* VastAdNetwork::Find(const std::string& id) const {
    auto it = units_.find(id);
    return it == units_.end() ? nullptr : &it->second;
}

// With a null ad the info carries just the unit id, which is what events about a missing ad use.
AdInfo VastAdNetwork::InfoFor(const std::string& id, const vast::LoadedAd* ad) const {
    AdInfo info;
    info.adUnitIdentifier = id;
    if (ad) {
        info.networkName = ad->adSystem;
        info.creativeIdentifier = ad->creativeId;
    }
    return info;
}

// The want decides what the answer must yield: Load asks for a video, CreateBanner for a companion
// image. The probe lets the loader check a media file without knowing VideoDecoder itself.
std::unique_ptr<vast::VastLoader> VastAdNetwork::StartLoader(const VastUnit& unit,
                                                             vast::VastLoader::Want want) {
    vast::VastLoader::Settings s;
    s.tagUrl = unit.tagUrl;
    s.cacheDir = settings_.cacheDir;
    s.want = want;
    s.requestTimeoutSeconds = settings_.requestTimeoutSeconds;
    s.probe = [](const std::string& path) { return VideoDecoder::Probe(path); };
    return std::make_unique<vast::VastLoader>(std::move(s), beacons_);
}

void VastAdNetwork::Load(AdKind kind, const std::string& id) {
    Unit* unit = Find(id);
    // A unit asked for under the wrong kind is treated like an unknown one.
    if (!unit || unit->config.kind != kind) {
        Post([this, kind, id] {
            events(kind).loadFailed.Invoke(
                id, ErrorInfo{ErrorCode::Unspecified, "no ad tag is set for this unit"});
        });
        return;
    }
    if (unit->loader) return; // already on its way
    if (unit->ready) {
        // A loaded ad is announced again without a new request. The unit is looked up afresh
        // inside the callback, and if its ad has been shown by then the info holds only the id.
        Post([this, kind, id] {
            const Unit* u = Find(id);
            events(kind).loaded.Invoke(id, InfoFor(id, u && u->ready ? &*u->ready : nullptr));
        });
        return;
    }
    unit->loader = StartLoader(unit->config, vast::VastLoader::Want::Video);
}

// While an ad is on screen this is false for every unit, because Show would refuse a second one.
bool VastAdNetwork::IsReady(AdKind kind, const std::string& id) const {
    const Unit* unit = Find(id);
    return unit && unit->config.kind == kind && unit->ready.has_value() && !showing_;
}

void VastAdNetwork::Advance() {
    beacons_.Poll();
    for (auto& [id, unit] : units_) {
        if (!unit.loader || !unit.loader->Poll()) continue;
        // The outcome is copied before the loader goes. The loader must be cleared on success and
        // failure alike, or Load would take the unit for still loading and never start again.
        const vast::LoadOutcome outcome = unit.loader->outcome();
        unit.loader.reset();
        const AdKind kind = unit.config.kind;
        if (outcome.ad) {
            // The ad waits here until Show takes it; until then Load only repeats the loaded
            // event.
            unit.ready = outcome.ad;
            Post([this, kind, id = id, info = InfoFor(id, &*outcome.ad)] {
                events(kind).loaded.Invoke(id, info);
            });
        } else {
            Log::Info("Ad unit " + id + ": " + outcome.message);
            Post([this, kind, id = id, error = ErrorInfo{outcome.error, outcome.message}] {
                events(kind).loadFailed.Invoke(id, error);
            });
        }
    }
    if (banner_.loader && banner_.loader->Poll()) {
        const vast::LoadOutcome outcome = banner_.loader->outcome();
        banner_.loader.reset();
        const std::string id = banner_.adUnitId;
        if (outcome.ad) {
            banner_.ad = outcome.ad;
            BuildBanner();
            // BuildBanner returns nothing and tells of an unreadable image by leaving the object
            // unset, so a finished download can still end as a load failure.
            if (!banner_.object) {
                Post([this, id] {
                    banner.loadFailed.Invoke(
                        id, ErrorInfo{ErrorCode::NoSupportedMedia, "the image cannot be read"});
                });
            } else {
                Post([this, id, info = InfoFor(id, &*outcome.ad)] { banner.loaded.Invoke(id, info); });
            }
        } else {
            Post([this, id, error = ErrorInfo{outcome.error, outcome.message}] {
                banner.loadFailed.Invoke(id, error);
            });
        }
    }
}

// The event name goes into the fired set before anything is sent, even when urls is empty, and
// insert reports a repeat as false. A second "start" therefore sends nothing. The set belongs to
// showing_, so the next ad begins with an empty one.
void VastAdNetwork::FireOnce(const std::string& event, const std::vector<std::string>& urls,
                             std::optional<int> error) {
    if (!showing_ || !showing_->fired.insert(event).second) return;
    // One set of macro values serves all URLs of the event, so they report the same moment.
    vast::MacroValues values = vast::MacrosNow();
    values.errorCode = error;
    values.assetUri = showing_->ad.media.url;
    if (AdPlayer* player = AdPlayer::current()) values.playhead = player->position();
    for (const std::string& url : urls)
        beacons_.Fire(url, values);
}

// An event the ad lists no trackers for is still marked as fired, but sends nothing.
void VastAdNetwork::FireTracking(const std::string& event) {
    if (!showing_) return;
    auto it = showing_->ad.tracking.find(event);
    static const std::vector<std::string> none;
    FireOnce(event, it == showing_->ad.tracking.end() ? none : it->second);
}

void VastAdNetwork::Show(AdKind kind, const std::string& id) {
    Unit* unit = Find(id);
    // Showing needs a loaded ad of the right kind and a free screen. A refusal leaves the unit's
    // ad in place, so a later Show can still use it.
    if (!unit || unit->config.kind != kind || !unit->ready || showing_) {
        Post([this, kind, id] {
            events(kind).displayFailed.Invoke(id, ErrorInfo{ErrorCode::NotReady, "no ad is loaded"},
                                              InfoFor(id, nullptr));
        });
        return;
    }
    // Moving out of the optional leaves it engaged, so it is reset as well; otherwise IsReady
    // would go on reporting the emptied ad. One Show uses up the ad even if playback then fails.
    showing_ = Showing{kind, id, std::move(*unit->ready), {}, {}};
    unit->ready.reset();
    // The info is built from showing_, since the unit no longer has the ad.
    showing_->info = InfoFor(id, &showing_->ad);

    AdPlayer::Setup setup;
    setup.mediaPath = showing_->ad.mediaPath;
    setup.durationSeconds = showing_->ad.durationSeconds;
    setup.rewarded = IsRewardedKind(kind);
    // A rewarded advert pays only at its end, so it has no skip point; an interstitial honours one.
    if (!setup.rewarded) setup.closableAfter = showing_->ad.skipOffsetSeconds;
    // Any link that is not https becomes empty in the setup handed to the player.
    setup.clickThrough = showing_->ad.clickThrough.starts_with("https://") ? showing_->ad.clickThrough : "";

    AdPlayer::Callbacks cb;
    // The callbacks test showing_ first because closed and failed clear it; whatever the player
    // reports after that is dropped.
    cb.started = [this] {
        if (!showing_) return;
        // Impressions are a list of their own rather than an entry in the tracking map, so they go
        // through FireOnce directly.
        FireOnce("impression", showing_->ad.impressions);
        FireTracking("creativeView");
        FireTracking("start");
        Post([this, kind = showing_->kind, id = showing_->adUnitId, info = showing_->info] {
            events(kind).displayed.Invoke(id, info);
        });
    };
    // The quartile indexes the names directly and must be 0 to 3; for example, 2 fires "midpoint".
    cb.progress = [this](int quartile) {
        static const char* names[] = {"", "firstQuartile", "midpoint", "thirdQuartile"};
        FireTracking(names[quartile]);
    };
    cb.completed = [this] {
        if (!showing_) return;
        FireTracking("complete");
        // The reward is posted on completion and not on closing, so a rewarded ad closed early
        // pays nothing.
        if (IsRewardedKind(showing_->kind))
            Post([this, kind = showing_->kind, id = showing_->adUnitId, info = showing_->info] {
                events(kind).rewardReceived.Invoke(id, info);
            });
    };
    cb.closed = [this](bool completed) {
        if (!showing_) return;
        if (!completed) FireTracking("skip");
        // An ad may list its close trackers under either name or both; a name it does not list
        // sends nothing.
        FireTracking("closeLinear");
        FireTracking("close");
        Post([this, kind = showing_->kind, id = showing_->adUnitId, info = showing_->info] {
            events(kind).hidden.Invoke(id, info);
        });
        // This comes last: FireTracking needs showing_, and the posted event has taken its own
        // copies of the id and info.
        showing_.reset();
    };
    cb.failed = [this](const std::string& why) {
        if (!showing_) return;
        // The error trackers get the VAST number for a decoding failure as their macro value,
        // while the game receives the ErrorCode and the player's text.
        FireOnce("error", showing_->ad.errors, vast::VastErrorNumber(ErrorCode::MediaDecode));
        Post([this, kind = showing_->kind, id = showing_->adUnitId, info = showing_->info, why] {
            events(kind).displayFailed.Invoke(id, ErrorInfo{ErrorCode::MediaDecode, why}, info);
        });
        showing_.reset();
    };
    // Click trackers go out once per ad, but each confirmed click opens the page and posts
    // clicked.
    cb.clickConfirmed = [this] {
        if (!showing_) return;
        FireOnce("clickTracking", showing_->ad.clickTracking);
        OpenPage(showing_->ad.clickThrough);
        Post([this, kind = showing_->kind, id = showing_->adUnitId, info = showing_->info] {
            events(kind).clicked.Invoke(id, info);
        });
    };
    AdPlayer::Open(std::move(setup), std::move(cb));
}

void VastAdNetwork::OpenPage(const std::string& url) {
    // The scheme is checked here too, because the click callback passes the ad's own link and not
    // the filtered one from the setup.
    if (!url.starts_with("https://")) return;
    if (!settings_.openBrowser) {
        Log::Info("The advertiser's page would open: " + url);
        return;
    }
#if SDL_VERSION_ATLEAST(2, 0, 14)
    if (SDL_OpenURL(url.c_str()) != 0)
        Log::Warning(std::string("The browser did not open: ") + SDL_GetError());
#endif
}

void VastAdNetwork::CreateBanner(const std::string& id, BannerPosition position) {
    // The id and position are stored before the unit is checked, so later banner calls match this
    // id even when the load fails.
    banner_.adUnitId = id;
    banner_.position = position;
    Unit* unit = Find(id);
    if (!unit || unit->config.kind != AdKind::Banner) {
        Post([this, id] {
            banner.loadFailed.Invoke(id, ErrorInfo{ErrorCode::Unspecified, "no ad tag is set for this unit"});
        });
        return;
    }
    banner_.loader = StartLoader(unit->config, vast::VastLoader::Want::CompanionImage);
}

void VastAdNetwork::SetBannerBackgroundColor(const std::string& id, Color color) {
    if (id != banner_.adUnitId) return;
    // A colour set before the image has arrived is kept here and used when BuildBanner makes the
    // strip.
    banner_.background = color;
    if (GameObject* obj = banner_.object.get())
        if (auto* image = obj->GetComponent<Image>()) image->color = color;
}

void VastAdNetwork::BuildBanner() {
    if (!banner_.ad) return;
    SDL_Surface* raw = IMG_Load(banner_.ad->imagePath.c_str());
    if (!raw) return;
    // The conversion makes a new surface, so raw can be freed whether or not it worked.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(raw);
    if (!surface) return;
    auto texture = Texture::FromSurface(surface, "AdBanner/image");

    GameObject* root = GameObject::Create("AdBanner");
    // The banner belongs to no scene and has to survive a scene change.
    GameObject::DontDestroyOnLoad(root);
    root->AddComponent<RectTransform>();
    root->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0;
    root->AddComponent<Canvas>()->sortingOrder = 29000;
    GameObject* strip = GameObject::Create("Strip", root);
    // Any position other than TopCenter puts the strip at the bottom: 0.0 instead of 1.0 for both
    // anchor and pivot.
    const bool top = banner_.position == BannerPosition::TopCenter;
    strip->AddComponent<RectTransform>()->Place({0.5f, top ? 1.0f : 0.0f}, {0, 0}, {1080, kBannerHeight},
                                                {0.5f, top ? 1.0f : 0.0f});
    strip->AddComponent<Image>(Sprite::Solid(Color::white()), banner_.background);
    GameObject* picture = GameObject::Create("Picture", strip);
    picture->AddComponent<RectTransform>()->Stretch(0, 6, 0, 6);
    picture->AddComponent<Image>(Sprite::FromTexture(texture, "AdBanner/image"))->preserveAspect = true;
    // ShowBanner may have been called while the image was still loading; the flag it left decides
    // whether the new banner starts active.
    root->SetActive(banner_.visible);
    banner_.object = root;
}

void VastAdNetwork::ShowBanner(const std::string& id) {
    if (id != banner_.adUnitId) return;
    banner_.visible = true;
    if (GameObject* obj = banner_.object.get()) {
        obj->SetActive(true);
        // Impressions and creativeView trackers wait for a show with an image present. They go out
        // once, so hiding and showing the banner again sends nothing more.
        if (!banner_.viewed && banner_.ad) {
            banner_.viewed = true;
            vast::MacroValues values = vast::MacrosNow();
            for (const std::string& url : banner_.ad->impressions)
                beacons_.Fire(url, values);
            for (const std::string& url : banner_.ad->companion.creativeView)
                beacons_.Fire(url, values);
        }
    }
}

void VastAdNetwork::HideBanner(const std::string& id) {
    if (id != banner_.adUnitId) return;
    banner_.visible = false;
    if (GameObject* obj = banner_.object.get()) obj->SetActive(false);
}

// Idle means no request is pending: no beacon in flight and no loader for a unit or the banner. An
// ad on screen does not count.
bool VastAdNetwork::idle() const {
    if (beacons_.inFlight() > 0 || banner_.loader) return false;
    for (const auto& [id, unit] : units_)
        if (unit.loader) return false;
    return true;
}

bool VastAdNetwork::bannerVisible() const {
    GameObject* obj = banner_.object.get();
    return obj && obj->activeSelf();
}

void VastAdNetwork::ShowMediationDebugger() {
    Log::Info("Ad units (VAST): " + std::to_string(units_.size()));
    for (const auto& [id, unit] : units_)
        Log::Info("  " + std::string(AdKindName(unit.config.kind)) + " " + id + " at " +
                  HostOf(unit.config.tagUrl) +
                  (unit.ready    ? ": loaded"
                   : unit.loader ? ": loading"
                                 : ": idle"));
}

std::string VastAdNetwork::Describe() const {
    // The set drops duplicates and sorts, so two units on one server name it once.
    std::set<std::string> hosts;
    for (const auto& [id, unit] : units_)
        hosts.insert(HostOf(unit.config.tagUrl));
    std::string list;
    for (const std::string& h : hosts)
        list += (list.empty() ? "" : ", ") + h;
    return "Adverts come from the VAST ad server at " + (list.empty() ? std::string("(none)") : list) + ".";
}

} // namespace host::ads

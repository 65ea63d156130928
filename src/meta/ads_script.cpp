// Script commands and dump fields for adverts, for scenario tests against the local VAST server the
// tests start (its folder is named by MASKFALL_VAST_SERVER_DIR).
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "framework/applovin_manager.h"
#include "host/core/log.h"
#include "host/engine.h"
#include "host/inspect/inspector.h"
#include "host/platform/ad_network.h"
#include "host/platform/ad_player.h"
#include "host/platform/application.h"
#include "host/platform/http_client.h"
#include "meta/inspection.h"
#include "meta/level_scene.h"
#include "meta/watch_ads_popup.h"

namespace {
using namespace host;

using json::Value;
using Field = std::optional<Value>;

// Runs frames, sleeping a little between them, until `done` (at most `seconds` of real time): the
// network takes real time, which a script's virtual clock does not wait for.
bool FramesUntil(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end || Application::quitRequested()) return false;
        Engine::Frame(false);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

// ads-settle: frames until the ad network has nothing under way for 10 frames in a row.
std::string Settle(const std::string&) {
    int quiet = 0;
    const bool ok = FramesUntil(
        [&] {
            quiet = ads::AdNetwork::Get().idle() ? quiet + 1 : 0;
            return quiet >= 10;
        },
        30);
    return ok ? "" : "ads-settle: the ad network is still busy after 30 s";
}

// ads-wait-ready: frames until a rewarded ad is loaded (at most 30 s of real time).
std::string WaitReady(const std::string&) {
    const bool ok = FramesUntil(
        [] { return ApplovinManager::Instance && ApplovinManager::Instance->IsRewardedAdReady(); }, 30);
    return ok ? "" : "ads-wait-ready: no rewarded ad is ready after 30 s";
}

// ads-play-to-end: frames until the advert on the screen has reached its end.
std::string PlayToEnd(const std::string&) {
    if (!AdPlayer::current()) return "ads-play-to-end: no advert is playing";
    for (int i = 0; i < 60 * 120; ++i) {
        if (!AdPlayer::current() || AdPlayer::current()->completed()) break;
        Engine::Frame(false);
    }
    return AdPlayer::current() && AdPlayer::current()->completed()
               ? ""
               : "ads-play-to-end: the advert did not end";
}

// banner-show / banner-hide / banner-toggle: the manager's banner operations.
std::string Banner(const std::string& what) {
    ApplovinManager* m = ApplovinManager::Instance;
    if (!m) return "there is no ad manager";
    if (what == "show")
        m->ShowBannerAd();
    else if (what == "hide")
        m->HideBannerAd();
    else
        m->ToggleBannerVisibility();
    return "";
}

std::string ServerDir(std::string& error) {
    const char* dir = std::getenv("MASKFALL_VAST_SERVER_DIR");
    if (!dir) error = "MASKFALL_VAST_SERVER_DIR names no test ad server";
    return dir ? dir : "";
}

// ad-server-reset: the test server forgets its record and its sequences.
std::string ServerReset(const std::string&) {
    std::string error;
    const std::string dir = ServerDir(error);
    if (!error.empty()) return error;
    std::ifstream port(dir + "/port");
    std::string p;
    port >> p;
    HttpRequest reset("https://127.0.0.1:" + p + "/reset", {});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!reset.Poll() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return reset.response().status == 200 ? "" : "ad-server-reset: " + reset.response().error;
}

// expect-ad-requests N: the test server has recorded exactly N requests since its reset.
std::string ExpectRequests(const std::string& args) {
    std::string error;
    const std::string dir = ServerDir(error);
    if (!error.empty()) return error;
    std::ifstream log(dir + "/requests.log");
    int count = 0;
    std::string all;
    for (std::string line; std::getline(log, line);) {
        ++count;
        all += "\n  " + line;
    }
    return count == std::atoi(args.c_str())
               ? ""
               : "the ad server got " + std::to_string(count) + " requests:" + all;
}
} // namespace

void InspectAds() {
    Inspector::AddCommand("ads-settle", Settle);
    Inspector::AddCommand("ads-wait-ready", WaitReady);
    Inspector::AddCommand("ads-play-to-end", PlayToEnd);
    Inspector::AddCommand("banner-show", [](const std::string&) { return Banner("show"); });
    Inspector::AddCommand("banner-hide", [](const std::string&) { return Banner("hide"); });
    Inspector::AddCommand("banner-toggle", [](const std::string&) { return Banner("toggle"); });
    Inspector::AddCommand("ad-server-reset", ServerReset);
    Inspector::AddCommand("expect-ad-requests", ExpectRequests);

    Inspector::AddDumpField("adBackEnd",
                            []() -> Field { return Value::MakeString(std::string(ads::AdNetwork::Get().backEndName())); });
    Inspector::AddDumpField("rewardedAdReady", []() -> Field {
        if (!ApplovinManager::Instance) return std::nullopt;
        return Value::MakeBool(ApplovinManager::Instance->IsRewardedAdReady());
    });
    Inspector::AddDumpField("adRetries", []() -> Field {
        if (!ApplovinManager::Instance) return std::nullopt;
        Value delays = Value::MakeArray();
        for (int d : ApplovinManager::Instance->rewardedRetryDelays)
            delays.AsArray().push_back(Value::MakeInt(d));
        return delays;
    });
    Inspector::AddDumpField("bannerShowing", []() -> Field {
        if (!ApplovinManager::Instance) return std::nullopt;
        return Value::MakeBool(ApplovinManager::Instance->_isBannerShowing);
    });
    Inspector::AddDumpField("adButton", []() -> Field {
        auto* scene = Vorlane::Game::Scenes::LevelScene::Active();
        if (!scene || !scene->adButton) return std::nullopt;
        return Value::MakeBool(scene->adButton->activeSelf());
    });
    Inspector::AddDumpField("adPlaying", []() -> Field {
        AdPlayer* p = AdPlayer::current();
        if (!p) return std::nullopt;
        return Value::MakeObject({
            {"countdown", Value::MakeString(p->countdownText())},
            {"completed", Value::MakeBool(p->completed())},
        });
    });
}

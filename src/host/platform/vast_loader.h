#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/platform/ad_network.h"
#include "host/platform/http_client.h"
#include "host/platform/vast_document.h"

namespace host::vast {

// The numeric VAST error of a failure, for the [ERRORCODE] macro of error trackers.
int VastErrorNumber(ads::ErrorCode code);

// What the macros of a tracker or tag URL are replaced with. Values that would identify the device
// (advertising id, IP address, location, ...) are never known here: their macros become "-1".
struct MacroValues {
    int64_t unixMillis = 0;         // [TIMESTAMP]
    uint32_t cacheBuster = 0;       // [CACHEBUSTING], eight digits
    std::optional<int> errorCode;   // [ERRORCODE]
    std::optional<double> playhead; // [ADPLAYHEAD], [CONTENTPLAYHEAD] (seconds)
    std::string assetUri;           // [ASSETURI]
};
std::string ExpandMacros(std::string_view url, const MacroValues& values);
// The current macro values from the system clock and a fresh random cache buster.
MacroValues MacrosNow();

// Fires tracking URLs (impressions, quartiles, errors, ...) with GETs in the background of the
// frame loop; nobody waits for their answers. Only https:// addresses are sent.
class BeaconSender {
public:
    void Fire(const std::string& url, const MacroValues& values);
    void Poll();
    std::size_t inFlight() const { return requests_.size(); }
    // Every URL fired so far, after macro expansion (for tests and the debugger).
    const std::vector<std::string>& history() const { return history_; }

private:
    std::vector<std::unique_ptr<HttpGet>> requests_;
    std::vector<std::string> history_;
};

// An ad resolved to the end of its wrapper chain and ready to show.
struct LoadedAd {
    std::string adSystem, title, creativeId;
    double durationSeconds = 0;
    std::optional<double> skipOffsetSeconds;
    MediaFile media;       // the file chosen (video ads)
    std::string mediaPath; // where it was downloaded
    Companion companion;   // banner ads: the image chosen
    std::string imagePath;
    // Trackers of the whole chain, wrappers' first.
    std::vector<std::string> impressions, errors, clickTracking;
    std::map<std::string, std::vector<std::string>> tracking; // by event name
    std::string clickThrough;
};

struct LoadOutcome {
    std::optional<LoadedAd> ad;
    ads::ErrorCode error = ads::ErrorCode::Unspecified;
    std::string message;
};

// Loads one ad: fetches the tag, follows wrappers, picks a playable file and downloads it into the
// cache. Poll() once per frame until it returns true. Failures fire the chain's error trackers.
class VastLoader {
public:
    enum class Want { Video, CompanionImage };
    struct Settings {
        std::string tagUrl;
        std::string cacheDir;
        Want want = Want::Video;
        double requestTimeoutSeconds = 10;
        double mediaTimeoutSeconds = 60;
        int maxWrappers = 5;
        std::size_t maxMediaBytes = 64u << 20;
        // Checks that a downloaded video can be decoded; "" = fine, else why not.
        std::function<std::string(const std::string& path)> probe;
    };

    VastLoader(Settings settings, BeaconSender& beacons);
    bool Poll();
    bool done() const { return outcome_.has_value(); }
    const LoadOutcome& outcome() const { return *outcome_; }
    // Every tag address asked for, in order (after macro expansion).
    const std::vector<std::string>& requests() const { return requested_; }

private:
    void FetchTag(const std::string& url);
    void OnTag(const HttpResponse& response);
    void OnMedia(const HttpResponse& response);
    void Fail(ads::ErrorCode code, std::string message);
    void Succeed();
    void StartMediaDownload();

    Settings settings_;
    BeaconSender& beacons_;
    std::unique_ptr<HttpRequest> request_;
    enum class Stage { Tag, Media } stage_ = Stage::Tag;
    int wrappers_ = 0;
    std::set<std::string> seenTags_;
    std::vector<std::string> requested_;
    LoadedAd ad_;
    std::string downloadUrl_, downloadPath_;
    std::optional<LoadOutcome> outcome_;
};

// The media file a player here would choose among `files`, or null: progressive MP4 or WebM over
// HTTPS, the widest not over 1920 pixels (or the narrowest when all are wider).
const MediaFile* ChooseMediaFile(const std::vector<MediaFile>& files);

} // namespace host::vast

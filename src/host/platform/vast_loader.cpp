/*
 * Turns a tag address into an outcome across many frames: the constructor starts the first
 * request, and Poll hands each finished one to OnTag or OnMedia, which start the next request or
 * end in Succeed or Fail. What the wrappers contribute gathers in one LoadedAd, so trackers from
 * earlier answers are still at hand when a later step fails. Setting outcome_ ends the load. Tags
 * and trackers both pass through the same macro expansion, and the beacon queue has to be polled
 * separately, since the loader only adds to it.
 */
#include "host/platform/vast_loader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>

#include "host/core/log.h"

namespace host::vast {

namespace fs = std::filesystem;

// Several codes share 301, so an error tracker cannot tell a timeout from a bad status. A code
// without a case of its own is reported as 900.
int VastErrorNumber(ads::ErrorCode code) {
    switch (code) {
    case ads::ErrorCode::XmlParsing:
        return 100;
    case ads::ErrorCode::NetworkTimeout:
        return 301;
    case ads::ErrorCode::WrapperLimit:
        return 302;
    case ads::ErrorCode::NoFill:
        return 303;
    case ads::ErrorCode::FileNotFound:
        return 401;
    case ads::ErrorCode::NoSupportedMedia:
        return 403;
    case ads::ErrorCode::MediaDecode:
        return 405;
    case ads::ErrorCode::NetworkError:
    case ads::ErrorCode::HttpStatus:
        return 301;
    default:
        return 900;
    }
}

namespace {

// Bytes are taken as unsigned because a negative char would break isalnum and index outside the
// hex table. A colon, 0x3A, splits into 3 and 10 and comes out as %3A.
std::string UrlEncode(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            out += static_cast<char>(c);
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Works in whole milliseconds so that rounding carries into the larger units: 3725.5 becomes
// 3725500 ms and prints as 01:02:05.500. Negative times are clamped to zero.
std::string ClockText(double seconds) {
    const long ms = std::lround(std::max(0.0, seconds) * 1000);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld.%03ld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return buf;
}

// Formats in UTC, which the trailing Z promises. 1500 ms splits into second 1 and remainder 500,
// giving 1970-01-01T00:00:01.500Z.
std::string IsoTime(int64_t unixMillis) {
    const std::time_t secs = static_cast<std::time_t>(unixMillis / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(unixMillis % 1000));
    return buf;
}

bool IsHttps(std::string_view url) {
    return url.size() > 8 && (url.substr(0, 8) == "https://" || url.substr(0, 8) == "HTTPS://");
}

// Depends on nothing but the bytes of the string, so a URL maps to the same cache file name in
// every run. Changing either constant would leave the files already cached unfound.
uint64_t Fnv1a(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// Keeps the cache to its newest files, so old creatives do not pile up on the disk.
void TrimCache(const std::string& dir, std::size_t keep) {
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec)) files.emplace_back(entry.last_write_time(ec), entry.path());
    if (files.size() <= keep) return;
    // Pairs sort by write time first, so the oldest files lead. With 26 files and 24 to keep,
    // indexes 0 and 1 are removed.
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i + keep < files.size(); ++i)
        fs::remove(files[i].second, ec);
}
} // namespace

std::string ExpandMacros(std::string_view url, const MacroValues& v) {
    std::string out;
    out.reserve(url.size());
    for (std::size_t i = 0; i < url.size();) {
        const std::size_t close = url[i] == '[' ? url.find(']', i + 1) : std::string_view::npos;
        // A bracket that never closes, or closes more than 40 characters on, is plain text. Only
        // the bracket itself is copied before the scan resumes, so a macro starting inside that
        // stretch is still found.
        if (close == std::string_view::npos || close - i > 40) {
            out += url[i++];
            continue;
        }
        const std::string_view name = url.substr(i + 1, close - i - 1);
        // Only capitals, digits and underscores make a macro name; other bracketed text, such as
        // the IPv6 host [::1], stays in the URL unchanged.
        const bool isMacro = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        });
        if (!isMacro) {
            out += url[i++];
            continue;
        }
        if (name == "TIMESTAMP")
            out += UrlEncode(IsoTime(v.unixMillis));
        else if (name == "CACHEBUSTING") {
            char buf[16];
            // The remainder keeps the number within eight digits and the padding fills it up to
            // eight: 42 becomes 00000042.
            std::snprintf(buf, sizeof buf, "%08u", v.cacheBuster % 100000000u);
            out += buf;
        } else if (name == "ERRORCODE")
            out += v.errorCode ? std::to_string(*v.errorCode) : "-1";
        else if (name == "ADPLAYHEAD" || name == "CONTENTPLAYHEAD" || name == "MEDIAPLAYHEAD")
            out += v.playhead ? UrlEncode(ClockText(*v.playhead)) : "-1";
        else if (name == "ASSETURI")
            out += v.assetUri.empty() ? "-1" : UrlEncode(v.assetUri);
        else
            out += "-1"; // unknown to this player, or a device identifier it never sends
        // Scanning continues behind the closing bracket of the source, so inserted values are
        // never expanded again.
        i = close + 1;
    }
    return out;
}

MacroValues MacrosNow() {
    // Seeded once and then shared by every call without a lock, so calls must not overlap on
    // different threads.
    static std::mt19937 random{std::random_device{}()};
    MacroValues v;
    v.unixMillis = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    v.cacheBuster = static_cast<uint32_t>(random() % 100000000u);
    return v;
}

void BeaconSender::Fire(const std::string& url, const MacroValues& values) {
    const std::string expanded = ExpandMacros(url, values);
    // Checked after expansion, on the exact address that would be sent. A skipped tracker enters
    // neither the history nor the request list.
    if (!IsHttps(expanded)) {
        Log::Warning("Ad tracker skipped, it is not an https address: " + expanded);
        return;
    }
    history_.push_back(expanded);
    requests_.push_back(std::make_unique<HttpGet>(expanded, HttpGet::Options{5}));
}

void BeaconSender::Poll() {
    // A finished request is destroyed here and nowhere else, so without regular polling the list
    // only grows.
    std::erase_if(requests_, [](const std::unique_ptr<HttpGet>& r) { return r->Poll(); });
}

// Returns a pointer into the given vector, valid only while that vector lives unchanged. Widths
// 640, 1280 and 3840 give 1280; 2560 and 3840 give 2560. Of equal widths the first listed wins,
// and a width left at 0 counts as fitting.
const MediaFile* ChooseMediaFile(const std::vector<MediaFile>& files) {
    const MediaFile* widest = nullptr;
    const MediaFile* narrowest = nullptr;
    for (const MediaFile& f : files) {
        std::string type = f.type;
        std::transform(type.begin(), type.end(), type.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (type != "video/mp4" && type != "video/webm") continue;
        if (f.delivery == "streaming" || !IsHttps(f.url)) continue;
        if (f.width <= 1920 && (!widest || f.width > widest->width)) widest = &f;
        if (!narrowest || f.width < narrowest->width) narrowest = &f;
    }
    return widest ? widest : narrowest;
}

VastLoader::VastLoader(Settings settings, BeaconSender& beacons)
    : settings_(std::move(settings)), beacons_(beacons) {
    FetchTag(settings_.tagUrl);
}

void VastLoader::FetchTag(const std::string& url) {
    if (!IsHttps(url))
        return Fail(ads::ErrorCode::NetworkError, "the ad tag is not an https address: " + url);
    // A tag seen before in this chain would send us round in circles.
    if (!seenTags_.insert(url).second)
        return Fail(ads::ErrorCode::WrapperLimit, "the wrappers loop back to " + url);
    // The loop check above stores the address before expansion, because a new timestamp and cache
    // buster would make a repeated tag look different each time.
    const std::string expanded = ExpandMacros(url, MacrosNow());
    requested_.push_back(expanded);
    HttpRequest::Options options;
    options.timeoutSeconds = settings_.requestTimeoutSeconds;
    options.httpsOnly = true;
    options.maxBodyBytes = Limits{}.maxBytes;
    request_ = std::make_unique<HttpRequest>(expanded, options);
}

bool VastLoader::Poll() {
    if (outcome_) return true;
    if (request_ && request_->Poll()) {
        // Taken out of request_ first because the handler may put the next request there. The
        // local owner keeps the response alive until the handler returns.
        auto finished = std::move(request_);
        if (stage_ == Stage::Tag)
            OnTag(finished->response());
        else
            OnMedia(finished->response());
    }
    return outcome_.has_value();
}

void VastLoader::OnTag(const HttpResponse& r) {
    if (r.timedOut) return Fail(ads::ErrorCode::NetworkTimeout, r.error);
    if (r.bodyTooLarge) return Fail(ads::ErrorCode::XmlParsing, r.error);
    if (r.networkError) return Fail(ads::ErrorCode::NetworkError, r.error);
    // Must come before the range check: 204 counts as a success status and its empty body would
    // otherwise reach the parser.
    if (r.status == 204) return Fail(ads::ErrorCode::NoFill, "the ad server answered 204 No Content");
    if (r.status < 200 || r.status >= 300)
        return Fail(ads::ErrorCode::HttpStatus,
                    "the ad server answered with status " + std::to_string(r.status));
    ParseResult parsed = Parse(r.body);
    if (!parsed.document) return Fail(ads::ErrorCode::XmlParsing, parsed.error);
    Document& doc = *parsed.document;
    if (doc.ads.empty()) {
        // A "no ad" answer may carry its own error trackers; they learn of the no-fill.
        Append(ad_.errors, doc.errors);
        return Fail(ads::ErrorCode::NoFill, "the answer holds no ad");
    }
    // Ad pods are not played: the first ad stands for the answer.
    Ad& ad = doc.ads.front();
    // Trackers are merged before the wrapper test, so each wrapper adds its own ahead of those of
    // the ad it leads to, and a later failure reports to the error trackers of the whole chain so
    // far.
    Append(ad_.impressions, ad.impressions);
    Append(ad_.errors, ad.errors);
    Append(ad_.clickTracking, ad.clickTracking);
    for (const Tracker& t : ad.tracking)
        ad_.tracking[t.event].push_back(t.url);
    if (ad.isWrapper) {
        // Counted before comparing, so with a limit of 5 the sixth wrapper fails.
        if (++wrappers_ > settings_.maxWrappers)
            return Fail(ads::ErrorCode::WrapperLimit,
                        "more than " + std::to_string(settings_.maxWrappers) + " wrappers in a row");
        return FetchTag(ad.adTagUri);
    }
    // Reached only by the inline ad at the end of the chain; these fields of a wrapper are not
    // kept.
    ad_.adSystem = ad.adSystem;
    ad_.title = ad.title;
    ad_.creativeId = ad.creativeId;
    ad_.clickThrough = ad.clickThrough;
    if (settings_.want == Want::CompanionImage) {
        for (const Companion& c : ad.companions) {
            std::string type = c.imageType;
            if ((type == "image/png" || type == "image/jpeg") && IsHttps(c.imageUrl)) {
                ad_.companion = c;
                downloadUrl_ = c.imageUrl;
                return StartMediaDownload();
            }
        }
        return Fail(ads::ErrorCode::NoSupportedMedia, "the answer has no PNG or JPEG companion image");
    }
    if (!ad.hasLinear) return Fail(ads::ErrorCode::NoSupportedMedia, "the ad has no linear creative");
    const MediaFile* media = ChooseMediaFile(ad.mediaFiles);
    if (!media) return Fail(ads::ErrorCode::NoSupportedMedia, "no progressive MP4 or WebM file over https");
    // Copied, because media points into the parsed document, which is gone when this method
    // returns.
    ad_.media = *media;
    ad_.durationSeconds = ad.durationSeconds;
    // An absolute offset takes precedence. Otherwise a fraction of 0.25 on a 20 second ad becomes
    // 5 seconds.
    if (ad.skipOffsetSeconds)
        ad_.skipOffsetSeconds = ad.skipOffsetSeconds;
    else if (ad.skipOffsetFraction)
        ad_.skipOffsetSeconds = *ad.skipOffsetFraction * ad.durationSeconds;
    downloadUrl_ = media->url;
    StartMediaDownload();
}

void VastLoader::StartMediaDownload() {
    // From here on Poll sends the finished request to OnMedia instead of the tag parser.
    stage_ = Stage::Media;
    std::error_code ec;
    fs::create_directories(settings_.cacheDir, ec);
    const std::string url = downloadUrl_;
    std::string ext = settings_.want == Want::Video
                          ? (ad_.media.type == "video/webm" ? ".webm" : ".mp4")
                          : (ad_.companion.imageType == "image/png" ? ".png" : ".jpg");
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(Fnv1a(url)));
    downloadPath_ = (fs::path(settings_.cacheDir) / (std::string(name) + ext)).string();
    // An empty file does not count as cached and is downloaded again.
    if (fs::is_regular_file(downloadPath_, ec) && fs::file_size(downloadPath_, ec) > 0) {
        // Renewing the write time marks the file as recently used, which keeps TrimCache from
        // treating it as one of the oldest.
        fs::last_write_time(downloadPath_, fs::file_time_type::clock::now(), ec);
        return Succeed(); // cached by an earlier load
    }
    HttpRequest::Options options;
    options.timeoutSeconds = settings_.mediaTimeoutSeconds;
    options.httpsOnly = true;
    options.downloadPath = downloadPath_;
    options.maxBodyBytes = settings_.maxMediaBytes;
    request_ = std::make_unique<HttpRequest>(url, options);
}

void VastLoader::OnMedia(const HttpResponse& r) {
    if (r.timedOut) return Fail(ads::ErrorCode::NetworkTimeout, r.error);
    if (r.networkError) return Fail(ads::ErrorCode::NetworkError, r.error);
    // A bad status here becomes FileNotFound rather than HttpStatus, so trackers receive 401
    // instead of 301.
    if (r.status < 200 || r.status >= 300)
        return Fail(ads::ErrorCode::FileNotFound,
                    "the media file answered with status " + std::to_string(r.status));
    Succeed();
}

// Serves fresh downloads and cache hits alike, so a cached video is probed again on each load.
void VastLoader::Succeed() {
    if (settings_.want == Want::Video) {
        ad_.mediaPath = downloadPath_;
        if (settings_.probe) {
            const std::string why = settings_.probe(downloadPath_);
            if (!why.empty()) {
                std::error_code ec;
                // Removed so that the next load fetches the file anew rather than finding the
                // rejected one in the cache.
                fs::remove(downloadPath_, ec);
                return Fail(ads::ErrorCode::NoSupportedMedia, "the media file cannot be played: " + why);
            }
        }
    } else {
        ad_.imagePath = downloadPath_;
    }
    TrimCache(settings_.cacheDir, 24);
    // Moves ad_ away, so nothing may read it afterwards; Poll returns early once outcome_ is set.
    outcome_ = LoadOutcome{std::move(ad_), ads::ErrorCode::Unspecified, ""};
}

// Only trackers gathered so far are fired, so a failure before the first parsed answer reports to
// nobody. One set of macro values serves them all, giving each the same timestamp and cache
// buster.
void VastLoader::Fail(ads::ErrorCode code, std::string message) {
    MacroValues values = MacrosNow();
    values.errorCode = VastErrorNumber(code);
    for (const std::string& url : ad_.errors)
        beacons_.Fire(url, values);
    request_.reset();
    outcome_ = LoadOutcome{std::nullopt, code, std::move(message)};
}

} // namespace host::vast

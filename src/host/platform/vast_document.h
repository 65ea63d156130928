#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The parts of an IAB VAST 2.0 - 4.x answer a linear video player needs: the ads, each an inline ad
// or a wrapper pointing at the next tag, their linear creative's media files and trackers, and any
// companion image. Everything else in a document is skipped.
namespace host::vast {

struct MediaFile {
    std::string url;
    std::string type;     // MIME type: "video/mp4", "video/webm"
    std::string delivery; // "progressive" or "streaming"
    int width = 0, height = 0;
    int bitrate = 0; // kbit/s, 0 = not given
};

struct Tracker {
    std::string
        event; // "start", "firstQuartile", "midpoint", "thirdQuartile", "complete", "closeLinear", ...
    std::string url;
};

struct Companion {
    std::string imageUrl;  // a StaticResource image
    std::string imageType; // "image/png", "image/jpeg"
    int width = 0, height = 0;
    std::string clickThrough;
    std::vector<std::string> clickTracking;
    std::vector<std::string> creativeView; // trackers of its "creativeView" event
};

struct Ad {
    std::string id;
    bool isWrapper = false;
    std::string adTagUri; // wrappers: where the next answer comes from
    std::string adSystem;
    std::string title;
    std::vector<std::string> impressions;
    std::vector<std::string> errors;

    bool hasLinear = false;
    std::string creativeId;
    double durationSeconds = 0;
    std::optional<double> skipOffsetSeconds;  // from an absolute skipoffset ("00:00:05")
    std::optional<double> skipOffsetFraction; // from a percentage one ("25%")
    std::vector<MediaFile> mediaFiles;
    std::vector<Tracker> tracking;
    std::string clickThrough;
    std::vector<std::string> clickTracking;
    std::vector<Companion> companions;
};

struct Document {
    std::string version;
    std::vector<Ad> ads;
    // Error URIs on the VAST element itself: a "no ad" answer's way to learn about it.
    std::vector<std::string> errors;
};

// Bounds that keep a hostile answer from costing more than a page of XML should.
struct Limits {
    std::size_t maxBytes = std::size_t{512} * 1024;
    int maxDepth = 24;
    std::size_t maxElements = 20000;
    std::size_t maxTextBytes = std::size_t{8} * 1024; // one element's text (a URL, a duration)
    std::size_t maxAds = 16;
};

struct ParseResult {
    std::optional<Document> document;
    std::string error; // why there is no document
};

// Reads a VAST answer strictly: well-formed XML (no DOCTYPE, so no entities to expand), a VAST root
// of a known major version, and values of the right form (a Duration as HH:MM:SS[.mmm], sizes as
// numbers). A fault anywhere rejects the whole document.
ParseResult Parse(std::string_view xml, const Limits& limits = {});

// "HH:MM:SS" or "HH:MM:SS.mmm" as seconds; nullopt when malformed.
std::optional<double> ParseClockTime(std::string_view text);

} // namespace host::vast

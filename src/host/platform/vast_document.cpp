/*
 * Turns the XML text of a VAST answer into a Document, or into one error text. Parse checks the
 * size and feeds the text to Expat, which calls back into a Reader: Start decides by name and
 * position what an element means, Characters gathers its text, and End stores it. The state they
 * share is the path of open elements, the current ad and the capture target. The first failure
 * stops the parse and discards everything read so far. Elements the reader does not know are
 * skipped, though they still count towards the limits.
 */
#include "host/platform/vast_document.h"

#include <expat.h>

#include <charconv>
#include <cstring>
#include <memory>

namespace host::vast {

namespace {

// The result is a view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::strchr(" \t\r\n", s.front()))
        s.remove_prefix(1);
    while (!s.empty() && std::strchr(" \t\r\n", s.back()))
        s.remove_suffix(1);
    return s;
}

// The whole trimmed text must be digits that fit an int: " 640 " gives 640, while "", "12px", "-1"
// and a number too large give nullopt.
std::optional<int> ParseNonNegative(std::string_view s) {
    s = Trim(s);
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < 0) return std::nullopt;
    return value;
}

// Expat passes attributes as name, value, name, value and a closing null, hence the step of two.
// Names are compared with case, and a missing one gives null.
const char* Attribute(const XML_Char** attrs, const char* name) {
    for (int i = 0; attrs[i]; i += 2)
        if (std::strcmp(attrs[i], name) == 0) return attrs[i + 1];
    return nullptr;
}

// What the text of the element being read goes into.
enum class Capture {
    None,
    AdSystem,
    AdTitle,
    Impression,
    AdError,
    RootError,
    AdTagUri,
    Duration,
    MediaFile,
    Tracking,
    ClickThrough,
    ClickTracking,
    StaticResource,
    CompanionClickThrough,
    CompanionClickTracking,
    CompanionTracking,
};

// Holds the state between Expat's callbacks. Parse must set parser before parsing begins, because
// Fail uses it, and the limits are held by reference and must outlive the reader.
struct Reader {
    const Limits& limits;
    XML_Parser parser = nullptr;
    Document doc;
    std::string error;
    std::vector<std::string> path; // open element names
    std::size_t elements = 0;

    Ad* ad = nullptr;         // inside an Ad element
    bool inLinear = false;    // inside the first Linear of the current ad
    bool linearTaken = false; // the current ad's Linear has been read (later ones are skipped)
    bool inCompanion = false;
    std::string creativeId; // of the Creative being read
    Capture capture = Capture::None;
    std::string text;
    std::string trackingEvent;

    explicit Reader(const Limits& l) : limits(l) {}

    // The first reason is kept, since later ones may only follow from it. Expat can still deliver
    // a callback after being stopped, which is why the handlers return at once when error is set.
    void Fail(std::string why) {
        if (error.empty()) error = std::move(why);
        XML_StopParser(parser, XML_FALSE);
    }

    // The element being read is already the last entry of path, so its parent is the one before
    // it.
    bool Under(std::string_view parent) const { return path.size() >= 2 && path[path.size() - 2] == parent; }
    // True only for direct children of InLine or Wrapper, not for anything deeper.
    bool InsideAdBody() const { return ad && (Under("InLine") || Under("Wrapper")); }

    void Start(const char* name, const XML_Char** attrs) {
        if (!error.empty()) return;
        // The name is pushed before any check, because Under and the depth tests below count the
        // current element.
        path.emplace_back(name);
        if (++elements > limits.maxElements) return Fail("the answer has too many elements");
        if (static_cast<int>(path.size()) > limits.maxDepth) return Fail("the answer nests too deep");
        const std::string_view n = name;
        // Each new element clears the capture and the text, so an element's own text is kept only
        // when it has no child elements.
        capture = Capture::None;
        text.clear();

        if (path.size() == 1) {
            if (n != "VAST") return Fail("the root element is <" + std::string(n) + ">, not <VAST>");
            const char* version = Attribute(attrs, "version");
            if (!version) return Fail("<VAST> has no version");
            doc.version = version;
            // The dot is part of the test: "4.2" passes, "4" and "40" do not.
            if (!(doc.version.starts_with("2.") || doc.version.starts_with("3.") ||
                  doc.version.starts_with("4.")))
                return Fail("VAST version " + doc.version + " is not supported");
            return;
        }
        if (n == "Ad" && path.size() == 2) {
            if (doc.ads.size() >= limits.maxAds) return Fail("the answer holds too many ads");
            doc.ads.emplace_back();
            // The pointer stays good while the ad is open: an Ad counts only at depth 2, so no
            // other can be added before End has cleared it.
            ad = &doc.ads.back();
            if (const char* id = Attribute(attrs, "id")) ad->id = id;
            linearTaken = false;
            return;
        }
        // An Error directly under the root belongs to the whole answer; one inside InLine or
        // Wrapper is taken further down as the ad's own.
        if (n == "Error" && path.size() == 2) {
            capture = Capture::RootError;
            return;
        }
        // From here on everything belongs to an ad; other elements outside one are ignored.
        if (!ad) return;
        if ((n == "InLine" || n == "Wrapper") && Under("Ad")) {
            if (ad->isWrapper || ad->hasLinear || !ad->impressions.empty())
                return Fail("an <Ad> holds more than one <InLine> or <Wrapper>");
            ad->isWrapper = n == "Wrapper";
            return;
        }
        if (InsideAdBody()) {
            if (n == "AdSystem")
                capture = Capture::AdSystem;
            else if (n == "AdTitle")
                capture = Capture::AdTitle;
            else if (n == "Impression")
                capture = Capture::Impression;
            else if (n == "Error")
                capture = Capture::AdError;
            else if (n == "VASTAdTagURI" && ad->isWrapper)
                capture = Capture::AdTagUri;
            return;
        }
        if (n == "Creative" && Under("Creatives")) {
            const char* id = Attribute(attrs, "id");
            const char* adId = Attribute(attrs, "adId");
            // The id is preferred to adId. The value waits here until a Linear of this creative
            // takes it over.
            creativeId = id ? id : adId ? adId : "";
            return;
        }
        if (n == "Linear" && Under("Creative")) {
            // inLinear stays false for the second one, so its media files and trackers are skipped
            // along with it.
            if (linearTaken) return; // a second linear creative of one ad is not played
            linearTaken = true;
            inLinear = true;
            ad->hasLinear = true;
            ad->creativeId = creativeId;
            if (const char* skip = Attribute(attrs, "skipoffset")) {
                std::string_view s = Trim(skip);
                // The offset is either a share or a time: "25%" sets the fraction to 0.25,
                // "00:00:05" sets the seconds to 5. Anything else fails the whole answer.
                if (s.ends_with('%')) {
                    auto pct = ParseNonNegative(s.substr(0, s.size() - 1));
                    if (!pct || *pct > 100)
                        return Fail("skipoffset \"" + std::string(s) + "\" is no percentage");
                    ad->skipOffsetFraction = *pct / 100.0;
                } else {
                    auto at = ParseClockTime(s);
                    if (!at) return Fail("skipoffset \"" + std::string(s) + "\" is no time");
                    ad->skipOffsetSeconds = *at;
                }
            }
            return;
        }
        if (inLinear) {
            if (n == "Duration" && Under("Linear"))
                capture = Capture::Duration;
            else if (n == "MediaFile" && Under("MediaFiles")) {
                MediaFile file;
                if (const char* t = Attribute(attrs, "type")) file.type = Trim(t);
                if (const char* d = Attribute(attrs, "delivery")) file.delivery = Trim(d);
                for (auto [attr, field] : {std::pair{"width", &file.width}, std::pair{"height", &file.height},
                                           std::pair{"bitrate", &file.bitrate}}) {
                    // A missing number leaves the field at its default, while a malformed one
                    // fails the answer.
                    const char* v = Attribute(attrs, attr);
                    if (!v) continue;
                    auto number = ParseNonNegative(v);
                    if (!number) return Fail(std::string("a <MediaFile> ") + attr + " is not a number");
                    *field = *number;
                }
                // The fields are written through pointers into the local file, so it joins the
                // list only once they are set. Its address is the element's text, which Store
                // later puts into the last entry.
                ad->mediaFiles.push_back(std::move(file));
                capture = Capture::MediaFile;
            } else if (n == "Tracking" && Under("TrackingEvents")) {
                const char* event = Attribute(attrs, "event");
                // The event name comes from the attribute but the address from the text, so the
                // name is kept until Store joins the two.
                trackingEvent = event ? event : "";
                capture = Capture::Tracking;
            } else if (n == "ClickThrough" && Under("VideoClicks"))
                capture = Capture::ClickThrough;
            else if (n == "ClickTracking" && Under("VideoClicks"))
                capture = Capture::ClickTracking;
            return;
        }
        if (n == "Companion" && Under("CompanionAds")) {
            Companion c;
            for (auto [attr, field] : {std::pair{"width", &c.width}, std::pair{"height", &c.height}}) {
                const char* v = Attribute(attrs, attr);
                if (!v) continue;
                auto number = ParseNonNegative(v);
                if (!number) return Fail(std::string("a <Companion> ") + attr + " is not a number");
                *field = *number;
            }
            // The companion is added before its children are read; they all write to the last
            // entry of the list.
            ad->companions.push_back(std::move(c));
            inCompanion = true;
            return;
        }
        if (inCompanion) {
            if (n == "StaticResource" && Under("Companion")) {
                const char* type = Attribute(attrs, "creativeType");
                ad->companions.back().imageType = type ? Trim(type) : "";
                capture = Capture::StaticResource;
            } else if (n == "CompanionClickThrough")
                capture = Capture::CompanionClickThrough;
            else if (n == "CompanionClickTracking")
                capture = Capture::CompanionClickTracking;
            else if (n == "Tracking" && Under("TrackingEvents")) {
                const char* event = Attribute(attrs, "event");
                trackingEvent = event ? event : "";
                capture = Capture::CompanionTracking;
            }
        }
    }

    void End(const char*) {
        if (!error.empty()) return;
        // The name is copied because pop_back destroys the entry it comes from.
        const std::string name = path.back();
        // The text is complete only at the closing tag, so storing happens here and not in
        // Characters.
        if (capture != Capture::None) Store();
        capture = Capture::None;
        path.pop_back();
        if (name == "Ad" && path.size() == 1) {
            // These checks wait for the end of the ad because its children may come in any order.
            // A wrapper needs a tag address, and an inline ad with media files needs a duration
            // above zero, so "00:00:00" fails as well.
            if (ad && ad->isWrapper && ad->adTagUri.empty()) return Fail("a <Wrapper> has no <VASTAdTagURI>");
            if (ad && !ad->isWrapper && ad->hasLinear && ad->durationSeconds <= 0 && ad->mediaFiles.size())
                return Fail("an inline <Linear> has no <Duration>");
            ad = nullptr;
        } else if (name == "Linear")
            inLinear = false;
        else if (name == "Companion")
            inCompanion = false;
    }

    // Trims the gathered text and puts it where capture points. Lists skip empty values, so a
    // blank tracker adds nothing; single fields take the last value read, even an empty one.
    void Store() {
        const std::string value(Trim(text));
        switch (capture) {
        case Capture::None:
            break;
        case Capture::AdSystem:
            ad->adSystem = value;
            break;
        case Capture::AdTitle:
            ad->title = value;
            break;
        case Capture::Impression:
            if (!value.empty()) ad->impressions.push_back(value);
            break;
        case Capture::AdError:
            if (!value.empty()) ad->errors.push_back(value);
            break;
        case Capture::RootError:
            if (!value.empty()) doc.errors.push_back(value);
            break;
        case Capture::AdTagUri:
            ad->adTagUri = value;
            break;
        case Capture::Duration: {
            // An unreadable duration fails the answer instead of leaving the ad with a made-up
            // length.
            auto seconds = ParseClockTime(value);
            if (!seconds) return Fail("<Duration> \"" + value + "\" is no time");
            ad->durationSeconds = *seconds;
            break;
        }
        case Capture::MediaFile:
            ad->mediaFiles.back().url = value;
            break;
        case Capture::Tracking:
            if (!value.empty()) ad->tracking.push_back({trackingEvent, value});
            break;
        case Capture::ClickThrough:
            ad->clickThrough = value;
            break;
        case Capture::ClickTracking:
            if (!value.empty()) ad->clickTracking.push_back(value);
            break;
        case Capture::StaticResource:
            ad->companions.back().imageUrl = value;
            break;
        case Capture::CompanionClickThrough:
            ad->companions.back().clickThrough = value;
            break;
        case Capture::CompanionClickTracking:
            if (!value.empty()) ad->companions.back().clickTracking.push_back(value);
            break;
        case Capture::CompanionTracking:
            // creativeView is the one companion event that is kept; the others are dropped here.
            if (trackingEvent == "creativeView" && !value.empty())
                ad->companions.back().creativeView.push_back(value);
            break;
        }
    }

    // Expat may deliver one text in several pieces, and CDATA arrives here too, so pieces are
    // appended. The limit is checked before each append and covers the sum, not the single piece.
    void Characters(const XML_Char* s, int len) {
        if (!error.empty() || capture == Capture::None) return;
        if (text.size() + static_cast<std::size_t>(len) > limits.maxTextBytes)
            return Fail("an element's text is too long");
        text.append(s, static_cast<std::size_t>(len));
    }
};

} // namespace

// Gives seconds: "00:01:30.5" becomes 0 + 60 + 30 + 0.5 = 90.5. Anything that does not fit the
// form gives nullopt.
std::optional<double> ParseClockTime(std::string_view text) {
    text = Trim(text);
    // HH:MM:SS with an optional .mmm; hours may have more digits, minutes and seconds exactly two.
    auto colon1 = text.find(':');
    if (colon1 == std::string_view::npos) return std::nullopt;
    auto colon2 = text.find(':', colon1 + 1);
    // The second colon must stand exactly three places after the first, which leaves two
    // characters for the minutes.
    if (colon2 == std::string_view::npos || colon2 != colon1 + 3) return std::nullopt;
    auto hours = ParseNonNegative(text.substr(0, colon1));
    auto minutes = ParseNonNegative(text.substr(colon1 + 1, 2));
    std::string_view rest = text.substr(colon2 + 1);
    std::string_view fraction;
    if (auto dot = rest.find('.'); dot != std::string_view::npos) {
        fraction = rest.substr(dot + 1);
        rest = rest.substr(0, dot);
        // A dot with nothing after it is refused, as are more than three decimals.
        if (fraction.empty() || fraction.size() > 3) return std::nullopt;
    }
    // Hours take one to four characters, and 60 minutes are refused rather than carried over.
    if (colon1 == 0 || colon1 > 4 || rest.size() != 2 || !hours || !minutes || *minutes > 59)
        return std::nullopt;
    auto seconds = ParseNonNegative(rest);
    if (!seconds || *seconds > 59) return std::nullopt;
    double result = *hours * 3600.0 + *minutes * 60.0 + *seconds;
    if (!fraction.empty()) {
        auto ms = ParseNonNegative(fraction);
        if (!ms) return std::nullopt;
        // The digits are read as a whole number, so the scale depends on how many there are: "5"
        // is 5/10, "25" is 25/100 and "125" is 125/1000.
        double scale = fraction.size() == 1 ? 10 : fraction.size() == 2 ? 100 : 1000;
        result += *ms / scale;
    }
    return result;
}

ParseResult Parse(std::string_view xml, const Limits& limits) {
    ParseResult result;
    // The size is checked first, so an oversized answer never reaches the parser.
    if (xml.size() > limits.maxBytes) {
        result.error = "the answer is larger than " + std::to_string(limits.maxBytes) + " bytes";
        return result;
    }
    // The unique_ptr frees the parser on every return path.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
        XML_ParserCreate(nullptr), &XML_ParserFree);
    if (!parser) {
        result.error = "the XML parser could not be set up";
        return result;
    }
    Reader reader(limits);
    reader.parser = parser.get();
    // Expat hands this pointer back to each handler as u. The reader is a local, which is enough
    // because the handlers run only inside XML_Parse.
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(
        parser.get(),
        [](void* u, const XML_Char* name, const XML_Char** attrs) {
            static_cast<Reader*>(u)->Start(name, attrs);
        },
        [](void* u, const XML_Char* name) { static_cast<Reader*>(u)->End(name); });
    XML_SetCharacterDataHandler(parser.get(), [](void* u, const XML_Char* s, int len) {
        static_cast<Reader*>(u)->Characters(s, len);
    });
    // No document type: a VAST answer needs none, and refusing it leaves no entities to expand.
    XML_SetStartDoctypeDeclHandler(parser.get(),
                                   [](void* u, const XML_Char*, const XML_Char*, const XML_Char*, int) {
                                       static_cast<Reader*>(u)->Fail("the answer declares a document type");
                                   });
    // XML_TRUE marks the text as the last piece, so an element left open is an error.
    if (XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_ERROR) {
        // Stopping the parser also makes XML_Parse report an error; the reader's own reason then
        // takes precedence over Expat's.
        if (reader.error.empty())
            reader.error = std::string("malformed XML at line ") +
                           std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
                           XML_ErrorString(XML_GetErrorCode(parser.get()));
    }
    if (!reader.error.empty()) {
        result.error = reader.error;
        return result;
    }
    // The document is handed over only after a full parse, so a failed result carries no half-read
    // ads.
    result.document = std::move(reader.doc);
    return result;
}

} // namespace host::vast

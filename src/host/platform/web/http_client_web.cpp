/*
 * Runs HTTP requests through emscripten's fetch and turns dates from HTTP headers into Unix time.
 * A constructor starts the fetch with its Impl as user data; the browser's callbacks then fill
 * that Impl's response and set `finished`, after which later callbacks are ignored. The callbacks
 * leave the fetch open, and Poll or the destructor closes it. Callers therefore have to keep
 * calling Poll, which also enforces the deadline, and read the response once it returns true.
 * HttpGet settles for status and headers, while HttpRequest waits for the whole body and can write
 * it to a file.
 */
#include "host/platform/http_client.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "host/platform/http_headers.h"

// HTTP in the browser goes through its own fetch: TLS, certificates and proxies are the browser's.
// Three differences from the desktop client follow from that: the browser follows redirects itself,
// trusts only its own certificate store (a request naming a CA file fails), and a server on another
// origin answers a page only if it allows it (CORS), showing only the headers it exposes.

namespace host {

namespace {
using http::AddHeaderLine;
using http::StartsWithIgnoringCase;
using http::TrimView;

// The headers of a fetch's answer, into the response.
void ReadHeaders(emscripten_fetch_t* f, HttpResponse& response) {
    size_t length = emscripten_fetch_get_response_headers_length(f);
    // The extra byte leaves room for a terminating null, which the resize below cuts off again.
    std::string text(length + 1, '\0');
    emscripten_fetch_get_response_headers(f, text.data(), text.size());
    text.resize(length);
    std::string_view rest(text);
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        // On a last line without a newline `end` is npos, so substr takes all that is left and the
        // next line empties `rest`, ending the loop.
        AddHeaderLine(rest.substr(0, end), response.headers);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
}

// Gives 0 for "Jan" to 11 for "Dec", as tm_mon counts, and -1 for anything else, the empty string
// included. Case matters. name[3] is read only after three letters have matched, so it stays
// within the string.
int MonthIndex(const char* name) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i)
        if (std::strncmp(name, kMonths[i], 3) == 0 && name[3] == '\0') return i;
    return -1;
}
} // namespace

// The configured server would answer, but the browser hides its Date header from the page. A fresh
// address each time keeps caches out of it, and the offline copy passes "clock" requests on to the
// network: offline there is no internet time.
TimeSource InternetTimeSource(const std::string&) {
    char url[2048] = {};
    // The address is resolved against the page's own: a page at /game/index.html asks for
    // /game/?clock= followed by the current milliseconds. Outside a secure context nothing is
    // written and the result is 0.
    const int trusted = EM_ASM_INT(
        {
            if (!self.isSecureContext) return 0;
            stringToUTF8(new URL('./?clock=' + Date.now(), location.href).href, $0, $1);
            return 1;
        },
        url, sizeof url);
    if (!trusted) return {"", "the page did not come over HTTPS, so its server's time is not trusted"};
    return {url, ""};
}

// Lives on the heap because the fetch keeps its address as userData and the callbacks write
// through it.
struct HttpGet::Impl {
    emscripten_fetch_t* fetch = nullptr;
    bool finished = false;
    // Closing a fetch still under way calls its onerror from within emscripten_fetch_close; this
    // flag makes the callbacks ignore that call.
    bool closing = false;
    double deadline = 0;
    HttpResponse response;

    // Status and headers are all the game reads: once they are in, the transfer is cancelled.
    void TakeHeaders(emscripten_fetch_t* f) {
        response.status = f->status;
        ReadHeaders(f, response);
        // An error status still counts as an answer: httpError is set, networkError is not, and
        // status and headers stay readable.
        if (response.status >= 400) {
            response.httpError = true;
            response.error = "the server answered " + std::to_string(response.status) + " " + f->statusText;
        }
        finished = true;
    }

    void Fail(const std::string& why) {
        response.networkError = true;
        response.error = why;
        finished = true;
    }

    static void OnState(emscripten_fetch_t* f) {
        auto* self = static_cast<Impl*>(f->userData);
        if (self->closing || self->finished) return;
        // From ready state 2 the headers are in. A failed fetch also reaches a late state but with
        // status 0, and is left to OnError.
        if (f->readyState >= 2 && f->status != 0) self->TakeHeaders(f);
    }
    static void OnSuccess(emscripten_fetch_t* f) {
        auto* self = static_cast<Impl*>(f->userData);
        // Does nothing when OnState has already taken the headers.
        if (!self->closing && !self->finished) self->TakeHeaders(f);
    }
    static void OnError(emscripten_fetch_t* f) {
        auto* self = static_cast<Impl*>(f->userData);
        if (self->closing || self->finished) return;
        // Status 0: no answer at all (no network, refused, blocked by the browser, timed out).
        if (f->status == 0)
            self->Fail(std::string("the browser could not fetch ") + f->url);
        else
            self->TakeHeaders(f);
    }

    void Close() {
        if (!fetch) return;
        // Has to be set before the close, which may call OnError at once.
        closing = true;
        emscripten_fetch_close(fetch);
        fetch = nullptr;
    }
};

HttpGet::HttpGet(const std::string& url, Options options) : impl_(std::make_unique<Impl>()) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(options.timeoutSeconds * 1000);
    attr.userData = impl_.get();
    attr.onsuccess = Impl::OnSuccess;
    attr.onerror = Impl::OnError;
    attr.onreadystatechange = Impl::OnState;
    // A second clock beside the fetch's own timeout, checked in Poll; both run for the same time,
    // so 10 seconds gives 10,000 ms here and above.
    impl_->deadline = emscripten_get_now() + options.timeoutSeconds * 1000;
    impl_->fetch = emscripten_fetch(&attr, url.c_str());
    // With no fetch there will be no callback, so the request is finished here and done() is true
    // straight after construction.
    if (!impl_->fetch) impl_->Fail("the browser refused to fetch " + url);
}

HttpGet::~HttpGet() {
    impl_->Close();
}

// True means finished, well or badly; the response tells which. Closing here also cancels a body
// still on its way, and the response stays valid because everything in it was copied. Further
// calls do no harm, as Close returns when there is no fetch.
bool HttpGet::Poll() {
    if (!impl_->finished && emscripten_get_now() > impl_->deadline) impl_->Fail("the request timed out");
    if (impl_->finished) impl_->Close();
    return impl_->finished;
}

bool HttpGet::done() const {
    return impl_->finished;
}

const HttpResponse& HttpGet::response() const {
    return impl_->response;
}

// Also owns what the running fetch points into: the body and the header strings have to stay in
// place until it is closed.
struct HttpRequest::Impl {
    emscripten_fetch_t* fetch = nullptr;
    bool finished = false;
    bool closing = false;
    double deadline = 0;
    std::size_t maxBodyBytes = 0;
    std::string method, body, downloadPath;
    std::vector<std::string> headerText; // "Name", "value", ... kept alive for the fetch
    std::vector<const char*> headerPointers;
    HttpResponse response;

    void Fail(const std::string& why) {
        response.networkError = true;
        response.error = why;
        finished = true;
    }

    void TakeAnswer(emscripten_fetch_t* f) {
        response.status = f->status;
        ReadHeaders(f, response);
        // An answer of exactly maxBodyBytes passes and one byte more fails. The failure sets
        // networkError, though status and headers are already filled in.
        if (f->numBytes > maxBodyBytes) {
            Fail("the answer is larger than " + std::to_string(maxBodyBytes) + " bytes");
            return;
        }
        if (response.status >= 400) {
            response.httpError = true;
            response.error = "the server answered " + std::to_string(response.status) + " " + f->statusText;
        }
        // Only a 2xx answer goes to the file, leaving response.body empty. The text of a 404, say,
        // goes to response.body and any earlier file at that path stays untouched.
        if (!downloadPath.empty() && response.status >= 200 && response.status < 300) {
            // Written as "<path>.part" and renamed once whole, as on the desktop.
            const std::string part = downloadPath + ".part";
            std::FILE* out = std::fopen(part.c_str(), "wb");
            const bool written = out && std::fwrite(f->data, 1, static_cast<size_t>(f->numBytes), out) ==
                                            static_cast<size_t>(f->numBytes);
            // Closed before the rename, so that buffered bytes are in the file when it takes its
            // final name.
            if (out) std::fclose(out);
            if (!written || std::rename(part.c_str(), downloadPath.c_str()) != 0) {
                std::remove(part.c_str());
                Fail("cannot write " + downloadPath);
                return;
            }
        } else {
            response.body.assign(f->data ? f->data : "", static_cast<size_t>(f->numBytes));
        }
        finished = true;
    }

    static void OnSuccess(emscripten_fetch_t* f) {
        auto* self = static_cast<Impl*>(f->userData);
        if (!self->closing && !self->finished) self->TakeAnswer(f);
    }
    static void OnError(emscripten_fetch_t* f) {
        auto* self = static_cast<Impl*>(f->userData);
        if (self->closing || self->finished) return;
        if (f->status == 0)
            self->Fail(std::string("the browser could not fetch ") + f->url);
        else
            self->TakeAnswer(f);
    }

    void Close() {
        if (!fetch) return;
        closing = true;
        emscripten_fetch_close(fetch);
        fetch = nullptr;
    }
};

HttpRequest::HttpRequest(const std::string& url, Options options) : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    // The checks below run before anything is sent. A refused request ends as a network error with
    // no fetch, so its first Poll returns true.
    const bool https = StartsWithIgnoringCase(url, "https://");
    std::string refused;
    if (options.httpsOnly && !https)
        refused = "only https:// addresses are allowed";
    else if (!options.user.empty() && !https)
        refused = "a login is only sent over https://";
    else if (!options.caFile.empty())
        refused = "the browser trusts only its own certificates, not those of " + options.caFile;
    else if (options.method.size() >= sizeof(emscripten_fetch_attr_t{}.requestMethod))
        refused = "no such HTTP method: " + options.method;
    if (!refused.empty()) {
        s.Fail(refused);
        return;
    }
    s.maxBodyBytes = options.maxBodyBytes;
    s.downloadPath = options.downloadPath;
    for (const std::string& line : options.headers) {
        // Splits at the first colon only, so a value may hold colons itself: "X-Time: 10:30" gives
        // "X-Time" and "10:30". A line without a colon is skipped.
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        s.headerText.emplace_back(TrimView(std::string_view(line).substr(0, colon)));
        s.headerText.emplace_back(TrimView(std::string_view(line).substr(colon + 1)));
    }
    // The pointers are collected only once headerText is complete: a growing vector moves its
    // strings, and short ones carry their characters with them, which would leave earlier pointers
    // dangling. The closing null marks the end of the list.
    for (const std::string& t : s.headerText)
        s.headerPointers.push_back(t.c_str());
    s.headerPointers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // The name fits with its terminating null, since longer ones were refused above.
    std::strcpy(attr.requestMethod, options.method.c_str());
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(options.timeoutSeconds * 1000);
    attr.requestHeaders = s.headerPointers.data();
    if (options.body) {
        // Moved into the Impl because the fetch reads the bytes after this constructor has
        // returned and `options` is gone.
        s.body = std::move(*options.body);
        attr.requestData = s.body.data();
        attr.requestDataSize = s.body.size();
    }
    if (!options.user.empty()) {
        attr.userName = options.user.c_str(); // copied by the fetch before it returns
        attr.password = options.password.c_str();
    }
    attr.userData = impl_.get();
    attr.onsuccess = Impl::OnSuccess;
    attr.onerror = Impl::OnError;
    s.deadline = emscripten_get_now() + options.timeoutSeconds * 1000;
    s.fetch = emscripten_fetch(&attr, url.c_str());
    if (!s.fetch) s.Fail("the browser refused to fetch " + url);
}

namespace {
// Built on first use, so it is ready even for code that runs before main.
std::string& DefaultCaFile() {
    static std::string path;
    return path;
}
} // namespace

// Kept for the callers' sake, but the browser checks certificates against its own store only.
void HttpRequest::SetDefaultCaFile(std::string path) {
    DefaultCaFile() = std::move(path);
}
const std::string& HttpRequest::defaultCaFile() {
    return DefaultCaFile();
}

HttpRequest::~HttpRequest() {
    impl_->Close();
}

bool HttpRequest::Poll() {
    // Checked only while unfinished, so an answer that came in before a late Poll still counts.
    if (!impl_->finished && emscripten_get_now() > impl_->deadline) impl_->Fail("the request timed out");
    if (impl_->finished) impl_->Close();
    return impl_->finished;
}

bool HttpRequest::done() const {
    return impl_->finished;
}

const HttpResponse& HttpRequest::response() const {
    return impl_->response;
}

// Gives seconds since 1970 in UTC, or nothing when the text fits none of the forms. "Sun, 06 Nov
// 1994 08:49:37 GMT" gives 784111777.
std::optional<int64_t> ParseHttpDate(const std::string& text) {
    // IMF-fixdate, RFC 850 and asctime, the three forms HTTP allows.
    char month[4] = {};
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    char tail[8] = {};
    const char* s = text.c_str();
    bool ok = false;
    // Only the first two forms have a comma. The weekday before it is skipped unread, and the
    // dashed form is tried when the spaced one does not match all seven fields; it overwrites
    // whatever the first try stored.
    if (const char* comma = std::strchr(s, ',')) {
        ok = std::sscanf(comma + 1, " %2d %3s %4d %2d:%2d:%2d %3s", &day, month, &year, &hour, &minute,
                         &second, tail) == 7 ||
             std::sscanf(comma + 1, " %2d-%3s-%2d %2d:%2d:%2d %3s", &day, month, &year, &hour, &minute,
                         &second, tail) == 7;
        ok = ok && std::strcmp(tail, "GMT") == 0;
        // Two-digit years split at 70: 94 becomes 1994 and 25 becomes 2025.
        if (ok && year < 100) year += year < 70 ? 2000 : 1900;
    } else {
        char weekday[4] = {};
        ok = std::sscanf(s, "%3s %3s %2d %2d:%2d:%2d %4d", weekday, month, &day, &hour, &minute, &second,
                         &year) == 7;
    }
    const int m = MonthIndex(month);
    // Second 60 is let through for leap seconds; timegm carries it into the next minute.
    if (!ok || m < 0 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = m;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC, where mktime would apply the local time zone.
    return static_cast<int64_t>(timegm(&tm));
}

} // namespace host

/*
 * Runs HTTP transfers without blocking, by stepping libcurl a little on each Poll. HttpGet and
 * HttpRequest are thin shells around Transfer: their constructors set the options and start it,
 * Poll drives it, and libcurl calls back into OnHeader and OnBody as data arrives. Finish or Fail
 * then settles the response, which is ready to read once done() is true. HttpGet wants only the
 * headers, while HttpRequest collects a body in memory or writes it to a file, up to a size limit.
 */
#include "host/platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "host/platform/http_headers.h"

namespace host {

namespace {
using http::AddHeaderLine;
using http::StartsWithIgnoringCase;
using http::TrimView;

// libcurl's global setup has to come before any handle is made, and call_once keeps it to a single
// run even if two threads start their first request together.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
} // namespace

namespace {
// One libcurl transfer on its own multi handle, shared by HttpGet and HttpRequest.
std::string& DefaultCaFile() {
    // Empty means libcurl's own default certificates. Setup reads it for each new transfer, so a
    // change does not reach one that is already set up.
    static std::string path;
    return path;
}

struct Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* requestHeaders = nullptr;
    // libcurl reads the body from this string while sending and keeps no copy, so it must stay
    // unchanged until the transfer is over.
    std::string requestBody;
    bool finished = false;
    // HttpGet: the body is not wanted, so the transfer ends once the headers are in.
    bool headersOnly = false;
    std::size_t maxBodyBytes = 0;
    bool bodyTooLarge = false;
    // The headers of the final response are in.
    bool headersComplete = false;
    bool stoppedAfterHeaders = false;
    char errorText[CURL_ERROR_SIZE] = {};
    HttpResponse response;
    // A download: the body goes to downloadPath + ".part", renamed to downloadPath when whole.
    std::string downloadPath;
    std::FILE* file = nullptr;
    // Counts what a download has received, since response.body stays empty in that case.
    std::size_t bodyBytes = 0;
    bool fileFailed = false;

    // libcurl holds pointers to this object and to errorText, so it must stay at one address;
    // copying is ruled out, and deleting the copy operations leaves no move either.
    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    ~Transfer() {
        // Removes the partial file of a download dropped midway. After Finish or Fail the path is
        // already cleared and this does nothing.
        CloseFile(false);
        // The easy handle leaves the multi handle before either is cleaned up, and the header list
        // is freed last because the easy handle refers to it.
        if (multi && easy) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        if (requestHeaders) curl_slist_free_all(requestHeaders);
    }

    // libcurl calls this once per header line, the status line and the closing blank line
    // included. Any return value other than the number of bytes given would abort the transfer.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        const std::string_view line = TrimView(std::string_view(data, bytes));
        if (line.starts_with("HTTP/")) {
            // A new response starts (after a 100 Continue, say): only the last one counts.
            self->response.headers.clear();
            self->response.body.clear();
            self->headersComplete = false;
            // The status is read here because the body callback needs it before Finish runs.
            // "HTTP/1.1 204 No Content" gives 2, 20, then 204; a line without a space leaves 0.
            long status = 0;
            if (const auto space = line.find(' '); space != std::string_view::npos)
                for (std::size_t i = space + 1;
                     i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i)
                    status = status * 10 + (line[i] - '0');
            self->response.status = status;
        } else if (line.empty()) {
            // The end of a header block; an informational (1xx) one is followed by the real one.
            self->headersComplete = self->response.status >= 200;
        } else {
            AddHeaderLine(line, self->response.headers);
        }
        return bytes;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (self->headersOnly) {
            if (self->headersComplete) {
                self->stoppedAfterHeaders = true;
                // libcurl reports a short return as a write error, which Finish turns back into
                // success when stoppedAfterHeaders is set.
                return 0; // ends the transfer: everything wanted has arrived
            }
            return bytes;
        }
        // Checked before appending, so a body of exactly the limit passes: with a limit of 10 and
        // 8 bytes held, 2 more fit and 3 are refused. In a download response.body is empty, so
        // this measures one chunk alone and WriteToFile checks the total.
        if (self->response.body.size() + bytes > self->maxBodyBytes) {
            self->bodyTooLarge = true;
            return 0;
        }
        if (!self->downloadPath.empty()) return self->WriteToFile(data, bytes);
        self->response.body.append(data, bytes);
        return bytes;
    }

    size_t WriteToFile(const char* data, size_t bytes) {
        // Only a success is worth keeping; an error page's body is read and dropped.
        if (response.status < 200 || response.status >= 300) return bytes;
        bodyBytes += bytes;
        if (bodyBytes > maxBodyBytes) {
            bodyTooLarge = true;
            return 0;
        }
        // Opened at the first bytes of a successful answer, so an error page never creates a file.
        // Mode "wb" also empties a leftover from an earlier attempt.
        if (!file) file = std::fopen((downloadPath + ".part").c_str(), "wb");
        if (!file || std::fwrite(data, 1, bytes, file) != bytes) {
            fileFailed = true;
            return 0;
        }
        return bytes;
    }

    // Ends a download: renames the whole file into place, or removes what there is of it.
    void CloseFile(bool keep) {
        // An empty path means there is no download or it was already closed. The path is cleared
        // at the end, which lets Finish, Fail and the destructor each call this without undoing
        // one another.
        if (downloadPath.empty()) return;
        const std::string part = downloadPath + ".part";
        if (file) {
            keep = std::fflush(file) == 0 && keep;
            std::fclose(file);
            file = nullptr;
        } else if (keep) {
            std::FILE* empty = std::fopen(part.c_str(), "wb"); // an empty body is still a file
            keep = empty != nullptr;
            if (empty) std::fclose(empty);
        }
        std::error_code ec;
        // Both names are in the same folder, so the rename swaps the finished file in at one
        // stroke and a reader of downloadPath does not meet a half-written one.
        if (keep) std::filesystem::rename(part, downloadPath, ec);
        if (!keep || ec) std::filesystem::remove(part, ec);
        if (keep && ec) fileFailed = true;
        downloadPath.clear();
    }

    // Common options; false (and the transfer failed) when libcurl could not be set up.
    bool Setup(const std::string& url, double timeoutSeconds, const char* protocols) {
        GlobalInit();
        multi = curl_multi_init();
        easy = curl_easy_init();
        if (!multi || !easy) {
            Fail("the HTTP client could not be set up");
            return false;
        }
        // Seconds become milliseconds, 1.5 giving 1500. Zero or less becomes 1 ms because libcurl
        // takes a timeout of 0 as no limit at all.
        const long timeoutMs = timeoutSeconds > 0 ? static_cast<long>(timeoutSeconds * 1000) : 1;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
        // Redirects are not followed: a 302 comes back to the caller as the response, with its
        // headers.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // The certificate must lead to a trusted CA, and the value 2 below also requires it to
        // match the host name.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        // Keeps libcurl from using signals for its timeouts, which would disturb a program with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Maskfall/" MASKFALL_VERSION);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        // Set before a request's own options, so a caFile given to HttpRequest replaces it.
        if (!DefaultCaFile().empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, DefaultCaFile().c_str());
        return true;
    }

    void Start() {
        // This only hands the transfer over; it moves forward when Poll is called.
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) Fail("the HTTP request could not be started");
    }

    void Finish(CURLcode code) {
        finished = true;
        // Stopping on purpose after the headers is a success for HttpGet. A write error without
        // that flag stays an error.
        if (code == CURLE_WRITE_ERROR && stoppedAfterHeaders) code = CURLE_OK;
        if (code != CURLE_OK) {
            CloseFile(false);
            response.body.clear(); // a cut body is no answer
            response.networkError = true;
            response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
            response.bodyTooLarge = bodyTooLarge;
            // The causes found by the callbacks come first, since libcurl sees them only as a
            // failed write and its own text would hide the reason.
            response.error = bodyTooLarge ? std::string("the answer is too large")
                             : fileFailed ? std::string("the download could not be written")
                             : errorText[0] ? std::string(errorText)
                                            : std::string(curl_easy_strerror(code));
            return;
        }
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // A zero from libcurl means it has no code, and the status read by OnHeader is kept.
        if (status) response.status = status;
        // A 404 is a real answer, so it sets httpError and leaves networkError alone; that flag is
        // for transfers that failed to complete.
        if (response.status >= 400) {
            response.httpError = true;
            response.error = "HTTP status " + std::to_string(response.status);
        }
        if (!downloadPath.empty()) {
            // Only a 2xx answer puts a file in place. For a 304 or a 404 the path is closed
            // without leaving anything behind.
            CloseFile(response.status >= 200 && response.status < 300);
            if (fileFailed) {
                response.networkError = true;
                response.error = "the download could not be written";
            }
        }
    }

    // Also used before Setup has made any handle. Setting finished makes Poll return at once, so
    // the missing handles are never touched.
    void Fail(const std::string& why) {
        finished = true;
        CloseFile(false);
        response.networkError = true;
        response.error = why;
    }

    bool Poll() {
        if (finished) return true;
        int running = 0;
        // Does whatever can be done without waiting and returns, so the caller has to keep polling
        // until the result is true.
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            Fail("the HTTP request failed inside the client");
            return true;
        }
        int queued = 0;
        // The result of a transfer arrives only through this queue; running out of active
        // transfers does not say whether it succeeded.
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) Finish(message->data.result);
        return finished;
    }
};

} // namespace

TimeSource InternetTimeSource(const std::string& configured) {
    if (!configured.starts_with("https://"))
        return {"", "the time server must be an https:// address, not '" + configured + "'"};
    return {configured, ""};
}

struct HttpGet::Impl : Transfer {};
struct HttpRequest::Impl : Transfer {};

HttpGet::HttpGet(const std::string& url, Options options) : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.headersOnly = true;
    // When setup fails the request is already finished with its error set, so callers learn of it
    // through done() and response(), not through an exception.
    if (!s.Setup(url, options.timeoutSeconds, "http,https")) return;
    curl_easy_setopt(s.easy, CURLOPT_HTTPGET, 1L);
    s.Start();
}

// Defined here because the unique_ptr needs the full Impl type to delete it.
HttpGet::~HttpGet() = default;

bool HttpGet::Poll() {
    return impl_->Poll();
}

bool HttpGet::done() const {
    return impl_->finished;
}

const HttpResponse& HttpGet::response() const {
    return impl_->response;
}

HttpRequest::HttpRequest(const std::string& url, Options options) : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.maxBodyBytes = options.maxBodyBytes;
    s.downloadPath = options.downloadPath;
    const bool https = StartsWithIgnoringCase(url, "https://");
    if (options.httpsOnly && !https) {
        s.Fail("only https:// addresses are allowed");
        return;
    }
    // A password never goes over a connection without TLS.
    if (!options.user.empty() && !https) {
        s.Fail("a login is only sent over https://");
        return;
    }
    if (!s.Setup(url, options.timeoutSeconds, options.httpsOnly ? "https" : "http,https")) return;
    // HTTP/1.1: over HTTP/2 an answer that comes before the whole body was sent (a 401 to a PUT, say)
    // can reach libcurl as a broken transfer instead of the status it is.
    curl_easy_setopt(s.easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    if (options.method == "GET") {
        curl_easy_setopt(s.easy, CURLOPT_HTTPGET, 1L);
    } else if (options.method == "HEAD") {
        // Tells libcurl that no body will follow; with only the method name changed it would wait
        // for the length the headers announce.
        curl_easy_setopt(s.easy, CURLOPT_NOBODY, 1L);
    } else {
        // Replaces just the method word, as for a PUT. How a body is sent comes from the options
        // below.
        curl_easy_setopt(s.easy, CURLOPT_CUSTOMREQUEST, options.method.c_str());
    }
    if (options.body) {
        // The optional still holds a value after the move, an emptied string, so the later test of
        // options.body for the content type keeps working.
        s.requestBody = std::move(*options.body);
        curl_easy_setopt(s.easy, CURLOPT_POSTFIELDS, s.requestBody.data());
        // The size is given outright because the body may contain zero bytes, where libcurl would
        // otherwise stop counting.
        curl_easy_setopt(s.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.requestBody.size()));
    }
    // libcurl adds "Expect: 100-continue" to bigger bodies; the round trip only slows a save down.
    options.headers.push_back("Expect:");
    // Without a type of its own a body would go out as a form.
    const bool typed = std::any_of(options.headers.begin(), options.headers.end(), [](const std::string& h) {
        return StartsWithIgnoringCase(h, "content-type:");
    });
    if (options.body && !typed) options.headers.push_back("Content-Type: application/octet-stream");
    // The list copies each line, so options may go away afterwards, but the list itself must
    // outlive the transfer. A name with nothing after its colon, like "Expect:", tells libcurl to
    // leave that header out.
    for (const std::string& line : options.headers) s.requestHeaders = curl_slist_append(s.requestHeaders, line.c_str());
    curl_easy_setopt(s.easy, CURLOPT_HTTPHEADER, s.requestHeaders);
    if (!options.user.empty()) {
        // Basic sends the login with the first request, with no refused attempt before it. It is
        // merely encoded, which is why the https check above has to come first.
        curl_easy_setopt(s.easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(s.easy, CURLOPT_USERNAME, options.user.c_str());
        curl_easy_setopt(s.easy, CURLOPT_PASSWORD, options.password.c_str());
    }
    if (!options.caFile.empty()) curl_easy_setopt(s.easy, CURLOPT_CAINFO, options.caFile.c_str());
    s.Start();
}

HttpRequest::~HttpRequest() = default;

// Applies to transfers created from now on, those of HttpGet included, as both go through Setup.
void HttpRequest::SetDefaultCaFile(std::string path) {
    DefaultCaFile() = std::move(path);
}

const std::string& HttpRequest::defaultCaFile() {
    return DefaultCaFile();
}

bool HttpRequest::Poll() {
    return impl_->Poll();
}

bool HttpRequest::done() const {
    return impl_->finished;
}

const HttpResponse& HttpRequest::response() const {
    return impl_->response;
}

std::optional<int64_t> ParseHttpDate(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const time_t t = curl_getdate(text.c_str(), nullptr);
    // The value -1 is curl_getdate's sign for text it cannot read. Otherwise the result is seconds
    // since 1970 in UTC: "Thu, 01 Jan 1970 00:01:00 GMT" gives 60.
    if (t == static_cast<time_t>(-1)) return std::nullopt;
    return static_cast<int64_t>(t);
}

} // namespace host

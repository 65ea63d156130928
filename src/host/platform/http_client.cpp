#include "host/platform/http_client.h"

#include <curl/curl.h>

#include <cctype>
#include <ctime>
#include <mutex>

namespace host {

namespace {
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
} // namespace

const std::string* HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (SameNameIgnoringCase(key, name)) return &value;
    return nullptr;
}

struct HttpGet::Impl {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    bool finished = false;
    // The headers of the final response are in: the body is not wanted.
    bool headersComplete = false;
    bool stoppedAfterHeaders = false;
    char errorText[CURL_ERROR_SIZE] = {};
    HttpResponse response;

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        const size_t bytes = size * count;
        const std::string_view line = TrimView(std::string_view(data, bytes));
        if (line.starts_with("HTTP/")) {
            // A new response starts (after a 100 Continue, say): only the last one counts.
            self->response.headers.clear();
            self->headersComplete = false;
            long status = 0;
            if (const auto space = line.find(' '); space != std::string_view::npos)
                for (std::size_t i = space + 1;
                     i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i)
                    status = status * 10 + (line[i] - '0');
            self->response.status = status;
        } else if (line.empty()) {
            // The end of a header block; an informational (1xx) one is followed by the real one.
            self->headersComplete = self->response.status >= 200;
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            self->response.headers.emplace_back(std::string(TrimView(line.substr(0, colon))),
                                                std::string(TrimView(line.substr(colon + 1))));
        }
        return bytes;
    }

    static size_t OnBody(char*, size_t size, size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (self->headersComplete) {
            self->stoppedAfterHeaders = true;
            return 0; // ends the transfer: everything wanted has arrived
        }
        return size * count;
    }

    void Finish(CURLcode code) {
        finished = true;
        if (code == CURLE_WRITE_ERROR && stoppedAfterHeaders) code = CURLE_OK;
        if (code != CURLE_OK) {
            response.networkError = true;
            response.error = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
            return;
        }
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (status) response.status = status;
        if (response.status >= 400) {
            response.httpError = true;
            response.error = "HTTP status " + std::to_string(response.status);
        }
    }

    void Fail(const std::string& why) {
        finished = true;
        response.networkError = true;
        response.error = why;
    }
};

HttpGet::HttpGet(const std::string& url, Options options) : impl_(std::make_unique<Impl>()) {
    GlobalInit();
    Impl& s = *impl_;
    s.multi = curl_multi_init();
    s.easy = curl_easy_init();
    if (!s.multi || !s.easy) {
        s.Fail("the HTTP client could not be set up");
        return;
    }
    const long timeoutMs = options.timeoutSeconds > 0 ? static_cast<long>(options.timeoutSeconds * 1000) : 1;
    curl_easy_setopt(s.easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(s.easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(s.easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(s.easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(s.easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(s.easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(s.easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(s.easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(s.easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(s.easy, CURLOPT_USERAGENT, "Maskfall/" MASKFALL_VERSION);
    curl_easy_setopt(s.easy, CURLOPT_ERRORBUFFER, s.errorText);
    curl_easy_setopt(s.easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(s.easy, CURLOPT_HEADERDATA, &s);
    curl_easy_setopt(s.easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(s.easy, CURLOPT_WRITEDATA, &s);
    if (curl_multi_add_handle(s.multi, s.easy) != CURLM_OK) s.Fail("the HTTP request could not be started");
}

HttpGet::~HttpGet() {
    Impl& s = *impl_;
    if (s.multi && s.easy) curl_multi_remove_handle(s.multi, s.easy);
    if (s.easy) curl_easy_cleanup(s.easy);
    if (s.multi) curl_multi_cleanup(s.multi);
}

bool HttpGet::Poll() {
    Impl& s = *impl_;
    if (s.finished) return true;
    int running = 0;
    if (curl_multi_perform(s.multi, &running) != CURLM_OK) {
        s.Fail("the HTTP request failed inside the client");
        return true;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(s.multi, &queued))
        if (message->msg == CURLMSG_DONE && message->easy_handle == s.easy) s.Finish(message->data.result);
    return s.finished;
}

bool HttpGet::done() const {
    return impl_->finished;
}

const HttpResponse& HttpGet::response() const {
    return impl_->response;
}

std::optional<int64_t> ParseHttpDate(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const time_t t = curl_getdate(text.c_str(), nullptr);
    if (t == static_cast<time_t>(-1)) return std::nullopt;
    return static_cast<int64_t>(t);
}

} // namespace host

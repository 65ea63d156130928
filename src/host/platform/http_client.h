#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

// What an HTTP request ended with.
struct HttpResponse {
    // The request never got a whole response: no connection, a TLS failure, a timeout, ...
    bool networkError = false;
    // The server answered with a status of 400 or more.
    bool httpError = false;
    long status = 0;
    // What went wrong, for the log ("" on success).
    std::string error;
    // The header lines of the response in order, names as the server wrote them.
    std::vector<std::pair<std::string, std::string>> headers;
    // The body (HttpRequest only; an HttpGet stops before it).
    std::string body;
    // The request ran out of time (a network error too).
    bool timedOut = false;
    // The body was longer than the request allows (a network error too).
    bool bodyTooLarge = false;

    // The value of the first header named `name` (case-insensitive), or null.
    const std::string* Header(std::string_view name) const;
};

// One HTTP GET in flight. It never blocks: Poll() advances it a little and is meant to be called once
// per frame on the main thread. Only the status line and headers are read; the transfer stops once
// they are in, so a big page costs no more than its first bytes. TLS certificates and host names are
// always verified against the system's certificate store, and redirects are not followed (a redirect's
// own headers are the answer). Destroying the request cancels it.
class HttpGet {
public:
    struct Options {
        double timeoutSeconds = 10; // the whole request, connection included
    };

    HttpGet(const std::string& url, Options options);
    ~HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    // Advances the transfer; true once it has finished (then response() holds the outcome).
    bool Poll();
    bool done() const;
    const HttpResponse& response() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Where the internet time is read (the Date header of the answer), or why nowhere. A desktop asks
// the configured server, over HTTPS only: a verified connection makes the date worth trusting with
// the player's rewards. A page may not read another site's headers unless that site allows it, so in
// a browser the page's own server tells the time, when the page itself came over HTTPS (or from this
// machine).
struct TimeSource {
    std::string url;     // empty: no source to trust
    std::string refusal; // why not, for the log
};
TimeSource InternetTimeSource(const std::string& configured);

// One HTTP request of any method, with request headers and a body, read to the end of the answer. Like
// HttpGet it never blocks (Poll() once a frame), verifies certificates and host names, follows no
// redirect, and is cancelled by destroying it.
class HttpRequest {
public:
    struct Options {
        std::string method = "GET";
        // Extra request lines, "Name: value" each (Depth, If-Match, Content-Type, ...).
        std::vector<std::string> headers;
        // Sent as the request body when set (PUT, PROPFIND, ...).
        std::optional<std::string> body;
        // Basic authentication; sent only over https (the request fails on any other scheme).
        std::string user, password;
        // A PEM file of CA certificates to trust instead of the system's store ("" = the system's).
        std::string caFile;
        // Refuse anything but https:// before connecting.
        bool httpsOnly = false;
        // An answer body larger than this ends the request as a network error.
        std::size_t maxBodyBytes = 8 << 20;
        // Stream the body of a successful (2xx) answer into this file instead of `body`. It is written
        // as "<path>.part" and renamed once whole, so a cut transfer never leaves a torn file behind.
        std::string downloadPath = "";
        double timeoutSeconds = 20; // the whole request, connection included
    };

    HttpRequest(const std::string& url, Options options);
    ~HttpRequest();

    // The CA file that every request (HttpGet too) trusts when it names none; "" = the system's
    // store. Set once at start-up, for runs against a local server with a certificate made for it.
    static void SetDefaultCaFile(std::string path);
    static const std::string& defaultCaFile();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool Poll();
    bool done() const;
    const HttpResponse& response() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Reads an HTTP date ("Tue, 03 Mar 2026 10:15:00 GMT", and the older forms HTTP allows) as seconds
// since 1970-01-01 UTC; nullopt when the text is no date.
std::optional<int64_t> ParseHttpDate(const std::string& text);

} // namespace host

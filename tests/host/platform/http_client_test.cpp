// The HTTP client against servers inside the test: local plain HTTP for the protocol cases, and a
// local TLS server with a self-signed certificate for the certificate check. Nothing goes online.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "host/core/time.h"
#include "host/platform/http_client.h"
#include "support/local_http_server.h"

// POSIX leaves it to the program to declare this variable; posix_spawnp below takes it to hand the
// child the test's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Ends in its own line break, so it can be placed between a status line and the next header.
const char* kDate = "Date: Tue, 03 Mar 2026 10:15:00 GMT\r\n";

// Polls as a frame loop would until the request is done; returns the longest single Poll in seconds.
double RunToEnd(host::HttpGet& get, double safetySeconds = 15) {
    double longest = 0;
    const auto deadline = Clock::now() + std::chrono::duration<double>(safetySeconds);
    while (Clock::now() < deadline) {
        // Times the Poll call alone; the sleep between polls stays out, so the result shows how
        // long a frame would have been held up.
        const auto before = Clock::now();
        const bool done = get.Poll();
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - before).count());
        if (done) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return longest;
}

TEST(HttpGet, ReadsTheStatusAndHeadersOfAnAnswer) {
    LocalHttpServer server([](int fd, const std::string&) {
        // The blanks around the X-Odd value are there to be trimmed at both ends, while the one
        // inside it must stay.
        LocalHttpServer::Send(fd, std::string("HTTP/1.1 200 OK\r\n") + kDate +
                                      "Content-Length: 5\r\nX-Odd:   spaced value  \r\n\r\nhello");
    });
    host::HttpGet get(server.url("/time"), {5});
    RunToEnd(get);
    ASSERT_TRUE(get.done());
    const host::HttpResponse& r = get.response();
    EXPECT_FALSE(r.networkError) << r.error;
    EXPECT_FALSE(r.httpError);
    EXPECT_EQ(r.status, 200);
    ASSERT_NE(r.Header("date"), nullptr) << "header names match whatever their case";
    EXPECT_EQ(*r.Header("DATE"), "Tue, 03 Mar 2026 10:15:00 GMT");
    ASSERT_NE(r.Header("x-odd"), nullptr);
    EXPECT_EQ(*r.Header("x-odd"), "spaced value");
    // A header that was not sent gives a null pointer, so callers have to check before they
    // dereference.
    EXPECT_EQ(r.Header("content-type"), nullptr);
    EXPECT_TRUE(server.lastRequest().starts_with("GET /time HTTP/1.1\r\n")) << server.lastRequest();
}

// A big page is not downloaded: the request ends once the headers are in, while the server still
// holds back most of the body.
TEST(HttpGet, StopsAfterTheHeadersOfABigPage) {
    // The handler needs the server it belongs to, which does not exist yet when the lambda is
    // made. It captures this pointer by reference, and the pointer is set before the first request
    // can call the handler.
    LocalHttpServer* self = nullptr;
    LocalHttpServer server([&self](int fd, const std::string&) {
        // Announces 50000000 bytes but sends 20000, then keeps the connection open, so a client
        // that wants the full body cannot finish.
        LocalHttpServer::Send(fd, std::string("HTTP/1.1 200 OK\r\n") + kDate +
                                      "Content-Length: 50000000\r\n\r\n" + std::string(20000, 'x'));
        self->WaitForStop();
    });
    self = &server;
    host::HttpGet get(server.url(), {20});
    // Polling gives up after 10 seconds, before the request's own 20 second limit, so done()
    // cannot be true merely because of a timeout.
    RunToEnd(get, 10);
    ASSERT_TRUE(get.done()) << "the client waited for the whole body";
    EXPECT_FALSE(get.response().networkError) << get.response().error;
    EXPECT_EQ(get.response().status, 200);
    EXPECT_NE(get.response().Header("date"), nullptr);
}

TEST(HttpGet, ReportsHttpAndNetworkErrors) {
    struct Case {
        const char* name;
        const char* reply; // null: the server closes without a word
        // The two kinds exclude each other: an answer with an error status is an httpError, and no
        // usable HTTP answer at all is a networkError.
        bool networkError, httpError;
        long status;
    };
    const Case cases[] = {
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", false, true, 404},
        {"server error", "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n", false, true, 503},
        {"closed without an answer", nullptr, true, false, 0},
        {"not HTTP at all", "SSH-2.0-OpenSSH\r\n\r\n", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server([&c](int fd, const std::string&) {
            if (c.reply) LocalHttpServer::Send(fd, c.reply);
        });
        host::HttpGet get(server.url(), {5});
        RunToEnd(get);
        ASSERT_TRUE(get.done());
        const host::HttpResponse& r = get.response();
        EXPECT_EQ(r.networkError, c.networkError) << r.error;
        EXPECT_EQ(r.httpError, c.httpError) << r.error;
        // Zero marks the rows where no status line was read; the status is not checked there.
        if (c.status) {
            EXPECT_EQ(r.status, c.status);
        }
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(HttpGet, ARedirectIsAnAnswerOfItsOwnAndNotFollowed) {
    // The target lies in the reserved .invalid domain, which never resolves, so following it would
    // show up as a network error.
    LocalHttpServer server([](int fd, const std::string&) {
        LocalHttpServer::Send(fd, std::string("HTTP/1.1 301 Moved Permanently\r\n") + kDate +
                                      "Location: https://example.invalid/\r\nContent-Length: 0\r\n\r\n");
    });
    host::HttpGet get(server.url(), {5});
    RunToEnd(get);
    EXPECT_FALSE(get.response().networkError) << get.response().error;
    EXPECT_FALSE(get.response().httpError);
    EXPECT_EQ(get.response().status, 301);
    EXPECT_NE(get.response().Header("date"), nullptr);
    // A second connection would mean the client went after some redirect by itself.
    EXPECT_EQ(server.connections(), 1);
}

TEST(HttpGet, NoServerListeningIsANetworkError) {
    int port = 0;
    { // a port that was free a moment ago
        // The probe server gets a port and gives it up at the end of this block, which leaves a
        // port number with most likely nobody behind it.
        LocalHttpServer probe([](int, const std::string&) {});
        port = probe.port();
    }
    host::HttpGet get("http://127.0.0.1:" + std::to_string(port) + "/", {5});
    RunToEnd(get);
    EXPECT_TRUE(get.response().networkError);
    EXPECT_FALSE(get.response().error.empty());
}

// A server that never answers: the request gives up at its timeout, and no Poll ever waits for it.
TEST(HttpGet, TimesOutWithoutBlockingTheFrame) {
    LocalHttpServer* self = nullptr;
    // Accepts the request and then stays silent until the server is stopped, so the client's
    // timeout is the one thing that can end the request.
    LocalHttpServer server([&self](int, const std::string&) { self->WaitForStop(); });
    self = &server;
    // Taken before the request is made, so the measured time covers its whole life.
    const auto start = Clock::now();
    host::HttpGet get(server.url(), {1.0});
    const double longestPoll = RunToEnd(get, 10);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_TRUE(get.done());
    EXPECT_TRUE(get.response().networkError);
    // The limit is 1 second: 0.9 allows for timer inaccuracy, and 8.0 lies below the 10 seconds of
    // polling, so giving up there would not pass as a timeout.
    EXPECT_GE(took, 0.9);
    EXPECT_LT(took, 8.0);
    EXPECT_LT(longestPoll, 0.5) << "a Poll waited for the network";
}

TEST(HttpGet, DestroyingARequestUnderWayCancelsIt) {
    LocalHttpServer* self = nullptr;
    LocalHttpServer server([&self](int, const std::string&) { self->WaitForStop(); });
    self = &server;
    {
        host::HttpGet get(server.url(), {30});
        // Twenty rounds of 5 ms give the request about 0.1 seconds to connect and send, far less
        // than its 30 second limit, so it is still under way when the block ends.
        for (int i = 0; i < 20; ++i) {
            get.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(get.done());
    }
    // Getting here is the check: the request's destructor ran while the server was still silent
    // and neither hung nor crashed. The request lives in the inner block, so it goes before the
    // server does.
    SUCCEED();
}

// The certificate check: a TLS server with a self-signed certificate (openssl's test server, started
// here) must be refused. With verification off the request would succeed.
TEST(HttpGet, RefusesAServerWhoseCertificateIsNotTrusted) {
    // The shell's exit status tells whether the tool can be found; without it the test is skipped,
    // not failed.
    if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl is not installed";
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "maskfall-tls-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                             "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                             key + "' -out '" + cert + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);

    int port = 0;
    {
        // The port is free again once the probe is gone, and s_server takes it over below.
        LocalHttpServer probe([](int, const std::string&) {});
        port = probe.port();
    }
    const std::string accept = "127.0.0.1:" + std::to_string(port);
    // -www makes s_server answer requests with a status page, so a client that accepted the
    // certificate would get a real HTTP answer. The list has to end in a null pointer.
    const char* argv[] = {"openssl", "s_server",  "-accept", accept.c_str(), "-cert", cert.c_str(),
                          "-key",    key.c_str(), "-www",    "-quiet",       nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's standard output and error to /dev/null, which keeps them out of the test's
    // own output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // posix_spawnp returns the error number itself, 0 for success, and looks the program up in
    // PATH.
    ASSERT_EQ(posix_spawnp(&pid, "openssl", &actions, nullptr, const_cast<char* const*>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Wait until it listens.
    bool listening = false;
    // Starting takes a moment, so up to 200 tries 25 ms apart allow about 5 seconds.
    for (int i = 0; i < 200 && !listening; ++i) {
        // A new socket for each try, because the state of a socket after a failed connect is not
        // specified by POSIX.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        listening = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        ::close(fd);
        if (!listening) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }

    // Kept outside the block so that the result outlives the request. The checks on it come after
    // the child is stopped and the folder removed, since an ASSERT that fails earlier would return
    // and leave both behind.
    host::HttpResponse response;
    if (listening) {
        host::HttpGet get("https://127.0.0.1:" + std::to_string(port) + "/", {5});
        RunToEnd(get);
        response = get.response();
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    // Done after waitpid, when the server that uses the key and certificate has exited.
    std::error_code ec;
    fs::remove_all(dir, ec);

    ASSERT_TRUE(listening) << "openssl s_server did not start";
    EXPECT_TRUE(response.networkError) << "an untrusted certificate was accepted";
    // A refused or dropped connection is a networkError as well; the text must name the
    // certificate to show that the check itself turned the server away.
    EXPECT_NE(response.error.find("certificate"), std::string::npos) << response.error;
}

// The same loop for HttpRequest, without timing: the result is always 0 and the callers ignore it.
double RunToEnd(host::HttpRequest& r) {
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (!r.Poll() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 0;
}

TEST(HttpRequest, SendsItsMethodAndHeadersAndReadsTheWholeBody) {
    // Large enough to arrive in several pieces, so the client has to join them in order.
    const std::string body(70000, 'b');
    LocalHttpServer server([&body](int fd, const std::string&) {
        LocalHttpServer::Send(fd, "HTTP/1.1 207 Multi-Status\r\nContent-Length: " + std::to_string(body.size()) +
                                      "\r\n\r\n" + body);
    });
    host::HttpRequest::Options o;
    o.method = "PROPFIND";
    // Header lines are given without line ends. The checks below look for each with a line break
    // on both sides, so it must arrive as a complete line of its own.
    o.headers = {"Depth: 0", "If-Match: \"abc\""};
    host::HttpRequest r(server.url("/dav/"), o);
    RunToEnd(r);
    ASSERT_TRUE(r.done());
    EXPECT_FALSE(r.response().networkError) << r.response().error;
    EXPECT_EQ(r.response().status, 207);
    EXPECT_EQ(r.response().body, body);
    const std::string head = server.lastRequest();
    EXPECT_TRUE(head.starts_with("PROPFIND /dav/ HTTP/1.1\r\n")) << head;
    EXPECT_NE(head.find("\r\nDepth: 0\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nIf-Match: \"abc\"\r\n"), std::string::npos) << head;
}

TEST(HttpRequest, RefusesPlainHttpWhereItMustNotGoAndOversizedAnswers) {
    LocalHttpServer server([](int fd, const std::string&) {
        LocalHttpServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, 'x'));
    });
    struct Case {
        const char* name;
        // Changes one setting on otherwise default options, so each row fails for a single reason.
        std::function<void(host::HttpRequest::Options&)> set;
    };
    const Case cases[] = {
        {"https only", [](host::HttpRequest::Options& o) { o.httpsOnly = true; }},
        {"a login over plain http", [](host::HttpRequest::Options& o) { o.user = "ana", o.password = "pw"; }},
        {"an answer over the limit", [](host::HttpRequest::Options& o) { o.maxBodyBytes = 1000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server is shared by all rows and its count keeps growing, so each row compares with
        // the count at its own start.
        const int before = server.connections();
        host::HttpRequest::Options o;
        c.set(o);
        host::HttpRequest r(server.url(), o);
        RunToEnd(r);
        EXPECT_TRUE(r.response().networkError);
        EXPECT_FALSE(r.response().error.empty());
        // Holds for the refused requests, whose body is empty, and for the oversized one, which
        // may not hand out more than its cap.
        EXPECT_TRUE(r.response().body.size() <= 1000);
        // Picks the rows that left the cap at its default, which the 70000-byte answer above shows
        // to be larger. Those two must be refused before connecting, while the capped row has to
        // connect to learn the size.
        if (o.maxBodyBytes > 1000) {
            EXPECT_EQ(server.connections(), before) << "a refused request still connected";
        }
    }
}

TEST(HttpDate, ReadsTheFormsHttpAllows) {
    const int64_t expected = 1772532900; // 2026-03-03T10:15:00Z
    // The current form, the older one with a two-digit year, where 26 has to become 2026, and the
    // C asctime form, which names no zone and counts as UTC. All three are the same moment.
    for (const char* text :
         {"Tue, 03 Mar 2026 10:15:00 GMT", "Tuesday, 03-Mar-26 10:15:00 GMT", "Tue Mar  3 10:15:00 2026"}) {
        SCOPED_TRACE(text);
        const auto t = host::ParseHttpDate(text);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(*t, expected);
    }
    // Empty text and text that is no date give no value, rather than a time of zero that would
    // pass for 1970.
    EXPECT_FALSE(host::ParseHttpDate("").has_value());
    EXPECT_FALSE(host::ParseHttpDate("soon").has_value());
}

TEST(HttpDate, ConvertsToTheDevicesLocalTime) {
    const char* old = std::getenv("TZ");
    // Copied because the setenv call below may invalidate the pointer from getenv; afterwards old
    // serves just to tell whether TZ was set.
    const std::string saved = old ? old : "";
    ::setenv("TZ", "EST5", 1);
    ::tzset();
    // EST5 is a zone five hours behind UTC without summer time, so 10:15 UTC becomes 05:15 on any
    // machine.
    const host::DateTime local = host::DateTime::LocalFromUtc(1772532900);
    // The zone belongs to the whole process, so it is put back before the check. A variable that
    // was not set is removed again, since an empty TZ does not mean the same as none.
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(local.ToIso(), "2026-03-03T05:15:00");
}

} // namespace

// Internet time: the fetch through an injected source (never the real internet), what a reply makes
// of the time, and how the time advances afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "host/core/object.h"
#include "core/world_time_api.h"
#include "host/core/scene.h"
#include "host/json/json_serializer.h"
#include "core/game_configuration.h"
#include "core/puzzle_match_manager.h"
#include "support/engine_fixture.h"
#include "support/local_http_server.h"

namespace {

using host::DateTime;

// A time server the test answers by hand: each fetch polls `reply` until the test sets it.
struct FakeServer {
    std::optional<InternetTimeReply> reply;
    int requests = 0;
    std::string url;
    float timeout = 0;
};

class FakeRequest : public InternetTimeRequest {
public:
    explicit FakeRequest(std::shared_ptr<FakeServer> server) : server_(std::move(server)) {}
    std::optional<InternetTimeReply> Poll() override { return server_->reply; }

private:
    std::shared_ptr<FakeServer> server_;
};

class InternetTime : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        if (tz) oldTz_ = tz;
        ::setenv("TZ", "EST5", 1); // five hours behind GMT, no summer time
        ::tzset();
        host::Clock::UseVirtual(*DateTime::Parse("2026-01-01T12:00:00"));
        server = std::make_shared<FakeServer>();
        auto s = server;
        WorldTimeAPI::source = [s](const std::string& url,
                                   float timeout) -> std::unique_ptr<InternetTimeRequest> {
            ++s->requests;
            s->url = url;
            s->timeout = timeout;
            return std::make_unique<FakeRequest>(s);
        };
    }
    void TearDown() override {
        WorldTimeAPI::source = {};
        EngineTest::TearDown();
        host::Clock::UseSystem();
        if (hadTz_)
            ::setenv("TZ", oldTz_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    static WorldTimeAPI* MakeApi() {
        return host::GameObject::Create("GameManager")->AddComponent<WorldTimeAPI>();
    }
    static std::string Now(const WorldTimeAPI& api) {
        bool loaded = false;
        return api.GetCurrentDateTime(loaded).ToIso();
    }
    static bool Loaded(const WorldTimeAPI& api) {
        bool loaded = false;
        api.GetCurrentDateTime(loaded);
        return loaded;
    }
    void Answer(const std::string& date) { server->reply = InternetTimeReply{true, date, ""}; }

    std::shared_ptr<FakeServer> server;

private:
    bool hadTz_ = false;
    std::string oldTz_;
};

TEST_F(InternetTime, FetchesOnceAtStartWithTheConfiguredServerAndWaitsWithoutBlocking) {
    WorldTimeAPI* api = MakeApi();
    api->timeServerUrl = "https://time.example/";
    api->timeoutSeconds = 4;
    Frames(1);
    EXPECT_EQ(server->requests, 1);
    EXPECT_EQ(server->url, "https://time.example/");
    EXPECT_FLOAT_EQ(server->timeout, 4);
    Frames(30); // the reply is slow: frames go on meanwhile
    EXPECT_FALSE(Loaded(*api));
    EXPECT_EQ(api->testNumber, 0);
    EXPECT_EQ(Now(*api), "2026-01-01T12:00:00") << "until then the device's clock stands in";

    Answer("Tue, 03 Mar 2026 10:15:00 GMT");
    Frames(1);
    EXPECT_TRUE(Loaded(*api));
    EXPECT_TRUE(api->isTimeLoaded);
    EXPECT_EQ(api->testNumber, 1);
    EXPECT_EQ(Now(*api), "2026-03-03T05:15:00") << "the GMT date in the device's local time";
    EXPECT_EQ(api->internetTime, "2026-03-03 05:15:00");
    Frames(120);
    EXPECT_EQ(server->requests, 1) << "fetched once per run";
}

// The time runs on with the application's running time from the moment the reply arrived, and the
// device's clock has no say.
TEST_F(InternetTime, AdvancesWithRunningTimeFromTheReplyNotWithTheDeviceClock) {
    WorldTimeAPI* api = MakeApi();
    Seconds(3); // the fetch takes three seconds
    Answer("Tue, 03 Mar 2026 10:15:00 GMT");
    Frames(1);
    EXPECT_EQ(Now(*api), "2026-03-03T05:15:00");
    Seconds(5);
    EXPECT_EQ(Now(*api), "2026-03-03T05:15:05");
    host::Clock::AdvanceVirtual(7200); // the player turns the device's clock two hours on
    EXPECT_EQ(Now(*api), "2026-03-03T05:15:05");
    host::Clock::UseVirtual(*DateTime::Parse("2020-05-05T00:00:00")); // or back by years
    EXPECT_EQ(Now(*api), "2026-03-03T05:15:05");
}

TEST_F(InternetTime, AFailedFetchLogsTheErrorAndLeavesTheTimeUnknown) {
    struct Case {
        InternetTimeReply reply;
        const char* logged;
    };
    const Case cases[] = {
        {{false, "", "Could not resolve host: time.example"}, "Error: Could not resolve host: time.example"},
        {{false, "", "HTTP status 503"}, "Error: HTTP status 503"},
        {{true, "the day after tomorrow", ""},
         "Error: the time server's date 'the day after tomorrow' could not be read"},
        {{true, "", ""}, "Error: the time server's date '' could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        log.clear();
        WorldTimeAPI* api = MakeApi();
        server->reply = c.reply;
        Frames(2);
        EXPECT_FALSE(Loaded(*api));
        EXPECT_EQ(api->testNumber, 0);
        EXPECT_EQ(api->internetTime, "");
        EXPECT_TRUE(Logged(c.logged));
        host::GameObject::DestroyImmediate(api->gameObject());
        server->reply.reset();
    }
}

TEST_F(InternetTime, UpdateTimeFetchesAgain) {
    WorldTimeAPI* api = MakeApi();
    Answer("Tue, 03 Mar 2026 10:15:00 GMT");
    Frames(1);
    Answer("Wed, 04 Mar 2026 10:15:00 GMT");
    api->UpdateTime();
    Frames(1);
    EXPECT_EQ(server->requests, 2);
    EXPECT_EQ(api->testNumber, 2);
    EXPECT_EQ(Now(*api), "2026-03-04T05:15:00");
}

TEST_F(InternetTime, WithoutASourceNothingIsFetched) {
    WorldTimeAPI::source = {};
    WorldTimeAPI* api = MakeApi();
    Frames(10);
    EXPECT_FALSE(api->fetchInFlight());
    EXPECT_FALSE(Loaded(*api));
    EXPECT_TRUE(Logged("no time source"));
}

// The real source speaks HTTPS only: a plain http:// server is never asked, so a tampered or spoofed
// answer cannot set the reward clock.
TEST_F(InternetTime, TheHttpsSourceRefusesAPlainHttpServer) {
    LocalHttpServer local([](int fd, const std::string&) {
        LocalHttpServer::Send(fd, "HTTP/1.1 200 OK\r\nDate: Tue, 03 Mar 2026 10:15:00 GMT\r\n"
                                  "Content-Length: 0\r\n\r\n");
    });
    WorldTimeAPI::source = WorldTimeAPI::HttpsSource();
    WorldTimeAPI* api = MakeApi();
    api->timeServerUrl = local.url();
    Frames(5);
    EXPECT_FALSE(Loaded(*api));
    EXPECT_EQ(local.connections(), 0);
    EXPECT_TRUE(Logged("Error: the time server must be an https:// address"));
}

// A server date from before the game or far past the build (a clock off by decades, a year past 9999
// that would be stored as a five-digit year no reader accepts) is not taken: the time stays unknown.
TEST_F(InternetTime, ImplausibleServerDatesLeaveTheTimeUnknown) {
    for (const char* date :
         {"Sat, 01 Jan 10000 00:00:00 GMT", "Wed, 31 Dec 2025 23:59:59 GMT", "Fri, 31 Dec 1999 23:59:59 GMT",
          "Thu, 01 Jan 1970 00:00:00 GMT", "Mon, 01 Jan 2125 00:00:00 GMT"}) {
        SCOPED_TRACE(date);
        host::SceneManager::UnloadAll();
        WorldTimeAPI* api = MakeApi();
        Answer(date);
        Frames(2);
        EXPECT_FALSE(Loaded(*api));
        EXPECT_TRUE(Logged(std::string("'") + date + "' is not plausible"));
    }
    for (const char* date : {"Thu, 01 Jan 2026 00:00:00 GMT", "Tue, 03 Mar 2026 10:15:00 GMT"}) {
        SCOPED_TRACE(date);
        host::SceneManager::UnloadAll();
        WorldTimeAPI* api = MakeApi();
        Answer(date);
        Frames(2);
        EXPECT_TRUE(Loaded(*api));
    }
}

// The time server is part of the configuration, so an operator can name their own; it must be an
// https:// address all the same.
class ConfiguredTimeServer : public InternetTime {
protected:
    // The game manager's object as the game builds it: the configuration first, then the time.
    WorldTimeAPI* StartWith(const std::string& configuration) {
        host::GameObject* object = host::GameObject::Create("GameManager");
        auto* manager = object->AddComponent<PuzzleMatchManager>();
        manager->gameConfig = std::make_unique<Vorlane::Game::Common::GameConfiguration>(
            host::json::Serializer().Read<Vorlane::Game::Common::GameConfiguration>(configuration, "config"));
        return object->AddComponent<WorldTimeAPI>();
    }
};

TEST_F(ConfiguredTimeServer, TheConfigurationNamesTheServer) {
    StartWith(R"({"maxLives": 5, "timeServerUrl": "https://time.example.org/now"})");
    Frames(1);
    EXPECT_EQ(server->requests, 1);
    EXPECT_EQ(server->url, "https://time.example.org/now");
    EXPECT_EQ(Vorlane::Game::Common::GameConfiguration().timeServerUrl, "https://www.google.com/")
        << "a configuration that leaves it out keeps the default";
}

TEST_F(ConfiguredTimeServer, APlainHttpServerInTheConfigurationIsNeverAsked) {
    LocalHttpServer local([](int fd, const std::string&) {
        LocalHttpServer::Send(fd, "HTTP/1.1 200 OK\r\nDate: Tue, 03 Mar 2026 10:15:00 GMT\r\n"
                                  "Content-Length: 0\r\n\r\n");
    });
    WorldTimeAPI::source = WorldTimeAPI::HttpsSource();
    WorldTimeAPI* api = StartWith(R"({"maxLives": 5, "timeServerUrl": ")" + local.url() + R"("})");
    Frames(5);
    EXPECT_EQ(api->timeServerUrl, local.url());
    EXPECT_FALSE(Loaded(*api));
    EXPECT_EQ(local.connections(), 0);
    EXPECT_TRUE(Logged("Error: the time server must be an https:// address, not '" + local.url() + "'"));
}

} // namespace

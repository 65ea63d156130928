// Bodies through the HTTP client under a cap, and downloads streamed to a file that a failed transfer
// never leaves behind. Local servers only.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/platform/http_client.h"
#include "support/local_http_server.h"

namespace {

namespace fs = std::filesystem;

// Drives the request by polling until it is done. The 15 second deadline turns a hang into a
// failed done() check in the caller instead of a stuck test run.
void RunToEnd(host::HttpRequest& get) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!get.Poll() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Builds an answer whose Content-Length matches its body; the "cut short" case below writes its
// header by hand because it needs a wrong length.
std::string Reply(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(HttpBody, StopsAtTheSizeCap) {
    LocalHttpServer server([](int fd, const std::string&) {
        LocalHttpServer::Send(fd, Reply("200 OK", std::string(300000, 'x')));
    });
    host::HttpRequest::Options options;
    // The server announces and sends 300000 bytes, three times the cap.
    options.maxBodyBytes = 100000;
    host::HttpRequest get(server.url(), options);
    RunToEnd(get);
    ASSERT_TRUE(get.done());
    EXPECT_TRUE(get.response().networkError);
    // Tells this failure apart from other network errors, which set networkError alike.
    EXPECT_TRUE(get.response().bodyTooLarge);
    EXPECT_TRUE(get.response().body.empty()) << "a cut body is not handed out";
}

TEST(HttpBody, DownloadsToAFileOnlyWhenWhole) {
    const fs::path dir = fs::temp_directory_path() / "maskfall-http-download";
    // The folder name is fixed, so files left by an aborted run would otherwise count as downloads
    // of this one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A cap of 1 << 20 is 1048576 bytes, far above the bodies, so those rows fail or pass for
    // another reason than size. "cut short" promises 90000 bytes and delivers 5000.
    struct Case {
        const char* name;
        std::string reply;
        std::size_t cap;
        bool fileExpected;
    } cases[] = {
        {"whole", Reply("200 OK", std::string(70000, 'v')), 1 << 20, true},
        {"too big", Reply("200 OK", std::string(70000, 'v')), 1000, false},
        {"not found", Reply("404 Not Found", "gone"), 1 << 20, false},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 90000\r\n\r\n" + std::string(5000, 'v'), 1 << 20,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server([&c](int fd, const std::string&) { LocalHttpServer::Send(fd, c.reply); });
        const fs::path target = dir / (std::string(c.name) + ".mp4");
        host::HttpRequest::Options options;
        options.downloadPath = target.string();
        options.maxBodyBytes = c.cap;
        host::HttpRequest get(server.url("/clip.mp4"), options);
        RunToEnd(get);
        ASSERT_TRUE(get.done());
        EXPECT_EQ(fs::exists(target), c.fileExpected) << get.response().error;
        // The data is expected under the .part name while it arrives, so neither name may remain
        // after a failure, and only the final one after a success.
        EXPECT_FALSE(fs::exists(target.string() + ".part")) << "no partial file is left";
        if (c.fileExpected) {
            EXPECT_EQ(fs::file_size(target), 70000u);
            EXPECT_TRUE(get.response().body.empty()) << "a download is not kept in memory as well";
        }
    }
    fs::remove_all(dir);
}

} // namespace

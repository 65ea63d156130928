#pragma once
// Helpers for tests against the local VAST server that the vast_server fixture started.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/platform/http_client.h"

namespace served {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string Folder() {
    return MASKFALL_VAST_SERVER_DIR;
}
inline std::string CaFile() {
    return Folder() + "/cert.pem";
}
inline std::string Base() {
    return "https://127.0.0.1:" + ReadFile(Folder() + "/port");
}
inline std::string Tag(const std::string& scenario) {
    return Base() + "/vast/" + scenario;
}

// Runs `step` (a frame) until `done` or the real-time limit; true when done.
inline bool PollUntil(const std::function<bool()>& done, const std::function<void()>& step,
                      double seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        step();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// The request paths the server has recorded since the last Reset, in order.
inline std::vector<std::string> Requests() {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(Folder() + "/requests.log"));
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("GET ")) lines.push_back(line.substr(4));
    return lines;
}

// Paths only, without their query.
inline std::vector<std::string> RequestPaths() {
    std::vector<std::string> paths;
    for (const std::string& r : Requests())
        paths.push_back(r.substr(0, r.find('?')));
    return paths;
}

// Base for served tests: trusts the server's certificate and clears its record.
class ServedTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(Folder() + "/port")) << "the VAST server fixture is not running";
        host::HttpRequest::SetDefaultCaFile(CaFile());
        host::HttpGet reset(Base() + "/reset", {5});
        PollUntil([&] { return reset.done(); }, [&] { reset.Poll(); }, 10);
        ASSERT_EQ(reset.response().status, 200) << reset.response().error;
        cacheDir = (std::filesystem::temp_directory_path() /
                    ("maskfall-ad-cache-" +
                     std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                       .string();
        std::filesystem::remove_all(cacheDir);
    }
    void TearDown() override {
        host::HttpRequest::SetDefaultCaFile("");
        std::filesystem::remove_all(cacheDir);
    }
    std::string cacheDir;
};

} // namespace served

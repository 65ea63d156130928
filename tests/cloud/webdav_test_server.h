#pragma once
// The WebDAV server the CTest fixture started (tests/support/webdav_server.sh): its address, CA file
// and two accounts, read from the server.env file named by MASKFALL_WEBDAV_ENV. Each test works in
// a folder of its own inside an account, so tests may run side by side.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "host/platform/game_services.h"
#include "host/platform/http_client.h"
#include "host/platform/webdav_client.h"

struct WebDavTestServer {
    std::map<std::string, std::string> env;
    bool ok = false;

    static const WebDavTestServer& Get() {
        static const WebDavTestServer s = [] {
            WebDavTestServer s;
            const char* path = std::getenv("MASKFALL_WEBDAV_ENV");
            if (!path) return s;
            std::ifstream in(path);
            for (std::string line; std::getline(in, line);)
                if (auto eq = line.find('='); eq != std::string::npos) s.env[line.substr(0, eq)] = line.substr(eq + 1);
            s.ok = s.env.count("BASE") && s.env.count("PASS1");
            return s;
        }();
        return s;
    }

    const std::string& operator[](const std::string& k) const { return env.at(k); }

    // Polls a request as the frame loop would, until it is done.
    static const host::HttpResponse& Run(host::HttpRequest& r, double seconds = 20) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!r.Poll() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return r.response();
    }

    // The account `n` (1 or 2) on a fresh folder of its own, named after the running test.
    host::DavAccount Account(int n, const std::string& folder = "") const {
        host::DavAccount a;
        a.user = env.at("USER" + std::to_string(n));
        a.password = env.at("PASS" + std::to_string(n));
        a.caFile = env.at("CA_FILE");
        a.timeoutSeconds = 10;
        std::string name = folder;
        if (name.empty()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            name = std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(::getpid());
        }
        a.folderUrl = env.at("BASE") + "/dav/" + a.user + "/" + name + "/";
        return a;
    }

    // Creates the account's folder (MKCOL); an existing one is fine.
    static void MakeFolder(const host::DavAccount& a) {
        host::HttpRequest::Options o;
        o.method = "MKCOL";
        o.user = a.user;
        o.password = a.password;
        o.caFile = a.caFile;
        o.httpsOnly = true;
        host::HttpRequest r(a.folderUrl, o);
        const auto& resp = Run(r);
        ASSERT_TRUE(resp.status == 201 || resp.status == 405) << resp.status << " " << resp.error;
    }
};

#define REQUIRE_WEBDAV_SERVER()                                                                  \
    do {                                                                                         \
        if (!WebDavTestServer::Get().ok) GTEST_FAIL() << "MASKFALL_WEBDAV_ENV names no running server"; \
    } while (0)

// Polls the installed game services (as the frame loop does) until `done` holds.
inline bool PollServicesUntil(host::GameServices& s, const std::function<bool()>& done, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        s.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

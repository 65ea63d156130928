#pragma once
// An ad network for tests: records every call the game makes, holds an ad only when the test says
// so, and raises the events a test chooses at the next frame, as a real back end does.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host/platform/ad_network.h"

class RecordingAdNetwork : public host::ads::AdNetwork {
public:
    std::vector<std::string> calls;
    std::set<host::ads::AdKind> ready;

    void InitializeSdk() override {
        calls.push_back("init " + sdkKey());
        Post([this] { initialised.Invoke(host::ads::SdkConfiguration{"test", true}); });
    }
    bool IsInitialized() const override { return true; }
    void Load(host::ads::AdKind, const std::string& id) override { calls.push_back("load " + id); }
    bool IsReady(host::ads::AdKind kind, const std::string&) const override { return ready.count(kind) > 0; }
    void Show(host::ads::AdKind kind, const std::string& id) override {
        calls.push_back("show " + id);
        ready.erase(kind);
    }
    bool IsShowing() const override { return false; }
    void CreateBanner(const std::string& id, host::ads::BannerPosition) override {
        calls.push_back("create " + id);
    }
    void SetBannerBackgroundColor(const std::string& id, host::Color c) override {
        calls.push_back("colour " + id +
                        (c.r == 0 && c.g == 0 && c.b == 0 && c.a == 1 ? " black" : " other"));
    }
    void ShowBanner(const std::string& id) override { calls.push_back("showBanner " + id); }
    void HideBanner(const std::string& id) override { calls.push_back("hideBanner " + id); }
    void ShowMediationDebugger() override { calls.push_back("debugger"); }
    std::string_view backEndName() const override { return "test"; }
    std::string Describe() const override { return "test"; }

    // Runs `event` at the next frame's poll.
    void Raise(std::function<void()> event) { Post(std::move(event)); }
    std::size_t Count(const std::string& call) const {
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }
};

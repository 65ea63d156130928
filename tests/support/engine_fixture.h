#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/log.h"
#include "host/core/scene.h"
#include "host/core/time.h"
#include "host/engine.h"
#include "host/input/input.h"
#include "host/routine/routine.h"
#include "host/tween/tween.h"
#include "host/ui/event_system.h"

// A clean engine state per test: no scenes, routines or tweens, time at zero, log captured.
// Frames run without a renderer (nothing is drawn) unless a test initialises one.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::Log::SetStderrEnabled(false);
        listener_ = host::Log::AddListener([this](host::LogLevel, const std::string& l) { log.push_back(l); });
        Clean();
    }
    void TearDown() override {
        Clean();
        host::Log::RemoveListener(listener_);
        host::Log::SetStderrEnabled(true);
    }
    static void Clean() {
        host::SceneManager::UnloadAll();
        host::Routines::Clear();
        host::Tween::Clear();
        host::Input::Reset();
        host::EventSystem::Reset();
        host::Time::Reset();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) host::Engine::Frame(false);
    }
    // Frames for `seconds` of game time (rounded up to whole frames).
    static void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.999)); }
    bool Logged(const std::string& part) const {
        for (auto& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> log;

private:
    int listener_ = 0;
};

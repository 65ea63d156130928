#pragma once
#include <cstdint>
#include <string>

#include "host/core/object.h"
#include "core/listener_list.h"

namespace Vorlane::Game::Common {
struct GameConfiguration;
}

// Lives regenerate one at a time on the wall clock up to the configured maximum. The count is the
// player data key "num_lives"; the moment the next life is due is "next_life_time" (local time,
// "YYYY-MM-DDTHH:MM:SS"), so a running countdown survives a restart of the app. Lives on the game
// manager's object.
class LivesSystem : public host::Component {
public:
    bool runningCountdown = false;
    std::int64_t timeSpan = 0; // whole seconds until the next life
    float accTime = 0;         // frame time towards the next one-second tick

    // (seconds until the next life, lives): when a countdown starts and on every tick.
    ListenerList<std::int64_t, int> onCountdownUpdated;
    // (lives): when the countdown stops, and after lives were credited by CheckLives.
    ListenerList<int> onCountdownFinished;

    static int Lives();

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Credits the lives regenerated while the app was not running and restarts the countdown.
    // Throws std::runtime_error when "next_life_time" is not a date-time (nothing is credited).
    void CheckLives();
    void RemoveLife();
    void AddLife();
    // Lives to the maximum for the refill price; the caller checks the balance first.
    void RefillLives();
    void StartCountdown(std::int64_t seconds);
    void StopCountdown();
    // "next_life_time" = now + seconds.
    void SetTimeToNextLife(std::int64_t seconds);

    struct Subscription {
        int update = 0, finish = 0;
    };
    // Adds both listeners, then reports the current state to every listener at once.
    Subscription Subscribe(ListenerList<std::int64_t, int>::Listener onUpdate,
                           ListenerList<int>::Listener onFinish);
    void Unsubscribe(const Subscription& subscription);

    // The configuration the rules use: the game manager's. Tests may point it elsewhere.
    static inline const Vorlane::Game::Common::GameConfiguration* configOverride = nullptr;
    static const Vorlane::Game::Common::GameConfiguration& Config();
};

// The arithmetic of CheckLives for a due time that has passed: `elapsed` whole seconds since the
// stored due time (0 or more).
struct LivesCredit {
    int lives = 0; // the new count, at most maxLives
    bool startCountdown = false;
    std::int64_t countdown = 0; // seconds of the countdown to start
};
LivesCredit CreditRegeneratedLives(int lives, int maxLives, int timeToNextLife, std::int64_t elapsed);

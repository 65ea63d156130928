/*
 * Turns elapsed wall-clock time into lives. CheckLives, run at start and on resume, compares the
 * stored due time with now and either picks the countdown up again or credits what has fallen due.
 * Update then ticks the countdown about once a second and adds a life when it reaches zero, which
 * starts another interval while the count is below the maximum. The count is read back from the
 * player data rather than kept in a member, so it must be written there before listeners are told.
 */
#include "core/lives_system.h"

#include <algorithm>
#include <stdexcept>

#include "core/coins_system.h"
#include "core/game_configuration.h"
#include "core/player_data.h"
#include "core/puzzle_match_manager.h"
#include "host/core/log.h"
#include "host/core/time.h"

using Vorlane::Game::Common::GameConfiguration;

// The due life itself counts, hence the + 1, and each further full interval adds another. With 1
// life of 5, an interval of 100 and 250 seconds elapsed, 250 / 100 + 1 = 3 lives are gained,
// giving 4, and the new countdown is 100 - 50 = 50 seconds.
LivesCredit CreditRegeneratedLives(int lives, int maxLives, int timeToNextLife, std::int64_t elapsed) {
    LivesCredit out;
    if (timeToNextLife <= 0) {
        // A configuration without a regeneration time refills at once rather than dividing by zero.
        out.lives = std::max(lives, maxLives);
        return out;
    }
    std::int64_t gained = elapsed / timeToNextLife + 1;
    std::int64_t candidate = lives + gained;
    // The cap is applied in 64 bits before the cast, so a very long absence cannot overflow the
    // int.
    out.lives = static_cast<int>(std::min<std::int64_t>(candidate, maxLives));
    if (candidate < maxLives) {
        out.startCountdown = true;
        out.countdown = timeToNextLife - elapsed % timeToNextLife;
    }
    return out;
}

int LivesSystem::Lives() {
    return PlayerData::GetInt("num_lives", 0);
}

const GameConfiguration& LivesSystem::Config() {
    if (configOverride) return *configOverride;
    if (!PuzzleMatchManager::instance || !PuzzleMatchManager::instance->gameConfig)
        throw std::runtime_error("Quillmoor PuzzleMatchManager.instance.gameConfig is null -- reason: Didn't "
                                 "start from HomeScene");
    return *PuzzleMatchManager::instance->gameConfig;
}

void LivesSystem::Start() {
    CheckLives();
}

// Resuming recomputes from the stored due time, so the time spent paused counts although no frames
// ticked.
void LivesSystem::OnApplicationPause(bool paused) {
    if (!paused) CheckLives();
}

void LivesSystem::OnApplicationQuit() {
    // Quitting in the middle of a level costs a life, as losing it would.
    if (host::GameObject::Find("GameScene")) RemoveLife();
}

void LivesSystem::CheckLives() {
    runningCountdown = false;
    const GameConfiguration& config = Config();
    // A count outside 0..max (an edited or damaged save) is brought back in range first.
    const int stored = Lives();
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are reversed.
    const int lives = std::clamp(stored, 0, std::max(0, config.maxLives));
    if (lives != stored) PlayerData::SetInt("num_lives", lives);
    if (lives >= config.maxLives) return;
    // Below the maximum with no readable due time nothing would ever bring a life back (at 0 lives
    // no level can be lost to start the clock): the next interval starts now.
    std::int64_t now = host::Clock::Now().ToEpochSeconds();
    std::int64_t t = now + std::max(0, config.timeToNextLife);
    if (PlayerData::HasKey("next_life_time")) {
        const std::string text = PlayerData::GetString("next_life_time", "");
        if (auto due = host::DateTime::Parse(text))
            t = due->ToEpochSeconds();
        else
            host::Log::Warning("next_life_time is not a date and time: '" + text +
                               "'; the next life comes one interval from now");
    }
    // Not due yet: only the remainder is counted down, not a whole interval.
    if (t > now) {
        StartCountdown(t - now);
        return;
    }
    // Here now - t is 0 or more, as the division in CreditRegeneratedLives expects.
    LivesCredit credit = CreditRegeneratedLives(lives, config.maxLives, config.timeToNextLife, now - t);
    PlayerData::SetInt("num_lives", credit.lives);
    if (credit.startCountdown) StartCountdown(credit.countdown);
    onCountdownFinished.Invoke(credit.lives);
}

void LivesSystem::Update() {
    if (!runningCountdown) return;
    accTime += host::Time::deltaTime();
    if (accTime < 1.0f) return;
    accTime = 0; // the excess is dropped: the stored due time drifts later by it
    timeSpan -= 1;
    SetTimeToNextLife(timeSpan);
    onCountdownUpdated.Invoke(timeSpan, Lives());
    if (timeSpan <= 0) {
        // The countdown has to be stopped first: AddLife starts the next interval only when none
        // is running.
        StopCountdown();
        AddLife();
    }
}

void LivesSystem::StartCountdown(std::int64_t seconds) {
    SetTimeToNextLife(seconds);
    timeSpan = seconds;
    runningCountdown = true;
    onCountdownUpdated.Invoke(timeSpan, Lives());
}

void LivesSystem::StopCountdown() {
    runningCountdown = false;
    onCountdownFinished.Invoke(Lives());
}

// Called on every tick as well, so the stored due time follows the running countdown.
void LivesSystem::SetTimeToNextLife(std::int64_t seconds) {
    PlayerData::SetString("next_life_time",
                          host::Clock::Now().AddSeconds(static_cast<double>(seconds)).ToIso());
}

void LivesSystem::AddLife() {
    int lives = Lives() + 1;
    PlayerData::SetInt("num_lives", lives);
    const GameConfiguration& config = Config();
    if (lives >= config.maxLives)
        StopCountdown();
    else if (!runningCountdown)
        StartCountdown(config.timeToNextLife);
}

// A loss during a running countdown leaves the clock alone. With a maximum of 5, going from 5 to 4
// starts the countdown and going from 4 to 3 keeps it. At 0 the count stays 0.
void LivesSystem::RemoveLife() {
    int lives = std::max(0, Lives() - 1);
    PlayerData::SetInt("num_lives", lives);
    const GameConfiguration& config = Config();
    if (lives < config.maxLives && !runningCountdown) StartCountdown(config.timeToNextLife);
}

// Without a coins system the price is taken straight from the stored balance, which stops at 0.
void LivesSystem::RefillLives() {
    const GameConfiguration& config = Config();
    PlayerData::SetInt("num_lives", config.maxLives);
    if (auto* coins = PuzzleMatchManager::instance ? PuzzleMatchManager::instance->coinsSystem : nullptr)
        coins->SpendCoins(config.livesRefillCost);
    else
        PlayerData::SetInt("num_coins", std::max(0, CoinsSystem::Balance() - config.livesRefillCost));
    StopCountdown();
}

LivesSystem::Subscription LivesSystem::Subscribe(ListenerList<std::int64_t, int>::Listener onUpdate,
                                                 ListenerList<int>::Listener onFinish) {
    Subscription s{onCountdownUpdated.Subscribe(std::move(onUpdate)),
                   onCountdownFinished.Subscribe(std::move(onFinish))};
    int lives = Lives();
    if (lives < Config().maxLives)
        onCountdownUpdated.Invoke(timeSpan, lives);
    else
        onCountdownFinished.Invoke(lives);
    return s;
}

void LivesSystem::Unsubscribe(const Subscription& s) {
    onCountdownUpdated.Unsubscribe(s.update);
    onCountdownFinished.Unsubscribe(s.finish);
}

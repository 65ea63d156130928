#pragma once

// Where the play scene stands in an attempt, as one value: the stage moves forward (loading, the
// goals popup, play, the end, the award of remaining moves) and a few conditions lie over it at
// any stage (paused, a penalty counting down, a booster waiting to be placed, the tutorial hand,
// a hint showing). The scene's run flags are read from it, so they cannot contradict each other
// (an attempt that is over but still running, an award before the end).

#include <cstdint>

namespace Vorlane::Game::Scenes {

class PlayPhase {
public:
    enum class Stage : std::uint8_t { Loading, Intro, Running, Finished, Awarding };
    enum Overlay : std::uint8_t { Paused = 1, Penalty = 2, BoosterMode = 4, Tutorial = 8, Hint = 16 };

    Stage stage() const { return stage_; }
    bool Has(Overlay o) const { return (overlays_ & o) != 0; }
    void Set(Overlay o, bool on) {
        overlays_ = static_cast<std::uint8_t>(on ? overlays_ | o : overlays_ & ~o);
    }

    // The scene's start has run: the board stands and the goals popup is up.
    void SceneStarted() { stage_ = Stage::Intro; }
    // A board is built for a new attempt: back before play (once the scene runs), the tutorial
    // armed, no hint. Pause, penalty and booster mode belong to the player's session, not to it.
    void NewAttempt() {
        if (stage_ != Stage::Loading) stage_ = Stage::Intro;
        Set(Tutorial, true);
        Set(Hint, false);
    }
    void StartGame() { stage_ = Stage::Running; }
    // The attempt ended (won or out of its limit); an award already playing goes on.
    void Finish() {
        if (stage_ != Stage::Awarding) stage_ = Stage::Finished;
    }
    // A paid continue: play goes on with a new limit.
    void Continue() {
        if (stage_ == Stage::Finished) stage_ = Stage::Running;
    }
    // The remaining moves turn into boosters.
    void Award() { stage_ = Stage::Awarding; }

    bool sceneStarted() const { return stage_ != Stage::Loading; }
    bool gameStarted() const { return stage_ >= Stage::Running; }
    bool gameFinished() const { return stage_ >= Stage::Finished; }
    bool awarding() const { return stage_ == Stage::Awarding; }

private:
    Stage stage_ = Stage::Loading;
    std::uint8_t overlays_ = 0;
};

} // namespace Vorlane::Game::Scenes

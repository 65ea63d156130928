#pragma once
#include "host/render/texture.h"
#include "host/routine/routine.h"
#include "framework/base_scene.h"

namespace host {
class Image;
class Text;
} // namespace host

namespace Vorlane::Game::UI {
class UiParticles;
}

namespace Vorlane::Game::Popups {

// Base of the win and lose popups: level, score, the final goal counters and the replay button.
class EndGamePopup : public Vorlane::Core::Popup {
public:
    host::Text* levelText = nullptr;
    host::Text* scoreText = nullptr;
    host::Ref<host::GameObject> goalGroup;

    void SetLevel(int level);
    void SetScore(int score);
    // Copies every counter under the HUD's goal container, ticked when met and crossed when not.
    void SetGoals(host::GameObject* hudGoalGroup);
    void OnReplayButtonPressed();
    // Back to the level map (the template's continue and close buttons).
    void OnContinueButtonPressed();

    void Start() override;

protected:
    int score_ = 0;
    host::Routine CountScoreUp(float delay, float seconds);
};

class WinPopup : public EndGamePopup {
public:
    static constexpr const char* kTemplatePath = "Popups/WinPopup";
    host::Image* star1 = nullptr;
    host::Image* star2 = nullptr;
    host::Image* star3 = nullptr;
    UI::UiParticles* star1Particles = nullptr;
    UI::UiParticles* star1WhiteParticles = nullptr;
    UI::UiParticles* star2Particles = nullptr;
    UI::UiParticles* star2WhiteParticles = nullptr;
    UI::UiParticles* star3Particles = nullptr;
    UI::UiParticles* star3WhiteParticles = nullptr;
    host::SpriteRef disabledStarSprite;
    host::Text* headline = nullptr; // the cheer over the ribbon, by the stars earned

    // Also sets the headline: "Perfect!" for three stars, "Well done!" for two, else "Level complete!".
    void SetStars(int count);
    int stars() const { return stars_; }
    void Start() override;

private:
    host::Routine BurstStars();
    int stars_ = 0;
};

class LosePopup : public EndGamePopup {
public:
    static constexpr const char* kTemplatePath = "Popups/LosePopup";
};

void RegisterEndGamePopupTemplates();

} // namespace Vorlane::Game::Popups

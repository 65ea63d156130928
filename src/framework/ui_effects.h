#pragma once
#include <string>
#include <vector>

#include "host/core/math.h"
#include "host/core/object.h"
#include "host/render/texture.h"

namespace host {
class Image;
}

namespace Vorlane::Game::UI {

// A burst of sprite particles drawn by the UI, in the draw order of its object: the stars and shine
// of popups and goal counters. Its particles are child objects made once and reused.
class UiParticles : public host::Component {
public:
    struct Settings {
        int count = 14;
        float lifetimeMin = 0.5f, lifetimeMax = 0.9f;
        float speedMin = 350, speedMax = 800; // canvas units per second
        float angleMin = 0, angleMax = 360;   // degrees, 0 = right, counter-clockwise
        float gravity = 900;                  // canvas units per second squared, downward
        float drag = 2.0f;                    // fraction of the velocity lost per second
        float sizeMin = 28, sizeMax = 56;     // canvas units
        float endSize = 0.2f;                 // factor of the start size at the end of life
        float spinMin = -360, spinMax = 360;  // degrees per second
        host::Color startColor = host::Color::white();
        host::Color endColor = host::Color(1, 1, 1, 0);
    };

    host::SpriteRef sprite;
    Settings settings;

    void Play();
    void Stop();
    bool isPlaying() const { return alive_ > 0; }

    void Update() override;
    void OnDisable() override;

private:
    struct Particle {
        host::Ref<host::GameObject> obj;
        host::Image* image = nullptr;
        host::Vector2 pos, vel;
        float age = 0, life = 1, size = 1, spin = 0;
        bool alive = false;
    };
    std::vector<Particle> particles_;
    int alive_ = 0;
};

// Turns its object steadily (the rays behind a won star or a reward).
class Spinner : public host::Component {
public:
    float degreesPerSecond = 30;
    void Awake() override { gameObject()->ambient = true; }
    void Update() override;
};

// Shrinks its object uniformly when its parent is narrower than the layout was drawn for.
class FitWidth : public host::Component {
public:
    float designWidth = 1080;
    float designHeight = 0; // when set, the parent's height follows the shrunk content
    void Start() override { Fit(); }
    void Update() override { Fit(); }

private:
    void Fit();
};

// Adds a particle effect as a child of `parent`, centred on it.
UiParticles* AddUiParticles(host::GameObject* parent, const std::string& name, const std::string& sprite,
                            const UiParticles::Settings& settings);

// The "GoalAchieved" bump: a quick pop to 135 % and a springy settle, as a trigger on `obj`'s Animator.
void AddGoalAchievedAnimation(host::GameObject& obj);

} // namespace Vorlane::Game::UI

#pragma once

#include "host/core/math.h"
#include "host/routine/routine.h"

namespace host {
class SpriteRenderer;
} // namespace host

namespace Vorlane::Game::Scenes {

class GameScene;

// What the play scene's camera shows round the pieces: the camera's resting place, the backdrop
// covering the view, the shake of a blast and the dark flash under the biggest ones. It only looks;
// it never touches the board or the gameplay random sequence. Its routines run on the scene.
class BoardView {
public:
    explicit BoardView(GameScene& scene) : scene_(scene) {}

    // Takes the scene camera's position as its home: the fit, the shake and the dim centre on it.
    void RememberCameraHome();
    // Puts the camera back home and covers the whole view with the backdrop (after a zoom change).
    void Rehome();
    void SetBackdrop(host::SpriteRenderer* backdrop) { backdrop_ = backdrop; }

    // Shakes the camera (dynamite); not while motion is reduced. A shake budget: a new shake
    // replaces the running one only when stronger than what is left of it, and none goes past
    // kMaxShake, so a chain of blasts stays readable.
    void Shake(float strength, float seconds);
    static constexpr float kMaxShake = 0.45f;
    // Darkens the board for a moment under the effects, so the biggest blasts stand out; not while
    // motion is reduced.
    void Dim(float depth, float seconds);

private:
    host::Routine ShakeRoutine(float strength, float seconds);
    host::Routine DimRoutine(float depth, float seconds);

    GameScene& scene_;
    host::Vector3 cameraHome_{};
    host::SpriteRenderer* backdrop_ = nullptr;
    host::RoutineHandle shakeRoutine_;
    float shakeStrength_ = 0; // what is left of the running shake
    host::RoutineHandle dimRoutine_;
    host::SpriteRenderer* dim_ = nullptr;
};

} // namespace Vorlane::Game::Scenes

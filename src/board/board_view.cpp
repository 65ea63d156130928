/*
 * Moves the play scene's camera and two sheets, the backdrop and a dark overlay, all placed from
 * one stored point, cameraHome_. RememberCameraHome has to run before the other methods, since
 * they position things from that point and not from where the camera is now. Shake and Dim each
 * start a routine on the scene and keep its handle, so a later call can stop the earlier run
 * before starting its own.
 */
#include "board/board_view.h"

#include <algorithm>
#include <cmath>

#include "board/board_fx.h"
#include "board/game_scene.h"
#include "core/motion.h"
#include "framework/theme.h"
#include "host/core/time.h"
#include "host/render/camera.h"
#include "host/render/sprite_renderer.h"

namespace Vorlane::Game::Scenes {
using namespace host;
using namespace Vorlane::Game::Common;

void BoardView::RememberCameraHome() {
    if (scene_.mainCamera) cameraHome_ = scene_.mainCamera->transform().position();
}

void BoardView::Rehome() {
    Camera* camera = scene_.mainCamera;
    if (!camera) return;
    camera->transform().SetPosition(cameraHome_);
    if (!backdrop_ || !backdrop_->sprite) return;
    // Covers the whole view with a margin for the camera shake.
    const float viewH = camera->orthographicSize * 2 * 1.06f;
    const float viewW = viewH * camera->aspect();
    const Vector2 s = backdrop_->sprite->sizeInUnits();
    // The larger of the two ratios makes the backdrop cover the view on both axes, overflowing on
    // one. A 10 x 20 view with a 10 x 10 sprite gives max(1, 2) = 2. The 0.01 floor avoids
    // dividing by a zero size.
    const float k = std::max(viewW / std::max(s.x, 0.01f), viewH / std::max(s.y, 0.01f));
    backdrop_->transform().localScale = {k, k, 1};
    backdrop_->transform().SetPosition({cameraHome_.x, cameraHome_.y, 0});
}

void BoardView::Shake(float strength, float seconds) {
    if (!scene_.mainCamera || Motion::Reduced()) return;
    strength = std::min(strength, kMaxShake);
    // shakeStrength_ decays with the routine, so halfway through a 0.45 shake it is about 0.11 and
    // a new 0.28 shake takes over.
    if (shakeRoutine_ && shakeStrength_ >= strength) return; // the running shake is still the bigger one
    scene_.StopRoutine(shakeRoutine_);
    shakeRoutine_ = scene_.StartRoutine(ShakeRoutine(strength, seconds));
}

Routine BoardView::ShakeRoutine(float strength, float seconds) {
    float t = 0;
    while (t < seconds && scene_.mainCamera) {
        const float fall = 1 - t / seconds;
        const float angle = FxRandom(0, 2 * kPi);
        const float r = strength * fall * fall;
        shakeStrength_ = r;
        // Every offset is taken from home and not from the last position, so a shake that is
        // stopped halfway leaves no drift for the next one.
        scene_.mainCamera->transform().SetPosition(
            {cameraHome_.x + std::cos(angle) * r, cameraHome_.y + std::sin(angle) * r, cameraHome_.z});
        co_await NextFrame();
        t += Time::deltaTime();
    }
    if (scene_.mainCamera) scene_.mainCamera->transform().SetPosition(cameraHome_);
    shakeStrength_ = 0;
}

void BoardView::Dim(float depth, float seconds) {
    // A dark flash over the whole view: none while motion is reduced.
    Camera* camera = scene_.mainCamera;
    if (!camera || Motion::Reduced()) return;
    if (!dim_) {
        // A dark sheet over the view: above the pieces, under every effect.
        GameObject* sheet = GameObject::Create("BoardDim");
        dim_ = sheet->AddComponent<SpriteRenderer>(Sprite::Solid(Color::white()));
        dim_->SetSortingLayer("Effects");
        dim_->sortingOrder = -100;
    }
    const float h = camera->orthographicSize * 2.2f;
    dim_->size = Vector2{h * camera->aspect(), h};
    dim_->transform().SetPosition({cameraHome_.x, cameraHome_.y, 0});
    scene_.StopRoutine(dimRoutine_);
    dimRoutine_ = scene_.StartRoutine(DimRoutine(depth, seconds));
}

Routine BoardView::DimRoutine(float depth, float seconds) {
    float t = 0;
    while (t < seconds && dim_) {
        // In fast, out slow: the flash of the blast reads against the dark.
        const float u = t / seconds;
        // The peak comes at 15% of the time, about 0.08 s into a 0.55 s flash. Squaring then makes
        // the fade drop quickly: at u = 0.575, a is 0.5 and the alpha is a quarter of depth.
        const float a = u < 0.15f ? u / 0.15f : 1 - (u - 0.15f) / 0.85f;
        dim_->color = theme::fx::kBoardDim.WithAlpha(depth * a * a);
        co_await NextFrame();
        t += Time::deltaTime();
    }
    if (dim_) dim_->color = theme::fx::kBoardDim;
}

} // namespace Vorlane::Game::Scenes

#include "board/tile_entity.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "board/board_fx.h"
#include "core/motion.h"
#include "host/core/random.h"
#include "host/render/animator.h"
#include "host/tween/tween.h"

namespace Vorlane::Game::Common {
using namespace host;

void TileEntity::OnDisable() {
    // A pooled entity returned mid-fall must not be moved later by its old tween.
    Tween::CancelAll(gameObject());
    ResetAppearance();
}

void TileEntity::ResetAppearance() {
    transform().localScale = Vector3::one();
    transform().localRotation = 0;
    if (visual) {
        visual->transform.localScale = Vector3::one();
        visual->transform.localRotation = 0;
        visual->transform.localPosition = {0, 0, 0};
    }
    if (spriteRenderer) spriteRenderer->color.a = 1;
    if (glow) glow->SetEnabled(false);
}

void TileEntity::SetSortingOrder(int order) {
    if (!spriteRenderer) return;
    spriteRenderer->sortingOrder = order;
    // Overlays of the visual (the hint glow) keep drawing just above it.
    if (visual)
        for (auto& child : visual->children())
            if (auto* r = child->GetComponent<SpriteRenderer>()) r->sortingOrder = order;
}

Vector2 TileEntity::MeasuredSize() const {
    Vector2 base{cellSize, cellSize};
    if (spriteRenderer && spriteRenderer->sprite)
        base = spriteRenderer->size ? *spriteRenderer->size : spriteRenderer->sprite->sizeInUnits();
    const Vector3 s = transform().lossyScale();
    return {base.x * std::fabs(s.x), base.y * std::fabs(s.y)};
}

int TileEntity::sortingOrder() const {
    return spriteRenderer ? spriteRenderer->sortingOrder : 0;
}

void PlayAllParticles(GameObject* effect) {
    if (!effect) return;
    // Particle systems draw from the effects' own sequence: gameplay draws stay put.
    for (auto* ps : effect->GetComponentsInChildren<ParticleSystem>(false)) ps->Play(Motion::BurstCount(ps->settings.burst));
    for (auto* fx : effect->GetComponentsInChildren<EffectPlayer>(false)) fx->Play();
}

void TileParticles::ScaleForCrowd(int piecesAtOnce) {
    if (!fragmentParticles) return;
    if (!base_) base_ = fragmentParticles->settings; // pooled: every use starts from the template's
    ParticleSystem::Settings s = *base_;
    const float crowd = std::clamp(static_cast<float>(piecesAtOnce - 2) / 18.0f, 0.0f, 1.0f);
    s.burst = std::max(3, static_cast<int>(std::lround(static_cast<float>(base_->burst) * (1 - 0.7f * crowd))));
    const float grow = 1 + 0.7f * crowd;
    s.sizeMin *= grow;
    s.sizeMax *= grow;
    s.speedMax *= 1 + 0.25f * crowd; // the chunks fly further
    fragmentParticles->settings = s;
}

} // namespace Vorlane::Game::Common

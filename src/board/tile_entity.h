#pragma once
#include <optional>

#include <vector>

#include "core/level.h"
#include "host/core/object.h"
#include "host/render/particles.h"
#include "host/render/sprite_renderer.h"
#include "host/ui/event_system.h"

namespace Vorlane::Game::Scenes {
class GameScene;
}

namespace Vorlane::Game::Common {

class GamePools;
class Block;
class Booster;

// Everything that stands in a board cell. Its kind is fixed by its template. The sprite sits on a
// child ("Visual") so animations can squash it from the bottom while tweens move the entity.
class TileEntity : public host::Component {
public:
    host::Event onSpawn;
    host::Event onExplode;
    host::SpriteRenderer* spriteRenderer = nullptr; // the visual's renderer, set by the template
    host::GameObject* visual = nullptr;
    host::SpriteRenderer* glow = nullptr; // the hint's glow over the visual, or null
    // Seconds the next spawn animation waits (the board's build-in wave); below 0 the entity
    // appears at once (refills dropping in from above).
    float spawnDelay = 0;
    float cellSize = 1.2f; // the template's drawn size in world units

    void OnEnable() override { ResetAppearance(); }
    void OnDisable() override;
    virtual void Spawn() { onSpawn.Invoke(); }
    virtual void Explode() { onExplode.Invoke(); }
    // The entity's kind without a dynamic cast (the board asks this in every search and blast).
    virtual const Block* AsBlock() const { return nullptr; }
    virtual const Booster* AsBooster() const { return nullptr; }
    Booster* AsBooster() { return const_cast<Booster*>(static_cast<const TileEntity*>(this)->AsBooster()); }

    void SetSortingOrder(int order);
    // The template's drawn size, whatever its current animation does to the visual.
    host::Vector2 MeasuredSize() const;
    int sortingOrder() const;

protected:
    // A pooled entity always comes back at full opacity, unscaled and unrotated.
    void ResetAppearance();
};

class Block : public TileEntity {
public:
    BlockType type = BlockType::Block1;
    const Block* AsBlock() const override { return this; }
};

// Ice cages. Nothing reads `type`; it names the kind for tools.
class Blocker : public TileEntity {
public:
    BlockerType type = BlockerType::Ice;
};

// On destruction-effect templates: the particles that play where an entity was destroyed.
class TileParticles : public host::Component {
public:
    host::ParticleSystem* fragmentParticles = nullptr;

    // Fewer, bigger fragments the more pieces go at once: a pair sprays fine chips, a blast of twenty
    // throws a few chunks from each, so the biggest moves read as big instead of as a soup.
    void ScaleForCrowd(int piecesAtOnce);

private:
    std::optional<host::ParticleSystem::Settings> base_;
};

// Plays every particle system of an effect object and restarts its animations.
void PlayAllParticles(host::GameObject* effect);

} // namespace Vorlane::Game::Common

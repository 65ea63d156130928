#pragma once

#include <random>
#include <vector>

#include "framework/theme.h"
#include "host/core/math.h"
#include "host/core/object.h"
#include "host/render/sprite_renderer.h"
#include "host/render/texture.h"
#include "host/tween/ease.h"

// The board's effect pieces: flashes, line beams, colour-bomb sparks. They only draw; they never
// touch the board or the gameplay random sequence.
namespace Vorlane::Game::Common {

// The masks' own colours (blue, green, orange, purple, pink, gold) for tinted sparks and rings;
// white for anything that is not a colour block.
host::Color MaskColour(int blockType);

// The random sequence of effects (particle bursts, shakes), apart from gameplay draws.
std::mt19937_64& FxRandomEngine();
float FxRandom(float lo, float hi);

// Something on an effect object that restarts when the effect is played.
class EffectPlayer {
public:
    virtual ~EffectPlayer() = default;
    virtual void Play() = 0;
};

// Animates the sprite renderer on its object once per Play: scale, alpha and spin over time.
class SpriteFx : public host::Component, public EffectPlayer {
public:
    float delay = 0;
    float duration = 0.3f;
    float scaleFrom = 1, scaleTo = 1;
    float alphaFrom = 1, alphaTo = 0;
    float spin = 0; // degrees per second
    host::Ease scaleEase = host::Ease::OutQuad;
    host::Ease alphaEase = host::Ease::InQuad;
    // Stretches x only (streaks); 0 keeps the aspect.
    float stretchX = 0;
    // One of the biggest flashes (the dynamite's white-hot core and shockwave): it stays dark while
    // motion is reduced.
    bool blinding = false;

    void Play() override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Apply();
    host::SpriteRenderer* renderer_ = nullptr;
    float t_ = 0;
    bool playing_ = false;
    host::Color base_{};
};

// A line bomb's blast: a beam that sweeps out from the bomb to both ends of its line, with bright
// heads, then thins and fades.
class BeamSweep : public host::WorldDrawable, public EffectPlayer {
public:
    bool vertical = false;
    float originOffset = 0; // the bomb's position along the line, relative to this object
    float halfLength = 5;   // half the line's length in world units
    float thickness = 0.9f;
    host::Color tint = theme::fx::kLineBeam;
    host::SpriteRef beamSprite, headSprite, glowSprite;

    void Play() override;
    void OnEnable() override;
    void Update() override;
    void Draw(const host::Camera& camera) override;

private:
    float t_ = 10;
};

// The colour bomb's sparks: one per target, arcing from the bomb and flashing where they land.
class SparkArcs : public host::WorldDrawable, public EffectPlayer {
public:
    static constexpr size_t kMaxTargets = 256;
    host::SpriteRef sparkSprite, glowSprite;
    host::Color tint = theme::fx::kColourBombSparks;

    // Sets the sparks' targets (world units) with the sprite of what stood there, drawn until its
    // spark lands; returns nothing, ArrivalTime tells when each spark lands.
    void SetTargets(host::Vector2 origin, const std::vector<host::Vector2>& targets,
                    const std::vector<host::SpriteRef>& ghosts, const std::vector<host::Color>& colours);
    float ArrivalTime(size_t index) const;
    void Play() override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void Draw(const host::Camera& camera) override;

private:
    struct Arc {
        host::Vector2 to, control;
        float start;
        host::SpriteRef ghost;
        host::Color colour;
    };
    host::Vector2 origin_{};
    std::vector<Arc> arcs_;
    float t_ = 10;
};

// On every effect root: plays the effect now or after a delay (a blast reaching a cell), and sets
// the automatic return to the pool to cover the delay.
class EffectTimer : public host::Component {
public:
    float lifetime = 1.2f; // how long the effect shows once played

    void PlayAfter(float delay);
    void OnEnable() override { pending_ = -1; }
    void Update() override;

private:
    float pending_ = -1;
};

// Clips the drawing between two markers of a layer to the board's rectangle, so refills slide in
// from the board's top edge instead of appearing over the HUD. `begin` sets the clip, the other
// marker (a higher order) lifts it.
class BoardClip : public host::WorldDrawable {
public:
    bool begin = true;
    host::Rect worldRect; // x, y = bottom-left corner, world units

    void Draw(const host::Camera& camera) override;
};

// Draws one sprite quad centred on a world point.
void DrawWorldSprite(const host::Camera& camera, const host::Sprite& sprite, host::Vector2 center, host::Vector2 size,
                     float rotationDegrees, host::Color color);

} // namespace Vorlane::Game::Common

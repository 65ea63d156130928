#pragma once
#include <vector>

#include "host/core/math.h"
#include "host/render/sprite_renderer.h"
#include "host/render/texture.h"

namespace host {

// A burst-and-stream particle effect drawn in the world. Particles live in a fixed-capacity buffer,
// so a playing effect allocates nothing.
class ParticleSystem : public WorldDrawable {
public:
    struct Settings {
        int burst = 12;                 // particles emitted by Play()
        float rate = 0;                 // particles per second while emitting (streams)
        float duration = 0.2f;          // how long a stream emits
        int maxParticles = 64;
        float lifetimeMin = 0.4f, lifetimeMax = 0.8f;
        float speedMin = 1.5f, speedMax = 4.0f; // world units per second
        float angleMin = 0, angleMax = 360;     // emission direction, degrees (0 = right)
        float gravity = 6.0f;           // world units per second squared, downward
        float drag = 0.0f;              // velocity lost per second, fraction
        float sizeMin = 0.2f, sizeMax = 0.35f;  // world units
        float endSize = 0.3f;           // size at the end of life, as a factor of the start size
        float spinMin = -360, spinMax = 360;    // degrees per second
        float radius = 0.0f;            // emission from a disc of this radius
        Color startColor = Color::white();
        Color endColor = Color(1, 1, 1, 0);
        bool playOnEnable = false;
    };

    SpriteRef sprite;
    Settings settings;

    void Play();
    // The same with `burst` particles in place of the settings' burst (a thinned one).
    void Play(int burst);
    void Stop(bool clear = false);
    bool isPlaying() const { return emitting_ || alive_ > 0; }
    int aliveCount() const { return alive_; }

    void OnEnable() override;
    void Update() override;
    void Draw(const Camera& camera) override;

private:
    struct Particle {
        Vector2 pos, vel;
        float age, life, size, rot, spin;
        bool alive = false;
    };
    void Emit(int count);
    std::vector<Particle> particles_;
    int alive_ = 0;
    bool emitting_ = false;
    float emitTime_ = 0, emitCarry_ = 0;
};

} // namespace host

/*
 * Simulates and draws short-lived sprites held in a reused buffer. Play sizes the buffer, emits a
 * burst and starts the stream if there is a rate; Update emits what the stream owes, then ages and
 * moves the live particles, and Draw projects them through the camera. Both loops skip dead slots,
 * and alive_ lets them return early when nothing lives.
 */
#include "host/render/particles.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "host/core/time.h"
#include "host/render/camera.h"
#include "host/render/renderer.h"

namespace host {
namespace {
// Effects draw from a sequence of their own, so the game's draws (refills, random colours) are the
// same whatever effects happen to play.
float FxRange(float lo, float hi) {
    // The fixed seed makes the effects' sequence the same on every run.
    static std::mt19937 engine(0x9e3779b9u);
    // An empty or reversed range gives its lower end and takes no number from the sequence.
    if (hi <= lo) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(engine);
}
} // namespace

void ParticleSystem::OnEnable() {
    if (settings.playOnEnable) Play();
}

void ParticleSystem::Play() { Play(settings.burst); }

void ParticleSystem::Play(int burst) {
    if (particles_.size() != static_cast<size_t>(settings.maxParticles))
        particles_.assign(static_cast<size_t>(std::max(1, settings.maxParticles)), Particle{});
    Emit(burst);
    emitting_ = settings.rate > 0;
    emitTime_ = 0;
    emitCarry_ = 0;
}

// Without clear, particles already out live to their end, and isPlaying stays true until then.
void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) {
        for (auto& p : particles_) p.alive = false;
        alive_ = 0;
    }
}

void ParticleSystem::Emit(int count) {
    const Settings& s = settings;
    Vector3 origin = transform().position();
    for (auto& p : particles_) {
        // Only dead slots are filled; once the buffer is full, the rest of the count is dropped.
        if (count <= 0) break;
        if (p.alive) continue;
        float angle = FxRange(s.angleMin, s.angleMax) * kPi / 180.0f;
        float speed = FxRange(s.speedMin, s.speedMax);
        float r = s.radius > 0 ? FxRange(0.0f, s.radius) : 0.0f;
        // The offset uses the flight angle, so a particle starts on its own line outward from the
        // centre.
        p.pos = {origin.x + std::cos(angle) * r, origin.y + std::sin(angle) * r};
        p.vel = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.age = 0;
        p.life = FxRange(s.lifetimeMin, s.lifetimeMax);
        p.size = FxRange(s.sizeMin, s.sizeMax);
        p.rot = FxRange(0.0f, 360.0f);
        p.spin = FxRange(s.spinMin, s.spinMax);
        p.alive = true;
        ++alive_;
        --count;
    }
}

void ParticleSystem::Update() {
    float dt = Time::deltaTime();
    if (emitting_) {
        emitTime_ += dt;
        emitCarry_ += settings.rate * dt;
        // The fraction carries over between frames. At rate 20 and 0.016 s a frame, 0.32 is owed
        // each time: the fourth frame reaches 1.28, emits one and keeps 0.28.
        int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        if (n > 0) Emit(n);
        if (emitTime_ >= settings.duration) emitting_ = false;
    }
    if (alive_ == 0) return;
    // Held at zero so that a long frame with strong drag stops a particle instead of reversing it.
    // Drag 2 over 0.1 s keeps 0.8 of the velocity.
    float damp = std::max(0.0f, 1.0f - settings.drag * dt);
    for (auto& p : particles_) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.alive = false;
            --alive_;
            continue;
        }
        p.vel.y -= settings.gravity * dt;
        p.vel = p.vel * damp;
        p.pos += p.vel * dt;
        p.rot += p.spin * dt;
    }
}

void ParticleSystem::Draw(const Camera& cam) {
    if (alive_ == 0 || !sprite || !sprite->texture) return;
    float ppu = cam.pixelsPerUnit();
    Vector3 scale = transform().lossyScale();
    for (auto& p : particles_) {
        if (!p.alive) continue;
        float t = p.age / p.life;
        float size = p.size * Lerp(1.0f, settings.endSize, t) * ppu * std::fabs(scale.x);
        Color c = Color::Lerp(settings.startColor, settings.endColor, t);
        Vector3 sp = cam.WorldToScreenPoint({p.pos.x, p.pos.y, 0});
        float aspect = sprite->region.height / std::max(sprite->region.width, 1.0f);
        // Screen points have y up while the target rectangle has y down, hence the flip; half the
        // size is taken off to centre the sprite on the particle.
        Rect dst{sp.x - size / 2, Screen::height() - sp.y - size * aspect / 2, size, size * aspect};
        Renderer::Draw(sprite->texture.get(), sprite->region, dst, p.rot, c);
    }
}

} // namespace host

#include "host/render/particles.h"

#include <algorithm>
#include <cmath>

#include "host/core/random.h"
#include "host/core/time.h"
#include "host/render/camera.h"
#include "host/render/renderer.h"

namespace host {

void ParticleSystem::OnEnable() {
    if (settings.playOnEnable) Play();
}

void ParticleSystem::Play() {
    if (particles_.size() != static_cast<size_t>(settings.maxParticles))
        particles_.assign(static_cast<size_t>(std::max(1, settings.maxParticles)), Particle{});
    Emit(settings.burst);
    emitting_ = settings.rate > 0;
    emitTime_ = 0;
    emitCarry_ = 0;
}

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
        if (count <= 0) break;
        if (p.alive) continue;
        float angle = Random::Range(s.angleMin, s.angleMax) * kPi / 180.0f;
        float speed = Random::Range(s.speedMin, s.speedMax);
        float r = s.radius > 0 ? Random::Range(0.0f, s.radius) : 0.0f;
        p.pos = {origin.x + std::cos(angle) * r, origin.y + std::sin(angle) * r};
        p.vel = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.age = 0;
        p.life = Random::Range(s.lifetimeMin, s.lifetimeMax);
        p.size = Random::Range(s.sizeMin, s.sizeMax);
        p.rot = Random::Range(0.0f, 360.0f);
        p.spin = Random::Range(s.spinMin, s.spinMax);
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
        int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        if (n > 0) Emit(n);
        if (emitTime_ >= settings.duration) emitting_ = false;
    }
    if (alive_ == 0) return;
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
        Rect dst{sp.x - size / 2, Screen::height() - sp.y - size * aspect / 2, size, size * aspect};
        Renderer::Draw(sprite->texture.get(), sprite->region, dst, p.rot, c);
    }
}

} // namespace host

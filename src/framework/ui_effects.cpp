/*
 * Runs small UI animations: pooled sprite bursts, a steady rotation, a shrink-to-width fit and a
 * scale bump for an Animator. A burst starts in Play, which grows the pool if needed and resets
 * the particles it uses; Update then moves, resizes and fades the live ones until their life runs
 * out, and OnDisable ends the burst early. alive_ backs isPlaying and lets Update return at once,
 * so a change to a particle's alive flag must be matched in it.
 */
#include "framework/ui_effects.h"

#include <algorithm>
#include <cmath>

#include "core/motion.h"
#include "host/core/random.h"
#include "host/core/time.h"
#include "host/render/animator.h"
#include "host/tween/ease.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"

namespace Vorlane::Game::UI {
using namespace host;

namespace {
// Effects draw with their own generator so a burst never changes the board's random sequence.
float Rand(float lo, float hi) {
    // The xorshift state must not be zero, since zero would stay zero for good. The seed is fixed,
    // so each run draws the same sequence.
    static uint64_t state = 0x9e3779b97f4a7c15ULL;
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // Keeps the top 24 bits, which a float holds exactly, so u lies in [0, 1).
    float u = static_cast<float>(state >> 40) / static_cast<float>(1ULL << 24);
    return lo + (hi - lo) * u;
}
} // namespace

void UiParticles::Play() {
    if (!gameObject()->activeInHierarchy()) return;
    const int count = Motion::BurstCount(settings.count);
    // The pool only grows. After a larger burst, a smaller one reuses the first particles and
    // leaves the others to finish.
    while (static_cast<int>(particles_.size()) < count) {
        GameObject* o = GameObject::Create("Particle", gameObject());
        auto* rt = o->AddComponent<RectTransform>();
        rt->Place({0.5f, 0.5f}, {0, 0}, {40, 40});
        Particle p;
        p.image = o->AddComponent<Image>();
        p.image->raycastTarget = false;
        p.image->preserveAspect = true;
        p.obj = Ref<GameObject>(o);
        o->SetActive(false);
        particles_.push_back(p);
    }
    for (int i = 0; i < count; ++i) {
        Particle& p = particles_[static_cast<size_t>(i)];
        if (!p.obj) continue;
        float angle = Rand(settings.angleMin, settings.angleMax) * kPi / 180.0f;
        float speed = Rand(settings.speedMin, settings.speedMax);
        p.pos = {0, 0};
        p.vel = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.age = 0;
        p.life = Rand(settings.lifetimeMin, settings.lifetimeMax);
        p.size = Rand(settings.sizeMin, settings.sizeMax);
        p.spin = Rand(settings.spinMin, settings.spinMax);
        p.obj->transform.localRotation = Rand(0, 360);
        p.image->sprite = sprite;
        p.image->color = settings.startColor;
        // Playing again during a burst restarts particles that are still alive; counting only the
        // dead ones keeps alive_ from counting them twice.
        if (!p.alive) ++alive_;
        p.alive = true;
        p.obj->SetActive(true);
        Rt(p.obj.get())->anchoredPosition = p.pos;
        Rt(p.obj.get())->sizeDelta = {p.size, p.size};
    }
}

void UiParticles::Stop() {
    for (auto& p : particles_) {
        if (p.obj) p.obj->SetActive(false);
        p.alive = false;
    }
    alive_ = 0;
}

void UiParticles::OnDisable() {
    Stop();
}

void UiParticles::Update() {
    if (alive_ == 0) return;
    float dt = Time::deltaTime();
    for (auto& p : particles_) {
        if (!p.alive || !p.obj) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.alive = false;
            --alive_;
            p.obj->SetActive(false);
            continue;
        }
        // With drag 2 and a 1/60 s frame, k is about 0.967. The floor at zero matters for frames
        // over half a second, where a negative k would reverse the velocity.
        float k = std::max(0.0f, 1.0f - settings.drag * dt);
        p.vel = p.vel * k;
        p.vel.y -= settings.gravity * dt;
        p.pos += p.vel * dt;
        float u = p.age / p.life;
        auto* rt = Rt(p.obj.get());
        rt->anchoredPosition = p.pos;
        // A particle of size 40 with endSize 0.2 is 24 wide at half its life.
        float s = p.size * Lerp(1.0f, settings.endSize, u);
        rt->sizeDelta = {s, s};
        p.obj->transform.localRotation += p.spin * dt;
        p.image->color = Color::Lerp(settings.startColor, settings.endColor, u);
    }
}

void FitWidth::Fit() {
    GameObject* parent = gameObject()->parent();
    if (!parent || designWidth <= 0) return;
    const float w = Rt(parent)->rect().width;
    if (w <= 0) return; // not laid out yet
    // Capped at 1, so content never grows. A parent 810 wide against a design of 1080 gives 0.75,
    // and a designHeight of 400 then sets the parent's sizeDelta.y to 300.
    const float k = std::min(1.0f, w / designWidth);
    transform().localScale = {k, k, 1};
    if (designHeight > 0) Rt(parent)->sizeDelta.y = designHeight * k;
}

void Spinner::Update() {
    transform().localRotation =
        std::fmod(transform().localRotation + degreesPerSecond * Time::deltaTime(), 360.0f);
}

UiParticles* AddUiParticles(GameObject* parent, const std::string& name, const std::string& sprite,
                            const UiParticles::Settings& settings) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {10, 10});
    auto* fx = o->AddComponent<UiParticles>();
    fx->sprite = Sprite::Load(sprite);
    fx->settings = settings;
    return fx;
}

void AddGoalAchievedAnimation(GameObject& obj) {
    auto* anim = obj.GetComponent<Animator>();
    if (!anim) anim = obj.AddComponent<Animator>();
    AnimationClip idle;
    idle.duration = 0;
    idle.sample = [](GameObject& o, float) { o.transform.localScale = {1, 1, 1}; };
    anim->AddState("Idle", idle);
    AnimationClip bump;
    bump.duration = 0.45f;
    bump.sample = [](GameObject& o, float t) {
        float s;
        // Both halves meet at 1.35 when t is 0.1. The cosine then swings below 1, to about 0.88
        // near t = 0.33, while its linear fade reaches zero at 0.45 s, so the bump ends at exactly
        // 1.
        if (t < 0.1f)
            s = Lerp(1.0f, 1.35f, Evaluate(Ease::OutQuad, t / 0.1f));
        else
            s = 1.0f + 0.35f * std::cos((t - 0.1f) / 0.35f * kPi * 1.5f) * (1 - (t - 0.1f) / 0.35f);
        o.transform.localScale = {s, s, 1};
    };
    anim->AddState("GoalAchieved", bump);
    anim->AddTrigger("GoalAchieved", "GoalAchieved");
}

} // namespace Vorlane::Game::UI

// The board's pool templates, built from the art: entities with their animations, destruction and
// booster effects.
#include "board/board_templates.h"

#include <cmath>
#include <string>

#include "board/board_fx.h"
#include "board/boosters.h"
#include "board/game_pools.h"
#include "board/tile_entity.h"
#include "framework/object_pool.h"
#include "framework/theme.h"
#include "host/input/input.h"
#include "host/render/animator.h"
#include "host/render/particles.h"
#include "host/resources/resources.h"

namespace Vorlane::Game::Common {
using namespace host;

namespace {
// The same size serves as the tappable collider's side and as the height Pose anchors against, so
// a change of sprite size must be made here too or squashes would leave the cell's floor.
constexpr float kCell = 1.2f;    // every cell sprite is 120 px
// The pop in SpawnClip takes 0.3 s after the entity's delay, so a spawnDelay of up to 0.7 s
// finishes inside this second; a longer one would still be popping when the clip's time is up.
constexpr float kSpawnClip = 1.0f; // long enough for the build-in wave plus the pop


// Starts at 0 and returns there after each period, so a looping clip whose duration is a whole
// number of periods repeats without a jump.
float Wave(float t, float period) { return std::sin(2 * kPi * t / period); }

// Clips call this on entry because only HintClip lights the glow: if a drop, landing, shake or
// spawn interrupts the hint, the glow would otherwise stay lit. Kinds built without a glow skip
// it.
void HideGlow(TileEntity* e) {
    if (e->glow) e->glow->SetEnabled(false);
}

// The visual's pose: scale about its bottom edge, so squashes sit on the cell below.
void Pose(TileEntity* e, float sx, float sy, float rotation = 0, float dx = 0) {
    // Scale, rotation and position are all written on each call, so nothing of the previous clip's
    // pose carries over. A caller that omits rotation and dx resets both to 0.
    if (!e->visual) return;
    e->visual->transform.localScale = {sx, sy, 1};
    e->visual->transform.localRotation = rotation;
    // With sy = 0.8 a centred sprite's half height shrinks from 0.6 to 0.48; moving it down by 0.2
    // * 1.2 * 0.5 = 0.12 keeps the bottom edge at -0.6. A stretch above 1 moves it up in the same
    // way.
    e->visual->transform.localPosition = {dx, -(1 - sy) * kCell * 0.5f, 0};
}

// Pop-in with the entity's spawn delay (the build-in wave); below 0 the entity is simply there.
AnimationClip SpawnClip(TileEntity* e, const std::string& next) {
    AnimationClip clip;
    clip.duration = kSpawnClip;
    clip.next = next;
    clip.onEnter = [e](GameObject&) { HideGlow(e); };
    clip.sample = [e](GameObject&, float t) {
        // The delay is read through e while the clip plays, not when it is built, so one
        // template's clip can serve a different delay at each spawn.
        if (e->spawnDelay < 0) {
            Pose(e, 1, 1);
            return;
        }
        // With a delay of 0.2 s, u stays 0 until t = 0.2, is 0.5 at 0.35 and reaches 1 at 0.5.
        const float u = Clamp01((t - e->spawnDelay) / 0.3f);
        // Scale 0 keeps the piece invisible while it waits for its turn in the wave. OutBack then
        // overshoots full size before settling, which gives the pop.
        const float s = u <= 0 ? 0.0f : Evaluate(Ease::OutBack, u);
        if (e->visual) {
            e->visual->transform.localScale = {s, s, 1};
            e->visual->transform.localPosition = {0, 0, 0};
            // Unwinds from 25 degrees to upright along with the growth. The scale and position
            // above bypass Pose, so the piece grows from its centre and not from its bottom edge.
            e->visual->transform.localRotation = (1 - u) * 25.0f;
        }
    };
    return clip;
}

// The landing: a squash on the cell, then a springy recovery.
AnimationClip LandingClip(TileEntity* e, const std::string& next) {
    AnimationClip clip;
    clip.duration = 0.28f;
    clip.next = next;
    clip.onEnter = [e](GameObject&) { HideGlow(e); };
    clip.sample = [e](GameObject&, float t) {
        const float u = Clamp01(t / 0.28f);
        float sx, sy;
        // This 0.28 is a share of the clip, not seconds: the squash is deepest at 0.28 * 0.28 s,
        // about 0.08 s, and the recovery takes the remaining 0.2 s.
        if (u < 0.28f) {
            const float k = Evaluate(Ease::OutQuad, u / 0.28f);
            // The squash begins at 0.94 by 1.06, close to the 0.93 by 1.07 that DropClip holds, so
            // going from drop to landing shows no visible snap.
            sx = Lerp(0.94f, 1.16f, k);
            sy = Lerp(1.06f, 0.8f, k);
        } else {
            const float k = Evaluate(Ease::OutBack, (u - 0.28f) / 0.72f);
            sx = Lerp(1.16f, 1.0f, k);
            sy = Lerp(0.8f, 1.0f, k);
        }
        // Pins the last pose to exactly 1, whatever rounding the easing leaves, since the piece
        // rests in it afterwards.
        if (u >= 1) sx = sy = 1;
        Pose(e, sx, sy);
    };
    return clip;
}

// Stretched while dropping, until the landing squash.
AnimationClip DropClip(TileEntity* e) {
    AnimationClip clip;
    // Far longer than the stretch needs, and with no next state: the clip is meant to be cut short
    // by the landing, however long the fall lasts.
    clip.duration = 10.0f;
    clip.loop = false;
    clip.onEnter = [e](GameObject&) { HideGlow(e); };
    clip.sample = [e](GameObject&, float t) {
        // The stretch is complete after 0.25 s; the clamp then holds it for the rest of the fall.
        const float k = Clamp01(t / 0.25f);
        Pose(e, Lerp(1.0f, 0.93f, k), Lerp(1.0f, 1.07f, k));
    };
    return clip;
}

// "NoMatches": a lone mask shakes its head.
AnimationClip ShakeClip(TileEntity* e, const std::string& next) {
    AnimationClip clip;
    clip.duration = 0.45f;
    clip.next = next;
    clip.onEnter = [e](GameObject&) { HideGlow(e); };
    clip.sample = [e](GameObject&, float t) {
        const float u = Clamp01(t / 0.45f);
        // Quadratic fade: halfway through, the swing is down to a quarter, so at most 4 of the 16
        // degrees remain. It reaches 0 at the end, leaving the piece upright and centred.
        const float damp = (1 - u) * (1 - u);
        // Tilt and sideways shift use the same wave and so move together, about four swings in
        // 0.45 s.
        Pose(e, 1, 1, 16 * Wave(t, 0.11f) * damp, 0.07f * Wave(t, 0.11f) * damp);
    };
    return clip;
}

// "SuggestedMatch": the hinted group breathes and glows until the next tap.
AnimationClip HintClip(TileEntity* e) {
    AnimationClip clip;
    clip.duration = 1.0f;
    clip.loop = true;
    clip.ambient = true;
    // The one place that switches the glow on. The clip loops and names no next state, so it lasts
    // until another state takes over, and that state has to put the glow out.
    clip.onEnter = [e](GameObject&) {
        if (e->glow) e->glow->SetEnabled(true);
    };
    clip.sample = [e](GameObject&, float t) {
        // Runs from 0 at t = 0 to 1 at t = 0.5 and back to 0 at t = 1. Unlike Wave it does not go
        // negative, so the piece only swells, up to 1.08, and does not shrink below its size.
        const float p = 0.5f - 0.5f * std::cos(2 * kPi * t);
        if (e->visual) {
            const float s = 1 + 0.08f * p;
            e->visual->transform.localScale = {s, s, 1};
            e->visual->transform.localPosition = {0, 0, 0};
            e->visual->transform.localRotation = 0;
        }
        // The glow keeps a quarter of its strength at the low point of the breath, so the hinted
        // group stays marked throughout.
        if (e->glow) e->glow->color.a = 0.25f + 0.75f * p;
    };
    return clip;
}

// "Reset": the hint fades out.
AnimationClip HintResetClip(TileEntity* e, const std::string& next) {
    // Has no HideGlow on entry, unlike the clips that cut the hint off: the fade must start from
    // whatever glow and scale the hint had reached.
    AnimationClip clip;
    clip.duration = 0.18f;
    clip.next = next;
    clip.sample = [e](GameObject&, float t) {
        const float u = Clamp01(t / 0.18f);
        if (e->visual) {
            // Starts from the current scale at each sample, not from a stored one, so the steps
            // compound: 1.08 becomes 1.04 at u = 0.5 and then 1.01 at u = 0.75. At u = 1 the
            // result is 1 whatever came before.
            const float s = Lerp(e->visual->transform.localScale.x, 1.0f, u);
            e->visual->transform.localScale = {s, s, 1};
        }
        if (e->glow) {
            // Also compounds from sample to sample, so the glow dims faster than a straight line.
            // At u = 1 the factor is 0, and the renderer can be switched off without a visible
            // cut.
            e->glow->color.a *= (1 - u);
            if (u >= 1) e->glow->SetEnabled(false);
        }
    };
    return clip;
}

// Has no sampler, so entering it leaves the visual's pose alone. It gives the "Explode" trigger a
// state to enter, while the burst itself is drawn by the separate particle templates.
AnimationClip Nothing(float duration = 0.01f) {
    AnimationClip clip;
    clip.duration = duration;
    return clip;
}

// The shared part of every entity: the visual child, the optional hint glow, the collider for
// tappable kinds, and the animator with its states.
template <class T>
T* MakeEntity(GameObject& root, const std::string& spritePath, const char* layer, bool tappable,
              const std::string& glowPath = "") {
    auto* e = root.AddComponent<T>(); // before the animator: appearance resets before its first pose
    // Clips pose this child and leave the root's transform alone, so squashes and shakes cannot
    // disturb where the entity stands on the board or its collider.
    GameObject* visual = GameObject::Create("Visual", &root);
    auto* sr = visual->AddComponent<SpriteRenderer>(Sprite::Load(spritePath));
    sr->SetSortingLayer(layer);
    e->visual = visual;
    e->spriteRenderer = sr;
    e->cellSize = kCell;
    if (!glowPath.empty()) {
        // A child of the visual, not of the root, so the glow follows the piece's scale, tilt and
        // shift without code of its own.
        GameObject* glow = GameObject::Create("Glow", visual);
        auto* gr = glow->AddComponent<SpriteRenderer>(Sprite::Load(glowPath));
        gr->SetSortingLayer(layer);
        // Transparent and disabled until HintClip enables it and starts driving its alpha.
        gr->color = Color::white().WithAlpha(0);
        gr->SetEnabled(false);
        e->glow = gr;
    }
    // Colour blocks and boosters pass true. Holes, balls, stones, collectables and ice get neither
    // the tag nor a collider.
    if (tappable) {
        root.tag = "Block";
        root.AddComponent<BoxCollider2D>()->size = {kCell, kCell};
    }
    return e;
}

// Both trigger names must exist as states on the animator passed in; the three builders that call
// this add "Spawn" and "Explode" first. The listeners keep a raw pointer, which works because
// entity and animator sit on the same object.
void BindEvents(TileEntity* e, Animator* animator) {
    e->onSpawn.AddListener([animator] { animator->SetTrigger("Spawn"); });
    e->onExplode.AddListener([animator] { animator->SetTrigger("Explode"); });
}

void BuildBlock(GameObject& root, BlockType type) {
    const std::string name = NameOf(type);
    const bool colour = IsColorBlock(type);
    std::string sprite = "Game/" + name;
    // A hole's art is named differently from its block type, so the path built from the name is
    // replaced.
    if (type == BlockType::Empty) sprite = "Game/Hole";
    // Only colour blocks can be tapped or hinted, so the other kinds get no glow child, and the
    // clips they share have to test e->glow before using it.
    auto* e = MakeEntity<Block>(root, sprite, "Game", colour, colour ? "Game/" + name + "Glow" : "");
    e->type = type;
    if (type == BlockType::Empty) e->spriteRenderer->SetEnabled(false); // a hole shows the board's gap
    auto* anim = root.AddComponent<Animator>();
    anim->defaultState = "Idle";
    anim->AddState("Spawn", SpawnClip(e, "Idle"));
    anim->AddState("Drop", DropClip(e));
    // Mind the names: "Falling" plays the landing squash, while the fall itself is "Drop".
    anim->AddState("Falling", LandingClip(e, "Idle"));
    anim->AddState("NoMatches", ShakeClip(e, "Idle"));
    anim->AddState("SuggestedMatch", HintClip(e));
    anim->AddState("Reset", HintResetClip(e, "Idle"));
    anim->AddState("Explode", Nothing());
    // Only the collectable registers a clip for "Idle". The clips that lead there finish upright
    // at normal size, so the other kinds need no idle motion to bring them back to rest.
    if (type == BlockType::Collectable) {
        // The idol bobs gently, so players notice it must travel down.
        AnimationClip idle;
        idle.duration = 1.6f;
        idle.loop = true;
        idle.ambient = true;
        idle.sample = [e](GameObject&, float t) {
            if (!e->visual) return;
            // The bob's period equals the clip's 1.6 s, so its height joins up where the loop
            // restarts. The amplitude is 0.05 either way, small against a cell of 1.2.
            e->visual->transform.localPosition = {0, 0.05f * Wave(t, 1.6f), 0};
            e->visual->transform.localScale = Vector3::one();
            e->visual->transform.localRotation = 3 * Wave(t, 3.2f);
        };
        anim->AddState("Idle", idle);
    }
    BindEvents(e, anim);
}

void BuildIce(GameObject& root) {
    // On its own layer, so the cage draws over the piece it covers, and without a collider, so it
    // does not catch the tap itself.
    auto* e = MakeEntity<Blocker>(root, "Game/Ice", "Blockers", false);
    e->type = BlockerType::Ice;
    auto* anim = root.AddComponent<Animator>();
    anim->defaultState = "Idle";
    anim->AddState("Spawn", SpawnClip(e, "Idle"));
    anim->AddState("Explode", Nothing());
    BindEvents(e, anim);
}

// The booster's idle motion, by kind.
AnimationClip BoosterIdle(Booster* e) {
    AnimationClip clip;
    clip.loop = true;
    // Runs once, while the template is being built, so e->type must be set before this is called;
    // BuildBooster does so right after creating the entity.
    switch (e->type) {
    case BoosterType::HorizontalBomb:
    case BoosterType::VerticalBomb: {
        const bool horizontal = e->type == BoosterType::HorizontalBomb;
        clip.duration = 1.1f;
        clip.sample = [e, horizontal](GameObject&, float t) {
            const float p = 1 + 0.06f * Wave(t, 1.1f);
            if (!e->visual) return;
            // The pulse runs along the line the bomb will clear: width for the horizontal one,
            // height for the vertical one, 6% either way.
            e->visual->transform.localScale = horizontal ? Vector3{p, 1, 1} : Vector3{1, p, 1};
            e->visual->transform.localPosition = {0, 0, 0};
            e->visual->transform.localRotation = 0;
        };
        break;
    }
    case BoosterType::Dynamite:
        clip.duration = 0.9f;
        clip.sample = [e](GameObject&, float t) {
            if (!e->visual) return;
            e->visual->transform.localRotation = 5 * Wave(t, 0.9f);
            // Pulses at half the sway's period, so two pulses fit one 0.9 s loop and both motions
            // close together.
            const float s = 1 + 0.03f * Wave(t, 0.45f);
            e->visual->transform.localScale = {s, s, 1};
            e->visual->transform.localPosition = {0, 0, 0};
        };
        break;
    case BoosterType::ColorBomb:
        clip.duration = 6.0f;
        clip.sample = [e](GameObject&, float t) {
            if (!e->visual) return;
            // One full turn per loop, so the restart at 0 looks the same as the end at -360
            // degrees. The 1.5 s pulse below fits the 6 s exactly four times.
            e->visual->transform.localRotation = -360.0f * t / 6.0f;
            const float s = 1 + 0.04f * Wave(t, 1.5f);
            e->visual->transform.localScale = {s, s, 1};
            e->visual->transform.localPosition = {0, 0, 0};
        };
        break;
    }
    return clip;
}

// T is the entity class to attach. Fields that only one class has, such as a bomb's direction, are
// left for the registering lambda to set afterwards.
template <class T>
void BuildBooster(GameObject& root, BoosterType type, const char* sprite) {
    auto* e = MakeEntity<T>(root, sprite, "Game", true);
    e->type = type;
    auto* anim = root.AddComponent<Animator>();
    // Boosters appear with a pop whenever they are placed, whether or not their spawn event runs.
    anim->defaultState = "Appear";
    AnimationClip appear;
    appear.duration = 0.4f;
    appear.next = "Idle";
    appear.sample = [e](GameObject&, float t) {
        const float u = Clamp01(t / 0.4f);
        // Grows from 0.2 and not from 0, so the booster is visible from its first frame. Unlike
        // SpawnClip this ignores spawnDelay.
        const float s = Lerp(0.2f, 1.0f, Evaluate(Ease::OutBack, u));
        if (!e->visual) return;
        e->visual->transform.localScale = {s, s, 1};
        e->visual->transform.localRotation = (1 - u) * -90.0f;
        e->visual->transform.localPosition = {0, 0, 0};
    };
    anim->AddState("Appear", appear);
    // The same clip under a second name: as the default state it plays without any event, and the
    // spawn trigger bound below still finds a state to enter.
    anim->AddState("Spawn", appear);
    anim->AddState("Idle", BoosterIdle(e));
    anim->AddState("Drop", DropClip(e));
    anim->AddState("Falling", LandingClip(e, "Idle"));
    anim->AddState("Explode", Nothing());
    BindEvents(e, anim);
}

// ---- effects -----------------------------------------------------------------------------------------

void EffectRoot(GameObject& root, float lifetime) {
    // Both components get the same lifetime, which has to outlast the longest particle in the
    // effect or its tail would be cut. The obstacle effect, for example, allows 1.1 s for dust
    // that lives up to 0.9 s.
    root.AddComponent<Vorlane::Core::AutoKillPooled>()->time = lifetime;
    root.AddComponent<EffectTimer>()->lifetime = lifetime;
}

// Adds one burst as a child of the effect. The order ranks it against the effect's flashes, as
// both draw on the "Effects" layer.
ParticleSystem* Particles(GameObject& root, const std::string& name, const std::string& sprite, int order,
                          const ParticleSystem::Settings& settings) {
    GameObject* obj = GameObject::Create(name, &root);
    auto* ps = obj->AddComponent<ParticleSystem>();
    ps->sprite = Sprite::Load(sprite);
    ps->settings = settings;
    // Set after the copy, so it overrides any rate in the caller's settings.
    ps->settings.rate = 0; // bursts only: every draw happens inside Play
    ps->SetSortingLayer("Effects");
    ps->sortingOrder = order;
    return ps;
}

// Adds one sprite that changes scale and fades over its duration. The end alpha is fixed at 0, so
// a flash does not linger until the effect's lifetime runs out. The component is returned so a
// caller can set further options, as the dynamite does.
SpriteFx* Flash(GameObject& root, const std::string& name, const std::string& sprite, int order, Color color,
                float duration, float from, float to, float alphaFrom = 1, float spin = 0, float delay = 0) {
    GameObject* obj = GameObject::Create(name, &root);
    auto* sr = obj->AddComponent<SpriteRenderer>(Sprite::Load(sprite));
    sr->SetSortingLayer("Effects");
    sr->sortingOrder = order;
    sr->color = color;
    auto* fx = obj->AddComponent<SpriteFx>();
    fx->duration = duration;
    fx->scaleFrom = from;
    fx->scaleTo = to;
    fx->alphaFrom = alphaFrom;
    fx->alphaTo = 0;
    fx->spin = spin;
    fx->delay = delay;
    return fx;
}

// Common base for flying pieces: thrown in all directions, then pulled down by strong gravity.
// Callers adjust their own copy; one that raises the burst must keep it within maxParticles, as
// the ice does with 12 of 14.
ParticleSystem::Settings Fragments() {
    ParticleSystem::Settings s;
    s.burst = 11;
    s.maxParticles = 14;
    s.lifetimeMin = 0.5f;
    s.lifetimeMax = 0.85f;
    s.speedMin = 3.5f;
    s.speedMax = 7.5f;
    s.angleMin = 0;
    s.angleMax = 360;
    s.gravity = 18;
    s.drag = 0.5f;
    s.sizeMin = 0.5f;
    s.sizeMax = 0.8f;
    s.endSize = 0.5f;
    s.spinMin = -600;
    s.spinMax = 600;
    s.radius = 0.3f;
    s.startColor = Color::white();
    s.endColor = Color::white().WithAlpha(0.15f);
    return s;
}

ParticleSystem::Settings Sparkles(Color tint, int burst = 6) {
    ParticleSystem::Settings s;
    s.burst = burst;
    // The cap follows the burst, so a larger count should be passed in and not set afterwards: 24
    // embers get room for 26.
    s.maxParticles = burst + 2;
    s.lifetimeMin = 0.25f;
    s.lifetimeMax = 0.5f;
    s.speedMin = 1.0f;
    s.speedMax = 3.2f;
    s.gravity = 0;
    s.drag = 2.0f;
    s.sizeMin = 0.3f;
    s.sizeMax = 0.55f;
    s.endSize = 0.1f;
    s.spinMin = -200;
    s.spinMax = 200;
    s.radius = 0.35f;
    // Begins more than halfway to white and ends as the pure tint at zero alpha, so sparkles start
    // bright and take on the colour as they vanish.
    s.startColor = Color::Lerp(tint, Color::white(), 0.55f);
    s.endColor = tint.WithAlpha(0);
    return s;
}

// The index doubles as the BlockType value and as the key for MaskColour, so the art and the tint
// stay matched only while both use the same order.
void BuildColourEffect(GameObject& root, int colour) {
    const std::string name = NameOf(static_cast<BlockType>(colour));
    const Color tint = MaskColour(colour);
    EffectRoot(root, 1.0f);
    auto* tp = root.AddComponent<TileParticles>();
    // Repeats the block's own glow shape, swelling from 1.05 to 1.45 in 0.16 s, so the burst still
    // has the outline of the piece it replaces.
    Flash(root, "Ghost", "Game/" + name + "Glow", 2, Color::white(), 0.16f, 1.05f, 1.45f, 1.0f);
    Flash(root, "Flash", "Game/Glow", 3, Color::Lerp(tint, Color::white(), 0.6f), 0.22f, 0.5f, 1.5f, 0.9f);
    Flash(root, "Ring", "Game/Explosion", 4, Color::Lerp(tint, Color::white(), 0.5f), 0.28f, 0.2f, 0.62f, 0.75f);
    // Only the fragments are handed to TileParticles; the sparkles play as an independent child.
    tp->fragmentParticles = Particles(root, "Fragments", "Game/" + name + "Fragment", 5, Fragments());
    Particles(root, "Sparkles", "Game/Spark", 6, Sparkles(tint));
}

void BuildObstacleEffect(GameObject& root, const std::string& fragment, Color tint, bool dust) {
    EffectRoot(root, 1.1f);
    auto* tp = root.AddComponent<TileParticles>();
    Flash(root, "Flash", "Game/Glow", 2, Color::white(), 0.22f, 0.6f, 1.6f, 0.8f);
    auto s = Fragments();
    // Lowers the burst to 10, which stays within the cap of 14 set by Fragments.
    s.burst = 10;
    tp->fragmentParticles = Particles(root, "Fragments", fragment, 5, s);
    // Stone asks for dust and the ball for sparkles; the tint colours whichever is chosen, while
    // the fragments keep their sprite's own colours.
    if (dust) {
        ParticleSystem::Settings d;
        d.burst = 6;
        d.maxParticles = 8;
        d.lifetimeMin = 0.5f;
        d.lifetimeMax = 0.9f;
        d.speedMin = 0.4f;
        d.speedMax = 1.4f;
        // Negative, so dust drifts upwards while the fragments drop.
        d.gravity = -0.6f;
        d.drag = 1.2f;
        d.sizeMin = 0.5f;
        d.sizeMax = 0.9f;
        d.endSize = 1.6f;
        d.spinMin = -60;
        d.spinMax = 60;
        d.radius = 0.3f;
        d.startColor = tint.WithAlpha(0.65f);
        d.endColor = tint.WithAlpha(0);
        Particles(root, "Dust", "Game/Dust", 4, d);
    } else {
        Particles(root, "Sparkles", "Game/Spark", 6, Sparkles(tint));
    }
}

void BuildIceEffect(GameObject& root) {
    EffectRoot(root, 1.0f);
    auto* tp = root.AddComponent<TileParticles>();
    Flash(root, "Flash", "Game/Glow", 2, theme::fx::kIceFlash, 0.25f, 0.7f, 1.7f, 0.9f);
    auto s = Fragments();
    s.burst = 12;
    s.maxParticles = 14;
    // Shards are thinner than the usual fragments, 0.28 to 0.5 against 0.5 to 0.8.
    s.sizeMin = 0.28f;
    s.sizeMax = 0.5f;
    tp->fragmentParticles = Particles(root, "Shards", "Game/IceFragment", 7, s);
    Particles(root, "Glints", "Game/Spark", 8, Sparkles(theme::fx::kIceGlints, 7));
}

void BuildCollectableEffect(GameObject& root) {
    EffectRoot(root, 1.3f);
    auto* tp = root.AddComponent<TileParticles>();
    Flash(root, "Rays", "Game/Shine", 1, theme::fx::kIdolRays, 0.7f, 0.3f, 1.1f, 1.0f, 90);
    Flash(root, "Glow", "Game/Glow", 2, theme::fx::kIdolGlow, 0.4f, 0.8f, 2.4f, 1.0f);
    // A copy of the idol's own sprite starts at normal size and swells as it fades, so the idol
    // seems to dissolve into light.
    Flash(root, "Idol", "Game/Collectable", 3, Color::white(), 0.45f, 1.0f, 1.6f, 1.0f);
    ParticleSystem::Settings s;
    s.burst = 16;
    s.maxParticles = 18;
    s.lifetimeMin = 0.6f;
    s.lifetimeMax = 1.1f;
    s.speedMin = 3;
    s.speedMax = 7;
    // A fan of 60 degrees either side of straight up; with gravity 9 the stars rise first and then
    // arc down.
    s.angleMin = 30;
    s.angleMax = 150;
    s.gravity = 9;
    s.sizeMin = 0.25f;
    s.sizeMax = 0.45f;
    s.endSize = 0.6f;
    s.spinMin = -300;
    s.spinMax = 300;
    s.startColor = Color::white();
    s.endColor = theme::fx::kIdolStarsEnd;
    tp->fragmentParticles = Particles(root, "Stars", "Game/Star", 6, s);
}

void BuildBoosterSpawnEffect(GameObject& root) {
    EffectRoot(root, 2.0f);
    Flash(root, "Rays", "Game/Shine", 1, theme::fx::kSpawnRays, 0.6f, 0.25f, 1.0f, 1.0f, 140);
    Flash(root, "Glow", "Game/Glow", 2, Color::white(), 0.35f, 0.6f, 2.6f, 1.0f);
    Flash(root, "Ring", "Game/Explosion", 3, theme::fx::kSpawnRing, 0.4f, 0.2f, 0.9f, 1.0f);
    // Takes count, tint and fade from Sparkles, then makes the stars faster and longer-lived.
    // Fields not overridden here, such as the 0.25 s minimum lifetime, keep the values from there.
    ParticleSystem::Settings s = Sparkles(theme::fx::kSpawnStars, 10);
    s.speedMin = 2.5f;
    s.speedMax = 5.0f;
    s.lifetimeMax = 0.7f;
    s.sizeMin = 0.25f;
    s.sizeMax = 0.42f;
    Particles(root, "Stars", "Game/Star", 6, s);
}

// Both line bombs share this builder and its sprites; the vertical flag is the only difference.
// The beam draws itself, so it needs its own layer and order, with no child objects.
void BuildLineEffect(GameObject& root, bool vertical) {
    EffectRoot(root, 2.0f);
    auto* beam = root.AddComponent<BeamSweep>();
    beam->vertical = vertical;
    beam->beamSprite = Sprite::Load("Game/LineBeam");
    beam->headSprite = Sprite::Load("Game/Spark");
    beam->glowSprite = Sprite::Load("Game/Glow");
    beam->SetSortingLayer("Effects");
    beam->sortingOrder = 8;
}

void BuildDynamiteEffect(GameObject& root) {
    EffectRoot(root, 2.0f);
    // The first frame already carries the blast: a white-hot core at full size and a shockwave
    // leaving it, while the pieces' own bursts follow the wave outwards.
    Flash(root, "Core", "Game/Glow", 7, theme::fx::kDynamiteCore, 0.2f, 3.0f, 3.6f, 1.0f)->blinding = true;
    // Core and shockwave take orders 7 and 8, in front of the embers at 6 and the smoke at 4, so
    // the blast covers the debris at first and reveals it as it fades.
    Flash(root, "Shockwave", "Game/Explosion", 8, theme::fx::kDynamiteShockwave, 0.34f, 0.9f, 3.4f, 1.0f)
        ->blinding = true;
    Flash(root, "Glow", "Game/Glow", 1, theme::fx::kDynamiteGlow, 0.4f, 2.6f, 5.0f, 1.0f);
    Flash(root, "Rays", "Game/Shine", 2, theme::fx::kDynamiteRays, 0.5f, 0.9f, 1.9f, 1.0f, 60);
    Flash(root, "Ring", "Game/Explosion", 3, theme::fx::kDynamiteRing, 0.42f, 0.5f, 1.9f, 1.0f);
    ParticleSystem::Settings smoke;
    smoke.burst = 12;
    smoke.maxParticles = 14;
    smoke.lifetimeMin = 0.6f;
    smoke.lifetimeMax = 1.1f;
    smoke.speedMin = 1.5f;
    smoke.speedMax = 4.0f;
    // Smoke rises while the embers below, with gravity 8, fall, so the two separate after the
    // blast.
    smoke.gravity = -1.0f;
    smoke.drag = 2.2f;
    smoke.sizeMin = 0.8f;
    smoke.sizeMax = 1.4f;
    smoke.endSize = 1.8f;
    smoke.spinMin = -90;
    smoke.spinMax = 90;
    smoke.radius = 0.6f;
    smoke.startColor = theme::fx::kSmokeStart;
    smoke.endColor = theme::fx::kSmokeEnd;
    Particles(root, "Smoke", "Game/Dust", 4, smoke);
    ParticleSystem::Settings embers = Sparkles(theme::fx::kEmbers, 24);
    embers.speedMin = 5;
    embers.speedMax = 11;
    embers.gravity = 8;
    embers.drag = 1.0f;
    embers.lifetimeMin = 0.3f;
    embers.lifetimeMax = 0.7f;
    Particles(root, "Embers", "Game/Spark", 6, embers);
}

void BuildColorBombEffect(GameObject& root) {
    EffectRoot(root, 2.0f);
    Flash(root, "Rays", "Game/Shine", 1, theme::fx::kColourBombRays, 0.55f, 0.4f, 1.6f, 1.0f, 200);
    Flash(root, "Ring", "Game/Explosion", 2, theme::fx::kColourBombRing, 0.35f, 0.3f, 1.5f, 1.0f);
    // Only the sprites and draw order are set here; which cells the arcs run to is not part of the
    // template.
    auto* sparks = root.AddComponent<SparkArcs>();
    sparks->sparkSprite = Sprite::Load("Game/Spark");
    sparks->glowSprite = Sprite::Load("Game/Glow");
    sparks->SetSortingLayer("Effects");
    sparks->sortingOrder = 9;
}

} // namespace

void RegisterBoardTemplates() {
    // Listed from back to front: ice covers pieces, and effects cover both. The layer names used
    // by the builders above have to appear in this list.
    SortingLayers::Define({"Background", "Game", "Blockers", "Effects"});
    // Relies on the block types being numbered without gaps and on Collectable being the last; a
    // type added after it would get no template.
    for (int i = 0; i <= static_cast<int>(BlockType::Collectable); ++i) {
        const auto type = static_cast<BlockType>(i);
        // A random cell is a placeholder until its colour is chosen, so it has no entity of its
        // own.
        if (type == BlockType::RandomBlock) continue;
        // The type is captured by value because the builder can run after the loop has moved on.
        Resources::RegisterTemplate(BlockTemplatePath(type), [type](GameObject& root) { BuildBlock(root, type); });
    }
    Resources::RegisterTemplate(BoosterTemplatePath(BoosterType::HorizontalBomb), [](GameObject& root) {
        BuildBooster<Bomb>(root, BoosterType::HorizontalBomb, "Game/HorizontalBomb");
        // Set here because BuildBooster is shared with classes that have no direction. It has to
        // agree with the type passed above, which picks the idle motion.
        root.GetComponent<Bomb>()->direction = Bomb::Direction::Horizontal;
    });
    Resources::RegisterTemplate(BoosterTemplatePath(BoosterType::VerticalBomb), [](GameObject& root) {
        BuildBooster<Bomb>(root, BoosterType::VerticalBomb, "Game/VerticalBomb");
        root.GetComponent<Bomb>()->direction = Bomb::Direction::Vertical;
    });
    Resources::RegisterTemplate(BoosterTemplatePath(BoosterType::Dynamite), [](GameObject& root) {
        BuildBooster<Dynamite>(root, BoosterType::Dynamite, "Game/Dynamite");
    });
    Resources::RegisterTemplate(BoosterTemplatePath(BoosterType::ColorBomb), [](GameObject& root) {
        BuildBooster<ColorBomb>(root, BoosterType::ColorBomb, "Game/ColorBomb");
    });
    Resources::RegisterTemplate("Game/Ice pool template", BuildIce);

    // Counts on the first six BlockType values being the colours. The same index gives the
    // template's name and the captured argument, so path and art cannot drift apart.
    for (int colour = 0; colour < 6; ++colour)
        Resources::RegisterTemplate("Game/" + NameOf(static_cast<BlockType>(colour)) + " particles pool template",
                                    [colour](GameObject& root) { BuildColourEffect(root, colour); });
    Resources::RegisterTemplate("Game/Ball particles pool template", [](GameObject& root) {
        BuildObstacleEffect(root, "Game/BallFragment", theme::fx::kBallSparks, false);
    });
    Resources::RegisterTemplate("Game/Stone particles pool template", [](GameObject& root) {
        BuildObstacleEffect(root, "Game/StoneFragment", theme::fx::kStoneDust, true);
    });
    Resources::RegisterTemplate("Game/Collectable particles pool template", BuildCollectableEffect);
    Resources::RegisterTemplate("Game/Ice particles pool template", BuildIceEffect);
    Resources::RegisterTemplate("Game/BoosterSpawn particles pool template", BuildBoosterSpawnEffect);
    Resources::RegisterTemplate("Game/HorizontalBomb particles pool template",
                                [](GameObject& root) { BuildLineEffect(root, false); });
    Resources::RegisterTemplate("Game/VerticalBomb particles pool template",
                                [](GameObject& root) { BuildLineEffect(root, true); });
    Resources::RegisterTemplate("Game/Dynamite particles pool template", BuildDynamiteEffect);
    Resources::RegisterTemplate("Game/ColorBomb particles pool template", BuildColorBombEffect);
}

} // namespace Vorlane::Game::Common

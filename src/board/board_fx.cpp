/*
 * Times and draws the short effects over the board. Each effect runs on its own clock: Play sets
 * it to zero, Update adds the frame time, and the look is worked out from that clock alone.
 * OnEnable puts an object into its idle state, so one that is reused shows nothing until it is
 * played. EffectTimer starts the effects on its object now or after a delay, and moves the return
 * to the pool to match. Beams and sparks reach the screen through DrawWorldSprite, which turns
 * world units into pixels.
 */
#include "board/board_fx.h"

#include <algorithm>
#include <cmath>

#include "core/motion.h"
#include "host/core/time.h"
#include "host/render/camera.h"
#include "host/render/renderer.h"
#include "framework/object_pool.h"
#include "board/tile_entity.h"

namespace Vorlane::Game::Common {
using namespace host;

// One engine with a fixed seed, returned by reference so that all callers advance the same
// sequence.
std::mt19937_64& FxRandomEngine() {
    static std::mt19937_64 engine(0x6678u);
    return engine;
}

Color MaskColour(int blockType) {
    return blockType >= 0 && blockType < 6 ? theme::fx::kMaskColours[blockType] : Color::white();
}

// An empty or reversed range returns lo without drawing a number, so it does not advance the
// sequence.
float FxRandom(float lo, float hi) {
    if (hi <= lo) return lo;
    std::uniform_real_distribution<float> d(lo, hi);
    return d(FxRandomEngine());
}

void DrawWorldSprite(const Camera& camera, const Sprite& sprite, Vector2 center, Vector2 size, float rotationDegrees,
                     Color color) {
    // An alpha this low is less than one step of an 8-bit channel, so the quad is skipped.
    if (!sprite.texture || color.a <= 0.003f) return;
    const float ppu = camera.pixelsPerUnit();
    const Vector3 p = camera.WorldToScreenPoint({center.x, center.y, 0});
    const float w = size.x * ppu, h = size.y * ppu;
    // Screen points count y up from the bottom, the target rectangle down from the top. On a
    // screen 1000 high, a centre at y 700 with height 100 gives a top edge of 1000 - 700 - 50 =
    // 250.
    const Rect dst{p.x - w / 2, static_cast<float>(Screen::height()) - p.y - h / 2, w, h};
    Renderer::Draw(sprite.texture.get(), sprite.region, dst, rotationDegrees, color);
}

// ---- BoardClip ---------------------------------------------------------------------------------------

void BoardClip::Draw(const Camera& camera) {
    // The clip belongs to the renderer, not to this object: without a later marker that has begin
    // off, whatever is drawn next stays clipped too.
    if (!begin) {
        Renderer::SetClip(nullptr);
        return;
    }
    const Vector3 a = camera.WorldToScreenPoint({worldRect.x, worldRect.y, 0});
    const Vector3 b = camera.WorldToScreenPoint({worldRect.x + worldRect.width, worldRect.y + worldRect.height, 0});
    // The upper corner b gives the top edge, since y is flipped here as well.
    const Rect clip{a.x, static_cast<float>(Screen::height()) - b.y, b.x - a.x, b.y - a.y};
    Renderer::SetClip(&clip);
}

// ---- EffectTimer -------------------------------------------------------------------------------------

void EffectTimer::PlayAfter(float delay) {
    // A lifetime of 1.2 and a delay of 0.5 keep the object for 1.7 seconds from now; a negative
    // delay counts as 0.
    if (auto* kill = GetComponent<Vorlane::Core::AutoKillPooled>()) {
        kill->time = lifetime + std::max(0.0f, delay);
        kill->accTime = 0;
    }
    if (delay <= 0) {
        // Also cancels a delayed start still waiting from an earlier call.
        pending_ = -1;
        PlayAllParticles(gameObject());
    } else {
        pending_ = delay;
    }
}

void EffectTimer::Update() {
    if (pending_ < 0) return;
    pending_ -= Time::deltaTime();
    if (pending_ <= 0) {
        // The countdown can end at exactly 0, which the check at the top lets through, so it is
        // set negative to play just once.
        pending_ = -1;
        PlayAllParticles(gameObject());
    }
}

// ---- SpriteFx ----------------------------------------------------------------------------------------

void SpriteFx::Awake() {
    renderer_ = GetComponent<SpriteRenderer>();
    // Read once, before Apply starts to overwrite the renderer's colour; read later it could be a
    // faded one.
    if (renderer_) base_ = renderer_->color;
}

void SpriteFx::OnEnable() {
    playing_ = false;
    if (renderer_) renderer_->SetEnabled(false);
}

void SpriteFx::Play() {
    // Returns before the renderer is switched on, so the flash stays dark.
    if (blinding && Motion::Reduced()) return;
    t_ = 0;
    playing_ = true;
    if (renderer_) renderer_->SetEnabled(true);
    // Sets the starting look at once, or the first frame could show the end of the previous play.
    Apply();
}

void SpriteFx::Update() {
    if (!playing_) return;
    t_ += Time::deltaTime();
    Apply();
    if (t_ >= delay + duration) {
        playing_ = false;
        if (renderer_) renderer_->SetEnabled(false);
    }
}

void SpriteFx::Apply() {
    if (!renderer_) return;
    // While it waits, the renderer is on but fully transparent.
    if (t_ < delay) {
        renderer_->color = base_.WithAlpha(0);
        return;
    }
    // A duration of 0 jumps to the end values instead of dividing by zero.
    const float u = duration > 0 ? Clamp01((t_ - delay) / duration) : 1.0f;
    const float s = Lerp(scaleFrom, scaleTo, Evaluate(scaleEase, u));
    transform().localScale = {s * (stretchX > 0 ? stretchX : 1.0f), s, 1};
    // The spin counts from the end of the delay: 90 degrees per second with a delay of 0.1 gives
    // 18 degrees at 0.3 seconds.
    transform().localRotation = spin * (t_ - delay);
    // The fade multiplies the sprite's own alpha, so a half-transparent sprite never gets more
    // opaque than its base while the factors stay within 0 to 1.
    renderer_->color = base_.WithAlpha(base_.a * Lerp(alphaFrom, alphaTo, Evaluate(alphaEase, u)));
}

// ---- BeamSweep ---------------------------------------------------------------------------------------

namespace {
constexpr float kSweep = 0.13f;  // heads reach the ends
constexpr float kFadeStart = 0.16f;
constexpr float kBeamEnd = 0.5f;
} // namespace

// Any time past kBeamEnd means idle; Draw returns at once.
void BeamSweep::OnEnable() { t_ = 10; }

void BeamSweep::Play() { t_ = 0; }

void BeamSweep::Update() {
    if (t_ < kBeamEnd) t_ += Time::deltaTime();
}

void BeamSweep::Draw(const Camera& camera) {
    if (t_ >= kBeamEnd) return;
    const Vector3 pos = transform().position();
    // The heads use twice this reach because a bomb at one end has the full line, two half
    // lengths, to cross. With halfLength 5 and the bomb at 3, the limits below stop the heads at
    // -5 and 5, the nearer one first.
    const float reach = halfLength * Evaluate(Ease::OutQuad, Clamp01(t_ / kSweep));
    // The two heads leave the bomb and run to the line's ends.
    const float a = std::max(originOffset - reach * 2, -halfLength);
    const float b = std::min(originOffset + reach * 2, halfLength);
    // Stays 1 until kFadeStart, then falls to 0 at kBeamEnd.
    const float fade = 1 - Evaluate(Ease::InQuad, Clamp01((t_ - kFadeStart) / (kBeamEnd - kFadeStart)));
    // The beam thins to 35 percent as it fades. In its first 0.05 seconds it also swells from 0.6
    // to 1.15 times its thickness.
    const float thick = thickness * (0.35f + 0.65f * fade) * (t_ < 0.05f ? Lerp(0.6f, 1.15f, t_ / 0.05f) : 1.0f);
    auto along = [&](float s) -> Vector2 {
        return vertical ? Vector2{pos.x, pos.y + s} : Vector2{pos.x + s, pos.y};
    };
    // The beam's length is the sprite's x size, so a vertical line needs a quarter turn.
    const float rot = vertical ? 90.0f : 0.0f;
    if (glowSprite) {
        // A soft halo under the core.
        Vector2 c = along((a + b) / 2);
        Vector2 size{(b - a) + thickness, thick * 2.2f};
        DrawWorldSprite(camera, *glowSprite, c, size, rot, tint.WithAlpha(0.35f * fade));
    }
    if (beamSprite) {
        Vector2 c = along((a + b) / 2);
        DrawWorldSprite(camera, *beamSprite, c, {(b - a) + thickness * 0.5f, thick}, rot, Color::white().WithAlpha(fade));
    }
    if (headSprite && t_ < kSweep + 0.12f) {
        // Negative until the sweep ends, which the clamp turns into full alpha; then the heads
        // fade within 0.12 seconds.
        const float headAlpha = 1 - Clamp01((t_ - kSweep) / 0.12f);
        const float hs = thickness * 1.5f;
        for (float end : {a, b}) {
            if (glowSprite) DrawWorldSprite(camera, *glowSprite, along(end), {hs * 1.8f, hs * 1.8f}, 0, tint.WithAlpha(0.8f * headAlpha));
            DrawWorldSprite(camera, *headSprite, along(end), {hs, hs}, t_ * 720, Color::white().WithAlpha(headAlpha));
        }
    }
    if (glowSprite && t_ < 0.25f) {
        // The flash where the bomb stood.
        const float u = t_ / 0.25f;
        const float s = thickness * Lerp(1.2f, 3.2f, Evaluate(Ease::OutQuad, u));
        DrawWorldSprite(camera, *glowSprite, along(originOffset), {s, s}, 0, Color::white().WithAlpha(1 - u));
    }
}

// ---- SparkArcs ---------------------------------------------------------------------------------------

namespace {
// Sparks land before the board's gravity has moved much (it starts 0.1 s after the blast).
constexpr float kTravel = 0.15f;
constexpr float kLand = 0.22f;
constexpr float kStagger = 0.06f; // the last spark leaves this long after the first
// A quadratic curve from a to b, pulled towards c: halfway, the weights are 0.25, 0.5 and 0.25.
Vector2 Bezier(Vector2 a, Vector2 c, Vector2 b, float u) {
    const float v = 1 - u;
    return a * (v * v) + c * (2 * v * u) + b * (u * u);
}
} // namespace

// Room for the largest set up front, so SetTargets does not have to allocate for the list during
// play.
void SparkArcs::Awake() { arcs_.reserve(kMaxTargets); }

void SparkArcs::OnEnable() { t_ = 10; }

// Seconds after Play, valid once SetTargets has run. The last of several sparks lands at 0.06 +
// 0.15 = 0.21; an index out of range gives 0.
float SparkArcs::ArrivalTime(size_t index) const {
    return index < arcs_.size() ? arcs_[index].start + kTravel : 0.0f;
}

// Replaces the earlier targets but does not start the sparks; Play does. Targets past kMaxTargets
// are dropped, and the ghost and colour lists may be shorter than the targets.
void SparkArcs::SetTargets(Vector2 origin, const std::vector<Vector2>& targets, const std::vector<SpriteRef>& ghosts,
                           const std::vector<Color>& colours) {
    origin_ = origin;
    arcs_.clear();
    const size_t n = std::min(targets.size(), kMaxTargets);
    for (size_t i = 0; i < n; ++i) {
        Arc arc;
        arc.to = targets[i];
        const Vector2 d = arc.to - origin;
        // The floor avoids a division by zero when a target lies on the origin.
        const float len = std::max(d.Length(), 0.001f);
        const Vector2 normal{-d.y / len, d.x / len};
        const float side = FxRandom(0, 1) < 0.5f ? -1.0f : 1.0f;
        // Bends the path to a random side by 25 to 55 percent of its length, and a little upwards.
        arc.control = (origin + arc.to) * 0.5f + normal * (side * len * FxRandom(0.25f, 0.55f)) + Vector2{0, 0.6f};
        // Four targets start at 0, 0.02, 0.04 and 0.06 seconds. A single one starts at 0, as n - 1
        // would divide by zero.
        arc.start = n > 1 ? kStagger * static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        arc.ghost = i < ghosts.size() ? ghosts[i] : nullptr;
        arc.colour = i < colours.size() ? Color::Lerp(colours[i], Color::white(), 0.35f) : tint;
        arcs_.push_back(arc);
    }
}

void SparkArcs::Play() { t_ = 0; }

void SparkArcs::Update() {
    // The clock has to run past the limit in Draw (0.73 seconds) before it stops, or the effect
    // would never count as over.
    if (t_ < kStagger + kTravel + kLand + 0.4f) t_ += Time::deltaTime();
}

void SparkArcs::Draw(const Camera& camera) {
    if (t_ > kStagger + kTravel + kLand + 0.3f) return;
    if (glowSprite && t_ < kStagger + 0.3f) {
        // The bomb keeps glowing while its sparks leave.
        const float pulse = 1.6f + 0.25f * std::sin(t_ * 40);
        DrawWorldSprite(camera, *glowSprite, origin_, {pulse, pulse}, 0, tint.WithAlpha(0.9f));
    }
    for (const Arc& arc : arcs_) {
        // Negative while this spark still waits. Its ghost is drawn even then, so the cell does
        // not look empty early.
        const float local = t_ - arc.start;
        if (local < kTravel && arc.ghost) {
            // What stood there shimmers until its spark lands.
            const float g = 1.0f + 0.08f * std::sin(t_ * 60);
            DrawWorldSprite(camera, *arc.ghost, arc.to, arc.ghost->sizeInUnits() * g, 0, Color::white());
        }
        if (local < 0) continue;
        const float u = local / kTravel;
        if (u < 1) {
            const float eased = Evaluate(Ease::InOutSine, u);
            // Counts down so that the faint tail is drawn first and the white head lands on top.
            for (int k = 4; k >= 0; --k) {
                // Each tail piece trails the one before by 0.05 of the path; near the start they
                // gather at the origin.
                const float uk = std::max(0.0f, eased - 0.05f * static_cast<float>(k));
                const Vector2 p = Bezier(origin_, arc.control, arc.to, uk);
                const float size = 0.85f * (1 - 0.15f * static_cast<float>(k));
                const float alpha = 1 - 0.18f * static_cast<float>(k);
                if (sparkSprite)
                    DrawWorldSprite(camera, *sparkSprite, p, {size, size}, local * 540,
                                    (k == 0 ? Color::white() : arc.colour).WithAlpha(alpha));
            }
            if (glowSprite)
                DrawWorldSprite(camera, *glowSprite, Bezier(origin_, arc.control, arc.to, eased), {1.3f, 1.3f}, 0,
                                arc.colour.WithAlpha(0.75f));
        } else if (local < kTravel + kLand && glowSprite) {
            // The landing flash grows from 0.8 to 2 units while it fades out.
            const float v = (local - kTravel) / kLand;
            const float s = Lerp(0.8f, 2.0f, Evaluate(Ease::OutQuad, v));
            DrawWorldSprite(camera, *glowSprite, arc.to, {s, s}, 0, Color::Lerp(arc.colour, Color::white(), 0.5f).WithAlpha(1 - v));
        }
    }
}

} // namespace Vorlane::Game::Common

/*
 * Animates a pooled score label with three routines started together: a rise, a late fade and a
 * short punch of scale. Enabling the object undoes what the last use left behind, and the caller
 * must place the label before starting the animation.
 */
#include "board/score_text.h"

#include "host/core/time.h"
#include "host/resources/resources.h"
#include "framework/object_pool.h"
#include "framework/ui_kit.h"
#include "framework/theme.h"

namespace Vorlane::Game::UI {
using namespace host;

namespace {
// Eases in and out: 0.25 gives about 0.16, 0.5 gives 0.5, and input past 1 stays at 1.
float SmoothStep(float t) {
    const float c = Clamp01(t);
    return 3 * c * c - 2 * c * c * c;
}
} // namespace

void ScoreText::Awake() {
    rect = GetComponent<RectTransform>();
    text = GetComponent<Text>();
}

void ScoreText::OnEnable() {
    if (text) text->color.a = 1;
    transform().localScale = Vector3::one();
}

void ScoreText::StartAnimation() {
    if (!rect) return;
    // The rise starts from wherever the label stands now, so a position set later would be
    // overwritten.
    const Vector2 from = rect->anchoredPosition;
    StartRoutine(Move(from, from + Vector2{0, 150}, 1.0f));
    StartRoutine(Fade(0.5f, 0.0f, 0.5f));
    StartRoutine(Pop());
}

Routine ScoreText::Move(Vector2 from, Vector2 to, float duration) {
    float t = 0;
    while (true) {
        t += Time::deltaTime() / duration;
        if (rect) rect->anchoredPosition = Vector2::Lerp(from, to, SmoothStep(t));
        // Tested after the write, so the last step lands exactly on the target even when a frame
        // overshoots.
        if (t > 1) co_return;
        co_await NextFrame();
    }
}

Routine ScoreText::Fade(float delay, float target, float duration) {
    co_await WaitSeconds(delay);
    // Read after the delay, so the fade starts from the opacity at that moment.
    const float start = text ? text->color.a : 1.0f;
    float t = 0;
    while (true) {
        t += Time::deltaTime() / duration;
        if (text) text->color.a = start + (target - start) * SmoothStep(t);
        if (t > 1) co_return;
        co_await NextFrame();
    }
}

Routine ScoreText::Pop() {
    // A punch of scale as the number appears.
    float t = 0;
    while (t < 0.25f) {
        const float u = t / 0.25f;
        // Grows from 0.4 to 1.25 in the first 0.1 s, then settles to 1. At t = 0.05, u is 0.2 and
        // the scale 0.825.
        const float s = u < 0.4f ? Lerp(0.4f, 1.25f, u / 0.4f) : Lerp(1.25f, 1.0f, (u - 0.4f) / 0.6f);
        transform().localScale = {s, s, 1};
        co_await NextFrame();
        t += Time::deltaTime();
    }
    transform().localScale = Vector3::one();
}

void ScoreText::RegisterTemplate() {
    Resources::RegisterTemplate("Game/ScoreText pool template", [](GameObject& root) {
        Rt(&root)->Place({0.5f, 0.5f}, {0, 0}, {360, 130});
        auto* t = ui::AddTitle(&root, "+0", 84, theme::kCream);
        t->shrinkToFit = false;
        root.AddComponent<ScoreText>();
        // Slightly longer than the 1 s that the rise and the delayed fade take.
        root.AddComponent<Vorlane::Core::AutoKillPooled>()->time = 1.05f;
    });
}

} // namespace Vorlane::Game::UI

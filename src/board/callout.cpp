/*
 * Shows one word at a time on a single reusable object that is hidden between uses. Show activates
 * the object, sets the word and restarts Animate, which drives scale, tilt, height and alpha from
 * the elapsed time and hides the object at the end. The word itself comes from the caller, and an
 * empty one leaves the screen as it is.
 */
#include "board/callout.h"

#include <cmath>

#include "framework/theme.h"
#include "framework/ui_kit.h"
#include "host/core/time.h"

namespace Vorlane::Game::UI {
using namespace host;

namespace {
constexpr float kSeconds = 1.1f;
constexpr Vector2 kHome{0, 260}; // over the board's upper half, clear of the HUD
} // namespace

void Callout::Awake() {
    rect = GetComponent<RectTransform>();
    text = GetComponent<Text>();
}

std::string Callout::ForGroup(int size) {
    // Tested from the largest down, so the first match is the highest: a group of 12 fails 15 and
    // earns "Amazing!".
    if (size >= kIncredibleGroup) return "Incredible!";
    if (size >= kAmazingGroup) return "Amazing!";
    if (size >= kGreatGroup) return "Great!";
    return "";
}

Callout* Callout::Create(GameObject* canvas) {
    GameObject* obj = ui::Node("Callout", canvas, {0.5f, 0.5f}, kHome, {900, 200});
    auto* t = ui::AddTitle(obj, "", 132, theme::kGoldPale);
    t->shrinkToFit = true;
    t->raycastTarget = false;
    // Added after the title, so that Awake can find the Text on the same object.
    auto* callout = obj->AddComponent<Callout>();
    obj->SetActive(false);
    return callout;
}

void Callout::Show(const std::string& word) {
    if (word.empty()) return;
    gameObject()->SetActive(true);
    gameObject()->SetAsLastSibling();
    if (text) text->text = word;
    // Two running animations would both write the same transform, and the older one would hide the
    // new word when it ended.
    StopRoutine(running_);
    running_ = StartRoutine(Animate());
}

Routine Callout::Animate() {
    showing_ = true;
    float t = 0;
    while (t < kSeconds) {
        // In: an overshooting pop from half size with a tilt that settles; then it floats up and fades.
        float scale, tilt, alpha = 1, rise = 0;
        if (t < 0.18f) {
            const float u = t / 0.18f;
            // Grows from 0.5 to 1.25 in 0.18 s; the next stage brings it back to 1 by 0.32 s,
            // where the float starts without a jump.
            scale = 0.5f + 0.75f * u;
            tilt = -9 * (1 - u);
        } else if (t < 0.32f) {
            const float u = (t - 0.18f) / 0.14f;
            scale = 1.25f - 0.25f * u;
            tilt = 3 * std::sin(u * 3.14159f);
        } else {
            const float u = (t - 0.32f) / (kSeconds - 0.32f);
            scale = 1.0f + 0.06f * u;
            tilt = 0;
            rise = 60 * u * u;
            // Stays opaque until u = 0.55, about 0.75 s in, then reaches zero at 1.1 s.
            alpha = u < 0.55f ? 1 : 1 - (u - 0.55f) / 0.45f;
        }
        transform().localScale = {scale, scale, 1};
        transform().localRotation = tilt;
        if (rect) rect->anchoredPosition = kHome + Vector2{0, rise};
        if (text) text->color.a = alpha;
        co_await NextFrame();
        t += Time::deltaTime();
    }
    showing_ = false;
    gameObject()->SetActive(false);
}

} // namespace Vorlane::Game::UI

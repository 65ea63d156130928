#include "framework/animated_button.h"

#include <cmath>

#include "host/core/math.h"
#include "host/ui/canvas.h"
#include "framework/base_scene.h"
#include "framework/sound_manager.h"

namespace Vorlane::Core {
using namespace host;

namespace {
// Whether the button sits in a popup that is closing. Its buttons act no more: a quick second tap
// would otherwise run another choice on top of the first (replay and quit, give up and play on).
bool InClosingPopup(const GameObject* obj) {
    for (const GameObject* o = obj; o; o = o->parent())
        if (const auto* popup = o->GetComponent<Popup>()) return popup->closing();
    return false;
}
} // namespace

void AnimatedButton::Start() {
    if (!animator) animator = GetComponent<Animator>();
}

void AnimatedButton::OnPointerClick(const PointerEvent& e) {
    if (e.button != 0 || !interactable || blockInput || !UiSystem::Interactable(gameObject()) ||
        InClosingPopup(gameObject()))
        return;
    blockInput = true;
    Press();
    StartRoutine(BlockInputTemporarily());
}

void AnimatedButton::Press() {
    if (!gameObject()->activeInHierarchy() || !enabled()) return;
    if (!animator) animator = GetComponent<Animator>();
    if (animator) animator->SetTrigger("Pressed");
    if (!clickSound.empty() && SoundManager::instance) SoundManager::instance->PlaySound(clickSound);
    StartRoutine(InvokeOnClickAction());
}

Routine AnimatedButton::BlockInputTemporarily() {
    co_await WaitSeconds(0.5);
    blockInput = false;
}

Routine AnimatedButton::InvokeOnClickAction() {
    co_await WaitSeconds(0.1);
    if (InClosingPopup(gameObject())) co_return; // another button of the popup acted meanwhile
    onClick.Invoke();
}

void AnimatedButton::AddPressAnimation(GameObject& obj) {
    auto* anim = obj.GetComponent<Animator>();
    if (!anim) anim = obj.AddComponent<Animator>();
    AnimationClip idle;
    idle.duration = 0;
    idle.sample = [](GameObject& o, float) { o.transform.localScale = {1, 1, 1}; };
    anim->AddState("Idle", idle);
    AnimationClip pressed;
    pressed.duration = 0.22f;
    pressed.sample = [](GameObject& o, float t) {
        // Down to 88% in 0.07 s, then a springy return with a small overshoot.
        float s;
        if (t < 0.07f) s = Lerp(1.0f, 0.88f, t / 0.07f);
        else {
            float u = (t - 0.07f) / 0.15f;
            s = 0.88f + 0.12f * (1 + std::sin(u * kPi * 1.5f) * 0.35f * (1 - u));
        }
        o.transform.localScale = {s, s, 1};
    };
    anim->AddState("Pressed", pressed);
}

} // namespace Vorlane::Core

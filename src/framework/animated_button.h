#pragma once
#include <string>

#include "host/render/animator.h"
#include "host/routine/routine.h"
#include "host/ui/event_system.h"

namespace Vorlane::Core {

// The game's button: plays "Pressed" and its click sound, fires onClick 0.1 s later and ignores clicks
// for 0.5 s.
class AnimatedButton : public host::Component, public host::PointerClickHandler {
public:
    bool interactable = true;
    host::Event onClick;
    host::Animator* animator = nullptr;
    bool blockInput = false;
    std::string clickSound = "Button"; // played on each press; "" where the action plays its own

    void Start() override;
    void OnPointerClick(const host::PointerEvent& e) override;
    void Press();

    // Adds the standard press animation ("Pressed": a quick squash and spring back).
    static void AddPressAnimation(host::GameObject& obj);

private:
    host::Routine BlockInputTemporarily();
    host::Routine InvokeOnClickAction();
};

} // namespace Vorlane::Core

#pragma once
#include <string>

#include "host/core/math.h"
#include "host/core/object.h"
#include "host/routine/routine.h"
#include "host/ui/graphic.h"

namespace Vorlane::Core {

// A fade to a colour, the scene load at full cover, and the fade back. Its canvas survives the load.
class Transition : public host::Component {
public:
    static inline host::Ref<host::GameObject> canvasObject;
    host::Ref<host::GameObject> m_overlay;

    // Starts a scene change. A second change while another is still fading out (before its load) is
    // refused (logged); during another's fade-in it is fine: each transition removes its own canvas.
    static void LoadLevel(const std::string& level, float duration, host::Color fadeColor);
    static bool inProgress();
    void StartFade(const std::string& level, float duration, host::Color fadeColor);

    void Awake() override;

private:
    host::Routine RunFade(std::string level, float duration, host::Color fadeColor);
    host::Image* overlayImage_ = nullptr;
    host::Ref<host::GameObject> ownCanvas_;
};

// Placed on buttons and popups that change scene.
class SceneTransition : public host::Component {
public:
    std::string scene = "<Insert scene name>";
    float duration = 1.0f;
    host::Color color{0, 0, 0, 1};

    void PerformTransition();
};

} // namespace Vorlane::Core

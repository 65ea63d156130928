#pragma once

#include "host/routine/routine.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"

namespace Vorlane::Game::UI {

// The floating "+N" of a scoring move: rises 150 canvas units in 1 s and fades out in its second
// half. Pooled (the scene's scoreTextPool); returns to its pool by itself.
class ScoreText : public host::Component {
public:
    host::RectTransform* rect = nullptr;
    host::Text* text = nullptr;

    void Awake() override;
    void OnEnable() override;
    void StartAnimation();

    // Registers the pool template "Game/ScoreText pool template".
    static void RegisterTemplate();

private:
    host::Routine Move(host::Vector2 from, host::Vector2 to, float duration);
    host::Routine Fade(float delay, float target, float duration);
    host::Routine Pop();
};

} // namespace Vorlane::Game::UI

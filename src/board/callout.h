#pragma once

#include <string>

#include "host/routine/routine.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"

namespace Vorlane::Game::UI {

// The word a big move earns ("Great!", "Amazing!", "Incredible!"), thrown up over the board: it
// bursts in with a tilt, hangs a moment and fades as it rises. One at a time: a new word replaces the
// one on screen.
class Callout : public host::Component {
public:
    host::RectTransform* rect = nullptr;
    host::Text* text = nullptr;

    void Awake() override;
    void Show(const std::string& word);
    bool showing() const { return showing_; }

    // The word a group of `size` masks earns; empty below a great group.
    static std::string ForGroup(int size);
    // A callout under `canvas`, hidden until shown.
    static Callout* Create(host::GameObject* canvas);

    static constexpr int kGreatGroup = 7;
    static constexpr int kAmazingGroup = 10;
    static constexpr int kIncredibleGroup = 15;

private:
    host::Routine Animate();
    host::RoutineHandle running_;
    bool showing_ = false;
};

} // namespace Vorlane::Game::UI

#pragma once
#include "core/level.h"
#include "host/core/math.h"
#include "host/core/object.h"

namespace host {
class Image;
class Text;
} // namespace host

namespace Vorlane::Game::UI {

// The look of booster mode: a dark veil over the screen with a window over the board, and a caption
// naming the booster to place. The play scene fades it; this only lays it out.
class InGameBoosterOverlay : public host::Component {
public:
    // The four pieces of the veil around the board's window.
    host::Ref<host::GameObject> dimTop, dimBottom, dimLeft, dimRight;
    host::Image* captionIcon = nullptr;
    host::Text* captionText = nullptr;

    // Caption and picture for the kind about to be placed.
    void SetKind(Common::BoosterType type);
    // The window over the board, in world units (the main camera maps it to the screen).
    void SetHole(host::Rect worldRect);
    void LateUpdate() override;

    static const char* CaptionFor(Common::BoosterType type);

private:
    void Fit();
    host::Rect holeWorld_{};
    bool hasHole_ = false;
    float time_ = 0;
};

} // namespace Vorlane::Game::UI

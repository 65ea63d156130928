#pragma once
#include <cstdint>

#include "core/level.h"
#include "host/core/math.h"
#include "host/core/object.h"

namespace host {
class CanvasGroup;
class Image;
class Text;
} // namespace host

namespace Vorlane::Game::UI {

// The look of booster mode: a dark veil over the screen with a window over the board, and a caption
// naming the booster to place, faded in together while a bought booster waits for its cell.
class InGameBoosterOverlay : public host::Component {
public:
    // The four pieces of the veil around the board's window.
    host::Ref<host::GameObject> dimTop, dimBottom, dimLeft, dimRight;
    host::Image* captionIcon = nullptr;
    host::Text* captionText = nullptr;
    // The fading groups of the veil (this object) and of the caption. Only a veil faded all the way
    // in catches presses, so no button beneath takes them.
    host::CanvasGroup* veilGroup = nullptr;
    host::CanvasGroup* captionGroup = nullptr;

    // Fades in round the board's window `hole` (world units) from where it stands; a fade still
    // running (`runningFadeIn` and any fade-out) stops first. Returns the fade-in's tween id.
    std::uint64_t FadeIn(host::Rect hole, std::uint64_t runningFadeIn);
    // Fades out from where it stands; a fade-in still running stops where it is.
    void FadeOut(std::uint64_t runningFadeIn);

    // Caption and picture for the kind about to be placed.
    void SetKind(Common::BoosterType type);
    // The window over the board, in world units (the main camera maps it to the screen).
    void SetHole(host::Rect worldRect);
    void LateUpdate() override;

    static const char* CaptionFor(Common::BoosterType type);

private:
    void SetAlpha(float alpha);
    void Fit();
    std::uint64_t fadeOutTweenId_ = 0;
    host::Rect holeWorld_{};
    bool hasHole_ = false;
    float time_ = 0;
};

} // namespace Vorlane::Game::UI

#pragma once
#include <memory>
#include <vector>

#include "host/audio/audio.h"
#include "host/core/math.h"
#include "host/core/object.h"
#include "host/render/camera.h"
#include "host/render/sprite_renderer.h"
#include "host/tween/tween.h"
#include "host/ui/graphic.h"

namespace Marrowick::Scripts::Pan {

// How long the comic viewer's moves and tints take.
struct AnimationTiming {
    float fixedTransitionTime = 1.0f; // camera move to a panel without narration
    float startTransitionTime = 1.0f; // a panel brightening to full colour
    float endTransitionTime = 0.3f;   // a panel dimming again
};

// Shows one comic: the camera visits its panels (every sprite renderer below the object, in
// hierarchy order) one after the other, the current panel lit and the others dimmed. It plays by
// itself or advances on each tap, and ends by loading the level map.
class PanZoomComic : public host::Component {
public:
    enum class PlayType : int { AutoPlay = 0, OnClickPlay = 1 };

    static constexpr host::Color kDimmed{0.3f, 0.3f, 0.3f, 1};
    static constexpr host::Color kFull{1, 1, 1, 1};

    int startStripeCount = 2; // the first this-many panels get a downward camera offset
    int endStripeCount = 2;   // the last this-many an upward one
    AnimationTiming timing;
    std::vector<std::shared_ptr<host::AudioClip>>
        audioClips; // narration of panel i; may be short or hold nulls
    std::vector<float> animationTimes;
    int currentStripePosition = 0;
    std::vector<host::Vector3> camPositions;
    host::Text* nextText = nullptr; // the tap prompt (OnClickPlay)
    PlayType playType = PlayType::AutoPlay;
    host::Camera* _cam = nullptr;

    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    // Loads "LevelScene" at once when every panel has been shown; false otherwise.
    bool ReturnToLevelScene();
    void SetAnimationTime();
    void SetCamPositions();
    void AutoPlay();
    void OnClickPlayNext();

    const std::vector<host::SpriteRenderer*>& stripes() const { return _stripes; }
    // The depth the camera comes closer by for a panel `width` pixels wide (0 from 1000 up).
    static float DepthOffset(float widthInPixels);

private:
    host::AudioClip* ClipOf(size_t i) const;
    void PlayNarration(size_t i);
    host::Tween Tint(size_t i, host::Color to, float seconds);

    host::Tween _lastPlayedAnimation;
    host::Tween _lastFadeInAnimation;  // the running dimming of the previous panel
    host::Tween _lastFadeOutAnimation; // the running brightening of the current panel
    host::Tween _autoSequence;
    std::vector<host::SpriteRenderer*> _stripes;
};

// Turns the comic camera's depth into its zoom: the host's camera is orthographic, so the distance
// to the panels' plane (z 0) sets how wide a strip of the world is in view.
class ComicLens : public host::Component {
public:
    float widthPerDepth =
        1.09f; // world width in view per unit of distance: 10 units back, a 1000 px panel fills 92%
    float planeZ = 0;
    void LateUpdate() override;
};

} // namespace Marrowick::Scripts::Pan

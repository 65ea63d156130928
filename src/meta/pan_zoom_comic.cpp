#include "meta/pan_zoom_comic.h"

#include <cmath>

#include "core/motion.h"
#include "framework/focus_ring.h"
#include "host/core/log.h"
#include "host/core/scene.h"
#include "host/input/input.h"
#include "host/ui/event_system.h"

namespace Marrowick::Scripts::Pan {
using namespace host;

namespace {
// The camera's way to a panel over `seconds`: a glide that also zooms (the depth changes), or with
// reduced motion a cut onto the panel that then holds still for the same time.
Tween CameraTo(GameObject* cam, Vector3 to, float seconds) {
    if (!Motion::Reduced()) return Tween::Move(cam, to, seconds);
    Ref<GameObject> ref(cam);
    return Tween::Value(
        0, 1, seconds,
        [ref, to](float) {
            if (ref) ref->transform.SetPosition(to);
        },
        cam);
}
} // namespace

float PanZoomComic::DepthOffset(float widthInPixels) {
    if (widthInPixels >= 1000) return 0;
    return std::log(1161.0f - widthInPixels) / std::log(4.0f);
}

void PanZoomComic::OnEnable() {
    if (!_cam) _cam = Camera::main();
    // Inactive ones too: while the comic is being switched on, its panels may not show as active yet.
    _stripes = gameObject()->GetComponentsInChildren<SpriteRenderer>(true);
    SetAnimationTime();
    SetCamPositions();
    if (_cam && currentStripePosition < static_cast<int>(camPositions.size()))
        _cam->gameObject()->transform.SetPosition(camPositions[static_cast<size_t>(currentStripePosition)]);
    if (playType == PlayType::AutoPlay) AutoPlay();
}

void PanZoomComic::OnDestroy() {
    // The camera outlives the viewer; its moves must not run on without it.
    _lastPlayedAnimation.Kill();
}

AudioClip* PanZoomComic::ClipOf(size_t i) const {
    return i < audioClips.size() ? audioClips[i].get() : nullptr;
}

void PanZoomComic::SetAnimationTime() {
    animationTimes.assign(_stripes.size(), timing.fixedTransitionTime);
    for (size_t i = 0; i < _stripes.size(); ++i)
        if (AudioClip* clip = ClipOf(i)) animationTimes[i] = clip->length();
}

void PanZoomComic::SetCamPositions() {
    const int count = static_cast<int>(_stripes.size());
    camPositions.resize(_stripes.size());
    for (int i = currentStripePosition; i < count; ++i) {
        SpriteRenderer* panel = _stripes[static_cast<size_t>(i)];
        panel->color = kDimmed;
        const Vector3 p = panel->gameObject()->transform.position();
        const float h = panel->drawnSize().y;
        float dy = 0;
        if (i < startStripeCount)
            dy = h / -15.0f;
        else if (i >= count - endStripeCount)
            dy = h / 15.0f;
        const float width = panel->sprite ? panel->sprite->sizeInPixels().x : 0;
        camPositions[static_cast<size_t>(i)] = {p.x, p.y + dy, p.z - 10 + DepthOffset(width)};
    }
}

Tween PanZoomComic::Tint(size_t i, Color to, float seconds) {
    Ref<SpriteRenderer> panel(_stripes[i]);
    return Tween::ColorTo(
        panel->color, to, seconds,
        [panel](Color c) {
            if (panel) panel->color = c;
        },
        panel->gameObject());
}

void PanZoomComic::PlayNarration(size_t i) {
    if (i >= audioClips.size() || !audioClips[i] || !_cam) return;
    const Vector3 p = _stripes[i]->gameObject()->transform.position();
    AudioSource::PlayClipAtPoint(audioClips[i], {p.x, p.y, _cam->gameObject()->transform.position().z + 1});
}

void PanZoomComic::AutoPlay() {
    if (!_cam) return;
    const size_t first = static_cast<size_t>(currentStripePosition);
    Tween sequence = Tween::Sequence(_cam->gameObject());
    for (size_t i = first; i < _stripes.size(); ++i)
        sequence.Append(CameraTo(_cam->gameObject(), camPositions[i], animationTimes[i]));
    Ref<PanZoomComic> self(this);
    sequence.OnStepStart([self, first](int step) {
        if (!self) return;
        const size_t i = first + static_cast<size_t>(step);
        self->Tint(i, kFull, self->timing.startTransitionTime);
        self->PlayNarration(i);
    });
    sequence.OnStepComplete([self, first](int step) {
        if (!self) return;
        self->Tint(first + static_cast<size_t>(step), kDimmed, self->timing.endTransitionTime);
        if (++self->currentStripePosition == static_cast<int>(self->_stripes.size()))
            GameObject::Destroy(self.get());
    });
    sequence.OnComplete([self] {
        // The viewer is removed only once every panel was shown, so the map is due either way.
        if (self)
            self->ReturnToLevelScene();
        else
            SceneManager::LoadScene("LevelScene");
    });
    _autoSequence = sequence;
    _lastPlayedAnimation = sequence;
}

bool PanZoomComic::ReturnToLevelScene() {
    if (currentStripePosition != static_cast<int>(_stripes.size())) return false;
    SceneManager::LoadScene("LevelScene");
    return true;
}

void PanZoomComic::Update() {
    if (playType != PlayType::OnClickPlay) return;
    const int count = static_cast<int>(_stripes.size());
    if (currentStripePosition == 0) {
        OnClickPlayNext();
        if (count > 0) {
            Tween::CancelAll(_stripes[0]->gameObject());
            _stripes[0]->color = kFull;
        }
        ++currentStripePosition;
        return; // the tap that may come with the first frame is not a second step
    }
    // A press on a button of the screen (the skip button) is not a tap on the comic. On the keys,
    // Enter or Space (the pad's A) turns to the next panel as a tap does, unless the focus ring
    // stands on the skip button: then they press it.
    const bool tapped = Input::GetMouseButtonDown(0) && !EventSystem::pointerDownOnUi();
    const auto* ring = Vorlane::Core::FocusRing::Instance();
    const bool keyed =
        (Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space)) && !(ring && ring->focused());
    if ((tapped || keyed) && currentStripePosition <= count) {
        OnClickPlayNext();
        ++currentStripePosition;
    }
}

void PanZoomComic::OnClickPlayNext() {
    if (ReturnToLevelScene()) return;
    const size_t i = static_cast<size_t>(currentStripePosition);
    if (nextText) {
        nextText->color.a = 0;
        Ref<Text> text(nextText);
        const Color from = nextText->color, to = nextText->color.WithAlpha(1);
        Tween::CancelAll(nextText->gameObject());
        Tween::ColorTo(
            from, to, animationTimes[i] * 2 + 4,
            [text](Color c) {
                if (text) text->color = c;
            },
            nextText->gameObject());
    }
    _lastPlayedAnimation.Kill();
    _lastFadeInAnimation.Kill();
    if (i > 0) _lastFadeInAnimation = Tint(i - 1, kDimmed, timing.endTransitionTime);
    if (!_cam) return;
    Ref<PanZoomComic> self(this);
    _lastPlayedAnimation =
        CameraTo(_cam->gameObject(), camPositions[i], animationTimes[i]).OnStart([self, i] {
            if (!self) return;
            self->_lastFadeOutAnimation.Kill();
            self->_lastFadeOutAnimation = self->Tint(i, kFull, self->timing.startTransitionTime);
            self->PlayNarration(i);
        });
}

void ComicLens::LateUpdate() {
    auto* cam = GetComponent<Camera>();
    if (!cam) return;
    const float distance = std::max(0.5f, planeZ - gameObject()->transform.position().z);
    cam->orthographicSize = distance * widthPerDepth / (2 * cam->aspect());
}

} // namespace Marrowick::Scripts::Pan

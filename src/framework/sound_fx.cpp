/*
 * Plays one clip on a pooled object and schedules its return to the pool. Play starts the sound
 * and sets a timer, which calls DisableSoundFx when the clip's time is up.
 */
#include "framework/sound_fx.h"

#include "host/resources/resources.h"
#include "framework/object_pool.h"

namespace Vorlane::Core {
using namespace host;

void SoundFx::Awake() {
    audioSource = GetComponent<AudioSource>();
}

void SoundFx::Play(const std::shared_ptr<AudioClip>& clip, bool loop) {
    // Covers a Play that comes before Awake has run.
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    // Tested before the old timer is stopped, so a null clip leaves a running effect and its
    // return untouched.
    if (!audioSource || !clip) return;
    // A player handed out again must not be cut by the timer of its previous effect.
    StopRoutine(pendingReturn_);
    audioSource->clip = clip;
    audioSource->loop = loop;
    audioSource->Play();
    // A clip of 2 s returns its player after 2.1 s.
    pendingReturn_ = Invoke([this] { DisableSoundFx(); }, clip->length() + kReturnDelay);
}

void SoundFx::DisableSoundFx() {
    auto* tag = GetComponent<PooledObject>();
    if (tag && tag->pool)
        tag->pool->ReturnObject(gameObject());
    else if (audioSource)
        audioSource->Stop();
}

void RegisterSoundFxTemplate() {
    Resources::RegisterTemplate(SoundFx::kTemplatePath, [](GameObject& root) {
        root.name = "SoundFx";
        root.AddComponent<AudioSource>();
        root.AddComponent<SoundFx>();
    });
}

} // namespace Vorlane::Core

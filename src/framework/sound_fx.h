#pragma once
#include <memory>

#include "host/audio/audio.h"
#include "host/core/object.h"
#include "host/routine/routine.h"

namespace Vorlane::Core {

// One pooled effect player. It plays one clip and goes back to its pool one clip length plus 0.1 s
// later, looping or not, so a burst of effects never holds players for longer than it sounds.
class SoundFx : public host::Component {
public:
    static constexpr const char* kTemplatePath = "Audio/SoundFx";
    static constexpr double kReturnDelay = 0.1;

    host::AudioSource* audioSource = nullptr;

    void Awake() override;
    void Play(const std::shared_ptr<host::AudioClip>& clip, bool loop);
    // Back to the pool it came from; deactivation stops whatever still sounds.
    void DisableSoundFx();

private:
    host::RoutineHandle pendingReturn_{};
};

// The template of the effect players ("Audio/SoundFx"): an audio source and a SoundFx.
void RegisterSoundFxTemplate();

} // namespace Vorlane::Core

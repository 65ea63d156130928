#pragma once
#include <memory>

#include "host/audio/audio.h"
#include "host/core/object.h"
#include "host/core/single_instance.h"

namespace Vorlane::Core {

// The one music player of the run. It lives across scene loads; the sound manager chooses its track.
// A copy made by a later scene load removes itself.
class BackgroundMusic : public host::Component, public host::SingleInstance<BackgroundMusic> {
public:
    using SingleInstance<BackgroundMusic>::instance;
    static constexpr const char* kObjectName = "BackgroundMusic";
    static constexpr const char* kTemplatePath = "Persistent/BackgroundMusic";

    host::AudioSource* audioSource = nullptr;
    int trackStarts = 0; // how often a track was started from its beginning (scripts check restarts)

    // Puts `clip` on the player and starts it from the beginning.
    void PlayTrack(const std::shared_ptr<host::AudioClip>& clip);

    void Awake() override;
    // Muted when "music_enabled" is 0 or absent; then starts the track it carries.
    void Start() override;
    void OnDestroy() override;
};

// The template "Persistent/BackgroundMusic": an object named "BackgroundMusic" with a looping audio
// source that carries the main menu track.
void RegisterBackgroundMusicTemplate();

} // namespace Vorlane::Core

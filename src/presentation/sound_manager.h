#pragma once
// A first, small SoundManager: the switches and effect playing the level screens need. The full
// manager (effect-player pool, BackgroundMusic, track choice) replaces this file; keep the names.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/audio/audio.h"
#include "host/core/object.h"

namespace Vorlane::Core {

enum class musicType : std::int32_t {
    MainMenu = 0,
    MoveType = 1,
    TimeType = 2,
    ComicType = 3,
};

class SoundManager : public host::Component {
public:
    static inline SoundManager* instance = nullptr;

    std::vector<std::shared_ptr<host::AudioClip>> sounds;
    std::map<std::string, std::shared_ptr<host::AudioClip>> nameToSound;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Plays a registered effect when "sound_enabled" is exactly 1; unknown names play nothing.
    void PlaySound(const std::string& name, bool loop = false);
    void PlaySound(const std::shared_ptr<host::AudioClip>& clip, bool loop = false);
    void AddSounds(const std::vector<std::shared_ptr<host::AudioClip>>& clips);
    void RemoveSounds(const std::vector<std::shared_ptr<host::AudioClip>>& clips);

    // The switches are the player data keys "sound_enabled" and "music_enabled" (1 on, 0 off).
    void SetSoundEnabled(bool enabled);
    void SetMusicEnabled(bool enabled);
    void ToggleSound();
    void ToggleMusic();
    void SetBgMusic(musicType type);

private:
    host::AudioSource* source_ = nullptr;
};

} // namespace Vorlane::Core

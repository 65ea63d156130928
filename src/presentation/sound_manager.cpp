/*
 * Keeps one effect player alive across scene loads, finds clips by name and plays them as
 * one-shots. Awake settles the instance and its audio source before Start indexes the clip list;
 * the switches live in the player data, not in the object.
 */
#include "presentation/sound_manager.h"

#include "host/core/log.h"
#include "meta/player_data.h"

namespace Vorlane::Core {

void SoundManager::Awake() {
    // A second manager, such as one from a reloaded scene, removes its own object and leaves the
    // first with its source and clip table.
    if (instance && instance != this) {
        host::GameObject::Destroy(gameObject());
        return;
    }
    instance = this;
    host::GameObject::DontDestroyOnLoad(gameObject());
    source_ = GetComponent<host::AudioSource>();
    if (!source_) source_ = gameObject()->AddComponent<host::AudioSource>();
}

void SoundManager::Start() {
    AddSounds(sounds);
}

void SoundManager::OnDestroy() {
    // A duplicate destroyed by Awake must not clear the pointer to the manager that stays.
    if (instance == this) instance = nullptr;
}

void SoundManager::PlaySound(const std::string& name, bool loop) {
    auto it = nameToSound.find(name);
    if (it == nameToSound.end()) return;
    PlaySound(it->second, loop);
}

void SoundManager::PlaySound(const std::shared_ptr<host::AudioClip>& clip, bool) {
    if (!clip || PlayerData::GetInt("sound_enabled", 0) != 1) return;
    if (source_) source_->PlayOneShot(clip);
}

void SoundManager::AddSounds(const std::vector<std::shared_ptr<host::AudioClip>>& clips) {
    for (auto& c : clips)
        if (c) nameToSound[c->name()] = c;
}

void SoundManager::RemoveSounds(const std::vector<std::shared_ptr<host::AudioClip>>& clips) {
    for (auto& c : clips)
        if (c) nameToSound.erase(c->name());
}

void SoundManager::SetSoundEnabled(bool enabled) {
    PlayerData::SetInt("sound_enabled", enabled ? 1 : 0);
}

void SoundManager::SetMusicEnabled(bool enabled) {
    PlayerData::SetInt("music_enabled", enabled ? 1 : 0);
}

void SoundManager::ToggleSound() {
    // A missing key reads as 0, so the first toggle stores 1.
    PlayerData::SetInt("sound_enabled", 1 - PlayerData::GetInt("sound_enabled", 0));
}

void SoundManager::ToggleMusic() {
    PlayerData::SetInt("music_enabled", 1 - PlayerData::GetInt("music_enabled", 0));
}

void SoundManager::SetBgMusic(musicType) {}

} // namespace Vorlane::Core

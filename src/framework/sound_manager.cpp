/*
 * Looks up effects by name, plays them on pooled players and switches the music track. A name
 * resolves either to a decoded clip or to a path still waiting to be decoded, and moves from the
 * second table to the first when it is first wanted. Calls that play by name end in the overload
 * taking a clip, where the sound switch is checked. Switches are stored in the player data, so
 * they are read afresh at each use. Awake claims the single instance, and Start then registers the
 * effects the template gathered.
 */
#include "framework/sound_manager.h"

#include <algorithm>
#include <stdexcept>

#include "host/core/log.h"
#include "host/resources/resources.h"
#include "core/player_data.h"

namespace Vorlane::Core {
using namespace host;

namespace {
constexpr int kInitialPlayers = 8; // a big move sounds a handful of effects at once

// Quietly null when the file is not there: tests and tools run without the audio data.
std::shared_ptr<AudioClip> LoadIfPresent(const std::string& path) {
    if (!Resources::Locate(path, {".ogg", ".wav"})) return nullptr;
    return AudioClip::Load(path);
}

// What a clip loaded from `path` is named, and registered as: its file name.
std::string FileName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

void SoundManager::Awake() {
    // A later copy stops here, before it is made persistent or finds its pool.
    if (!ClaimFirstInstance()) return;
    GameObject::DontDestroyOnLoad(gameObject());
    soundPool = GetComponent<ObjectPool>();
}

void SoundManager::Start() {
    if (instance != this) return; // a copy on its way out
    // Decoded clips go in first, then the waiting paths; a name should be in only one of the two
    // tables.
    AddSounds(sounds);
    for (const std::string& path : laterSounds) {
        // Entered under the name before the prefetch is asked for, so the effect can be played at
        // once.
        undecoded_.emplace(FileName(path), path);
        AudioClip::Prefetch(path);
    }
    if (GameObject* music = GameObject::Find(BackgroundMusic::kObjectName))
        bgMusic = Ref<BackgroundMusic>(music->GetComponent<BackgroundMusic>());
}

void SoundManager::OnDestroy() {
    ReleaseInstance();
}

std::string SoundManager::SoundName(const AudioClip& clip) {
    return FileName(clip.name());
}

bool SoundManager::Find(const std::string& name, std::shared_ptr<AudioClip>& clip) {
    if (auto it = nameToSound.find(name); it != nameToSound.end()) {
        clip = it->second;
        return true;
    }
    auto later = undecoded_.find(name);
    if (later == undecoded_.end()) return false;
    // Wanted before the loop's spare time got to it: a short effect decodes in about a millisecond,
    // so it sounds with its press rather than late or not at all. The warm-up finds it in the cache.
    clip = AudioClip::Load(later->second);
    // Moved from one table to the other, so the next lookup finds the clip directly and AddSounds
    // still sees the name as taken.
    nameToSound.emplace(name, clip);
    undecoded_.erase(later);
    return true;
}

void SoundManager::PlaySound(const std::string& name, bool loop) {
    std::shared_ptr<AudioClip> clip;
    // The lookup comes before the sound switch is read, so an unknown name is reported even with
    // sound off.
    if (!Find(name, clip)) {
        // The insert succeeds only the first time, which keeps a name played over and over from
        // flooding the log.
        if (warnedNames_.insert(name).second) Log::Warning("SoundManager: no effect named '" + name + "'");
        return;
    }
    PlaySound(clip, loop);
}

void SoundManager::PlaySoundPitched(const std::string& name, int semitones) {
    std::shared_ptr<AudioClip> clip;
    if (!Find(name, clip)) {
        PlaySound(name, false); // warns
        return;
    }
    PlaySound(AudioClip::Pitched(clip, semitones), false);
}

void SoundManager::PlaySound(const std::shared_ptr<AudioClip>& clip, bool loop) {
    // An absent key reads as 0, so effects stay silent until something has stored a 1.
    if (!clip || PlayerData::GetInt("sound_enabled", 0) != 1 || !soundPool) return;
    GameObject* player = soundPool->GetObject();
    if (auto* fx = player ? player->GetComponent<SoundFx>() : nullptr) fx->Play(clip, loop);
}

void SoundManager::AddSounds(const std::vector<std::shared_ptr<AudioClip>>& clips) {
    // Catches a name that occurs twice in the list itself, which the two tables cannot show yet.
    std::set<std::string> adding;
    for (const auto& clip : clips) {
        if (!clip) continue;
        const std::string name = SoundName(*clip);
        if (nameToSound.count(name) || undecoded_.count(name) || !adding.insert(name).second)
            throw std::invalid_argument("SoundManager: an effect named '" + name + "' is already registered");
    }
    // Runs only when the whole list has passed the checks above, so a throw leaves the tables as
    // they were.
    for (const auto& clip : clips)
        if (clip) nameToSound.emplace(SoundName(*clip), clip);
}

void SoundManager::RemoveSounds(const std::vector<std::shared_ptr<AudioClip>>& clips) {
    for (const auto& clip : clips)
        if (clip) {
            // Removal goes by name, not by clip, so any clip with the same file name removes the
            // entry.
            nameToSound.erase(SoundName(*clip));
            undecoded_.erase(SoundName(*clip));
        }
}

BackgroundMusic* SoundManager::Music() const {
    // Falls back to the live instance when Start has not run yet or found no music object.
    return bgMusic ? bgMusic.get() : BackgroundMusic::instance;
}

AudioSource* SoundManager::MusicSource() const {
    BackgroundMusic* music = Music();
    return music ? music->audioSource : nullptr;
}

void SoundManager::SetSoundEnabled(bool enabled) {
    // Only later plays see the change; effects already sounding run to their end.
    PlayerData::SetInt("sound_enabled", enabled ? 1 : 0);
}

void SoundManager::SetMusicEnabled(bool enabled) {
    PlayerData::SetInt("music_enabled", enabled ? 1 : 0);
    if (AudioSource* source = MusicSource()) source->mute = !enabled;
}

void SoundManager::ToggleSound() {
    PlayerData::SetInt("sound_enabled", 1 - PlayerData::GetInt("sound_enabled", 0));
}

void SoundManager::ToggleMusic() {
    const int old = PlayerData::GetInt("music_enabled", 0);
    PlayerData::SetInt("music_enabled", 1 - old);
    // An old value of 1 has just become 0, so the source is muted; an old 0 unmutes it.
    if (AudioSource* source = MusicSource()) source->mute = old == 1;
}

void SoundManager::SetBgMusic(musicType type) {
    BackgroundMusic* music = Music();
    if (!music || !music->audioSource) return;
    switch (type) {
    case musicType::MainMenu:
        // The home screen and the map share the track: moving between them must not restart it.
        if (music->audioSource->clip != mainMenuMusic) music->PlayTrack(mainMenuMusic);
        return;
    case musicType::MoveType:
        music->PlayTrack(moveMusic);
        return; // each level starts its track anew
    case musicType::TimeType:
        music->PlayTrack(timeMusic);
        return;
    case musicType::ComicType:
        music->PlayTrack(ComicMusic);
        return;
    }
}

std::vector<std::string> SoundManager::PlayingEffects() const {
    std::vector<std::string> names;
    if (!soundPool) return names;
    // Searches below the pool's own object, so only players that are its children at this moment
    // are seen.
    for (auto* fx : soundPool->gameObject()->GetComponentsInChildren<SoundFx>(false))
        if (fx->audioSource && fx->audioSource->isPlaying() && fx->audioSource->clip)
            names.push_back(SoundName(*fx->audioSource->clip));
    std::sort(names.begin(), names.end());
    return names;
}

void PlaySound::Play(const std::string& name) {
    if (auto* manager = SoundManager::instance) manager->PlaySound(name, false);
}

void PlaySound::Bind(Event& event, GameObject& obj, const std::string& name) {
    auto* player = obj.GetComponent<PlaySound>();
    if (!player) player = obj.AddComponent<PlaySound>();
    // The listener may outlive the object, so it holds a Ref, which tests false once the component
    // is gone. Each Bind adds a listener: binding the same event twice plays the effect twice.
    Ref<PlaySound> ref(player);
    event.AddListener([ref, name] {
        if (ref) ref->Play(name);
    });
}

void RegisterSoundTemplates() {
    RegisterSoundFxTemplate();
    RegisterBackgroundMusicTemplate();
    Resources::RegisterTemplate(SoundManager::kTemplatePath, [](GameObject& root) {
        root.name = "SoundManager";
        auto* pool = root.AddComponent<ObjectPool>();
        // The pool is told what to build and how many to start with; the manager later finds it on
        // this same object in Awake.
        pool->templatePath = SoundFx::kTemplatePath;
        pool->initialSize = kInitialPlayers;
        auto* manager = root.AddComponent<SoundManager>();
        manager->mainMenuMusic = LoadIfPresent("Audio/Music/MainMenuMusic");
        manager->moveMusic = LoadIfPresent("Audio/Music/MoveMusic");
        manager->timeMusic = LoadIfPresent("Audio/Music/TimeMusic");
        manager->ComicMusic = LoadIfPresent("Audio/Music/ComicMusic");
        for (const char* name : kManagerSounds) {
            // The file name at the end of this path becomes the name callers pass to PlaySound.
            const std::string path = std::string("Audio/Sfx/") + name;
            // Some 13 ms for the eleven of them: the windowed game decodes them after its first frame.
            if (SoundManager::decodeEffectsLater) {
                // Missing files are left out here too, so no name is registered that could not be
                // decoded later.
                if (Resources::Locate(path, {".ogg", ".wav"})) manager->laterSounds.push_back(path);
            } else if (auto clip = LoadIfPresent(path)) {
                manager->sounds.push_back(clip);
            }
        }
    });
}

void CreateSoundObjects() {
    // The three templates are registered together, so testing for this one stands for all.
    if (!Resources::TemplateExists(SoundManager::kTemplatePath)) RegisterSoundTemplates();
    // Each object is checked separately, so a repeated call makes only what is missing.
    if (!SoundManager::instance) GameObject::Instantiate(SoundManager::kTemplatePath);
    if (!BackgroundMusic::instance) GameObject::Instantiate(BackgroundMusic::kTemplatePath);
}

} // namespace Vorlane::Core

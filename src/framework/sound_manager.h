#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/audio/audio.h"
#include "host/core/object.h"
#include "host/core/single_instance.h"
#include "host/ui/event_system.h"
#include "framework/background_music.h"
#include "framework/object_pool.h"
#include "framework/sound_fx.h"

namespace Vorlane::Core {

// Which track the background music plays.
enum class musicType : std::int32_t {
    MainMenu = 0,  // home screen and level map; kept running between them
    MoveType = 1,  // a level limited by moves
    TimeType = 2,  // a level limited by time
    ComicType = 3, // story comics
};

// The effects the manager itself registers: the UI's and the map's. The play scene registers its
// own board and level sounds while it lives; the two lists share no name.
inline constexpr const char* kManagerSounds[] = {
    "Button",      "BuyPopButton", "CoinsPopButton", "PopupOpen",  "PopupClose", "CoinTick",
    "RewardClaim", "LevelLocked",  "Swoosh",         "AvatarStep", "Toggle",
};

// Plays effects by name on pooled players and chooses the music track. One per run, made with the
// other long-lived objects; a copy made later removes itself.
//
// The switches are the player data keys "sound_enabled" and "music_enabled" (1 on, 0 off): effects
// play only when "sound_enabled" is exactly 1; music is muted, never stopped, when it is off.
class SoundManager : public host::Component, public host::SingleInstance<SoundManager> {
public:
    using SingleInstance<SoundManager>::instance;
    static constexpr const char* kTemplatePath = "Persistent/SoundManager";
    // Set by the windowed game before the manager is made: its own effects are then queued for the
    // loop's spare time after the first frame (AudioClip::Prefetch) instead of being decoded before
    // it, and one played before its turn is decoded there and then. Off, as in headless runs and
    // scripts, the manager's template decodes them as it is built.
    static inline bool decodeEffectsLater = false;

    std::shared_ptr<host::AudioClip> mainMenuMusic, moveMusic, timeMusic, ComicMusic;
    std::vector<std::shared_ptr<host::AudioClip>> sounds; // registered when the manager starts
    // Resource paths of effects registered undecoded when the manager starts (decodeEffectsLater).
    std::vector<std::string> laterSounds;
    std::map<std::string, std::shared_ptr<host::AudioClip>> nameToSound;
    host::Ref<BackgroundMusic> bgMusic; // found by name when the manager starts
    ObjectPool* soundPool = nullptr;    // on the manager's own object; its template carries a SoundFx

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // A registered effect by name; an unknown name plays nothing (warned once per name).
    void PlaySound(const std::string& name, bool loop = false);
    // A registered effect `semitones` higher (0: as recorded), for sounds that climb as a move grows.
    void PlaySoundPitched(const std::string& name, int semitones);
    // On a pooled player when "sound_enabled" is exactly 1; a null clip is skipped.
    void PlaySound(const std::shared_ptr<host::AudioClip>& clip, bool loop = false);
    // Each clip under its name (the file name: "Audio/Sfx/Bomb" registers as "Bomb"). A name that is
    // already registered is the caller's fault: throws std::invalid_argument and registers none of
    // the list.
    void AddSounds(const std::vector<std::shared_ptr<host::AudioClip>>& clips);
    void RemoveSounds(const std::vector<std::shared_ptr<host::AudioClip>>& clips);

    void SetSoundEnabled(bool enabled);
    void SetMusicEnabled(bool enabled); // also mutes or unmutes the music
    void ToggleSound();                 // "sound_enabled" := 1 - old (absent counts as 0)
    void ToggleMusic();                 // the same for "music_enabled"; mutes when the old value was 1
    // MainMenu keeps the main menu track running if it already plays; the others start their track
    // from the beginning every time.
    void SetBgMusic(musicType type);

    // The name a clip is registered under.
    static std::string SoundName(const host::AudioClip& clip);
    // Names of the effects sounding now, sorted (one entry per player).
    std::vector<std::string> PlayingEffects() const;

private:
    BackgroundMusic* Music() const;
    host::AudioSource* MusicSource() const;
    // The clip registered under `name` (decoded now if it was registered undecoded); false when
    // nothing is registered under it.
    bool Find(const std::string& name, std::shared_ptr<host::AudioClip>& clip);
    std::set<std::string> warnedNames_;
    std::map<std::string, std::string> undecoded_; // name -> resource path, until first played
};

// Put on UI elements whose events play an effect.
class PlaySound : public host::Component {
public:
    // Through the live SoundManager, not looping; nothing without one.
    void Play(const std::string& name);
    // Adds (or reuses) a PlaySound on `obj` that plays `name` whenever `event` fires.
    static void Bind(host::Event& event, host::GameObject& obj, const std::string& name);
};

// The templates of the sound manager (with its pool of effect players) and of the music object.
void RegisterSoundTemplates();
// Makes the sound manager and the music object unless they exist; registers their templates first
// if nobody has.
void CreateSoundObjects();

} // namespace Vorlane::Core

#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "host/core/math.h"
#include "host/core/object.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music; // NOLINT(bugprone-reserved-identifier): SDL_mixer's own name

namespace host {

// A decoded sound. Tracks under "Audio/Music/" stream from disk; everything else is held in memory.
class AudioClip {
public:
    ~AudioClip();
    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool isStream() const { return music_ != nullptr; }

    // By resource path without extension ("Audio/Sfx/Bomb", named "Bomb"); cached; null when missing (logged).
    static std::shared_ptr<AudioClip> Load(std::string_view path);
    // A clip with no sound of the given length (tests of timing).
    static std::shared_ptr<AudioClip> Silent(std::string name, float length);
    // The same effect `semitones` higher (lower when negative), played faster as a tape would: resampled
    // once and cached, named as the original. Streams and a 0 come back as they are.
    static std::shared_ptr<AudioClip> Pitched(const std::shared_ptr<AudioClip>& clip, int semitones);
    // Every loaded clip decoded again, in place (the mixer came back in another format).
    static void DecodeAllAgain();
    // A clip wanted later (a scene's effects): decoded by WarmUp in the windowed loop's spare time,
    // or by Load when asked for first. Already loaded, queued or missing: nothing happens.
    static void Prefetch(std::string_view path);
    // Decodes queued clips until `budgetMs` has gone (always one at least); a missing file is passed
    // over quietly. True while more wait.
    static bool WarmUp(double budgetMs);
    static size_t warming(); // clips queued

private:
    friend class AudioSource;
    std::string name_;
    float length_ = 0;
    Mix_Chunk* chunk_ = nullptr;
    Mix_Music* music_ = nullptr;
};

// The mixer device. Without a device (or headless) sources keep the same state and timing, silently.
//
// Nothing silent reaches the mixer: a track at no volume (muted, or its volume 0) is halted and
// started again, fading in where its game time has got to, once it can be heard; while no track or
// effect sounds the device is paused, so its thread neither decodes nor mixes; and once the
// windowed loop has rested a while without sound it is closed (Rest).
class Audio {
public:
    static bool Init(bool silent);
    static void Shutdown();
    static bool deviceOpen();
    // Once a step: the device rests while nothing sounds and runs again as soon as something does.
    static void Update();
    // For a sound put on the mixer directly (not through a source): run the device now (opening it
    // again if it was closed at rest).
    static void Wake();
    // An input came: open a device closed at rest now, so the sound the input may start plays on time.
    static void Prepare();
    // The windowed loop rests: once nothing has sounded for `releaseAfterSeconds` (at once while the
    // master volume is 0) and nothing is on the mixer, the device is closed, so no thread of it wakes
    // at all (the close runs on a thread of its own: SDL takes 50 ms or more over it). The next
    // sound, load or Wake opens it again in the same format; every clip stays valid (a device that
    // comes back in another format has them decoded again). True when it began to close now.
    static bool Rest();
    // The device is open and mixing (not resting).
    static bool deviceRunning();
    // Closed at rest (see Rest).
    static bool deviceReleased();
    // Waits until a device being closed at rest is closed (Rest closes it on a thread of its own).
    // Mixer calls outside this file make this call first: none may run while it closes.
    static void Settle();
    static float masterVolume;
    static double releaseAfterSeconds;
    // A track change never cuts: the old track fades out over this, then the new one fades in.
    static int musicFadeOutMs;
    static int musicFadeInMs;
};

// Plays one clip at a time, plus one-shots. Playing state follows game time, so a headless run
// sees the same `isPlaying` as a real one.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;
    bool playOnAwake = false;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    float time() const; // seconds into the clip
    // A music track asked to play while the one before it still fades out; it starts once that is silent.
    bool musicWaiting() const;
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    // A temporary object that plays the clip once at a world point, then removes itself.
    static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vector3 position, float volume = 1.0f);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int MixVolume() const;
    void ApplyVolume();
    void StartMusic(double position);
    int channel_ = -1;
    bool playing_ = false, paused_ = false;
    double startedAt_ = 0, pausedAt_ = 0;
};

} // namespace host

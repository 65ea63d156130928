#include "host/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "host/core/log.h"
#include "host/core/time.h"
#include "host/resources/resources.h"
#include "host/routine/routine.h"

namespace host {
namespace {
struct AudioState {
    bool open = false;
    int frequency = 44100, channels = 2;
    Uint16 format = AUDIO_S16SYS;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
    std::set<std::string, std::less<>> missing;
    std::vector<std::string> warm;                             // clips to decode in spare time, first first
    std::map<std::string, std::shared_ptr<AudioClip>> pitched; // "name@semitones"
    const AudioSource* musicOwner = nullptr;
    // A track waiting for the one before it to fade out; its owner starts it from its update.
    const AudioSource* pendingMusicOwner = nullptr;
    std::map<int, const AudioSource*> channelOwner;
    // The owner's track is silent and kept off the mixer; it starts again once it can be heard.
    bool musicHeld = false;
    SDL_AudioDeviceID device = 0; // the mixer's; 0 when it could not be told apart
    bool deviceResting = false;
    // The device is closed while nothing has sounded for a while; the mixer opens it again, in the
    // format it had (the clips are decoded to it), before anything reaches it.
    bool released = false;
    double lastHeard = 0; // unscaled time of the last step in which something was on the mixer
    double retryAt = 0;   // a device that would not open again is tried again from then on
    // Closing takes SDL a while (it lets its thread play out two buffers, and a sound server may
    // take longer): it runs here, and no mixer call is made until it has ended (Audio::Settle). An
    // SDL thread, not std::thread: SDL frees its per-thread error text when one of its own ends.
    SDL_Thread* closer = nullptr;
    double closeMs = 0;    // how long the last close took (written by the closer)
    bool keepOpen = false; // it took so long that a press could wait on it: never closed again
};
// Never destroyed: clips held by other statics are released after every cache, at exit.
AudioState& AS() {
    static auto* s = new AudioState();
    return *s;
}
constexpr int kChunkSamples = 1024;
constexpr int kMixChannels = 32;
// A device that could not be had again is asked for again after this long (a headset unplugged).
constexpr double kRetrySeconds = 5;
// A device whose close takes longer than this (a sound server draining a long buffer) stays open at
// rest from then on: a press during a close waits for it to end.
constexpr double kSlowCloseMs = 150;

int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// SDL_mixer keeps its device's id to itself: it is the one that opened with the mixer.
SDL_AudioDeviceID OpenDevices(std::set<SDL_AudioDeviceID>* ids) {
    SDL_AudioDeviceID found = 0;
    for (SDL_AudioDeviceID id = 1; id < 32; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED && (!ids || ids->insert(id).second)) found = id;
    SDL_ClearError(); // each closed id leaves an error behind
    return found;
}

// Something is on the mixer, playing or paused: the device cannot be closed under it.
bool AnythingOnTheMixer() {
    return !AS().released && (Mix_Playing(-1) > 0 || Mix_PlayingMusic());
}

// Opens the device closed at rest, asking for exactly the format it had; true when it is open.
bool Reacquire() {
    auto& s = AS();
    if (!s.released) return true;
    if (Time::unscaledTime() < s.retryAt) return false;
    Audio::Settle();
    std::set<SDL_AudioDeviceID> before;
    OpenDevices(&before);
    // No changes allowed: SDL converts to the device's own format itself if it must.
    if (Mix_OpenAudioDevice(s.frequency, s.format, s.channels, kChunkSamples, nullptr, 0) != 0 &&
        Mix_OpenAudio(s.frequency, s.format, s.channels, kChunkSamples) != 0) {
        Log::Warning(std::string("Couldn't open the audio device again, playing silently for now: ") +
                     SDL_GetError());
        s.retryAt = Time::unscaledTime() + kRetrySeconds;
        return false;
    }
    s.device = OpenDevices(&before);
    s.released = false;
    s.deviceResting = false;
    s.lastHeard = Time::unscaledTime();
    Mix_AllocateChannels(kMixChannels);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    if (frequency != s.frequency || format != s.format || channels != s.channels) {
        Log::Warning("The audio device came back as " + std::to_string(frequency) + " Hz, " +
                     std::to_string(channels) + " channels, format " + std::to_string(format) + " (was " +
                     std::to_string(s.frequency) + " Hz, " + std::to_string(s.channels) + ", " +
                     std::to_string(s.format) + "): decoding the sounds again");
        s.frequency = frequency;
        s.format = format;
        s.channels = channels;
        AudioClip::DecodeAllAgain();
    }
    return true;
}

// Paused, SDL's device thread still wakes for every buffer to hand out silence (about 2 ms of CPU a
// second), so at rest the device is closed altogether (Audio::Rest). Holding the device's lock would
// park it too, but would stall every mixer call of other threads while this one may wait on them.
void RunDevice(bool run) {
    auto& s = AS();
    if (run && !Reacquire()) return;
    if (!s.device || s.deviceResting == !run) return;
    SDL_PauseAudioDevice(s.device, run ? 0 : 1);
    s.deviceResting = !run;
}

bool AnythingSounds() {
    if (AS().released) return false;
    if (Mix_PlayingMusic() && !Mix_PausedMusic()) return true;
    const int channels = Mix_AllocateChannels(-1);
    for (int ch = 0; ch < channels; ++ch)
        if (Mix_Playing(ch) && !Mix_Paused(ch)) return true;
    return false;
}

void FadeOutMusic() {
    if (AS().released) return;              // nothing is on a closed mixer
    if (Mix_PausedMusic()) Mix_HaltMusic(); // a paused stream would never finish its fade
    else if (Mix_PlayingMusic() && Mix_FadingMusic() != MIX_FADING_OUT) Mix_FadeOutMusic(Audio::musicFadeOutMs);
}
} // namespace

float Audio::masterVolume = 1.0f;
double Audio::releaseAfterSeconds = 5;
// Neither a loop's first sample nor a stop mid-phrase is ever heard as a click.
int Audio::musicFadeOutMs = 350;
int Audio::musicFadeInMs = 600;

bool Audio::Init(bool silent) {
    auto& s = AS();
    if (s.open) return true;
    if (silent) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No audio device, playing silently: ") + SDL_GetError());
        return false;
    }
    std::set<SDL_AudioDeviceID> before;
    OpenDevices(&before);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, kChunkSamples) != 0) {
        Log::Warning(std::string("No audio device, playing silently: ") + SDL_GetError());
        return false;
    }
    s.device = OpenDevices(&before);
    s.deviceResting = false;
    s.released = false;
    s.keepOpen = false;
    s.lastHeard = Time::unscaledTime();
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kMixChannels);
    int ch = 2;
    Mix_QuerySpec(&s.frequency, &s.format, &ch);
    s.channels = ch;
    s.open = true;
    return true;
}

void Audio::Shutdown() {
    auto& s = AS();
    Settle();
    if (!s.open) return;
    if (!s.released) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    s.musicOwner = s.pendingMusicOwner = nullptr;
    s.musicHeld = false;
    s.channelOwner.clear();
    s.device = 0;
    s.cache.clear();
    s.pitched.clear();
    s.warm.clear();
    if (!s.released) Mix_CloseAudio();
    Mix_Quit();
    s.open = false;
    s.released = false;
}

bool Audio::deviceOpen() { return AS().open; }

void Audio::Update() {
    auto& s = AS();
    if (!s.open || s.released) return;
    const bool sounds = AnythingSounds();
    if (sounds) s.lastHeard = Time::unscaledTime();
    RunDevice(sounds);
}

void Audio::Wake() {
    if (AS().open) RunDevice(true);
}

void Audio::Prepare() {
    auto& s = AS();
    if (!s.open || !s.released || masterVolume <= 0) return;
    if (Reacquire()) RunDevice(AnythingSounds());
}

bool Audio::Rest() {
    auto& s = AS();
    // Clips waiting to be decoded would only open it again.
    if (!s.open || s.released || s.keepOpen || !s.warm.empty() || AnythingOnTheMixer()) return false;
    if (masterVolume > 0 && Time::unscaledTime() - s.lastHeard < releaseAfterSeconds) return false;
    s.channelOwner.clear(); // every channel has ended
    s.device = 0;
    s.released = true;
    s.deviceResting = true;
    s.retryAt = 0;
    s.closer = SDL_CreateThread(
        [](void* closeMs) -> int {
            const Uint64 start = SDL_GetPerformanceCounter();
            Mix_CloseAudio();
            *static_cast<double*>(closeMs) = static_cast<double>(SDL_GetPerformanceCounter() - start) *
                                             1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
            return 0;
        },
        "AudioClose", &s.closeMs);
    if (!s.closer) Mix_CloseAudio(); // no threads to be had: here, then
    return true;
}

void Audio::Settle() {
    auto& s = AS();
    if (!s.closer) return;
    SDL_WaitThread(s.closer, nullptr);
    s.closer = nullptr;
    if (s.closeMs > kSlowCloseMs && !s.keepOpen) {
        s.keepOpen = true;
        Log::Info("The audio device took " + std::to_string(std::lround(s.closeMs)) +
                  " ms to close: it stays open at rest from now on");
    }
}

bool Audio::deviceRunning() {
    return AS().open && !AS().deviceResting;
}

bool Audio::deviceReleased() {
    return AS().released;
}

AudioClip::~AudioClip() {
    if (AS().open) {
        Audio::Settle(); // a closed mixer frees clips safely, one closing does not
        if (chunk_) Mix_FreeChunk(chunk_);
        if (music_) Mix_FreeMusic(music_);
    }
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float length) {
    auto c = std::make_shared<AudioClip>();
    c->name_ = std::move(name);
    c->length_ = length;
    return c;
}

std::shared_ptr<AudioClip> AudioClip::Pitched(const std::shared_ptr<AudioClip>& clip, int semitones) {
    if (!clip || semitones == 0 || clip->music_) return clip;
    auto& s = AS();
    const std::string key = clip->name_ + "@" + std::to_string(semitones);
    if (auto it = s.pitched.find(key); it != s.pitched.end()) return it->second;
    const double ratio = std::pow(2.0, semitones / 12.0);
    auto out = std::make_shared<AudioClip>();
    out->name_ = clip->name_;
    out->length_ = static_cast<float>(clip->length_ / ratio);
    if (clip->chunk_ && s.open && s.format == AUDIO_S16SYS && s.channels > 0) {
        // Played faster: read the source at `ratio` frames a frame, between samples in a straight line.
        const auto* in = reinterpret_cast<const Sint16*>(clip->chunk_->abuf);
        const size_t ch = static_cast<size_t>(s.channels);
        const size_t frames = clip->chunk_->alen / (sizeof(Sint16) * ch);
        const size_t outFrames = frames > 1 ? static_cast<size_t>(static_cast<double>(frames - 1) / ratio) + 1 : frames;
        auto* buf = static_cast<Sint16*>(SDL_malloc(outFrames * ch * sizeof(Sint16)));
        auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
        if (buf && chunk) {
            for (size_t f = 0; f < outFrames; ++f) {
                const double at = static_cast<double>(f) * ratio;
                const size_t i = std::min(static_cast<size_t>(at), frames - 1);
                const size_t j = std::min(i + 1, frames - 1);
                const double w = at - static_cast<double>(i);
                for (size_t c = 0; c < ch; ++c)
                    buf[f * ch + c] = static_cast<Sint16>(std::lround(in[i * ch + c] * (1 - w) + in[j * ch + c] * w));
            }
            chunk->allocated = 1; // Mix_FreeChunk frees the buffer with the chunk
            chunk->abuf = reinterpret_cast<Uint8*>(buf);
            chunk->alen = static_cast<Uint32>(outFrames * ch * sizeof(Sint16));
            chunk->volume = clip->chunk_->volume;
            out->chunk_ = chunk;
            out->length_ = static_cast<float>(outFrames) / static_cast<float>(s.frequency);
        } else {
            SDL_free(buf);
            SDL_free(chunk);
        }
    }
    if (out->chunk_) s.pitched[key] = out; // a silent stand-in is cheap to make again
    return out;
}

void AudioClip::DecodeAllAgain() {
    auto& s = AS();
    s.pitched.clear(); // made again when next asked for
    for (auto& [path, clip] : s.cache) {
        auto file = Resources::Locate(path, {".ogg", ".wav"});
        if (!file) continue;
        if (clip->chunk_) {
            Mix_FreeChunk(clip->chunk_);
            clip->chunk_ = Mix_LoadWAV(file->c_str());
        }
        if (clip->music_) {
            Mix_FreeMusic(clip->music_);
            clip->music_ = Mix_LoadMUS(file->c_str());
        }
        if (!clip->chunk_ && !clip->music_)
            Log::Error("Couldn't decode '" + file->string() + "': " + Mix_GetError());
    }
}

void AudioClip::Prefetch(std::string_view path) {
    auto& s = AS();
    if (s.cache.count(path) || s.missing.count(path)) return;
    if (std::find(s.warm.begin(), s.warm.end(), path) == s.warm.end()) s.warm.emplace_back(path);
}

bool AudioClip::WarmUp(double budgetMs) {
    auto& s = AS();
    const Uint64 start = SDL_GetPerformanceCounter();
    const auto spent = [start] {
        return static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
               static_cast<double>(SDL_GetPerformanceFrequency());
    };
    while (!s.warm.empty()) {
        const std::string path = s.warm.front();
        s.warm.erase(s.warm.begin());
        if (!s.cache.count(path) && Resources::Locate(path, {".ogg", ".wav"})) Load(path);
        if (spent() >= budgetMs) break;
    }
    return !s.warm.empty();
}

size_t AudioClip::warming() {
    return AS().warm.size();
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
    auto& s = AS();
    if (auto it = s.cache.find(path); it != s.cache.end()) return it->second;
    if (s.missing.count(path)) return nullptr;
    auto file = Resources::Locate(path, {".ogg", ".wav"});
    if (!file) {
        s.missing.insert(std::string(path));
        Log::Error("Missing sound '" + std::string(path) + "'");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    // A clip is named after its file, as effects are played by name ("Bomb").
    auto slash = path.rfind('/');
    clip->name_ = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    bool stream = path.rfind("Audio/Music/", 0) == 0;
    // A closed device is opened for the decode (the clips are decoded to its format); it rests again
    // once nothing sounds.
    if (s.open && Reacquire()) {
        if (stream) {
            clip->music_ = Mix_LoadMUS(file->c_str());
            if (clip->music_) clip->length_ = static_cast<float>(Mix_MusicDuration(clip->music_));
        } else {
            clip->chunk_ = Mix_LoadWAV(file->c_str());
            if (clip->chunk_) {
                int bytesPerSample = SDL_AUDIO_BITSIZE(s.format) / 8;
                clip->length_ = static_cast<float>(clip->chunk_->alen) /
                                static_cast<float>(s.frequency * s.channels * bytesPerSample);
            }
        }
        if (!clip->chunk_ && !clip->music_) Log::Error("Couldn't decode '" + file->string() + "': " + Mix_GetError());
    }
    if (clip->length_ <= 0) clip->length_ = 1.0f; // no decoder: keep timing plausible
    s.cache[std::string(path)] = clip;
    return clip;
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    Stop();
    if (!clip) return;
    playing_ = true;
    paused_ = false;
    startedAt_ = Time::time();
    auto& s = AS();
    if (!s.open) return;
    if (clip->music_) {
        FadeOutMusic(); // another source's track
        s.musicOwner = this;
        // Starting while a track still fades out would block until it is silent: wait for it.
        if (!s.released && Mix_PlayingMusic())
            s.pendingMusicOwner = this;
        else
            StartMusic(0);
    } else if (clip->chunk_ && (loop || MixVolume() > 0)) { // a loop may be turned up later
        RunDevice(true);
        if (s.released) return; // no device to be had: it plays silently
        channel_ = Mix_PlayChannel(-1, clip->chunk_, loop ? -1 : 0);
        if (channel_ >= 0) {
            s.channelOwner[channel_] = this;
            ApplyVolume();
        }
    }
}

void AudioSource::Stop() {
    auto& s = AS();
    if (s.open) {
        if (channel_ >= 0 && !s.released && s.channelOwner[channel_] == this) {
            Mix_HaltChannel(channel_);
            s.channelOwner.erase(channel_);
        }
        if (s.musicOwner == this) {
            // A track that never started leaves the one before it to finish its fade.
            if (s.pendingMusicOwner == this) s.pendingMusicOwner = nullptr;
            else FadeOutMusic();
            s.musicOwner = nullptr;
            s.musicHeld = false;
        }
    }
    channel_ = -1;
    playing_ = false;
    paused_ = false;
}

void AudioSource::StartMusic(double position) {
    auto& s = AS();
    if (s.pendingMusicOwner == this) s.pendingMusicOwner = nullptr;
    const int v = MixVolume();
    s.musicHeld = v == 0; // no one would hear it: the mixer is spared decoding it
    if (s.musicHeld) return;
    RunDevice(true);
    s.musicHeld = s.released; // no device to be had: held, it is tried again from the updates
    if (s.musicHeld) return;
    Mix_VolumeMusic(v);
    // A stream that cannot seek starts again from its beginning.
    if (position <= 0 || Mix_FadeInMusicPos(clip->music_, loop ? -1 : 1, Audio::musicFadeInMs, position) != 0)
        Mix_FadeInMusic(clip->music_, loop ? -1 : 1, Audio::musicFadeInMs);
    if (paused_) Mix_PauseMusic();
}

bool AudioSource::musicWaiting() const { return AS().pendingMusicOwner == this; }

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    pausedAt_ = Time::time();
    auto& s = AS();
    if (!s.open || s.released) return; // nothing of it is on a closed mixer
    if (channel_ >= 0 && s.channelOwner[channel_] == this) Mix_Pause(channel_);
    if (s.musicOwner == this && !musicWaiting()) Mix_PauseMusic();
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    startedAt_ += Time::time() - pausedAt_;
    auto& s = AS();
    if (!s.open) return;
    // Closed at rest, nothing of it is on the mixer: a held track comes back from the next update
    // once it can be heard, as it does on an open one.
    if (s.released) return;
    RunDevice(true);
    if (channel_ >= 0 && s.channelOwner[channel_] == this) Mix_Resume(channel_);
    if (s.musicOwner == this && !musicWaiting()) Mix_ResumeMusic();
}

bool AudioSource::isPlaying() const {
    if (!playing_ || paused_ || !clip) return false;
    return loop || Time::time() - startedAt_ < clip->length();
}

float AudioSource::time() const {
    if (!playing_ || !clip || clip->length() <= 0) return 0;
    double t = (paused_ ? pausedAt_ : Time::time()) - startedAt_;
    return static_cast<float>(loop ? std::fmod(t, clip->length()) : std::min<double>(t, clip->length()));
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    auto& s = AS();
    const int v = ToMixVolume(volume * volumeScale * Audio::masterVolume);
    if (!oneShot || !s.open || mute || v == 0 || !oneShot->chunk_) return;
    RunDevice(true);
    if (s.released) return;
    int ch = Mix_PlayChannel(-1, oneShot->chunk_, 0);
    if (ch >= 0) {
        s.channelOwner[ch] = nullptr;
        Mix_Volume(ch, v);
    }
}

void AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& c, Vector3 position, float vol) {
    if (!c) return;
    GameObject* o = GameObject::Create("One shot audio");
    o->transform.localPosition = position;
    auto* src = o->AddComponent<AudioSource>();
    src->clip = c;
    src->volume = vol;
    src->Play();
    Ref<GameObject> ref(o);
    host::Invoke(src, [ref] { if (ref) GameObject::Destroy(ref.get()); }, c->length() + 0.1);
}

int AudioSource::MixVolume() const {
    return ToMixVolume(mute ? 0 : volume * Audio::masterVolume);
}

void AudioSource::ApplyVolume() {
    auto& s = AS();
    if (!s.open) return;
    const int v = MixVolume();
    if (channel_ >= 0 && s.channelOwner[channel_] == this) Mix_Volume(channel_, v);
    if (s.musicOwner != this) return;
    if (v > 0) {
        if (!s.released) Mix_VolumeMusic(v);
        // Heard again (unmuted, turned up): back where the track would be by now, fading in.
        if (s.musicHeld && !paused_ && clip && clip->music_) StartMusic(time());
    } else if (!s.musicHeld && (musicWaiting() || (!s.released && Mix_PlayingMusic()))) {
        // Silenced: neither this track nor the fade of the one before it need the mixer.
        Mix_HaltMusic();
        s.pendingMusicOwner = nullptr;
        s.musicHeld = true;
    }
}

void AudioSource::Update() {
    if (musicWaiting() && (AS().released || !Mix_PlayingMusic()) && clip && clip->music_) StartMusic(0);
    if (playing_ && !isPlaying() && !paused_) {
        // Finished: release the channel so another source can take it.
        auto& s = AS();
        if (channel_ >= 0 && s.channelOwner.count(channel_) && s.channelOwner[channel_] == this)
            s.channelOwner.erase(channel_);
        if (s.musicOwner == this) {
            s.musicOwner = nullptr;
            s.musicHeld = false;
        }
        channel_ = -1;
        playing_ = false;
        return;
    }
    if (playing_) ApplyVolume();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

} // namespace host

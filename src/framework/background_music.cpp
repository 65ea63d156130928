#include "framework/background_music.h"

#include "host/resources/resources.h"
#include "core/player_data.h"

namespace Vorlane::Core {
using namespace host;

void BackgroundMusic::Awake() {
    if (!ClaimFirstInstance()) return;
    GameObject::DontDestroyOnLoad(gameObject());
    audioSource = GetComponent<AudioSource>();
}

void BackgroundMusic::Start() {
    // A copy on its way out must not start a second track over the first.
    if (instance != this || !audioSource) return;
    audioSource->mute = PlayerData::GetInt("music_enabled", 0) == 0;
    PlayTrack(audioSource->clip);
}

void BackgroundMusic::PlayTrack(const std::shared_ptr<AudioClip>& clip) {
    if (!audioSource) return;
    audioSource->clip = clip;
    audioSource->Play();
    ++trackStarts;
}

void BackgroundMusic::OnDestroy() {
    ReleaseInstance();
}

void RegisterBackgroundMusicTemplate() {
    Resources::RegisterTemplate(BackgroundMusic::kTemplatePath, [](GameObject& root) {
        root.name = BackgroundMusic::kObjectName;
        auto* source = root.AddComponent<AudioSource>();
        source->loop = true; // the tracks are cut to loop without a seam
        if (Resources::Locate("Audio/Music/MainMenuMusic", {".ogg", ".wav"}))
            source->clip = AudioClip::Load("Audio/Music/MainMenuMusic");
        root.AddComponent<BackgroundMusic>();
    });
}

} // namespace Vorlane::Core

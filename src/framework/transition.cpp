#include "framework/transition.h"

#include "core/player_data.h"
#include "core/puzzle_match_manager.h"
#include "framework/sound_manager.h"
#include "host/core/log.h"
#include "host/core/scene.h"
#include "host/core/time.h"
#include "host/frame/frame_stats.h"
#include "host/render/texture.h"
#include "host/resources/asset_loader.h"
#include "host/ui/canvas.h"
#include "host/ui/rect_transform.h"

namespace Vorlane::Core {
using namespace host;

namespace {
bool g_fading = false;
// At full cover the new scene's art may still be decoding: the fade-in waits for it this long at
// most (in steps of 1/60 s), then shows whatever has arrived.
constexpr int kMaxArtWaitFrames = 60;
} // namespace

bool Transition::inProgress() {
    return g_fading;
}

void Transition::Awake() {
    GameObject* c = GameObject::Create("TransitionCanvas");
    auto* canvas = c->AddComponent<Canvas>();
    canvas->sortingOrder = 1000; // over the camera image and every other canvas
    canvasObject = Ref<GameObject>(c);
    ownCanvas_ = canvasObject;
    GameObject::DontDestroyOnLoad(c);
}

void Transition::LoadLevel(const std::string& level, float duration, Color fadeColor) {
    if (g_fading) {
        Log::Warning("A scene change to '" + level +
                     "' was refused: another scene change is still fading out");
        return;
    }
    g_fading = true;
    // What the scene drew on its last visit decodes while this one fades out.
    Texture::PrefetchSceneArt(level);
    if (auto* sm = SoundManager::instance) sm->PlaySound("Swoosh");
    GameObject* obj = GameObject::Create("Transition");
    auto* t = obj->AddComponent<Transition>();
    t->StartFade(level, duration, fadeColor);
}

void Transition::StartFade(const std::string& level, float duration, Color fadeColor) {
    StartRoutine(RunFade(level, duration, fadeColor));
}

Routine Transition::RunFade(std::string level, float duration, Color fadeColor) {
    struct Done {
        bool armed = true;
        void Release() {
            if (armed) g_fading = false;
            armed = false;
        }
        ~Done() { Release(); } // however the routine ends
    } done;
    struct Measured {
        uint64_t change;
        ~Measured() { FrameStats::EndSceneChange(change); }
    } measured{FrameStats::BeginSceneChange(level)};
    GameObject* overlay = GameObject::Create("Overlay");
    m_overlay = Ref<GameObject>(overlay);
    auto* img = overlay->AddComponent<Image>(Sprite::Solid(fadeColor));
    img->raycastTarget = true; // no clicks through the cover
    img->color.a = 0;
    overlayImage_ = img;
    overlay->transform.localScale = {1, 1, 1};
    auto* ort = overlay->AddComponent<RectTransform>();
    ort->Stretch();
    overlay->SetParent(ownCanvas_.get(), false);
    overlay->SetAsFirstSibling();
    float halfDuration = duration * 0.5f;
    float time = 0;
    gameObject()->SetParent(ownCanvas_.get(), false);
    gameObject()->SetAsLastSibling();
    while (time < halfDuration) {
        time += Time::deltaTime();
        img->color.a = Clamp01(time / halfDuration);
        co_await EndOfFrame();
    }
    img->color.a = 1;
    co_await EndOfFrame();
    // From the load on, the next change may start (even from the new scene's own creation) while
    // this one fades in.
    done.Release();
    SceneManager::LoadScene(level);
    // The first frame of the new scene asks for its art; the cover stays until it is in. (Without
    // the loader's workers art decodes as it is drawn, and the fade goes on at once.)
    if (AssetLoader::threaded()) {
        co_await EndOfFrame();
        for (int waited = 0; AssetLoader::pending() > 0 && waited < kMaxArtWaitFrames; ++waited)
            co_await EndOfFrame();
    }
    time = 0;
    while (time < halfDuration) {
        time += Time::deltaTime();
        img->color.a = Clamp01(1 - time / halfDuration);
        co_await EndOfFrame();
    }
    img->color.a = 0;
    co_await EndOfFrame();
    if (ownCanvas_) GameObject::Destroy(ownCanvas_.get());
}

void SceneTransition::PerformTransition() {
    Transition::LoadLevel(scene, duration, color);
}

int SceneTransition::ComicIndexOfLevel(int level) {
    for (int p = 0; p < 6; ++p)
        if (playComicAtLevels[p] == level) return p + 1;
    return 0;
}

void SceneTransition::VisitComicByIndex(int index) {
    PlayerData::SetInt("ComicScene", index);
    Transition::LoadLevel(kComicScene, duration, color);
    scene = "HomeScene";
}

void SceneTransition::CheckIfFirstTimeThenPlay() {
    if (PlayerData::GetInt("played", 0) == 0) {
        PlayerData::SetInt("played", 1);
        VisitComicByIndex(0);
        return;
    }
    PerformTransition();
}

void SceneTransition::PlayPrologue() {
    VisitComicByIndex(0);
}

void SceneTransition::VisitComicByLevel(int level) {
    if (int index = ComicIndexOfLevel(level)) VisitComicByIndex(index);
}

void SceneTransition::GoPlayComicOnce() {
    auto* manager = PuzzleMatchManager::instance;
    if (!manager) return;
    const int level = manager->lastSelectedLevel;
    const std::string playedKey = "PlayedComic_" + std::to_string(level);
    if (PlayerData::GetInt(playedKey, 0) == 1) {
        PerformTransition();
        return;
    }
    if (int index = ComicIndexOfLevel(level)) {
        PlayerData::SetInt(playedKey, 1);
        VisitComicByIndex(index);
        return;
    }
    PerformTransition();
}

} // namespace Vorlane::Core

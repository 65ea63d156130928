#include "meta/comic_scene.h"

#include <algorithm>
#include <stdexcept>

#include "core/player_data.h"
#include "framework/animated_button.h"
#include "framework/base_scene.h"
#include "framework/focus_ring.h"
#include "framework/sound_manager.h"
#include "framework/theme.h"
#include "framework/transition.h"
#include "framework/ui_kit.h"
#include "host/core/log.h"
#include "host/core/scene.h"
#include "host/input/input.h"
#include "host/render/camera.h"
#include "host/render/renderer.h"
#include "host/render/sprite_renderer.h"
#include "host/tween/tween.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"

namespace Marrowick::Scripts {
using namespace host;
using Pan::PanZoomComic;
using Vorlane::Core::AnimatedButton;
using Vorlane::Core::FocusRing;
using Vorlane::Core::musicType;
using Vorlane::Core::SceneTransition;
using Vorlane::Core::SoundManager;

namespace {
constexpr float kPanelSpacing = 8.3f; // world units from one panel's centre to the next (7.6 tall)
constexpr const char* kSoundMissing =
    "Quillmoor SoundManager.instance is null -- reason: Didn't start from HomeScene";

// The texts the selector fills in for the comic it shows.
struct SceneTexts {
    Ref<Text> title, subtitle, prompt;
};
SceneTexts& Texts() {
    static SceneTexts t;
    return t;
}

// The pill behind the subtitle takes the text's width and a margin each side; no subtitle, no pill.
void FitSubtitleBacking(Text& subtitle) {
    constexpr float kMargin = 44, kMostWidth = 1040;
    GameObject* backing = subtitle.gameObject()->parent();
    if (!backing) return;
    const float width = subtitle.text.empty() ? 0 : subtitle.PreferredSize().x;
    backing->SetActive(width > 0);
    if (auto* rt = Rt(backing)) rt->sizeDelta.x = std::min(width + 2 * kMargin, kMostWidth);
}

std::vector<std::string> Panels(const std::string& stem, int count) {
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i)
        out.push_back("Comics/" + stem + std::to_string(i));
    return out;
}
} // namespace

const std::vector<ComicContent>& Comics() {
    using PT = PanZoomComic::PlayType;
    // The prologue and the finale tell themselves; the chapters between wait for the player's taps.
    static const std::vector<ComicContent> comics = {
        {"Prologue", "The Scattered Masks", Panels("Prologue", 4), PT::AutoPlay, 3.2f, 2, 2},
        {"Chapter 1", "The Jaguar of the River Temple", Panels("Chapter1Panel", 3), PT::OnClickPlay, 1.0f, 1,
         1},
        {"Chapter 2", "The Clay Mask in the Dark", Panels("Chapter2Panel", 3), PT::OnClickPlay, 1.0f, 1, 1},
        {"Chapter 3", "The Feathers of the Falls", Panels("Chapter3Panel", 3), PT::OnClickPlay, 1.0f, 1, 1},
        {"Chapter 4", "The Gold of the Cenote", Panels("Chapter4Panel", 3), PT::OnClickPlay, 1.0f, 1, 1},
        {"Chapter 5", "The Sun of the Star Tower", Panels("Chapter5Panel", 3), PT::OnClickPlay, 1.0f, 1, 1},
        {"Chapter 6", "The Masks Come Home", Panels("Chapter6Panel", 3), PT::AutoPlay, 3.2f, 1, 1},
    };
    return comics;
}

PanZoomComic* PlayComicInOrder::current() const {
    return current_.get();
}

void PlayComicInOrder::Awake() {
    ClaimNewestInstance();
    const int index = PlayerData::GetInt("ComicScene", 0);
    if (index >= 0 && index < static_cast<int>(comicList.size()) && comicList[static_cast<size_t>(index)]) {
        GameObject* comic = comicList[static_cast<size_t>(index)].get();
        auto* viewer = comic->GetComponent<PanZoomComic>();
        current_ = Ref<PanZoomComic>(viewer);
        auto& texts = Texts();
        if (static_cast<size_t>(index) < Comics().size()) {
            const ComicContent& content = Comics()[static_cast<size_t>(index)];
            if (texts.title) texts.title->text = content.title;
            if (texts.subtitle) {
                texts.subtitle->text = content.subtitle;
                FitSubtitleBacking(*texts.subtitle);
            }
        }
        // Only a tap-driven comic asks for taps.
        if (texts.prompt && viewer && viewer->playType != PanZoomComic::PlayType::OnClickPlay)
            texts.prompt->gameObject()->parent()->SetActive(false);
        comic->SetActive(true);
        return;
    }
    Log::Info("No more comics to play, trying to play " + std::to_string(index));
    if (auto* st = GetComponent<SceneTransition>()) st->PerformTransition();
}

void PlayComicInOrder::OnDestroy() {
    ReleaseInstance();
}

void PlayComicInOrder::Start() {
    if (!SoundManager::instance) throw std::runtime_error(kSoundMissing);
    SoundManager::instance->SetBgMusic(musicType::ComicType);
}

namespace {
// Keeps the prompt's backing as visible as the prompt while the viewer fades it.
class FollowTextAlpha : public Component {
public:
    FollowTextAlpha(Text* text, Image* image) : text_(text), image_(image) {}
    void LateUpdate() override {
        if (text_ && image_) image_->color.a = text_->color.a * 0.85f;
    }

private:
    Ref<Text> text_;
    Ref<Image> image_;
};

// The comic screen's scene object: the focus ring finds its skip button, and the back key skips
// as the button does. While a comic turns on taps, Enter and Space turn its panels (the ring takes
// them only once the player tabs onto the skip button).
class ComicScreen : public Vorlane::Core::BaseScene {
public:
    Ref<AnimatedButton> skip;
    Ref<PlayComicInOrder> selector;

    void Awake() override {
        Ref<ComicScreen> self(this);
        FocusRing::cursorWantsKeys = [self] {
            const PanZoomComic* comic = self && self->selector ? self->selector->current() : nullptr;
            return comic && comic->playType == PanZoomComic::PlayType::OnClickPlay;
        };
    }
    void OnDestroy() override { FocusRing::cursorWantsKeys = nullptr; }

protected:
    void OnBackKey() override {
        if (skip) skip->Press();
    }
};

void BuildComicScene() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = theme::kComicNight;
    cam->AddComponent<Pan::ComicLens>();
    cam->transform.localPosition = {0, 0, -10};
    // Carved stone behind the strip, dark enough that the dimmed panels still stand out from it.
    GameObject* backdrop = GameObject::Create("Backdrop", cam);
    auto* backdropRenderer = backdrop->AddComponent<SpriteRenderer>(Sprite::Load("Backgrounds/Game"));
    backdropRenderer->color = Color(0.22f, 0.19f, 0.17f, 1);
    backdropRenderer->sortingOrder = -100;
    backdropRenderer->size = Vector2(12.5f, 22.2f);
    backdrop->transform.localPosition = {0, 0, 10};

    // Beside the view on a wide window: the carved stone, as dark as behind the strip.
    if (SpriteRef blur = Sprite::Load("Backgrounds/GameBlur"))
        Renderer::SetBarArt(blur->texture, Color(0.2f, 0.18f, 0.16f, 1));
    GameObject* canvas = ui::MakeSceneCanvas("Canvas");
    // Shade under the title and over the bottom so the texts and buttons read over any panel.
    GameObject* topShade = ui::Node("TopShade", canvas, {0.5f, 1}, {0, 0}, {1080, 330});
    ui::AddImage(topShade, "Backgrounds/MapTopShade")->raycastTarget = false;
    GameObject* bottomShade = ui::Node("BottomShade", canvas, {0.5f, 0}, {0, 0}, {1080, 300});
    Rt(bottomShade)->pivot = {0.5f, 0.5f};
    Rt(bottomShade)->anchoredPosition = {0, 150};
    bottomShade->transform.localRotation = 180;
    ui::AddImage(bottomShade, "Backgrounds/MapTopShade")->raycastTarget = false;
    GameObject* ribbon = ui::Node("TitleRibbon", canvas, {0.5f, 1}, {0, -40}, {720, 160});
    ui::AddImage(ribbon, "UI/Ribbon")->raycastTarget = false;
    GameObject* title = ui::Node("Title", ribbon, {0.5f, 1}, {0, -32}, {520, 84});
    auto* titleText = ui::AddTitle(title, "", 64);
    // The subtitle on a dark pill of its own width: the panels scroll up beneath it.
    GameObject* subtitleBacking = ui::Node("SubtitleBacking", canvas, {0.5f, 1}, {0, -186}, {0, 84});
    Rt(subtitleBacking)->pivot = {0.5f, 1};
    ui::AddSlicedImage(subtitleBacking, "UI/Toast", 40)->raycastTarget = false;
    GameObject* subtitle = ui::Node("Subtitle", subtitleBacking, {0.5f, 0.5f}, {0, 0}, {980, 64});
    Rt(subtitle)->pivot = {0.5f, 0.5f};
    auto* subtitleText = ui::AddText(subtitle, "", 44, theme::kCream);
    subtitleText->shadowOffset = {0, -3};
    GameObject* pill = ui::Node("NextTextBacking", canvas, {0.5f, 0}, {0, 176}, {560, 108});
    auto* pillImage = ui::AddSlicedImage(pill, "UI/Toast", 40, Color(1, 1, 1, 0));
    pillImage->raycastTarget = false;
    GameObject* prompt = ui::Node("NextText", pill, {0.5f, 0.5f}, {0, 2}, {500, 80});
    Rt(prompt)->pivot = {0.5f, 0.5f};
    auto* promptText = ui::AddTitle(prompt, "Tap to continue", 54);
    promptText->color.a = 0;
    pill->AddComponent<FollowTextAlpha>(promptText, pillImage);
    auto* skip = ui::MakeButton(canvas, "SkipButton", "UI/ButtonOrangeSmall", {1, 0}, {-36, 40}, {250, 107},
                                "Skip", 54);
    Texts() = {Ref<Text>(titleText), Ref<Text>(subtitleText), Ref<Text>(promptText)};

    GameObject* comics = GameObject::Create("Comics");
    std::vector<Ref<GameObject>> comicList;
    for (const ComicContent& content : Comics()) {
        GameObject* comic = GameObject::Create(content.panels.empty() ? "Comic" : content.title, comics);
        for (size_t i = 0; i < content.panels.size(); ++i) {
            GameObject* panel = GameObject::Create("Panel" + std::to_string(i + 1), comic);
            panel->AddComponent<SpriteRenderer>(Sprite::Load(content.panels[i]));
            panel->transform.localPosition = {0, -kPanelSpacing * static_cast<float>(i), 0};
        }
        auto* viewer = comic->AddComponent<PanZoomComic>();
        viewer->playType = content.playType;
        viewer->timing.fixedTransitionTime = content.fixedTransitionTime;
        viewer->startStripeCount = content.startStripeCount;
        viewer->endStripeCount = content.endStripeCount;
        viewer->_cam = camera;
        if (content.playType == PanZoomComic::PlayType::OnClickPlay) viewer->nextText = promptText;
        comic->SetActive(false);
        comicList.emplace_back(comic);
    }

    GameObject* selectorObj = GameObject::Create("ComicSelector");
    auto* leave = selectorObj->AddComponent<SceneTransition>();
    leave->scene = "LevelScene";
    auto* selector = selectorObj->AddComponent<PlayComicInOrder>();
    selector->comicList = std::move(comicList);

    Ref<SceneTransition> leaveRef(leave);
    Ref<PlayComicInOrder> selectorRef(selector);
    Ref<GameObject> camRef(cam);
    skip->onClick.AddListener([leaveRef, selectorRef, camRef] {
        if (selectorRef && selectorRef->current()) selectorRef->current()->SetEnabled(false); // no more taps
        if (camRef) Tween::CancelAll(camRef.get()); // nor the automatic play's own way to the map
        if (leaveRef) leaveRef->PerformTransition();
    });
    GameObject* screenObj = GameObject::Create("ComicScreen");
    auto* screen = screenObj->AddComponent<ComicScreen>();
    screen->canvas = Ref<GameObject>(canvas);
    screen->defaultFocus = "SkipButton";
    screen->skip = Ref<AnimatedButton>(skip);
    screen->selector = selectorRef;
}
} // namespace

void RegisterComicScene() {
    SceneManager::Register(SceneTransition::kComicScene, BuildComicScene);
}

} // namespace Marrowick::Scripts

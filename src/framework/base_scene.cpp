/*
 * Runs a scene's stack of popups and the motion of each one. OpenPopupAsync pushes a darkening
 * panel and then the popup onto two parallel lists. Popup::Close calls back into the scene's
 * ClosePopup, which pops one entry from both lists and fades the panel out. The closing popup
 * meanwhile plays its own clip and destroys itself, so it outlives its list entry for a short
 * while. The fades also keep the bars beside the view as dark as the panels.
 */
#include "framework/base_scene.h"

#include "framework/sound_manager.h"
#include "host/core/log.h"
#include "host/core/scene.h"
#include "host/core/time.h"
#include "host/input/input.h"
#include "host/render/renderer.h"
#include "host/resources/resources.h"
#include "host/tween/ease.h"
#include "host/ui/canvas.h"
#include "host/ui/rect_transform.h"

namespace Vorlane::Core {
using namespace host;

// ---- Popup -------------------------------------------------------------------------------------

void Popup::Awake() { animator = GetComponent<Animator>(); }

void Popup::Start() { onOpen.Invoke(); }

// The scene pops whatever is on top of its lists, so the popup being closed must be the top one.
void Popup::Close() {
    if (closing_) {
        // A second close would pop the entries of the popup below this one.
        Log::Warning("Popup '" + gameObject()->name + "' is already closing; ignoring the second Close");
        return;
    }
    // Set before onClose fires, so a handler that calls Close again stops at the check above.
    closing_ = true;
    onClose.Invoke();
    // The lists shrink at once, not after the animation: a back key pressed during the closing
    // clip already reaches the popup below.
    if (parentScene) parentScene->ClosePopup();
    if (animator) {
        animator->Play("Close");
        StartRoutine(DestroyPopup());
    } else {
        GameObject::Destroy(gameObject());
    }
}

Routine Popup::DestroyPopup() {
    // Twice the 0.25 s of the standard "Close" clip; the "Closed" state keeps the popup invisible
    // for the remainder.
    co_await WaitSeconds(0.5);
    GameObject::Destroy(gameObject());
}

namespace {
// How far a popup's ribbon (and the headline over an end popup) shows above its body, and as much
// kept free below it, in canvas units.
constexpr float kPopupOverhang = 90;

// 1, or less for a popup taller than its canvas's view: it shrinks until its ribbon shows whole.
float ViewFit(GameObject& popup) {
    GameObject* parent = popup.parent();
    auto* rt = popup.GetComponent<RectTransform>();
    if (!parent || !rt) return 1;
    const float view = Rt(parent)->rect().height;
    // The overhang counts twice, above and below. A body of 1100 in a view of 1080 needs 1280 and
    // gets 1080 / 1280 = 0.84; a body of 900 needs exactly 1080 and stays at 1. A view without
    // height also gives 1.
    const float need = rt->sizeDelta.y + 2 * kPopupOverhang;
    return view > 0 && need > view ? view / need : 1;
}
} // namespace

void Popup::AddPopupAnimations(GameObject& obj) {
    auto* anim = obj.GetComponent<Animator>();
    if (!anim) anim = obj.AddComponent<Animator>();
    // The clips fade through this group; without it they would only scale.
    if (!obj.GetComponent<CanvasGroup>()) obj.AddComponent<CanvasGroup>();
    anim->defaultState = "Open";
    AnimationClip open;
    open.duration = 0.35f;
    open.next = "Shown";
    open.sample = [](GameObject& o, float t) {
        float u = t / 0.35f;
        // The fit is multiplied in at every sample, so the clip ends at the scale "Shown" holds.
        // Opacity is full after a third of the clip, about 0.12 s.
        float s = Lerp(0.6f, 1.0f, Evaluate(Ease::OutBack, u)) * ViewFit(o);
        o.transform.localScale = {s, s, 1};
        if (auto* g = o.GetComponent<CanvasGroup>()) g->alpha = Clamp01(u * 3);
    };
    open.onEnter = [](GameObject&) { if (auto* sm = SoundManager::instance) sm->PlaySound("PopupOpen"); };
    anim->AddState("Open", open);
    // A looping state of no length: it goes on applying the fit, so the popup follows a change in
    // the canvas's height.
    AnimationClip shown;
    shown.duration = 0;
    shown.loop = true;
    shown.sample = [](GameObject& o, float) {
        const float s = ViewFit(o);
        o.transform.localScale = {s, s, 1};
        if (auto* g = o.GetComponent<CanvasGroup>()) g->alpha = 1;
    };
    anim->AddState("Shown", shown);
    AnimationClip close;
    close.duration = 0.25f;
    close.next = "Closed";
    close.sample = [](GameObject& o, float t) {
        float u = Clamp01(t / 0.25f);
        float s = Lerp(1.0f, 0.75f, Evaluate(Ease::InBack, u)) * ViewFit(o);
        o.transform.localScale = {s, s, 1};
        if (auto* g = o.GetComponent<CanvasGroup>()) g->alpha = 1 - u;
    };
    close.onEnter = [](GameObject&) { if (auto* sm = SoundManager::instance) sm->PlaySound("PopupClose"); };
    anim->AddState("Close", close);
    AnimationClip closed;
    closed.duration = 0;
    closed.loop = true;
    closed.sample = [](GameObject& o, float) {
        if (auto* g = o.GetComponent<CanvasGroup>()) g->alpha = 0;
    };
    anim->AddState("Closed", closed);
}

// ---- BaseScene ---------------------------------------------------------------------------------

Routine BaseScene::OpenPopupAsync(std::string popupName, std::function<void(GameObject*)> onOpened) {
    // Both failure exits below come before anything is pushed, so the two lists stay paired;
    // onOpened is then not called.
    auto load = Resources::LoadTemplateAsync(popupName);
    while (!load->isDone()) co_await NextFrame();
    if (!load->found) {
        Log::Error("Popup template '" + popupName + "' doesn't exist");
        co_return;
    }
    if (!canvas) {
        Log::Error("Can't open '" + popupName + "': the scene has no canvas");
        co_return;
    }
    GameObject* panel = GameObject::Create("Panel", canvas.get());
    auto* prt = panel->AddComponent<RectTransform>();
    prt->anchorMin = {0, 0};
    prt->anchorMax = {1, 1};
    prt->pivot = {0.5f, 0.5f};
    // With the anchors at opposite corners, a zero size difference makes the panel fill the
    // canvas.
    prt->sizeDelta = {0, 0};
    auto* image = panel->AddComponent<Image>();
    image->color = Color(0, 0, 0, 0);
    currentPanels.emplace_back(panel);
    StartRoutine(FadeIn(image, 0.2f));
    GameObject* popup = Resources::Instantiate(popupName, canvas.get());
    // Set before onOpened runs, so the callback can already rely on the scene link.
    if (auto* p = popup->GetComponent<Popup>()) p->parentScene = Ref<BaseScene>(this);
    if (onOpened) onOpened(popup);
    currentPopups.emplace_back(popup);
}

void BaseScene::CloseCurrentPopup() {
    if (currentPopups.empty()) return;
    GameObject* top = currentPopups.back().get();
    if (!top) return;
    if (auto* p = top->GetComponent<Popup>()) p->Close();
}

void BaseScene::ClosePopup() {
    if (currentPopups.empty()) return;
    Ref<GameObject> top = currentPopups.back();
    currentPopups.pop_back();
    if (!top) return;
    if (currentPanels.empty()) return;
    Ref<GameObject> panel = currentPanels.back();
    currentPanels.pop_back();
    if (!panel) return;
    auto* image = panel->GetComponent<Image>();
    if (!image) return;
    // The panel has left the list, so the callback holds its own reference to destroy it once the
    // fade is over.
    StartRoutine(FadeOut(image, 0.2f, [panel] {
        if (panel) GameObject::Destroy(panel.get());
    }));
}

Routine BaseScene::FadeIn(Image* image, float time) {
    Ref<Image> img(image);
    float alpha = image->color.a;
    float t = 0;
    while (true) {
        // The panel can be destroyed while the routine waits for a frame, so the reference is
        // tested on each pass.
        if (!img) co_return;
        img->color.a = alpha + (kPanelAlpha - alpha) * Clamp01(t);
        SyncBarDim();
        co_await NextFrame();
        t += Time::deltaTime() / time;
        if (t >= 1) break;
    }
}

Routine BaseScene::FadeOut(Image* image, float time, std::function<void()> onComplete) {
    Ref<Image> img(image);
    float alpha = image->color.a;
    float t = 0;
    while (true) {
        if (!img) co_return;
        img->color.a = alpha + (0.0f - alpha) * Clamp01(t);
        // The panel is no longer in currentPanels, so it is passed in to keep counting while it
        // fades.
        SyncBarDim(img.get());
        co_await NextFrame();
        t += Time::deltaTime() / time;
        if (t >= 1) break;
    }
    // The loop leaves once t reaches 1 without writing that step, so the final zero is set here.
    if (img) img->color.a = 0;
    SyncBarDim();
    if (onComplete) onComplete();
}

void BaseScene::SyncBarDim(const Image* fading) const {
    // Each panel lets through a share of the light, and the shares multiply. One full panel
    // (0.859375) leaves 0.14, a dim of 0.86; two leave about 0.02, a dim of 0.98.
    float light = 1;
    for (const auto& panel : currentPanels)
        if (panel)
            if (auto* image = panel->GetComponent<Image>()) light *= 1 - image->color.a;
    if (fading) light *= 1 - fading->color.a;
    Renderer::SetBarDim(1 - light);
}

bool BaseScene::AnyPopupExists() const {
    bool found = false;
    // Searches the active objects, not currentPopups, because a closing popup has already left
    // that list.
    SceneManager::ForEachActiveObject([&](GameObject* o) {
        if (!found && o->GetComponent<Popup>()) found = true;
    });
    return found;
}

void BaseScene::HandleBackKeyShared() {
    Log::Info("Escape key pressed From the boss class.");
    if (!currentPopups.empty()) CloseCurrentPopup();
}

void BaseScene::Update() {
    // Goes through the virtual OnBackKey, so a derived scene can replace the shared handling.
    if (Input::GetKeyDown(Key::Escape)) OnBackKey();
}

} // namespace Vorlane::Core

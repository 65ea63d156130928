#include "framework/popup_manager.h"

#include <cmath>
#include <set>

#include "core/messages.h"
#include "host/core/log.h"
#include "host/resources/resources.h"
#include "host/tween/ease.h"
#include "host/ui/canvas.h"
#include "host/ui/rect_transform.h"
#include "framework/callback_manager.h"
#include "framework/log_display.h"
#include "framework/ui_kit.h"
#include "framework/theme.h"

using namespace host;

void PopupManager::Awake() {
    if (!ClaimFirstInstance()) return;
    // Messages from below the screens (the save store's) come here from now on.
    Messages::SetSink(&PopupManager::ShowPopup);
    GameObject::DontDestroyOnLoad(gameObject());
    if (!CallBackManager::Instance()) GameObject::Create("CallBackManager")->AddComponent<CallBackManager>();
}

// After Awake, so the panel's own components are awake (and its text takes lines) even while hidden.
void PopupManager::Start() {
    ToggleLogPanel();
}

void PopupManager::OnDestroy() {
    ReleaseInstance();
}

void PopupManager::ToggleLogPanel() {
    if (logDisplayManger) logDisplayManger->SetActive(useLog && logPanelEnabled);
}

void PopupManager::ShowPopup(const std::string& description, const std::string& title, bool onlyLog) {
    Log::Info(description);
    if (PopupManager* manager = instance) manager->Show(description, title, onlyLog);
}

void PopupManager::Show(const std::string& description, const std::string& title, bool onlyLog) {
    if (useLog) {
        if (LogDisplayManager* panel = LogDisplayManager::Instance()) panel->Log(description);
    }
    if (onlyLog || !usePopup) return;
    GameObject* toast = Resources::Instantiate(popupTemplate, gameObject());
    if (auto* setPopup = toast->GetComponent<SetPopup>()) {
        setPopup->SetPopupData(title, description, popupDuration);
    } else {
        Log::Error("The toast template '" + popupTemplate + "' has no SetPopup");
        GameObject::Destroy(toast);
    }
}

namespace {
constexpr float kToastTop = -120; // below the top edge, clear of the HUD's safe area
constexpr float kToastHeight = 250;
constexpr float kToastGap = 24;
constexpr float kSlideIn = 70; // canvas units the toast travels while appearing

constexpr float kTextWidth = 880;
constexpr float kTextHeight = 130;
constexpr float kTextSize = 38;

float SlotY(int slot) {
    return kToastTop - static_cast<float>(slot) * (kToastHeight + kToastGap);
}

// Wrapped text does not shrink by itself: long messages (error texts with paths) get a smaller size,
// judged from the unwrapped width, until the lines fit the box.
void FitDescription(Text& text) {
    for (int size = static_cast<int>(kTextSize); size >= 22; size -= 2) {
        text.fontSize = static_cast<float>(size);
        const Vector2 natural = text.PreferredSize();
        if (natural.x <= 0) return; // no fonts (tests): keep the standard size
        const float lines = std::ceil(natural.x * 1.5f / kTextWidth); // room for ragged line ends
        if (lines * natural.y * 1.2f <= kTextHeight) return;          // line skip beyond the glyph height
    }
}
} // namespace

void SetPopup::SetPopupData(const std::string& titleText, const std::string& descriptionText,
                            float duration) {
    popupDuration = duration;
    if (title) title->text = titleText;
    if (description) {
        description->text = descriptionText;
        FitDescription(*description);
    }

    // Several toasts stay readable at once: each takes the highest row no other live toast holds.
    std::set<int> taken;
    if (GameObject* parent = gameObject()->parent()) {
        for (const auto& child : parent->children()) {
            if (child.get() == gameObject() || child->isDestroyed()) continue;
            if (auto* other = child->GetComponent<SetPopup>()) taken.insert(other->slot_);
        }
    }
    slot_ = 0;
    while (taken.count(slot_))
        ++slot_;
    Rt(gameObject())->anchoredPosition = {0, SlotY(slot_)};

    if (animationCom) animationCom->Play("Popup Animation on");
    if (CallBackManager* callbacks = CallBackManager::Instance();
        callbacks && callbacks->onPopupOpened.size())
        callbacks->onPopupOpened.Invoke();
}

void SetPopup::Start() {
    StartRoutine(Lifetime());
}

Routine SetPopup::Lifetime() {
    // Real seconds: a toast must leave even while the game's time is scaled down.
    co_await WaitRealSeconds(popupDuration);
    if (animationCom) animationCom->Play("Popup Animation off");
    co_await WaitRealSeconds(kCloseSeconds);
    if (CallBackManager* callbacks = CallBackManager::Instance();
        callbacks && callbacks->onPopupClosed.size())
        callbacks->onPopupClosed.Invoke();
    GameObject::Destroy(gameObject());
}

namespace {

void BuildToast(GameObject& root) {
    Rt(&root)->Place({0.5f, 1}, {0, SlotY(0)}, {960, kToastHeight}, {0.5f, 1});
    auto* group = root.AddComponent<CanvasGroup>();
    group->blocksRaycasts = false; // a toast never takes a tap meant for the screen below
    ui::AddSlicedImage(&root, "UI/Toast", 40)->raycastTarget = false;

    GameObject* titleObj = ui::Node("Title", &root, {0.5f, 1}, {0, -26}, {880, 70});
    Rt(titleObj)->pivot = {0.5f, 1};
    auto* title = ui::AddTitle(titleObj, "", 54, theme::kGoldTitle);
    GameObject* textObj = ui::Node("Description", &root, {0.5f, 1}, {0, -100}, {kTextWidth, kTextHeight});
    Rt(textObj)->pivot = {0.5f, 1};
    auto* description = ui::AddText(textObj, "", kTextSize, theme::kParchment);
    description->alignment = TextAnchor::UpperCenter; // never runs up into the title
    description->wrap = true;

    auto* animator = root.AddComponent<Animator>();
    animator->defaultState = "Hidden";
    auto* toast = root.AddComponent<SetPopup>();
    toast->title = title;
    toast->description = description;
    toast->animationCom = animator;

    // Poses relative to the toast's row, so the clips work in any slot.
    auto pose = [](GameObject& o, float alpha, float lift) {
        if (auto* g = o.GetComponent<CanvasGroup>()) g->alpha = alpha;
        if (auto* t = o.GetComponent<SetPopup>()) Rt(&o)->anchoredPosition = {0, SlotY(t->slot()) + lift};
    };
    AnimationClip hidden;
    hidden.duration = 0;
    hidden.loop = true;
    hidden.sample = [pose](GameObject& o, float) { pose(o, 0, kSlideIn); };
    animator->AddState("Hidden", hidden);

    AnimationClip on;
    on.duration = 0.35f;
    on.next = "Shown";
    on.sample = [pose](GameObject& o, float t) {
        const float u = Clamp01(t / 0.35f);
        pose(o, Clamp01(u * 2.5f), kSlideIn * (1 - Evaluate(Ease::OutBack, u)));
    };
    animator->AddState("Popup Animation on", on);

    AnimationClip shown;
    shown.duration = 0;
    shown.loop = true;
    shown.sample = [pose](GameObject& o, float) { pose(o, 1, 0); };
    animator->AddState("Shown", shown);

    AnimationClip off;
    off.duration = SetPopup::kCloseSeconds;
    off.next = "Hidden";
    off.sample = [pose](GameObject& o, float t) {
        const float u = Clamp01(t / SetPopup::kCloseSeconds);
        pose(o, 1 - u, kSlideIn * Evaluate(Ease::InQuad, u));
    };
    animator->AddState("Popup Animation off", off);
}

void BuildPopupManager(GameObject& root) {
    root.AddComponent<RectTransform>();
    root.AddComponent<CanvasScaler>();
    // Over every scene and its popups, under the scene-change fade.
    root.AddComponent<Canvas>()->sortingOrder = 900;
    GameObject* logPanel = BuildLogPanel(&root);
    auto* manager = root.AddComponent<PopupManager>();
    manager->logDisplayManger = Ref<GameObject>(logPanel);
}

} // namespace

void RegisterPopupManagerTemplates() {
    Resources::RegisterTemplate(PopupManager::kTemplatePath, BuildPopupManager);
    Resources::RegisterTemplate(SetPopup::kTemplatePath, BuildToast);
}

#include "framework/popup_manager.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "core/messages.h"
#include "framework/callback_manager.h"
#include "framework/log_display.h"
#include "framework/popup_lookup.h"
#include "framework/theme.h"
#include "framework/ui_kit.h"
#include "host/core/log.h"
#include "host/core/time.h"
#include "host/resources/resources.h"
#include "host/tween/ease.h"
#include "host/ui/canvas.h"
#include "host/ui/rect_transform.h"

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
constexpr float kRowStep = kToastHeight + kToastGap;
constexpr float kBottomMargin = 40; // above the bottom edge
constexpr float kSlideIn = 70;      // canvas units the toast travels while appearing
constexpr float kSmallestScale = 0.7f;

constexpr float kTextWidth = 880;
constexpr float kTextHeight = 130;
constexpr float kTextSize = 38;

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

// An object's rectangle as its layout settings place it, with every scale at 1: a popup's open and
// close clips scale it, and the toasts keep clear of where it rests, from the frame it is made
// (before any layout pass) on. Canvas units of its canvas; null outside a canvas.
std::optional<Rect> RestRect(const GameObject* obj) {
    if (!obj) return std::nullopt;
    if (const auto* canvas = obj->GetComponent<Canvas>()) {
        const Vector2 size = canvas->size();
        return Rect{0, 0, size.x, size.y};
    }
    const auto* rt = obj->GetComponent<RectTransform>();
    const std::optional<Rect> parent = RestRect(obj->parent());
    if (!rt || !parent) return std::nullopt;
    const float w = (rt->anchorMax.x - rt->anchorMin.x) * parent->width + rt->sizeDelta.x;
    const float h = (rt->anchorMax.y - rt->anchorMin.y) * parent->height + rt->sizeDelta.y;
    const float px = parent->x +
                     parent->width * (rt->anchorMin.x + (rt->anchorMax.x - rt->anchorMin.x) * rt->pivot.x) +
                     rt->anchoredPosition.x;
    const float py = parent->y +
                     parent->height * (rt->anchorMin.y + (rt->anchorMax.y - rt->anchorMin.y) * rt->pivot.y) +
                     rt->anchoredPosition.y;
    return Rect{px - rt->pivot.x * w, py - rt->pivot.y * h, w, h};
}

void Include(std::optional<Rect>& into, const Rect& r) {
    if (!into) {
        into = r;
        return;
    }
    const float x0 = std::min(into->x, r.x), y0 = std::min(into->y, r.y);
    const float x1 = std::max(into->x + into->width, r.x + r.width);
    const float y1 = std::max(into->y + into->height, r.y + r.height);
    into = Rect{x0, y0, x1 - x0, y1 - y0};
}

// What the top popup covers, in screen pixels: its body and the pieces on its rim (a headline above
// it, a ribbon, the close and other buttons), that is its direct children. The popups under it wait
// behind its darkening panel.
std::optional<Rect> TopPopupArea() {
    GameObject* top = nullptr;
    Vorlane::Core::ForEachStackedPopup([&](GameObject& popup) {
        if (!popup.isDestroyed() && popup.activeInHierarchy()) top = &popup;
    });
    const auto* canvas = top ? top->GetComponentInParent<Canvas>() : nullptr;
    if (!canvas) return std::nullopt;
    std::optional<Rect> own;
    if (auto r = RestRect(top)) Include(own, *r);
    for (const auto& child : top->children())
        if (child->activeSelf() && child->GetComponent<RectTransform>())
            if (auto r = RestRect(child.get())) Include(own, *r);
    if (!own) return std::nullopt;
    const float s = canvas->scaleFactor();
    return Rect{own->x * s, own->y * s, own->width * s, own->height * s};
}

// The rows toasts may use now: where row 0's top edge sits below the top of the screen, how many
// rows there are (-1: as many as come) and the toasts' scale in them.
struct ToastRows {
    float firstTop = kToastTop;
    int count = -1;
    float scale = 1;
    bool belowPopup = false;
    float Top(int slot) const {
        return firstTop - static_cast<float>(slot) * (kToastHeight * scale + kToastGap);
    }
    bool Has(int slot) const { return count < 0 || slot < count; }
};

// A band `room` canvas units high, its top edge `top` below the top of the screen.
ToastRows RowsIn(float top, float room) {
    if (room >= kToastHeight) return {top, 1 + static_cast<int>((room - kToastHeight) / kRowStep), 1};
    // A tight band takes one toast a little smaller, never so small it is hard to read.
    if (room >= kToastHeight * kSmallestScale) return {top, 1, room / kToastHeight};
    return {top, 0, 1};
}

ToastRows RowsClearOfPopups(const Canvas* toastCanvas) {
    const std::optional<Rect> covered = TopPopupArea();
    if (!covered || !toastCanvas) return {};
    const float s = toastCanvas->scaleFactor();
    const float height = toastCanvas->size().y;
    const float popupTop = (covered->y + covered->height) / s, popupBottom = covered->y / s;
    // Above the popup first, where toasts always show; else below it; else the roomier of the two.
    const ToastRows above = RowsIn(kToastTop, height + kToastTop - popupTop - kToastGap);
    ToastRows below = RowsIn(popupBottom - kToastGap - height, popupBottom - kToastGap - kBottomMargin);
    below.belowPopup = true;
    if (above.count > 0 && above.scale == 1) return above;
    if (below.count > 0 && below.scale == 1) return below;
    return above.count > 0 && above.scale >= below.scale ? above : below;
}

// Once a frame, shared by every toast.
ToastRows CurrentRows(const Canvas* toastCanvas) {
    static int64_t frame = -1;
    static ToastRows rows;
    if (Time::frameCount() != frame) {
        frame = Time::frameCount();
        rows = RowsClearOfPopups(toastCanvas);
    }
    return rows;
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
    if (TakeFreeRow()) Appear();

    if (CallBackManager* callbacks = CallBackManager::Instance();
        callbacks && callbacks->onPopupOpened.size())
        callbacks->onPopupOpened.Invoke();
}

bool SetPopup::TakeFreeRow() {
    // Several toasts stay readable at once: each takes the highest row no other live toast holds.
    std::set<int> taken;
    if (GameObject* parent = gameObject()->parent()) {
        for (const auto& child : parent->children()) {
            if (child.get() == gameObject() || child->isDestroyed()) continue;
            if (auto* other = child->GetComponent<SetPopup>(); other && !other->waiting_)
                taken.insert(other->slot_);
        }
    }
    int free = 0;
    while (taken.count(free))
        ++free;
    const ToastRows rows = CurrentRows(gameObject()->GetComponentInParent<Canvas>());
    if (!rows.Has(free)) return false;
    slot_ = free;
    return true;
}

void SetPopup::Appear() {
    waiting_ = false;
    const ToastRows rows = CurrentRows(gameObject()->GetComponentInParent<Canvas>());
    rowY_ = rows.Top(slot_);
    scale_ = rows.scale;
    slideSign_ = rows.belowPopup ? -1.0f : 1.0f;
    Rt(gameObject())->anchoredPosition = {0, rowY_};
    gameObject()->transform.localScale = {scale_, scale_, 1};
    if (animationCom) animationCom->Play("Popup Animation on");
}

void SetPopup::Start() {
    StartRoutine(Lifetime());
}

void SetPopup::Update() {
    const ToastRows rows = CurrentRows(gameObject()->GetComponentInParent<Canvas>());
    if (waiting_) {
        if (!leaving_ && TakeFreeRow()) Appear();
    } else if (!rows.Has(slot_) && !TakeFreeRow()) {
        // A popup opened over this toast's row and no other row is free: out of its way until one is.
        waiting_ = true;
        if (animationCom) animationCom->Play("Hidden");
    }
    if (waiting_) return;
    shownSeconds_ += Time::unscaledDeltaTime();
    const float target = rows.Top(slot_);
    if (target != rowY_ || rows.scale != scale_) {
        // A popup opened or closed: the toast shows anew in its row of the new band rather than
        // gliding across the popup.
        if (leaving_) {
            rowY_ = target;
            scale_ = rows.scale;
            gameObject()->transform.localScale = {scale_, scale_, 1};
        } else {
            Appear();
        }
    }
}

Routine SetPopup::Lifetime() {
    // Real seconds on screen: a toast must leave even while the game's time is scaled down, and one
    // that waited for a row still shows for its whole duration.
    co_await WaitUntil([this] { return shownSeconds_ >= popupDuration; });
    leaving_ = true;
    if (animationCom) animationCom->Play("Popup Animation off");
    co_await WaitRealSeconds(kCloseSeconds);
    if (CallBackManager* callbacks = CallBackManager::Instance();
        callbacks && callbacks->onPopupClosed.size())
        callbacks->onPopupClosed.Invoke();
    GameObject::Destroy(gameObject());
}

namespace {

void BuildToast(GameObject& root) {
    Rt(&root)->Place({0.5f, 1}, {0, kToastTop}, {960, kToastHeight}, {0.5f, 1});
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
    description->balanceLines = true;

    auto* animator = root.AddComponent<Animator>();
    animator->defaultState = "Hidden";
    auto* toast = root.AddComponent<SetPopup>();
    toast->title = title;
    toast->description = description;
    toast->animationCom = animator;

    // Poses relative to the toast's row, so the clips work in any slot.
    auto pose = [](GameObject& o, float alpha, float lift) {
        if (auto* g = o.GetComponent<CanvasGroup>()) g->alpha = alpha;
        if (auto* t = o.GetComponent<SetPopup>())
            Rt(&o)->anchoredPosition = {0, t->rowY() + lift * t->slideSign()};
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

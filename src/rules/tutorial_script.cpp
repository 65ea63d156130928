#include "rules/tutorial_script.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/player_data.h"
#include "framework/theme.h"
#include "framework/ui_effects.h"
#include "framework/ui_kit.h"
#include "host/core/time.h"
#include "host/render/camera.h"
#include "host/tween/ease.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"

using namespace host;

namespace {
constexpr const char* kInstructions[] = {
    "Tap two or more of the same colored masks to collect them.",
    "Collect masks next to a stone to destroy it. Also you can always use boosters to help you clear them.",
    "Collect masks along with the cages to destroy them. Also you can always use boosters to help you clear "
    "them.",
};

// The hand's fingertip in its 128 x 128 sprite, from the top-left corner.
constexpr Vector2 kFingertip{30, 14};
constexpr float kHandSize = 196;
// One tap of the hand: reach, press, lift, rest.
constexpr float kTapPeriod = 1.2f;
// The box keeps clear of the HUD band at the top and the booster row at the bottom.
constexpr float kTopClearance = 312;
constexpr float kBottomClearance = 322;
constexpr Vector2 kBubbleSize{1000, 270};
constexpr float kBoardGap = 10;   // between the board's frame and the box beside it
constexpr float kBoardInset = 24; // from the board frame's edge to the box lying over it
constexpr float kHudInset = 18;   // from the top of the screen to the box lying over the HUD
constexpr float kPopSeconds = 0.35f;
constexpr float kVeilSeconds = 0.15f; // out under a popup's dimming panel, and back

CanvasGroup* GroupOf(GameObject* obj) {
    return obj ? obj->GetComponent<CanvasGroup>() : nullptr;
}
} // namespace

const char* TutorialScript::InstructionFor(int level) {
    return level >= 1 && level <= 3 ? kInstructions[level - 1] : nullptr;
}

bool TutorialScript::shown() const {
    return tutorialPanel && tutorialPanel->activeSelf();
}

void TutorialScript::SetIndicatorPosition(Vector3 worldPosition, int level) {
    const bool wasShown = shown();
    if (tutorialPanel) tutorialPanel->SetActive(true);
    if (const char* line = InstructionFor(level); line && tutorialText) tutorialText->text = line;
    worldPosition_ = worldPosition;
    if (!wasShown) showTime_ = 0;
    PlaceIndicator();
    if (bubble) bubble->transform.localScale = {0.85f, 0.85f, 1};
}

void TutorialScript::HideTutorial() {
    if (tutorialPanel) tutorialPanel->SetActive(false);
}

namespace {
// The part of `a` that `b` covers, in square canvas units.
float OverlapArea(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}
} // namespace

float TutorialScript::ChooseBubbleBottom(const Rect& board, const Rect& keepClear, float canvasWidth,
                                         float canvasHeight) {
    const float h = kBubbleSize.y;
    const float lowest = kBottomClearance;              // above the booster row
    const float highest = canvasHeight - kTopClearance; // below the HUD
    auto box = [&](float bottom) {
        return Rect{(canvasWidth - kBubbleSize.x) / 2, bottom, kBubbleSize.x, h};
    };
    const float boardBottom = board.y, boardTop = board.y + board.height;
    // Best first: the free bands beside the board, then over the board's far side from the group,
    // then over the HUD (which takes no taps). None may lie over the booster row or the settings
    // button, where a tap would go to a button instead of the board.
    std::vector<float> spots;
    if (boardBottom - kBoardGap - h >= lowest) spots.push_back(boardBottom - kBoardGap - h);
    if (boardTop + kBoardGap + h <= highest) spots.push_back(boardTop + kBoardGap);
    spots.push_back(std::clamp(boardBottom + kBoardInset, lowest, highest - h));
    spots.push_back(std::clamp(boardTop - kBoardInset - h, lowest, highest - h));
    spots.push_back(canvasHeight - kHudInset - h);
    for (float bottom : spots)
        if (OverlapArea(box(bottom), keepClear) <= 0) return bottom;
    // Nowhere is clear (a group across the whole board): hide as little of it as can be.
    float best = spots.front(), bestArea = OverlapArea(box(best), keepClear);
    for (float bottom : spots)
        if (float a = OverlapArea(box(bottom), keepClear); a < bestArea) best = bottom, bestArea = a;
    return best;
}

void TutorialScript::PlaceIndicator() {
    Camera* camera = Camera::main();
    Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    if (!camera || !canvas || !clickIndicator) return;
    auto toCanvas = [&](Vector3 world) {
        return canvas->ScreenToCanvas(camera->WorldToScreenPoint(world).xy());
    };
    auto rectToCanvas = [&](const Rect& r) {
        const Vector2 a = toCanvas({r.x, r.y, worldPosition_.z});
        const Vector2 b = toCanvas({r.x + r.width, r.y + r.height, worldPosition_.z});
        return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    };
    const Vector2 point = toCanvas(worldPosition_);
    Rt(clickIndicator.get())->anchoredPosition = point;
    if (!bubble) return;
    auto* rt = Rt(bubble.get());
    if (boardWorldRect) {
        // The hand and the whole group it points at stay in sight.
        const Rect hand{point.x - kHandSize * kFingertip.x / 128, point.y - kHandSize, kHandSize + 40,
                        kHandSize + 40};
        const Rect keep = groupWorldRect ? Union(rectToCanvas(*groupWorldRect), hand) : hand;
        const float bottom =
            ChooseBubbleBottom(rectToCanvas(*boardWorldRect), keep, canvas->size().x, canvas->size().y);
        rt->Place({0.5f, 0}, {0, bottom}, kBubbleSize, {0.5f, 0});
        return;
    }
    // The box goes to the half of the screen the hand is not in, so it never hides the mask.
    const bool handHigh = point.y > canvas->size().y * 0.5f;
    if (handHigh)
        rt->Place({0.5f, 0}, {0, kBottomClearance}, kBubbleSize, {0.5f, 0});
    else
        rt->Place({0.5f, 1}, {0, -kTopClearance}, kBubbleSize, {0.5f, 1});
}

void TutorialScript::Update() {
    // Real seconds: the popup that covers the overlay pauses the game.
    const float step = Time::unscaledDeltaTime() / kVeilSeconds;
    veil_ = covered && covered() ? std::max(0.0f, veil_ - step) : std::min(1.0f, veil_ + step);
    if (auto* g = GroupOf(gameObject())) g->alpha = veil_;
    if (!shown()) return;
    showTime_ += Time::deltaTime();
    const float t = showTime_;

    // The box pops in; the hand follows a moment later and then taps, again and again.
    const float pop = Clamp01(t / kPopSeconds);
    if (bubble) {
        const float s = Lerp(0.85f, 1.0f, Evaluate(Ease::OutBack, pop));
        bubble->transform.localScale = {s, s, 1};
        if (auto* g = GroupOf(bubble.get())) g->alpha = Clamp01(pop * 2.5f);
    }
    GameObject* hand = clickIndicator ? clickIndicator->FindChild("Hand") : nullptr;
    const float handIn = Clamp01((t - 0.15f) / 0.3f);
    if (auto* g = GroupOf(clickIndicator.get())) g->alpha = handIn;
    const float phase = std::fmod(std::max(0.0f, t - 0.15f), kTapPeriod) / kTapPeriod;
    // 0..0.35 reach in, 0.35..0.5 pressed, 0.5..0.8 lift, then rest away from the mask.
    float reach;
    if (phase < 0.35f)
        reach = Evaluate(Ease::InOutQuad, phase / 0.35f);
    else if (phase < 0.5f)
        reach = 1;
    else if (phase < 0.8f)
        reach = 1 - Evaluate(Ease::InOutQuad, (phase - 0.5f) / 0.3f);
    else
        reach = 0;
    if (hand) {
        const float away = 34 * (1 - reach);
        Rt(hand)->anchoredPosition = {away, -away};
        const float press = phase >= 0.35f && phase < 0.5f ? 0.92f : Lerp(1.0f, 0.95f, reach);
        hand->transform.localScale = {press, press, 1};
        hand->transform.localRotation = -6 * (1 - reach);
    }
    if (tapRing) {
        // The ripple starts as the finger lands and spreads while it lifts.
        const float r = phase >= 0.35f ? Clamp01((phase - 0.35f) / 0.5f) : 0;
        const float s = Lerp(0.35f, 1.25f, Evaluate(Ease::OutQuad, r));
        tapRing->transform.localScale = {s, s, 1};
        if (auto* img = tapRing->GetComponent<Image>()) img->color.a = phase >= 0.35f ? 1 - r * r : 0;
    }
}

void TutorialScript::LateUpdate() {
    if (shown()) PlaceIndicator();
}

TutorialScript* BuildTutorialOverlay(GameObject* canvas) {
    GameObject* root = ui::Fill("Tutorial", canvas);
    auto* script = root->AddComponent<TutorialScript>();
    root->AddComponent<CanvasGroup>()->blocksRaycasts = false;

    // The panel never takes presses: the first tap goes to the board beneath it.
    GameObject* panel = ui::Fill("TutorialPanel", root);
    script->tutorialPanel = Ref<GameObject>(panel);

    GameObject* bubble = ui::Node("Bubble", panel, {0.5f, 0}, {0, kBottomClearance}, kBubbleSize);
    Rt(bubble)->pivot = {0.5f, 0};
    bubble->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    ui::AddSlicedImage(bubble, "UI/Panel", 80)->raycastTarget = false;
    // A phone narrower than the bubble shrinks it (about its bottom edge), with a margin each side.
    bubble->AddComponent<Vorlane::Game::UI::FitWidth>()->designWidth = kBubbleSize.x + 40;
    script->bubble = Ref<GameObject>(bubble);

    // The player's guide (the avatar chosen in the settings) speaks the line.
    GameObject* guide = ui::Node("Guide", bubble, {0, 0.5f}, {18, 8}, {196, 235});
    Rt(guide)->pivot = {0, 0.5f};
    auto* face =
        ui::AddImage(guide, PlayerData::GetInt("avatar_selected", 0) == 0 ? "UI/AvatarGirl" : "UI/AvatarBoy");
    face->preserveAspect = true;
    face->raycastTarget = false;

    GameObject* line = ui::Node("TutorialText", bubble, {0, 0.5f}, {236, 0}, {712, 190});
    Rt(line)->pivot = {0, 0.5f};
    Text* text = ui::AddText(line, "", 42, theme::kInk, theme::kBodyFont);
    text->wrap = true;
    text->balanceLines = true;
    text->alignment = TextAnchor::MiddleLeft;
    script->tutorialText = text;

    // The indicator's pivot is the fingertip; the hand child moves about it for the tap.
    GameObject* indicator = GameObject::Create("ClickIndicator", panel);
    auto* irt = indicator->AddComponent<RectTransform>();
    irt->anchorMin = irt->anchorMax = {0, 0};
    irt->pivot = {0.5f, 0.5f};
    irt->sizeDelta = {0, 0};
    indicator->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    script->clickIndicator = Ref<GameObject>(indicator);

    GameObject* ring = ui::Node("TapRing", indicator, {0.5f, 0.5f}, {0, 0}, {170, 170});
    ui::AddImage(ring, "Game/Explosion", theme::kGold.WithAlpha(0))->raycastTarget = false;
    script->tapRing = Ref<GameObject>(ring);

    GameObject* hand = GameObject::Create("Hand", indicator);
    auto* hrt = hand->AddComponent<RectTransform>();
    hrt->anchorMin = hrt->anchorMax = {0.5f, 0.5f};
    hrt->pivot = {kFingertip.x / 128.0f, 1 - kFingertip.y / 128.0f};
    hrt->sizeDelta = {kHandSize, kHandSize};
    ui::AddImage(hand, "UI/Hand")->raycastTarget = false;

    panel->SetActive(false);
    return script;
}

// Boosters bought with coins: the four buttons under the board, booster mode (the next tap on a mask
// puts the chosen booster there) with its overlay, and the way to the booster shop.
#include "rules/ingame_boosters.h"

#include <algorithm>
#include <cmath>

#include "board/tile_entity.h"
#include "core/player_data.h"
#include "core/puzzle_match_manager.h"
#include "framework/animated_button.h"
#include "framework/theme.h"
#include "framework/ui_effects.h"
#include "framework/ui_kit.h"
#include "host/core/time.h"
#include "host/input/input.h"
#include "host/render/camera.h"
#include "host/render/renderer.h"
#include "host/tween/tween.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "rules/buy_booster_button.h"
#include "rules/buy_boosters_popup.h"
#include "rules/game_scene_flow.h"

namespace {
// The frame drawn round the board reaches this far past the outer cells (world units).
constexpr float kFrameMargin = 0.24f;
} // namespace

namespace Vorlane::Game::UI {
using namespace host;
using Common::BoosterType;

namespace {
void PlaceRect(GameObject* obj, float x, float y, float w, float h) {
    if (!obj) return;
    auto* rt = Rt(obj);
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {std::max(0.0f, w), std::max(0.0f, h)};
}

// Places a veil piece on whole screen pixels (x, y from the bottom-left corner, y up). Drawing drops
// the fraction of a rectangle's start and of its size each on its own, so both are nudged a quarter
// pixel past the whole one: a piece covers exactly its pixels and its neighbours start where it ends
// (without the nudge a stray column or row stays bright at an edge or between two pieces).
void PlacePixels(GameObject* obj, const Canvas& canvas, float x, float y, float w, float h) {
    if (w <= 0 || h <= 0) return PlaceRect(obj, 0, 0, 0, 0);
    const float s = canvas.scaleFactor();
    PlaceRect(obj, (x + 0.25f) / s, (y - 0.5f) / s, (w + 0.25f) / s, (h + 0.25f) / s);
}
} // namespace

const char* InGameBoosterOverlay::CaptionFor(BoosterType type) {
    switch (type) {
    case BoosterType::HorizontalBomb:
        return "Tap a mask to place the horizontal bomb";
    case BoosterType::VerticalBomb:
        return "Tap a mask to place the vertical bomb";
    case BoosterType::Dynamite:
        return "Tap a mask to place the dynamite";
    case BoosterType::ColorBomb:
        return "Tap a mask to place the color bomb";
    }
    return "";
}

void InGameBoosterOverlay::SetKind(BoosterType type) {
    if (captionText) captionText->text = CaptionFor(type);
    if (captionIcon) {
        static const char* sprites[4] = {"Game/HorizontalBomb", "Game/VerticalBomb", "Game/Dynamite",
                                         "Game/ColorBomb"};
        captionIcon->sprite = Sprite::Load(sprites[static_cast<int>(type) & 3]);
    }
}

void InGameBoosterOverlay::SetHole(Rect worldRect) {
    holeWorld_ = worldRect;
    hasHole_ = worldRect.width > 0 && worldRect.height > 0;
    time_ = 0;
    Fit();
}

void InGameBoosterOverlay::Fit() {
    Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    Camera* camera = Camera::main();
    if (!canvas) return;
    const float width = static_cast<float>(Screen::width()), height = static_cast<float>(Screen::height());
    if (!hasHole_ || !camera) {
        PlacePixels(dimTop.get(), *canvas, 0, 0, width, height);
        for (GameObject* o : {dimBottom.get(), dimLeft.get(), dimRight.get()})
            PlaceRect(o, 0, 0, 0, 0);
        return;
    }
    // The window on whole screen pixels (y up), so the four pieces meet without a seam.
    const Vector2 a = camera->WorldToScreenPoint({holeWorld_.x, holeWorld_.y, 0}).xy();
    const Vector2 b =
        camera->WorldToScreenPoint({holeWorld_.x + holeWorld_.width, holeWorld_.y + holeWorld_.height, 0})
            .xy();
    const float left = std::clamp(std::round(std::min(a.x, b.x)), 0.0f, width);
    const float right = std::clamp(std::round(std::max(a.x, b.x)), left, width);
    const float bottom = std::clamp(std::round(std::min(a.y, b.y)), 0.0f, height);
    const float top = std::clamp(std::round(std::max(a.y, b.y)), bottom, height);
    PlacePixels(dimTop.get(), *canvas, 0, top, width, height - top);
    PlacePixels(dimBottom.get(), *canvas, 0, 0, width, bottom);
    PlacePixels(dimLeft.get(), *canvas, 0, bottom, left, top - bottom);
    PlacePixels(dimRight.get(), *canvas, right, bottom, width - right, top - bottom);
}

void InGameBoosterOverlay::SetAlpha(float alpha) {
    if (veilGroup) veilGroup->alpha = alpha;
    // The bars beside the view on a wide window darken with the veil, as they do with a popup's panel.
    Renderer::SetBarDim(theme::kVeil.a * alpha);
    if (captionGroup) captionGroup->alpha = alpha;
}

std::uint64_t InGameBoosterOverlay::FadeIn(Rect hole, std::uint64_t runningFadeIn) {
    if (!veilGroup) return 0;
    Tween::Cancel(fadeOutTweenId_);
    Tween::Cancel(runningFadeIn);
    SetHole(hole);
    Ref<InGameBoosterOverlay> self(this);
    Tween t = Tween::Value(
        veilGroup->alpha, 1, 0.4f,
        [self](float v) {
            if (self) self->SetAlpha(v);
        },
        gameObject());
    t.OnComplete([self] {
        if (self && self->veilGroup) self->veilGroup->blocksRaycasts = true;
    });
    return t.id();
}

void InGameBoosterOverlay::FadeOut(std::uint64_t runningFadeIn) {
    Tween::Cancel(runningFadeIn);
    Tween::Cancel(fadeOutTweenId_);
    if (!veilGroup) return;
    Ref<InGameBoosterOverlay> self(this);
    Tween t = Tween::Value(
        veilGroup->alpha, 0, 0.2f,
        [self](float v) {
            if (self) self->SetAlpha(v);
        },
        gameObject());
    t.OnComplete([self] {
        if (self && self->veilGroup) self->veilGroup->blocksRaycasts = false;
    });
    fadeOutTweenId_ = t.id();
}

void InGameBoosterOverlay::LateUpdate() {
    auto* group = GetComponent<CanvasGroup>();
    if (group && group->alpha <= 0) return;
    Fit();
    // The booster in the caption breathes, to say it waits for a tap.
    time_ += Time::deltaTime();
    if (captionIcon) {
        const float s = 1 + 0.07f * std::sin(time_ * 2 * 3.14159265f / 1.1f);
        captionIcon->gameObject()->transform.localScale = {s, s, 1};
    }
}

} // namespace Vorlane::Game::UI

namespace Vorlane::Game::Scenes {
using namespace host;
using namespace Vorlane::Game::Common;
using Vorlane::Game::Popups::BuyBoostersPopup;

namespace {
std::string StockKey(BoosterType type) {
    return "num_boosters_" + std::to_string(static_cast<int>(type));
}
} // namespace

void GameSceneFlow::BuildInGameBoosterOverlay(GameObject* canvasObj) {
    // The veil: four dark pieces round a window over the board. The panel's own image is clear; it
    // only catches presses (once faded in) so no button beneath takes them.
    GameObject* panel = ui::Fill("IngameBoosterPanel", canvasObj);
    auto* catcher = panel->AddComponent<Image>();
    catcher->color = Color(0, 0, 0, 0);
    auto* veil = panel->AddComponent<CanvasGroup>();
    veil->alpha = 0;
    veil->blocksRaycasts = false;
    auto* overlay = panel->AddComponent<UI::InGameBoosterOverlay>();
    overlay->veilGroup = veil;
    for (auto [name, ref] :
         {std::pair{"DimTop", &overlay->dimTop}, std::pair{"DimBottom", &overlay->dimBottom},
          std::pair{"DimLeft", &overlay->dimLeft}, std::pair{"DimRight", &overlay->dimRight}}) {
        GameObject* piece = GameObject::Create(name, panel);
        auto* rt = piece->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->sizeDelta = {0, 0};
        ui::AddImage(piece, "", theme::kVeil)->raycastTarget = false;
        *ref = Ref<GameObject>(piece);
    }
    ingameBoosterPanel = Ref<GameObject>(panel);

    // The caption sits over the booster row, where the finger just was, and keeps a band clear of
    // the settings button in the corner below it.
    GameObject* caption = ui::Node("IngameBoosterText", canvasObj, {0.5f, 0}, {0, 160}, {1000, 152});
    Rt(caption)->pivot = {0.5f, 0};
    overlay->captionGroup = caption->AddComponent<CanvasGroup>();
    overlay->captionGroup->alpha = 0;
    overlay->captionGroup->blocksRaycasts = false;
    // Two layers of the translucent backing: the dimmed buttons beneath must not show through.
    ui::AddSlicedImage(ui::Fill("Backing", caption), "UI/Toast", 40)->raycastTarget = false;
    ui::AddSlicedImage(caption, "UI/Toast", 40)->raycastTarget = false;
    GameObject* slot = ui::Node("Slot", caption, {0, 0.5f}, {24, 0}, {128, 128});
    Rt(slot)->pivot = {0, 0.5f};
    ui::AddImage(slot, "UI/BoosterSlot")->raycastTarget = false;
    GameObject* icon = ui::Node("Icon", slot, {0.5f, 0.5f}, {0, 4}, {94, 94});
    overlay->captionIcon = ui::AddImage(icon, "Game/ColorBomb");
    overlay->captionIcon->preserveAspect = true;
    overlay->captionIcon->raycastTarget = false;
    GameObject* line = ui::Node("Caption", caption, {0, 0.5f}, {180, 20}, {790, 72});
    Rt(line)->pivot = {0, 0.5f};
    overlay->captionText = ui::AddTitle(line, "", 48, theme::kGoldPale);
    overlay->captionText->alignment = TextAnchor::MiddleLeft;
    GameObject* hint = ui::Node("Hint", caption, {0, 0.5f}, {180, -34}, {790, 46});
    Rt(hint)->pivot = {0, 0.5f};
    Text* hintText = ui::AddText(hint, "Tap outside the board to cancel", 34, theme::kCreamBright.WithAlpha(0.85f));
    hintText->alignment = TextAnchor::MiddleLeft;
    // A phone narrower than the caption shrinks it, with a margin each side.
    caption->AddComponent<UI::FitWidth>()->designWidth = 1040;
    ingameBoosterText = Ref<GameObject>(caption);

    UI::BuyBoosterButton* buttons[4] = {buyBooster1Button, buyBooster2Button, buyBooster3Button,
                                        buyBooster4Button};
    void (GameScene::*handlers[4])() = {
        &GameScene::OnBooster1ButtonPressed, &GameScene::OnBooster2ButtonPressed,
        &GameScene::OnBooster3ButtonPressed, &GameScene::OnBooster4ButtonPressed};
    Ref<GameScene> self(this);
    for (int k = 0; k < 4; ++k) {
        if (!buttons[k]) continue;
        if (auto* button = buttons[k]->GetComponent<Vorlane::Core::AnimatedButton>()) {
            auto handler = handlers[k];
            button->onClick.AddListener([self, handler] {
                if (self) (self.get()->*handler)();
            });
        }
    }
}

void GameSceneFlow::OnBooster1ButtonPressed() {
    OnBoosterButtonPressed(buyBooster1Button);
}
void GameSceneFlow::OnBooster2ButtonPressed() {
    OnBoosterButtonPressed(buyBooster2Button);
}
void GameSceneFlow::OnBooster3ButtonPressed() {
    OnBoosterButtonPressed(buyBooster3Button);
}
void GameSceneFlow::OnBooster4ButtonPressed() {
    OnBoosterButtonPressed(buyBooster4Button);
}

void GameSceneFlow::OnBoosterButtonPressed(UI::BuyBoosterButton* button) {
    if (!button) return;
    // Before play and after its end there is no board to place on (the award below has its own rule).
    if (!currentlyAwardingBoosters() && (!gameStarted() || gameFinished())) return;
    PauseGameTimer();
    if (currentlyAwardingBoosters()) {
        UnpauseGameTimer();
        return;
    }
    if (PlayerData::GetInt(StockKey(button->boosterType), 0) != 0) {
        EnableBoosterMode(button);
        return;
    }
    // A kind without stock while another waits to be placed: that one is put back first.
    if (boosterMode()) {
        DisableBoosterMode();
        PauseGameTimer();
    }
    Ref<GameScene> self(this);
    Ref<UI::BuyBoosterButton> b(button);
    OpenPopup<BuyBoostersPopup>([self, b](BuyBoostersPopup* popup) {
        if (!popup || !self) return;
        popup->SetBooster(b.get());
        if (auto* manager = PuzzleMatchManager::instance) {
            manager->UnpauseMethod = [self] {
                if (self) self->UnpauseGameTimer();
            };
            manager->pauseMethod = [self] {
                if (self) self->PauseGameTimer();
            };
        }
        popup->onClose.AddListener([self] {
            if (self) self->UnpauseGameTimer();
        });
    });
}

void GameSceneFlow::EnableBoosterMode(UI::BuyBoosterButton* button) {
    phase.Set(PlayPhase::BoosterMode, true);
    currentBoosterButton = button;
    if (auto* overlay = Overlay(); overlay && button) overlay->SetKind(button->boosterType);
    FadeInInGameBoosterOverlay();
}

void GameSceneFlow::DisableBoosterMode() {
    phase.Set(PlayPhase::BoosterMode, false);
    FadeOutInGameBoosterOverlay();
}

Rect GameSceneFlow::BoardWorldRect() const {
    if (tilePositions.empty()) return {};
    float minX = tilePositions.front().x, maxX = minX, minY = tilePositions.front().y, maxY = minY;
    for (const Vector2& p : tilePositions) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const float mx = (blockWidth + horizontalSpacing) / 2 + kFrameMargin;
    const float my = (blockHeight + verticalSpacing) / 2 + kFrameMargin;
    return {minX - mx, minY - my, maxX - minX + 2 * mx, maxY - minY + 2 * my};
}

UI::InGameBoosterOverlay* GameSceneFlow::Overlay() const {
    return ingameBoosterPanel ? ingameBoosterPanel->GetComponent<UI::InGameBoosterOverlay>() : nullptr;
}

void GameSceneFlow::FadeInInGameBoosterOverlay() {
    if (auto* overlay = Overlay())
        ingameBoosterBgTweenId = overlay->FadeIn(BoardWorldRect(), ingameBoosterBgTweenId);
}

void GameSceneFlow::FadeOutInGameBoosterOverlay() {
    UnpauseGameTimer();
    if (auto* overlay = Overlay()) overlay->FadeOut(ingameBoosterBgTweenId);
}

void GameSceneFlow::HandleBoosterModeInput() {
    if (!Input::GetMouseButtonDown(0) || !mainCamera) return;
    const Vector3 world = mainCamera->ScreenToWorldPoint(Vector3(Input::mousePosition()));
    const Collider2DHit hit = Physics2D::OverlapPoint(world.xy());
    if (!hit || hit.tag() != "Block") {
        DisableBoosterMode();
        return;
    }
    const int index = IndexOf(hit.gameObject);
    // A mask on its way out of the board is no cell to place on.
    if (index < 0) return;
    TileEntity* entity = tileEntities[static_cast<size_t>(index)];
    if (blockers[static_cast<size_t>(index)] || IsBoosterBlock(entity)) return;
    if (!currentBoosterButton) {
        DisableBoosterMode();
        return;
    }
    const BoosterType type = currentBoosterButton->boosterType;
    ReturnToPool(entity->gameObject());
    SetEntity(index, nullptr);
    CreateBooster(type, index);
    const int stock = std::max(0, PlayerData::GetInt(StockKey(type), 0) - 1);
    PlayerData::SetInt(StockKey(type), stock);
    currentBoosterButton->UpdateAmount(stock);
    DisableBoosterMode();
}

} // namespace Vorlane::Game::Scenes

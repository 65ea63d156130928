/*
 * Lets the keys move a frame over the board and tap the cell under it. Update first handles the
 * settings key, then asks TakesKeys and the focus ring whether the arrows belong to the board, and
 * last shows, places or hides the frame. The chosen cell is kept in column and row, where a column
 * below 0 means none yet and PlaceOnHint picks the first one. Tap sends a pointer press and
 * release through Input, so the board needs no separate path for keys.
 */
#include "board/board_cursor.h"

#include <algorithm>

#include "board/game_scene.h"
#include "framework/focus_ring.h"
#include "host/input/input.h"
#include "host/inspect/inspector.h"
#include "host/json/json_value.h"
#include "host/render/camera.h"
#include "host/render/sprite_renderer.h"
#include "host/routine/routine.h"

namespace Vorlane::Game::Scenes {
using namespace host;

// The component has to sit on the same object as the GameScene, or scene_ stays null and Update
// does nothing.
void BoardCursor::Awake() {
    scene_ = GetComponent<GameScene>();
    GameObject* frame = GameObject::Create("BoardCursor", gameObject());
    frame_ = frame->AddComponent<SpriteRenderer>(Sprite::Load("UI/FocusRing"));
    frame_->SetSortingLayer("Game");
    frame_->sortingOrder = 500; // over every piece and effect
    frame->SetActive(false);
    // The hook is shared by the whole program and may be asked after this cursor is gone, so it
    // holds a Ref and answers false then.
    Ref<BoardCursor> self(this);
    Vorlane::Core::FocusRing::cursorWantsKeys = [self] { return self && self->TakesKeys(); };
}

void BoardCursor::OnDestroy() { Vorlane::Core::FocusRing::cursorWantsKeys = nullptr; }

// The size checks matter to the callers: PlaceOnHint divides by the width, and the clamps in
// Update need an upper bound of at least 0.
bool BoardCursor::TakesKeys() const {
    return scene_ && scene_->gameStarted() && !scene_->gameFinished() && !scene_->currentlyAwardingBoosters() &&
           !scene_->AnyPopupOpen() && scene_->width() > 0 && scene_->height() > 0;
}

// The first cell of the hinted group, else the first mask on the board, else the middle.
void BoardCursor::PlaceOnHint() {
    // IndexOf gives a negative number for a block it can't place, so the search goes on to the
    // next hinted block and may still end at -1.
    int index = -1;
    for (GameObject* block : scene_->suggestedMatchBlocks)
        if (block && (index = scene_->IndexOf(block)) >= 0) break;
    // The test on index skips this loop when a hint was found and also ends it at the first colour
    // block.
    for (int i = 0; index < 0 && i < scene_->cellCount(); ++i)
        if (GameScene::IsColorBlock(scene_->tileEntities[static_cast<size_t>(i)])) index = i;
    // Cells are numbered row by row: a 9 by 9 board has 81, so index 40 becomes column 4, row 4.
    if (index < 0) index = scene_->cellCount() / 2;
    column = index % scene_->width();
    row = index / scene_->width();
}

Routine BoardCursor::Tap() {
    const size_t index =
        static_cast<size_t>(row) * static_cast<size_t>(scene_->width()) + static_cast<size_t>(column);
    if (index >= scene_->tilePositions.size() || !Camera::main()) co_return;
    // Taken once before the wait, so press and release hit the same point even if the frame moves
    // in between.
    const Vector2 world = scene_->tilePositions[index];
    const Vector3 screen = Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
    Input::KeyedPointerDown({screen.x, screen.y});
    // The release comes a frame after the press, so the two never fall into the same frame.
    co_await NextFrame{};
    Input::PointerUp({screen.x, screen.y});
}

void BoardCursor::Update() {
    if (!scene_) return;
    // P opens the in-game settings on a board that plays, and closes them when they are in front.
    if (Input::GetKeyDown(Key::Pause) && scene_->gameStarted() && !scene_->gameFinished()) {
        // With some other popup in front the key does nothing.
        const bool settingsInFront = !scene_->currentPopups.empty() && scene_->currentPopups.back() &&
                                     scene_->currentPopups.back()->name == "InGameSettingsPopup";
        if (!scene_->AnyPopupOpen() || settingsInFront) scene_->OnSettingsButtonPressed();
    }
    auto* ring = Vorlane::Core::FocusRing::Instance();
    // A control focused in the ring keeps the keys, so one press never moves both the focus and
    // the frame.
    const bool mine = TakesKeys() && !(ring && ring->focused());
    if (mine) {
        const struct {
            Key key;
            int dx, dy;
        } moves[] = {{Key::Up, 0, -1}, {Key::Down, 0, 1}, {Key::Left, -1, 0}, {Key::Right, 1, 0}};
        // There is no early exit: Up and Left pressed in the same frame move the frame diagonally.
        for (const auto& m : moves)
            if (Input::GetKeyDown(m.key)) {
                if (column < 0) {
                    PlaceOnHint(); // the first press shows the frame where a good move waits
                } else {
                    // The frame stops at the board's edge and does not wrap round.
                    column = std::clamp(column + m.dx, 0, scene_->width() - 1);
                    row = std::clamp(row + m.dy, 0, scene_->height() - 1);
                }
            }
        // Without a chosen cell the first press just places the frame; the next one taps.
        if (Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space)) {
            if (column < 0) PlaceOnHint();
            else StartRoutine(Tap());
        }
    }
    // Hiding leaves column and row alone, so the frame comes back on the same cell.
    const bool show = mine && column >= 0 && Input::usingKeys();
    if (frame_->gameObject()->activeSelf() != show) frame_->gameObject()->SetActive(show);
    if (show) {
        const size_t index =
            static_cast<size_t>(row) * static_cast<size_t>(scene_->width()) + static_cast<size_t>(column);
        if (index < scene_->tilePositions.size()) {
            const Vector2 p = scene_->tilePositions[index];
            frame_->transform().localPosition = {p.x, p.y, 0};
            frame_->size = {scene_->blockWidth * 1.22f, scene_->blockHeight * 1.22f};
        }
    }
}

void RegisterBoardCursorScript() {
    // Gives null when there is no scene, no cursor or no chosen cell yet.
    Inspector::AddDumpField("boardCursor", []() -> std::optional<json::Value> {
        GameScene* scene = GameScene::instance;
        BoardCursor* cursor = scene ? scene->GetComponent<BoardCursor>() : nullptr;
        if (!cursor || cursor->column < 0) return json::Value::MakeNull();
        return json::Value::MakeArray({json::Value::MakeInt(cursor->column), json::Value::MakeInt(cursor->row)});
    });
}

} // namespace Vorlane::Game::Scenes

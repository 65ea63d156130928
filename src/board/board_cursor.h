#pragma once
#include "host/core/object.h"

namespace host {
class SpriteRenderer;
}

namespace Vorlane::Game::Scenes {
class GameScene;

// The board under the keys and the gamepad: the arrows (D-pad, stick) move a gold frame over the
// cells, starting on the hinted group; Enter or Space (the pad's A) taps the cell under it through
// the same pointer path a finger takes. P (the pad's Start) opens the in-game settings, and closes
// them again. The frame shows only while the player is on the keys and the board takes taps.
class BoardCursor : public host::Component {
public:
    int column = -1, row = -1; // -1 until the keys are first used on this board

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool TakesKeys() const;
    void PlaceOnHint();
    host::Routine Tap();

    GameScene* scene_ = nullptr;
    host::SpriteRenderer* frame_ = nullptr;
};

// The dump field "boardCursor": [column, row] of the frame while it shows, else null.
void RegisterBoardCursorScript();

} // namespace Vorlane::Game::Scenes

#pragma once
#include "core/level.h"
#include "host/core/object.h"

namespace host {
class Text;
}

namespace Vorlane::Game::UI {

// One in-game booster button under the board: its kind and the stock badge (a number, or a "+"
// inviting a purchase when the stock is 0).
class BuyBoosterButton : public host::Component {
public:
    Common::BoosterType boosterType = Common::BoosterType::HorizontalBomb;
    host::Ref<host::GameObject> amountGroup;
    host::Ref<host::GameObject> moreGroup;
    host::Text* amountText = nullptr;

    void UpdateAmount(int amount);
    // The stock badge pops (a purchase landed).
    void BumpAmount();
};

// Spreads the shown buttons of the row evenly about its centre (a level may hide some kinds).
void LayoutBoosterButtons(BuyBoosterButton* const buttons[4]);

// The row of four booster buttons ("Booster1Button" ... "Booster4Button", kinds 0 to 3) under
// `parent`, along the bottom of the screen.
void BuildBoosterButtons(host::GameObject* parent, BuyBoosterButton* out[4]);

} // namespace Vorlane::Game::UI

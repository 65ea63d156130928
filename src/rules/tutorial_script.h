#pragma once

#include "host/core/math.h"
#include "host/core/object.h"
#include <functional>
#include <optional>

namespace host {
class CanvasGroup;
class Text;
} // namespace host

// The tutorial overlay of the first levels: a panel with one line of instruction and a hand that
// taps the mask to collect. The play scene decides when it shows and hides; the overlay only draws.
class TutorialScript : public host::Component {
public:
    host::Ref<host::GameObject> tutorialPanel; // inactive while no tutorial shows
    host::Text* tutorialText = nullptr;
    host::Ref<host::GameObject> clickIndicator; // placed in screen pixels over the chosen mask

    // The box that holds the text. Once the scene has told where the board and the group are, it
    // lies where it hides neither the group nor the hand and no button is under it (so a tap on it
    // reaches the board); else on the half of the screen away from the hand.
    host::Ref<host::GameObject> bubble;
    std::optional<host::Rect> boardWorldRect; // the board's frame
    std::optional<host::Rect> groupWorldRect; // the cells of the group to tap
    host::Ref<host::GameObject> tapRing;    // the ripple under the fingertip

    // The instruction of levels 1 to 3; null for every other level.
    static const char* InstructionFor(int level);

    // Shows the panel with the level's line (other levels keep the text it has) and puts the hand on
    // the world point as the main camera sees it.
    void SetIndicatorPosition(host::Vector3 worldPosition, int level);
    void HideTutorial();

    bool shown() const;
    // True while a popup stands over the play screen: the overlay fades out under it and comes
    // back once it has gone, still waiting for its tap.
    std::function<bool()> covered;
    // Shown and not faded out under a popup.
    bool visible() const { return shown() && veil_ > 0; }
    // The world point the hand's fingertip touches.
    host::Vector3 indicatorWorldPosition() const { return worldPosition_; }

    void Update() override;
    // Keeps the hand on its mask when the view changes size.
    void LateUpdate() override;

    // The box's lower edge in canvas units for a board and a region to keep clear (both in canvas
    // units, y up) on a canvas of the given size.
    static float ChooseBubbleBottom(const host::Rect& board, const host::Rect& keepClear, float canvasWidth,
                                    float canvasHeight);

private:
    void PlaceIndicator();
    host::Vector3 worldPosition_{};
    float showTime_ = 0; // seconds since the panel showed
    float veil_ = 1;     // the overlay's opacity: 0 under a popup
};

// Builds the overlay under the play scene's canvas (inactive) and returns its component.
TutorialScript* BuildTutorialOverlay(host::GameObject* canvas);

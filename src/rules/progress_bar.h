#pragma once
#include <array>

#include "host/core/object.h"
#include "host/render/texture.h"

namespace host {
class Image;
}

namespace Vorlane::Game::UI {

class UiParticles;

// One star marker on the score bar: off when created, on once Activate is called. The marker stands at
// its threshold; its star `image` sits on a child that may step aside from a crowding neighbour.
class ProgressStar : public host::Component {
public:
    host::Image* image = nullptr;
    host::SpriteRef onSprite, offSprite;
    UiParticles* burst = nullptr; // played once when the marker lights

    void Awake() override;
    void Activate();
    // Back to off: Fill calls it, so a replay does not start with the last attempt's stars lit.
    void Deactivate();
    bool active() const { return active_; }

private:
    bool active_ = false;
};

// The score bar of the play screen: fills against score3 in whole percent and lights a marker for
// every threshold reached. The bar image and the markers are siblings, the bar's pivot on its left
// edge, so a marker's position is the bar's plus a share of its width.
class ProgressBar : public host::Component {
public:
    host::Image* progressBarImage = nullptr;
    ProgressStar* star1Image = nullptr;
    ProgressStar* star2Image = nullptr;
    ProgressStar* star3Image = nullptr;
    int star1 = 0, star2 = 0, star3 = 0;

    void Fill(int score1, int score2, int score3);
    void UpdateProgressBar(int score);
    // value * 100 / star3 in integer division (truncated towards zero); 0 when star3 is 0.
    int GetProgressValue(int value) const;

    // Centre to centre, the least distance between two stars' pictures (a star's width and a hair).
    static constexpr float kStarSpacing = 54;

private:
    void SpreadStarPictures();
};

// Where three star pictures go along the bar, in order, when their markers stand at `at`: as close to
// their markers as `spacing` between neighbours allows, the last one on its marker at the bar's end.
std::array<float, 3> SpreadStars(std::array<float, 3> at, float spacing);

} // namespace Vorlane::Game::UI

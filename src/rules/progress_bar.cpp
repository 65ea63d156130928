/*
 * Shows a score as a filled bar with three star markers. Fill stores the thresholds and resets the
 * markers, then UpdateProgressBar is called with each new score to set the fill, light the stars
 * reached and place the markers. Placing comes last, because SpreadStarPictures reads the marker
 * positions to shift crowded star pictures apart.
 */
#include "rules/progress_bar.h"

#include <algorithm>
#include <cstdint>

#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "framework/ui_effects.h"

namespace Vorlane::Game::UI {
using namespace host;

void ProgressStar::Awake() {
    // An image assigned beforehand is kept; otherwise the marker's own Image serves.
    if (!image) image = GetComponent<Image>();
    if (image) image->sprite = offSprite;
}

void ProgressStar::Activate() {
    if (image) image->sprite = onSprite;
    // UpdateProgressBar calls this again on every update past the threshold, so the burst plays
    // only on the change from off to on.
    if (!active_ && burst) burst->Play();
    active_ = true;
}

void ProgressStar::Deactivate() {
    if (image) image->sprite = offSprite;
    active_ = false;
}

int ProgressBar::GetProgressValue(int value) const {
    if (star3 == 0) return 0;
    // The product is taken in 64 bits because a large score times 100 can exceed an int. With
    // star3 at 3000, a score of 1250 gives 125000 / 3000 = 41.
    return static_cast<int>(static_cast<std::int64_t>(value) * 100 / star3);
}

void ProgressBar::Fill(int score1, int score2, int score3) {
    star1 = score1;
    star2 = score2;
    star3 = score3;
    if (progressBarImage) progressBarImage->fillAmount = 0;
    // UpdateProgressBar only lights stars, so they have to be switched off first.
    for (ProgressStar* star : {star1Image, star2Image, star3Image})
        if (star) star->Deactivate();
    UpdateProgressBar(0);
}

void ProgressBar::UpdateProgressBar(int score) {
    if (progressBarImage) progressBarImage->fillAmount = static_cast<float>(GetProgressValue(score)) / 100.0f;
    if (score >= star1 && star1Image) star1Image->Activate();
    if (score >= star2 && star2Image) star2Image->Activate();
    if (score >= star3 && star3Image) star3Image->Activate();
    if (!progressBarImage) return;
    auto* bar = Rt(progressBarImage->gameObject());
    Vector2 p = bar->anchoredPosition;
    float w = bar->sizeDelta.x;
    auto place = [&](ProgressStar* star, float x) {
        if (star) Rt(star->gameObject())->anchoredPosition = {x, p.y};
    };
    // With a bar 600 wide and star1 at 1000 of 3000, the share is 33 percent and the marker stands
    // at p.x + 198 - 10.
    place(star1Image, p.x + w * static_cast<float>(GetProgressValue(star1)) / 100.0f - 10);
    place(star2Image, p.x + w * static_cast<float>(GetProgressValue(star2)) / 100.0f - 10);
    place(star3Image, p.x + w - 10);
    SpreadStarPictures();
}

std::array<float, 3> SpreadStars(std::array<float, 3> at, float spacing) {
    std::array<float, 3> out = at;
    // Left to right, each keeps its distance from the one before; then back from the last star,
    // which stays on its marker, so a crowd at the top of the bar spreads to the left.
    for (size_t i = 1; i < out.size(); ++i) out[i] = std::max(out[i], out[i - 1] + spacing);
    out[2] = at[2];
    // With markers at 400, 480, 500 and a spacing of 54, the result is 392, 446, 500.
    for (size_t i = 2; i-- > 0;) out[i] = std::min(out[i], out[i + 1] - spacing);
    return out;
}

void ProgressBar::SpreadStarPictures() {
    ProgressStar* stars[] = {star1Image, star2Image, star3Image};
    std::array<float, 3> at{};
    for (size_t i = 0; i < 3; ++i) {
        if (!stars[i]) return;
        at[i] = Rt(stars[i]->gameObject())->anchoredPosition.x;
    }
    const std::array<float, 3> spread = SpreadStars(at, kStarSpacing);
    for (size_t i = 0; i < 3; ++i) {
        // The picture's object is the marker's child, unless the marker carries the picture itself.
        if (!stars[i]->image || stars[i]->image->gameObject() == stars[i]->gameObject()) continue;
        // Set as an offset from the marker, not added to the old value, so repeated updates do not
        // drift.
        Rt(stars[i]->image->gameObject())->anchoredPosition.x = spread[i] - at[i];
    }
}

} // namespace Vorlane::Game::UI

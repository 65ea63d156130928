#pragma once
#include <SDL_rect.h>

#include <cstdint>
#include <vector>

namespace host {

// One draw of a frame as the comparison of two frames sees it: what it puts down (`key`: equal keys,
// equal pixels in the same place, under the same clip), the window pixels it may change (`box`, empty
// when it changes none) and whether it may be drawn in pieces (`cuttable`: drawn clipped to a
// rectangle it gives exactly the pixels it gives there drawn whole; a scaled or turned picture is
// resampled from where the clip starts, so it is not).
struct DrawFootprint {
    uint64_t key = 0;
    SDL_Rect box{};
    bool cuttable = true;
};

// Where a frame differs from the one on screen, as rectangles of the window to draw again and show.
struct ChangedArea {
    bool whole = false;          // draw and show the whole frame instead
    std::vector<SDL_Rect> rects; // disjoint; empty (and not whole): the frames look the same
};

// Compares the draws of the frame on screen with the next frame's. The draws both frames share, in
// the same order, stay as they are; every other draw's box (where it was, where it is) is redrawn,
// on a grid of `tile`-pixel squares over `view`. A draw that may not be cut and touches the redrawn
// area is redrawn whole. More than `wholeShare` of the view, or more than `maxRects` rectangles:
// the whole frame.
ChangedArea CompareFrames(const std::vector<DrawFootprint>& shown, const std::vector<DrawFootprint>& next,
                          const SDL_Rect& view, int tile = 32, float wholeShare = 0.7f, size_t maxRects = 64);

} // namespace host

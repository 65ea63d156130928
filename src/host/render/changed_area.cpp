#include "host/render/changed_area.h"

#include <algorithm>
#include <utility>

namespace host {
namespace {

// Squares of the view's grid, marked where the frame is drawn again.
class TileGrid {
public:
    TileGrid(const SDL_Rect& view, int tile)
        : view_(view), tile_(tile), cols_((view.w + tile - 1) / tile), rows_((view.h + tile - 1) / tile),
          marked_(static_cast<size_t>(cols_) * static_cast<size_t>(rows_), 0) {}

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    bool at(int c, int r) const { return marked_[Index(c, r)] != 0; }

    // The squares a box touches; false when it touches none.
    bool Span(const SDL_Rect& box, int& c0, int& r0, int& c1, int& r1) const {
        SDL_Rect in{};
        if (box.w <= 0 || box.h <= 0 || !SDL_IntersectRect(&box, &view_, &in)) return false;
        c0 = (in.x - view_.x) / tile_, r0 = (in.y - view_.y) / tile_;
        c1 = (in.x + in.w - 1 - view_.x) / tile_ + 1, r1 = (in.y + in.h - 1 - view_.y) / tile_ + 1;
        return true;
    }
    void Mark(const SDL_Rect& box) {
        int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
        if (!Span(box, c0, r0, c1, r1)) return;
        for (int r = r0; r < r1; ++r)
            std::fill_n(marked_.begin() + static_cast<ptrdiff_t>(Index(c0, r)), c1 - c0, uint8_t{1});
    }
    // Marks all of a box that touches a marked square; true when that marked any square.
    bool Grow(const SDL_Rect& box) {
        int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
        if (!Span(box, c0, r0, c1, r1)) return false;
        bool any = false, all = true;
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c) {
                if (at(c, r))
                    any = true;
                else
                    all = false;
            }
        if (!any || all) return false;
        Mark(box);
        return true;
    }
    size_t count() const {
        return static_cast<size_t>(std::count(marked_.begin(), marked_.end(), uint8_t{1}));
    }

    // The marked squares as disjoint rectangles in window pixels: runs along each row, a run joined
    // to the one above it when they span the same columns.
    std::vector<SDL_Rect> Rects() const {
        struct Open {
            int c0, c1, r0;
        };
        std::vector<SDL_Rect> out;
        std::vector<Open> open, next;
        auto close = [&](const Open& o, int r1) {
            const int x0 = o.c0 * tile_, y0 = o.r0 * tile_;
            const int x1 = std::min(o.c1 * tile_, view_.w), y1 = std::min(r1 * tile_, view_.h);
            out.push_back({view_.x + x0, view_.y + y0, x1 - x0, y1 - y0});
        };
        for (int r = 0; r <= rows_; ++r) {
            next.clear();
            for (int c = 0; r < rows_ && c < cols_;) {
                if (!at(c, r)) {
                    ++c;
                    continue;
                }
                int end = c;
                while (end < cols_ && at(end, r))
                    ++end;
                auto above = std::find_if(open.begin(), open.end(),
                                          [&](const Open& o) { return o.c0 == c && o.c1 == end; });
                if (above != open.end()) {
                    next.push_back(*above);
                    above->c1 = -1; // taken on
                } else {
                    next.push_back({c, end, r});
                }
                c = end;
            }
            for (const Open& o : open)
                if (o.c1 >= 0) close(o, r);
            std::swap(open, next);
        }
        return out;
    }

private:
    size_t Index(int c, int r) const {
        return static_cast<size_t>(r) * static_cast<size_t>(cols_) + static_cast<size_t>(c);
    }

    SDL_Rect view_;
    int tile_, cols_, rows_;
    std::vector<uint8_t> marked_;
};

} // namespace

ChangedArea CompareFrames(const std::vector<DrawFootprint>& shown, const std::vector<DrawFootprint>& next,
                          const SDL_Rect& view, int tile, float wholeShare, size_t maxRects) {
    ChangedArea out;
    if (view.w <= 0 || view.h <= 0 || tile <= 0) {
        out.whole = true;
        return out;
    }
    TileGrid grid(view, tile);
    // The draws both frames share, in order: the same first and last ones, then, in between, each
    // next draw taken as the first unmatched draw on screen with its key after the last one matched.
    const size_t n = next.size(), m = shown.size();
    size_t head = 0;
    while (head < n && head < m && next[head].key == shown[head].key)
        ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head && next[n - 1 - tail].key == shown[m - 1 - tail].key)
        ++tail;
    std::vector<std::pair<uint64_t, size_t>> onScreen; // (key, index), sorted
    onScreen.reserve(m - head - tail);
    for (size_t j = head; j < m - tail; ++j)
        onScreen.emplace_back(shown[j].key, j);
    std::sort(onScreen.begin(), onScreen.end());
    std::vector<bool> matched(m, false);
    size_t after = head; // a match must come after the last one
    for (size_t i = head; i < n - tail; ++i) {
        auto it = std::lower_bound(onScreen.begin(), onScreen.end(), std::make_pair(next[i].key, after));
        if (it != onScreen.end() && it->first == next[i].key) {
            matched[it->second] = true;
            after = it->second + 1;
        } else {
            grid.Mark(next[i].box); // new, moved or changed: where it is now
        }
    }
    for (size_t j = head; j < m - tail; ++j)
        if (!matched[j]) grid.Mark(shown[j].box); // gone, moved or changed: where it was
    // Draws that cannot be cut are redrawn whole, which may reach further draws of that kind.
    for (int pass = 0;; ++pass) {
        bool grew = false;
        for (const DrawFootprint& d : next)
            if (!d.cuttable) grew = grid.Grow(d.box) || grew;
        if (!grew) break;
        if (pass == 8) {
            out.whole = true;
            return out;
        }
    }
    const size_t tiles = static_cast<size_t>(grid.cols()) * static_cast<size_t>(grid.rows());
    if (static_cast<float>(grid.count()) > wholeShare * static_cast<float>(tiles)) {
        out.whole = true;
        return out;
    }
    out.rects = grid.Rects();
    if (out.rects.size() > maxRects) {
        out.rects.clear();
        out.whole = true;
    }
    return out;
}

} // namespace host

/*
 * Draws images and texts into their rectangles, converting canvas units to screen pixels, and
 * keeps the open font faces that texts share. Both DrawUi methods first get a pixel rectangle from
 * Quad. An image then goes straight to the renderer, while a text is wrapped or shrunk, rendered
 * through SDL_ttf into a texture, and drawn from the Text's own cache until something that shapes
 * it changes. Measuring and rendering both take their faces from GetFont, which starts the font
 * system on first use; Fonts::Shutdown closes the faces again.
 */
#include "host/ui/graphic.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "host/core/log.h"
#include "host/core/time.h"
#include "host/render/renderer.h"
#include "host/resources/resources.h"
#include "host/ui/rect_transform.h"

namespace host {
namespace {

struct PixelQuad {
    Rect dst;        // screen pixels, y down, before rotation
    float rotation;  // degrees counter-clockwise
    float sx, sy;    // accumulated scale
};

// Transforms only the centre and scales the size around it, leaving the rotation to the renderer.
// Canvas y points up and screen y down, hence the flip: on a screen 1000 pixels high with a canvas
// scale of 2, a centre at y 100 lands at 1000 - 200 = 800, and an unscaled height of 50 becomes
// 100, so dst.y is 750.
PixelQuad Quad(const RectTransform& rt, float canvasScale) {
    const Affine2& m = rt.localToCanvas();
    Rect r = rt.rect();
    Vector2 c = m.Apply(r.center());
    float sx = m.scaleX(), sy = m.scaleY();
    float w = r.width * sx * canvasScale, h = r.height * sy * canvasScale;
    float cx = c.x * canvasScale, cy = static_cast<float>(Screen::height()) - c.y * canvasScale;
    return {{cx - w / 2, cy - h / 2, w, h}, m.rotationDegrees(), sx, sy};
}

Texture* White() {
    static std::shared_ptr<Texture> white = Texture::Solid(Color::white());
    return white.get();
}

struct FontKey {
    std::string path;
    int size, outline;
    bool operator<(const FontKey& o) const { return std::tie(path, size, outline) < std::tie(o.path, o.size, o.outline); }
};
struct OpenFont {
    TTF_Font* font = nullptr;
    int64_t lastUsed = 0; // frame
};
// `ready` says whether Init has succeeded since the last Shutdown; `reported` holds the font paths
// whose absence has been logged.
struct FontState {
    bool ready = false;
    std::map<FontKey, OpenFont> fonts;
    std::map<std::string, std::string> files;
    std::map<std::string, bool> reported;
};
FontState& FS() {
    static FontState s;
    return s;
}

// Every pixel size a text is drawn at opens a face of its own (a text that grows and shrinks in an
// animation passes through a dozen), and each holds its glyphs: past this many, the faces no text
// drew with for a while are closed. A face is only ever held within one draw, so one drawn with
// in this frame or the last few is never closed.
constexpr size_t kOpenFontsKept = 12;
constexpr int64_t kFontIdleFrames = 120;

// Runs before a new face is opened and stops as soon as fewer than 12 remain, which leaves room
// for the new one. It goes in key order, not oldest first, and if every face was used recently the
// map simply grows past the limit.
void CloseIdleFonts(FontState& s, int64_t now) {
    if (s.fonts.size() < kOpenFontsKept) return;
    for (auto it = s.fonts.begin(); it != s.fonts.end() && s.fonts.size() >= kOpenFontsKept;) {
        if (now - it->second.lastUsed >= kFontIdleFrames) {
            TTF_CloseFont(it->second.font);
            it = s.fonts.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns a face owned by the map, so callers must not close it or keep it beyond the current
// draw. Null means the font system did not start or neither the font nor the fallback could be
// opened.
TTF_Font* GetFont(const std::string& path, int size, int outline) {
    auto& s = FS();
    if (!s.ready && !Fonts::Init()) return nullptr;
    FontKey key{path, size, outline};
    const int64_t now = Time::frameCount();
    if (auto it = s.fonts.find(key); it != s.fonts.end()) {
        it->second.lastUsed = now;
        return it->second.font;
    }
    CloseIdleFonts(s, now);
    auto file = Resources::Locate(path, {".ttf", ".otf"});
    TTF_Font* f = file ? TTF_OpenFont(file->c_str(), size) : nullptr;
    if (!f) {
        // The flag is kept per path, so a missing font is logged once however many sizes ask for
        // it. The fallback face is stored under its own path, and the recursion ends there because
        // the fallback does not fall back again.
        if (!s.reported[path]) Log::Error("Missing font '" + path + "'");
        s.reported[path] = true;
        // Fall back to any font we have so text stays visible.
        if (path != "Fonts/Lato-Bold") return GetFont("Fonts/Lato-Bold", size, outline);
        return nullptr;
    }
    // The outline is a setting of the face itself, which is why it is part of the key: a plain and
    // an outlined text of one size need separate faces.
    if (outline > 0) TTF_SetFontOutline(f, outline);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    s.fonts[key] = {f, now};
    return f;
}

// Turns a colour channel from 0..1 into a byte, clamping first so out-of-range values cannot wrap
// around; 0.5 gives 127.5, which rounds to 128.
Uint8 B(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

} // namespace

bool Fonts::Init() {
    auto& s = FS();
    if (s.ready) return true;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Log::Error(std::string("Couldn't start the font system: ") + TTF_GetError());
        return false;
    }
    s.ready = true;
    return true;
}

size_t Fonts::openCount() {
    return FS().fonts.size();
}

// The faces must be closed before TTF_Quit. Clearing the map and `ready` lets a later GetFont
// start over.
void Fonts::Shutdown() {
    auto& s = FS();
    for (auto& [k, f] : s.fonts)
        TTF_CloseFont(f.font);
    s.fonts.clear();
    if (s.ready) TTF_Quit();
    s.ready = false;
}

// ---- Image -------------------------------------------------------------------------------------

void Image::SetNativeSize() {
    if (!sprite) return;
    if (auto* rt = GetComponent<RectTransform>()) rt->sizeDelta = sprite->sizeInPixels();
}

void Image::DrawUi(const RectTransform& rt, float groupAlpha, float canvasScale) {
    PixelQuad q = Quad(rt, canvasScale);
    Color tint = color;
    tint.a *= groupAlpha;
    // Without a sprite the image is a plain coloured rectangle. FillRect is given no rotation, so
    // a turned one is drawn as a stretched white texture with the tint.
    if (!sprite || !sprite->texture) {
        if (q.rotation == 0) Renderer::FillRect(q.dst, tint);
        else Renderer::Draw(White(), {0, 0, 1, 1}, q.dst, q.rotation, tint);
        return;
    }
    Rect src = sprite->region;
    Rect dst = q.dst;
    // Takes the smaller of the two ratios and centres the result. A 200x100 region in a 100x100
    // rectangle gets k = 0.5, so it is drawn 100x50 and moved down by 25.
    if (preserveAspect && src.width > 0 && src.height > 0) {
        float k = std::min(dst.width / src.width, dst.height / src.height);
        float w = src.width * k, h = src.height * k;
        dst = {dst.x + (dst.width - w) / 2, dst.y + (dst.height - h) / 2, w, h};
    }
    switch (type) {
    case Type::Simple:
        Renderer::Draw(sprite->texture.get(), src, dst, q.rotation, tint, flipX, flipY);
        break;
    case Type::Sliced:
        Renderer::DrawSliced(sprite->texture.get(), src, sprite->border, dst,
                             canvasScale * q.sx * pixelsPerUnitMultiplier, tint);
        break;
    case Type::Filled: {
        // Source and target are cut by the same fraction, so the art is uncovered rather than
        // squeezed: at 0.25 an 80 pixel wide region in a 200 pixel rectangle shows its first 20
        // pixels over 50.
        float f = Clamp01(fillAmount);
        if (f <= 0) break;
        Rect s2{src.x, src.y, src.width * f, src.height};
        Rect d2{dst.x, dst.y, dst.width * f, dst.height};
        Renderer::Draw(sprite->texture.get(), s2, d2, q.rotation, tint);
        break;
    }
    }
}

// ---- Text --------------------------------------------------------------------------------------


namespace {
// `lines` joined by newlines: SDL_ttf breaks a wrapped text only there when given no width.
SDL_Surface* RenderLines(TTF_Font* f, const std::string& s, SDL_Color c, bool multiline, TextAnchor align) {
    // The wrap alignment is stored in the face, which other texts share, so it is set again before
    // each wrapped render. The caller frees the returned surface, which may be null.
    if (multiline) {
        int a = static_cast<int>(align) % 3;
        TTF_SetFontWrappedAlign(f, a == 0 ? TTF_WRAPPED_ALIGN_LEFT : a == 1 ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_RIGHT);
        return TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), c, 0);
    }
    return TTF_RenderUTF8_Blended(f, s.c_str(), c);
}

int LineWidth(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Greedy breaking: each line takes as many of its paragraph's words as fit in `widthPx`. A break
// drops the spaces it falls on; the spacing within a line stays as written.
std::vector<std::string> BreakLines(TTF_Font* f, const std::string& text, int widthPx) {
    // The result has at least one line, even for an empty text, and a newline at the very end adds
    // an empty line after it.
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(text.find('\n', start), text.size());
        size_t lineStart = start, lineEnd = start; // the line so far: [lineStart, lineEnd)
        bool words = false;
        size_t i = start;
        while (i < end) {
            const size_t word = std::min(text.find_first_not_of(' ', i), end);
            if (word >= end) break;
            const size_t wordEnd = std::min(text.find(' ', word), end);
            // The first word of a line is accepted unmeasured, so an overlong word cannot cause an
            // endless row of empty lines. With 10 pixels per character and a width of 50, "aa bb
            // cc" takes "aa", then "aa bb" at exactly 50, but "aa bb cc" needs 80, so "aa bb" is
            // pushed and "cc" starts the next line.
            if (words && LineWidth(f, text.substr(lineStart, wordEnd - lineStart)) > widthPx) {
                lines.push_back(text.substr(lineStart, lineEnd - lineStart));
                lineStart = word;
            }
            lineEnd = wordEnd;
            words = true;
            i = wordEnd;
        }
        lines.push_back(text.substr(lineStart, lineEnd - lineStart)); // a blank paragraph keeps its line
        if (end >= text.size()) break;
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> WrapText(TTF_Font* f, const std::string& text, int widthPx, bool balance) {
    std::vector<std::string> lines = BreakLines(f, text, widthPx);
    if (!balance || lines.size() < 2) return lines;
    // Fewer pixels never mean fewer lines, so the narrowest width that keeps the count is a search.
    int lo = 1, hi = widthPx;
    // `hi` is at each step a width known to keep the line count, so the loop ends on the smallest
    // such width. At 10 pixels per character, "aaa bbb ccc d" in 110 breaks into "aaa bbb ccc" and
    // "d"; the search settles on 70, giving "aaa bbb" and "ccc d".
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (BreakLines(f, text, mid).size() <= lines.size())
            hi = mid;
        else
            lo = mid + 1;
    }
    return BreakLines(f, text, lo);
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i)
        out += (i ? "\n" : "") + lines[i];
    return out;
}
} // namespace

namespace {
// The rendered text (and its shadow) placed in its rectangle by its alignment.
void DrawTextTexture(Texture* tex, const PixelQuad& q, TextAnchor alignment, Color color, Vector2 shadowOffset,
                     Color shadowColor, float groupAlpha, float canvasScale) {
    if (!tex) return;
    float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    int a = static_cast<int>(alignment);
    // The alignment value is read as three columns to a row: 5 gives column 2 and row 1, the right
    // edge at middle height.
    int col = a % 3, row = a / 3;
    float x = col == 0 ? q.dst.x : col == 1 ? q.dst.x + (q.dst.width - w) / 2 : q.dst.x + q.dst.width - w;
    float y = row == 0 ? q.dst.y : row == 1 ? q.dst.y + (q.dst.height - h) / 2 : q.dst.y + q.dst.height - h;
    Rect src{0, 0, w, h};
    // Whole-pixel positions at the texture's own size keep an unrotated text from being blurred by
    // filtering.
    Rect dst{std::round(x), std::round(y), w, h};
    // The text's red, green and blue are already in the texture, so the tint is white and carries
    // only the alpha.
    Color tint(1, 1, 1, color.a * groupAlpha);
    if (shadowOffset.x != 0 || shadowOffset.y != 0) {
        Rect sd = dst;
        sd.x += shadowOffset.x * canvasScale;
        // The offset counts y upwards while screen y grows downwards, so it is subtracted. The
        // shadow is drawn first to lie beneath the text.
        sd.y -= shadowOffset.y * canvasScale;
        Color sc = shadowColor;
        sc.a *= tint.a;
        Renderer::Draw(tex, src, sd, q.rotation, Color(0, 0, 0, sc.a));
    }
    Renderer::Draw(tex, src, dst, q.rotation, tint);
}
} // namespace

Vector2 Text::PreferredSize(float canvasScale) {
    int px = std::max(4, static_cast<int>(std::lround(fontSize * canvasScale)));
    if (text.empty()) return {0, 0};
    if (!cache_) cache_ = std::make_unique<Cache>();
    Cache& c = *cache_;
    // The cached size is in pixels and is divided by the scale on each return, so it holds for any
    // scale that leads to the same pixel size: 48 units at 0.5 and 24 units at 1 both measure at
    // 24 pixels.
    if (c.measuredPx == px && c.measuredText == text && c.measuredFont == font) return c.measured / canvasScale;
    TTF_Font* f = GetFont(font, px, 0);
    if (!f) return {0, 0};
    int w = 0, h = 0;
    TTF_SizeUTF8(f, text.c_str(), &w, &h);
    c.measuredPx = px, c.measuredText = text, c.measuredFont = font;
    c.measured = {static_cast<float>(w), static_cast<float>(h)};
    return c.measured / canvasScale;
}

std::vector<std::string> Text::WrappedLines(float width, float canvasScale) {
    const int px = std::max(4, static_cast<int>(std::lround(fontSize * canvasScale)));
    TTF_Font* f = GetFont(font, px, 0);
    if (!f) return {};
    return WrapText(f, text, std::max(1, static_cast<int>(width * canvasScale)), balanceLines);
}

// Measures with the plain face, so an outline is not counted. Three lines with a line skip of 30
// pixels at a canvas scale of 2 are 90 / 2 = 45 units high.
Vector2 Text::WrappedSize(float width, float canvasScale) {
    const int px = std::max(4, static_cast<int>(std::lround(fontSize * canvasScale)));
    TTF_Font* f = GetFont(font, px, 0);
    if (!f || text.empty()) return {0, 0};
    const auto lines = WrappedLines(width, canvasScale);
    int widest = 0;
    for (const std::string& l : lines)
        widest = std::max(widest, LineWidth(f, l));
    const float height = static_cast<float>(TTF_FontLineSkip(f)) * static_cast<float>(lines.size());
    return Vector2{static_cast<float>(widest), height} / canvasScale;
}

void Text::DrawUi(const RectTransform& rt, float groupAlpha, float canvasScale) {
    if (text.empty()) return;
    PixelQuad q = Quad(rt, canvasScale);
    // The rectangle's own scale goes into the pixel size, so an enlarged text is rendered larger
    // instead of stretched. The lower bounds here and below keep the font size valid when a text
    // shrinks to nothing.
    float scaleY = std::max(q.sy, 0.01f);
    int px = std::max(4, static_cast<int>(std::lround(fontSize * canvasScale * scaleY)));
    int outlinePx = outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth * canvasScale * scaleY))) : 0;
    int wrapPx = wrap ? std::max(1, static_cast<int>(q.dst.width)) : 0;
    if (!cache_) cache_ = std::make_unique<Cache>();
    // Position, rotation, shadow and the text's own alpha are left out, as they affect only how
    // the finished texture is drawn; a moving or fading text keeps its texture.
    Inputs in{text,
              font,
              px,
              outlinePx,
              wrapPx,
              static_cast<int>(alignment),
              wrap && balanceLines,
              {B(color.r), B(color.g), B(color.b), B(outlineColor.r), B(outlineColor.g), B(outlineColor.b),
               B(outlineColor.a)},
              shrinkToFit && !wrap,
              shrinkToFit && !wrap ? q.dst.width : 0};
    if (cache_->texture && in == cache_->inputs) {
        DrawTextTexture(cache_->texture.get(), q, alignment, color, shadowOffset, shadowColor, groupAlpha, canvasScale);
        return;
    }
    cache_->inputs = std::move(in);
    if (shrinkToFit && !wrap) {
        TTF_Font* f = GetFont(font, px, 0);
        int w = 0, h = 0;
        // The outline adds its width on both sides. A text 300 wide with an outline of 5 needs 310
        // pixels; in a rectangle of 155, k is 0.5, so size 40 becomes 20 and the outline 2.
        // Rounding down helps the result fit, but the size stops at 6, so a very narrow rectangle
        // can still be overflowed.
        if (f && TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0 && w + 2 * outlinePx > q.dst.width && q.dst.width > 0) {
            float k = q.dst.width / static_cast<float>(w + 2 * outlinePx);
            px = std::max(6, static_cast<int>(std::floor(px * k)));
            outlinePx = outlinePx > 0 ? std::max(1, static_cast<int>(std::floor(outlinePx * k))) : 0;
        }
    }
    // Built after shrinking, from the final sizes. A changed rectangle width alters the inputs
    // above, yet if it leads to the same font size and outline the key matches and the texture is
    // kept.
    std::string key =
        font + "|" + std::to_string(px) + "|" + std::to_string(outlinePx) + "|" + std::to_string(wrapPx) +
        (wrap && balanceLines ? "b" : "") + "|" + std::to_string(static_cast<int>(alignment)) + "|" +
        std::to_string(B(color.r)) + "," + std::to_string(B(color.g)) + "," + std::to_string(B(color.b)) +
        "|" + std::to_string(B(outlineColor.r)) + "," + std::to_string(B(outlineColor.g)) + "," +
        std::to_string(B(outlineColor.b)) + "," + std::to_string(B(outlineColor.a)) + "|" + text;
    if (cache_->key != key) {
        cache_->key = key;
        cache_->texture.reset();
        TTF_Font* f = GetFont(font, px, 0);
        if (!f) return;
        SDL_Color fg{B(color.r), B(color.g), B(color.b), 255};
        // A wrapped text is broken here and drawn line by line, so it wraps as WrappedLines says.
        const std::string shown = wrapPx > 0 ? JoinLines(WrapText(f, text, wrapPx, balanceLines)) : text;
        SDL_Surface* glyphs = RenderLines(f, shown, fg, wrapPx > 0, alignment);
        if (!glyphs) return;
        SDL_Surface* out = glyphs;
        if (outlinePx > 0) {
            TTF_Font* of = GetFont(font, px, outlinePx);
            SDL_Color oc{B(outlineColor.r), B(outlineColor.g), B(outlineColor.b), B(outlineColor.a)};
            // Renders the same broken lines as the fill, so both layers match line by line. If the
            // outlined face or its render fails, the plain glyphs are used alone.
            SDL_Surface* ring = of ? RenderLines(of, shown, oc, wrapPx > 0, alignment) : nullptr;
            if (ring) {
                out = SDL_CreateRGBSurfaceWithFormat(0, ring->w, ring->h, 32, SDL_PIXELFORMAT_ARGB8888);
                // Without blending the ring's pixels are copied with their alpha unchanged; the
                // glyphs are then blended over them.
                SDL_SetSurfaceBlendMode(ring, SDL_BLENDMODE_NONE);
                SDL_BlitSurface(ring, nullptr, out, nullptr);
                SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
                // The outlined render is larger by the outline's width on each side, so the glyphs
                // move in by that much to sit centred in the ring.
                SDL_Rect at{outlinePx, outlinePx, glyphs->w, glyphs->h};
                SDL_BlitSurface(glyphs, nullptr, out, &at);
                // From here `out` is a surface of its own, so both layers are freed; without a
                // ring, `out` is still `glyphs` and is freed once, after the conversion.
                SDL_FreeSurface(ring);
                SDL_FreeSurface(glyphs);
            }
        }
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(out, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(out);
        cache_->texture = Texture::FromSurface(conv, "text");
        cache_->outlinePx = outlinePx;
    }
    DrawTextTexture(cache_->texture.get(), q, alignment, color, shadowOffset, shadowColor, groupAlpha, canvasScale);
}


} // namespace host

#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/core/math.h"
#include "host/core/object.h"
#include "host/render/texture.h"
#include "host/ui/layout.h"

namespace host {

class RectTransform;

// Something a canvas draws in its rectangle. `raycastTarget` makes it catch the pointer.
class Graphic : public Component {
public:
    Graphic() { kind_ = kKindGraphic; }
    Color color = Color::white();
    bool raycastTarget = true;

    // Draws with the accumulated CanvasGroup alpha; `toScreen` maps canvas units to pixels.
    virtual void DrawUi(const RectTransform& rt, float groupAlpha, float canvasScale) = 0;
    void SetAlpha(float a) { color.a = a; }
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    SpriteRef sprite;
    Type type = Type::Simple;
    float fillAmount = 1.0f;     // Filled: horizontal, from the left
    bool preserveAspect = false;
    float pixelsPerUnitMultiplier = 1.0f; // Sliced: border scale
    bool flipX = false, flipY = false;    // Simple: mirrored (art that continues itself at an edge)

    Image() = default;
    explicit Image(SpriteRef s, Color c = Color::white()) : sprite(std::move(s)) { color = c; }
    void SetNativeSize();
    void DrawUi(const RectTransform& rt, float groupAlpha, float canvasScale) override;
};

// A text in a TrueType font, rendered at the pixel size it has on screen so it stays crisp.
class Text : public Graphic {
public:
    std::string text;
    std::string font = "Fonts/Lato-Bold";
    float fontSize = 48;          // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = false;
    // Wrapped lines of nearly one length: the narrowest width that needs no more lines than the
    // rectangle's, so a last line of one short word does not hang under a long one.
    bool balanceLines = false;
    bool shrinkToFit = true;      // shrink instead of overflowing the rectangle
    float outlineWidth = 0;       // canvas units
    Color outlineColor = Color(0, 0, 0, 0.8f);
    Vector2 shadowOffset{0, 0};   // canvas units, y up
    Color shadowColor = Color(0, 0, 0, 0.45f);

    Text() { raycastTarget = false; }
    explicit Text(std::string t, float size = 48) : text(std::move(t)), fontSize(size) { raycastTarget = false; }
    void DrawUi(const RectTransform& rt, float groupAlpha, float canvasScale) override;
    Vector2 PreferredSize(float canvasScale = 1.0f); // canvas units, unwrapped
    // The lines the text breaks into in a rectangle `width` canvas units wide, as drawn with wrap on
    // (at spaces and newlines; a word too wide for the width gets a line of its own).
    std::vector<std::string> WrappedLines(float width, float canvasScale = 1.0f);
    // The wrapped text's size in canvas units: its widest line, and its lines' height.
    Vector2 WrappedSize(float width, float canvasScale = 1.0f);

private:
    // What decides the rendered texture, as last drawn: while it stays the same the text is
    // neither measured nor rendered again.
    struct Inputs {
        std::string text, font;
        int px = 0, outlinePx = 0, wrapPx = 0, alignment = 0;
        bool balance = false;
        uint8_t colour[7] = {};
        bool shrink = false;
        float width = 0;
        bool operator==(const Inputs&) const = default;
    };
    struct Cache {
        Inputs inputs;
        std::string key;
        std::shared_ptr<Texture> texture;
        int outlinePx = 0;
        // PreferredSize's last answer.
        std::string measuredText, measuredFont;
        int measuredPx = -1;
        Vector2 measured{};
    };
    std::unique_ptr<Cache> cache_;
};

// Font files by resource path ("Fonts/CherryBomb-Regular"); shared by every Text.
class Fonts {
public:
    static bool Init();
    static void Shutdown();
    static size_t openCount(); // faces open now, one per font file, pixel size and outline
};

} // namespace host

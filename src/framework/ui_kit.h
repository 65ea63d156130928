#pragma once
#include <functional>
#include "framework/theme.h"
#include <string>

#include "host/core/math.h"
#include "host/core/object.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "framework/theme.h"

namespace Vorlane::Core {
class AnimatedButton;
}

// The game's UI kit: small builders for its screens and popup templates, so a template reads as a
// layout, in 1080 x 1920 canvas units, with the theme's colours and fonts.
namespace ui {

// A screen-space canvas scaled from 1080 x 1920.
host::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0, float match = 0.5f);
// A screen's main canvas: as MakeCanvas, and its width/height blend follows the game configuration's
// resolution overrides (needs the game manager, as every screen after the home screen has).
host::GameObject* MakeSceneCanvas(const std::string& name);

// A UI object placed at `anchor` (0..1, y up) with its pivot there, offset by `pos`, of `size`.
host::GameObject* Node(const std::string& name, host::GameObject* parent, host::Vector2 anchor,
                       host::Vector2 pos, host::Vector2 size);
// A UI object stretched over its parent with the given insets.
host::GameObject* Fill(const std::string& name, host::GameObject* parent, float inset = 0);

host::Image* AddImage(host::GameObject* obj, const std::string& spritePath,
                      host::Color color = host::Color::white());
host::Image* AddSlicedImage(host::GameObject* obj, const std::string& spritePath, float border,
                            host::Color color = host::Color::white());
host::Text* AddText(host::GameObject* obj, const std::string& text, float size,
                    host::Color color = host::Color::white(), const char* font = theme::kBodyFont);
// A display-font label with the game's outline and drop shadow.
host::Text* AddTitle(host::GameObject* obj, const std::string& text, float size,
                     host::Color color = theme::kCream);

// A button with the press animation; `label` may be empty.
Vorlane::Core::AnimatedButton* MakeButton(host::GameObject* parent, const std::string& name,
                                          const std::string& spritePath, host::Vector2 anchor,
                                          host::Vector2 pos, host::Vector2 size,
                                          const std::string& label = "", float labelSize = 64);

// ---- popup pieces: a jade-framed body with its title ribbon, close button, labels and buttons ----

// Sizes the root and puts the panel on it (sliced, so any size keeps its frame), plus the open and
// close animations. Returns the root.
host::GameObject* Body(host::GameObject& root, host::Vector2 size,
                       const std::string& panel = "UI/PanelMedium");
// The title ribbon across the top edge of the body; returns its text.
host::Text* Ribbon(host::GameObject* body, const std::string& title, float width = 820);
// "CloseButton" on the body's top-right corner; `onClick` runs when pressed.
Vorlane::Core::AnimatedButton* CloseButton(host::GameObject* body, std::function<void()> onClick);
// A label in the body's ink colour (body font unless `display`).
host::Text* Label(host::GameObject* parent, const std::string& name, const std::string& text,
                  host::Vector2 pos, host::Vector2 size, float fontSize, bool display = false,
                  host::Color color = theme::kInk);
// A white display-font number or word with a dark outline.
host::Text* Number(host::GameObject* parent, const std::string& name, const std::string& text,
                   host::Vector2 pos, host::Vector2 size, float fontSize,
                   host::Color color = host::Color::white());
// A labelled long button ("UI/Button" + colour + size), centred at `pos` from the body's centre.
Vorlane::Core::AnimatedButton* Button(host::GameObject* parent, const std::string& name,
                                      const std::string& colour, const std::string& sizeName,
                                      host::Vector2 pos, const std::string& label,
                                      std::function<void()> onClick, float labelSize = 60);
// The same at a size of its own (the sprite stretches).
Vorlane::Core::AnimatedButton* Button(host::GameObject* parent, const std::string& name,
                                      const std::string& colour, const std::string& sizeName,
                                      host::Vector2 pos, host::Vector2 size, const std::string& label,
                                      std::function<void()> onClick, float labelSize = 60);
// A round button with an icon ("UI/ButtonRound" + colour, "UI/Icon" + icon); the icon is its second
// child (after the label slot), as the sound and music switches expect.
Vorlane::Core::AnimatedButton* RoundButton(host::GameObject* parent, const std::string& name,
                                           const std::string& colour, const std::string& icon,
                                           host::Vector2 pos, float size, std::function<void()> onClick);
// A recessed inner box (nine-sliced "UI/PanelInner").
host::GameObject* Inset(host::GameObject* parent, const std::string& name, host::Vector2 pos,
                        host::Vector2 size);
// An image centred at `pos` from the parent's centre, keeping the sprite's shape.
host::Image* Picture(host::GameObject* parent, const std::string& name, const std::string& sprite,
                     host::Vector2 pos, host::Vector2 size);

// Calls `fn` with the component T on `root` if it still exists (button handlers bound in templates).
template <class T> std::function<void()> Bind(host::GameObject& root, void (T::*method)()) {
    host::Ref<host::GameObject> ref(&root);
    return [ref, method] {
        if (ref)
            if (T* t = ref->GetComponent<T>()) (t->*method)();
    };
}


// Moves a UI object under `newParent` as its last child, keeping where it shows on screen.
void ReparentKeepingScreenPosition(host::GameObject* obj, host::GameObject* newParent);
} // namespace ui

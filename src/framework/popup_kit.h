#pragma once
#include <functional>
#include <string>

#include "host/core/math.h"
#include "host/core/object.h"

namespace host {
class Image;
class Text;
} // namespace host

namespace Vorlane::Core {
class AnimatedButton;
}

// Builders shared by the level popups' templates: a jade-framed body with its title ribbon, close
// button, labels and buttons, all in 1080 x 1920 canvas units.
namespace popup_kit {

inline constexpr host::Color kInk = host::Color::Hex(0x4a2a12);     // body text on the cream page
inline constexpr host::Color kDarkInk = host::Color::Hex(0x062a1e); // outlines of white numbers
inline constexpr host::Color kGold = host::Color::Hex(0xffe27a);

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
                  host::Color color = kInk);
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

} // namespace popup_kit

namespace popup_kit {
// Moves a UI object under `newParent` as its last child, keeping where it shows on screen.
void ReparentKeepingScreenPosition(host::GameObject* obj, host::GameObject* newParent);
} // namespace popup_kit

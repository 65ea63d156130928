#pragma once
#include <functional>
#include <string>

#include "host/core/math.h"
#include "host/core/object.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"

namespace Vorlane::Core {
class AnimatedButton;
}

// Small builders for the game's screens and popup templates, so a template reads as a layout.
namespace ui {

// Fonts of the game: display (titles, numbers) and body text.
inline constexpr const char* kDisplayFont = "Fonts/CherryBomb-Regular";
inline constexpr const char* kBodyFont = "Fonts/Lato-Bold";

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
                    host::Color color = host::Color::white(), const char* font = kBodyFont);
// A display-font label with the game's outline and drop shadow.
host::Text* AddTitle(host::GameObject* obj, const std::string& text, float size,
                     host::Color color = host::Color::Hex(0xfff3c4));

// A button with the press animation; `label` may be empty.
Vorlane::Core::AnimatedButton* MakeButton(host::GameObject* parent, const std::string& name,
                                          const std::string& spritePath, host::Vector2 anchor,
                                          host::Vector2 pos, host::Vector2 size,
                                          const std::string& label = "", float labelSize = 64);

} // namespace ui

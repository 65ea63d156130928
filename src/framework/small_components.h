#pragma once
#include <string>
#include <vector>

#include "host/core/object.h"
#include "host/render/texture.h"
#include "host/ui/graphic.h"

namespace Vorlane::Core {

// Shows one of two sprites on the image beside it (sound and music buttons).
class SpriteSwapper : public host::Component {
public:
    host::Image* image = nullptr;
    host::SpriteRef enabledSprite, disabledSprite;

    void Awake() override;
    void SwapSprite();
    void SetEnabled(bool on);
};

// Sets the target frame rate when it starts.
class SetFps : public host::Component {
public:
    int fps = 60;
    void Start() override;
};

class StringUtils {
public:
    // "BuyLivesPopup" -> "Buy lives popup".
    static std::string DisplayCamelCaseString(const std::string& camelCase);
};

// A small registry of type names and their bases, for tools that list every kind of a family.
class ReflectionUtils {
public:
    static void RegisterType(const std::string& type, const std::string& base);
    static std::vector<std::string> GetAllDerivedTypes(const std::string& base);
};

} // namespace Vorlane::Core

#pragma once

#include "host/routine/routine.h"
#include "host/ui/graphic.h"
#include "framework/base_scene.h"

namespace Vorlane::Game::Popups {

// "Regenerating level..." while a stuck board gets new masks; closes itself after 3 s.
class RegenLevelPopup : public Vorlane::Core::Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/RegenLevelPopup";
    host::Text* text = nullptr;

    void Start() override;

    // Registers the template at kTemplatePath.
    static void RegisterTemplate();

private:
    host::Routine AnimateText();
    host::Routine CloseLater();
};

} // namespace Vorlane::Game::Popups

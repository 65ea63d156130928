#pragma once

#include "host/routine/routine.h"
#include "host/ui/graphic.h"
#include "framework/base_scene.h"

namespace Vorlane::Game::Popups {

// "Regenerating level..." while a stuck board gets new masks; closes itself after 3 s.
class RegenLevelPopup : public Vorlane::Core::Popup {
public:
    host::Text* text = nullptr;

    void Start() override;

    // Registers the template "Popups/RegenLevelPopup".
    static void RegisterTemplate();

private:
    host::Routine AnimateText();
    host::Routine CloseLater();
};

} // namespace Vorlane::Game::Popups

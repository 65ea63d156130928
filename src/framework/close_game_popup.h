#pragma once

#include "framework/base_scene.h"

namespace Vorlane::Game::Popups {

// Quit or keep playing; the back key opens it on the home screen when no other popup is open.
class CloseGamePopup : public Vorlane::Core::Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/CloseGamePopup";

    // Ends the app at once.
    void OnQuitButtonPressed();
    // Closes the popup and stays in the game.
    void OnPlayOnButtonPressed();
};

void RegisterCloseGamePopupTemplate();

} // namespace Vorlane::Game::Popups

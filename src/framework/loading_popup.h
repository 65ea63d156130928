#pragma once

#include "framework/base_scene.h"

namespace Vorlane::Game::Popups {

// A popup with nothing of its own: a panel saying the game is busy.
class LoadingPopup : public Vorlane::Core::Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/LoadingPopup";
};

void RegisterLoadingPopupTemplate();

} // namespace Vorlane::Game::Popups

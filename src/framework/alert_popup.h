#pragma once

#include <string>

#include "host/ui/graphic.h"
#include "framework/base_scene.h"

namespace Vorlane::Game::Popups {

// A title, a text and a button that closes it. Opened through BaseScene::OpenPopup with
// kTemplatePath and an on-opened callback that calls SetTitle and SetText.
class AlertPopup : public Vorlane::Core::Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/AlertPopup";

    host::Text* titleText = nullptr;
    host::Text* bodyText = nullptr;

    void SetTitle(const std::string& text);
    void SetText(const std::string& text);
    void OnButtonPressed();
    void OnCloseButtonPressed();
};

void RegisterAlertPopupTemplate();

} // namespace Vorlane::Game::Popups

#pragma once

#include <string>

#include "host/ui/graphic.h"
#include "framework/base_scene.h"

// The level map's "Did you know?" popup: one short fact about the Maya. Opened by
// LevelScene::ShowMayanFact with an on-opened callback that calls SetFact.
class MayanFactPopup : public Vorlane::Core::Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/MayanFactPopup";

    host::Text* factText = nullptr;

    void SetFact(const std::string& text);
    void OnCloseButtonPressed();
};

// MayanFactPopup::kTemplatePath.
void RegisterMayanFactPopupTemplate();

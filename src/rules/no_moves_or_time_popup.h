#pragma once
#include "framework/base_scene.h"

namespace host {
class Text;
}

namespace Vorlane::Game::Scenes {
class GameScene;
}
namespace Vorlane::Game::UI {
class UiParticles;
}

namespace Vorlane::Game::Popups {

// Out of moves or time without a win: buy a continue with coins, or give up (a life and the lose
// popup). With too few coins the coin shop takes its place and hands back to it when closed.
class NoMovesOrTimePopup : public Vorlane::Core::Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/NoMovesOrTimePopup";
    host::Ref<Scenes::GameScene> gameScene;
    host::Text* numCoinsText = nullptr;
    host::Ref<host::GameObject> movesGroup;
    host::Ref<host::GameObject> timeGroup;
    host::Text* title1Text = nullptr;
    host::Text* title2Text = nullptr;
    host::Text* numExtraMovesText = nullptr;
    host::Text* numExtraTimeText = nullptr; // the "+N" of the time variant
    host::Text* costText = nullptr;
    UI::UiParticles* coinParticles = nullptr;

    void SetGameScene(Scenes::GameScene* scene);
    void OnPlayButtonPressed();
    void OnExitButtonPressed();
    void OpenCoinsPopup();

    void Start() override;
};

void RegisterNoMovesOrTimePopupTemplate();

} // namespace Vorlane::Game::Popups

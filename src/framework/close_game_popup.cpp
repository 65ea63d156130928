/*
 * Builds the popup that asks whether to leave the game and registers that builder under the
 * popup's template path. The builder lays out a panel with a ribbon title, a question and three
 * buttons, then wires each button to the popup component. Quit ends the application, while the
 * play-on and corner buttons both end in Close().
 */
#include "framework/close_game_popup.h"

#include "host/platform/application.h"
#include "host/resources/resources.h"
#include "host/ui/rect_transform.h"
#include "framework/animated_button.h"
#include "framework/ui_kit.h"
#include "framework/theme.h"

namespace Vorlane::Game::Popups {
using namespace host;

void CloseGamePopup::OnQuitButtonPressed() {
    Application::Quit();
}
void CloseGamePopup::OnPlayOnButtonPressed() {
    Close();
}

namespace {
void BuildCloseGamePopup(GameObject& root) {
    Rt(&root)->Place({0.5f, 0.5f}, {0, 0}, {880, 640});
    ui::AddSlicedImage(&root, "UI/PanelSmall", 90);
    auto* popup = root.AddComponent<CloseGamePopup>();
    popup->defaultFocus = "PlayOnButton"; // Enter at once must not quit the game
    Vorlane::Core::Popup::AddPopupAnimations(root);

    GameObject* ribbon = ui::Node("Ribbon", &root, {0.5f, 1}, {0, 6}, {680, 151});
    ui::AddImage(ribbon, "UI/Ribbon")->raycastTarget = false;
    GameObject* title = ui::Node("Title", ribbon, {0.5f, 0.5f}, {0, 12}, {520, 90});
    ui::AddTitle(title, "Leaving?", 62);

    GameObject* body = ui::Node("Body", &root, {0.5f, 0.5f}, {0, 40}, {740, 220});
    // One sentence a line.
    Text* question = ui::AddText(body, "The masks will wait for you.\nQuit the game?", 46, theme::kInk);
    question->wrap = true;
    question->balanceLines = true;

    // The click handlers hold this Ref rather than the raw pointer and test it before each call,
    // so a click without a live popup does nothing.
    Ref<CloseGamePopup> ref(popup);
    auto* quit = ui::MakeButton(&root, "QuitButton", "UI/ButtonRedMedium", {0.5f, 0}, {-200, 110}, {360, 140},
                                "Quit", 58);
    quit->onClick.AddListener([ref] {
        if (ref) ref->OnQuitButtonPressed();
    });
    // This name must match defaultFocus above. Without a match the focus ring takes the largest
    // button, and on equal sizes the first in reading order, which would be Quit on the left.
    auto* playOn = ui::MakeButton(&root, "PlayOnButton", "UI/ButtonGreenMedium", {0.5f, 0}, {200, 110},
                                  {360, 140}, "Play on", 58);
    playOn->onClick.AddListener([ref] {
        if (ref) ref->OnPlayOnButtonPressed();
    });
    auto* close = ui::MakeButton(&root, "CloseButton", "UI/ButtonClose", {1, 1}, {-40, -40}, {110, 110});
    // With a centred pivot, the 110-unit button has its centre 40 units inside the corner, so it
    // overhangs both panel edges by 15.
    Rt(close->gameObject())->pivot = {0.5f, 0.5f};
    close->onClick.AddListener([ref] {
        if (ref) ref->Close();
    });
}
} // namespace

void RegisterCloseGamePopupTemplate() {
    Resources::RegisterTemplate(CloseGamePopup::kTemplatePath, BuildCloseGamePopup);
}

} // namespace Vorlane::Game::Popups

#include "framework/alert_popup.h"

#include "host/resources/resources.h"
#include "host/ui/rect_transform.h"
#include "framework/animated_button.h"
#include "framework/ui_kit.h"
#include "framework/theme.h"

namespace Vorlane::Game::Popups {
using namespace host;

void AlertPopup::SetTitle(const std::string& text) {
    if (titleText) titleText->text = text;
}

void AlertPopup::SetText(const std::string& text) {
    if (bodyText) bodyText->text = text;
}

void AlertPopup::OnButtonPressed() {
    Close();
}
void AlertPopup::OnCloseButtonPressed() {
    Close();
}

namespace {
void BuildAlertPopup(GameObject& root) {
    Rt(&root)->Place({0.5f, 0.5f}, {0, 0}, {880, 640});
    ui::AddSlicedImage(&root, "UI/PanelSmall", 90);
    auto* popup = root.AddComponent<AlertPopup>();
    Vorlane::Core::Popup::AddPopupAnimations(root);

    GameObject* ribbon = ui::Node("Ribbon", &root, {0.5f, 1}, {0, 6}, {680, 151});
    ui::AddImage(ribbon, "UI/Ribbon")->raycastTarget = false;
    GameObject* title = ui::Node("Title", ribbon, {0.5f, 0.5f}, {0, 12}, {520, 90});
    popup->titleText = ui::AddTitle(title, "", 62);

    GameObject* body = ui::Node("Body", &root, {0.5f, 0.5f}, {0, 20}, {740, 280});
    popup->bodyText = ui::AddText(body, "", 46, theme::kInk);
    popup->bodyText->wrap = true;

    Ref<AlertPopup> ref(popup);
    auto* ok = ui::MakeButton(&root, "Button", "UI/ButtonGreenMedium", {0.5f, 0}, {0, 110}, {400, 140}, "OK");
    ok->onClick.AddListener([ref] {
        if (ref) ref->OnButtonPressed();
    });
    auto* close = ui::MakeButton(&root, "CloseButton", "UI/ButtonClose", {1, 1}, {-40, -40}, {110, 110});
    Rt(close->gameObject())->pivot = {0.5f, 0.5f};
    close->onClick.AddListener([ref] {
        if (ref) ref->OnCloseButtonPressed();
    });
}
} // namespace

void RegisterAlertPopupTemplate() {
    Resources::RegisterTemplate(AlertPopup::kTemplatePath, BuildAlertPopup);
}

} // namespace Vorlane::Game::Popups

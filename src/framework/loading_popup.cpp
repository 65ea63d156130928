/*
 * Builds a small animated panel with a fixed text and registers it under the popup's template
 * path. It has no button, so while it is the front popup the focus ring finds nothing to visit or
 * press.
 */
#include "framework/loading_popup.h"

#include "host/resources/resources.h"
#include "host/ui/rect_transform.h"
#include "framework/ui_kit.h"

namespace Vorlane::Game::Popups {
using namespace host;

namespace {
void BuildLoadingPopup(GameObject& root) {
    Rt(&root)->Place({0.5f, 0.5f}, {0, 0}, {700, 360});
    ui::AddSlicedImage(&root, "UI/PanelSmall", 90);
    root.AddComponent<LoadingPopup>();
    Vorlane::Core::Popup::AddPopupAnimations(root);
    GameObject* text = ui::Node("Text", &root, {0.5f, 0.5f}, {0, 0}, {560, 140});
    ui::AddTitle(text, "Loading...", 72);
}
} // namespace

void RegisterLoadingPopupTemplate() {
    Resources::RegisterTemplate(LoadingPopup::kTemplatePath, BuildLoadingPopup);
}

} // namespace Vorlane::Game::Popups

/*
 * Builds a popup with a ribbon, a turning glow, a picture and one text box, and lets the opener
 * fill in the text. The template builder wires factText, so SetFact has a label to write to only
 * after the build.
 */
#include "meta/mayan_fact_popup.h"

#include "host/resources/resources.h"
#include "host/ui/rect_transform.h"
#include "framework/animated_button.h"
#include "framework/ui_kit.h"
#include "framework/ui_effects.h"
#include "framework/theme.h"

using namespace host;

void MayanFactPopup::SetFact(const std::string& text) {
    if (factText) factText->text = text;
}

void MayanFactPopup::OnCloseButtonPressed() {
    Close();
}

namespace {
using namespace ui;

void BuildMayanFactPopup(GameObject& root) {
    Body(root, {900, 1000}, "UI/PanelMedium");
    auto* popup = root.AddComponent<MayanFactPopup>();
    Ribbon(&root, "Did you know?", 840);

    // An open codex, the folding books the Maya painted, with a slow glow behind it.
    GameObject* rays = ui::Node("Shine", &root, {0.5f, 0.5f}, {0, 250}, {520, 520});
    // The centred pivot keeps the glow turning about its own middle; at 12 degrees a second a full
    // turn takes 30 seconds.
    Rt(rays)->pivot = {0.5f, 0.5f};
    ui::AddImage(rays, "Game/Shine", theme::kGoldPale.WithAlpha(0.55f))->raycastTarget = false;
    rays->AddComponent<Vorlane::Game::UI::Spinner>()->degreesPerSecond = 12;
    Picture(&root, "Codex", "UI/Codex", {0, 250}, {400, 260});

    GameObject* page = Inset(&root, "FactBox", {0, -60}, {760, 340});
    // Starts empty; the text comes from SetFact once the popup is open.
    popup->factText = Label(page, "FactText", "", {0, 0}, {680, 290}, 44);
    popup->factText->wrap = true;
    popup->factText->balanceLines = true;

    Button(&root, "OkButton", "Green", "Medium", {0, -340}, "Got it!",
           Bind(root, &MayanFactPopup::OnCloseButtonPressed), 56);
    CloseButton(&root, Bind(root, &MayanFactPopup::OnCloseButtonPressed));
}
} // namespace

void RegisterMayanFactPopupTemplate() {
    Resources::RegisterTemplate(MayanFactPopup::kTemplatePath, BuildMayanFactPopup);
}

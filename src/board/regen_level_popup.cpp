/*
 * Shows a notice while two routines run side by side, one cycling the dots of the label and one
 * closing the popup. The registered template builds the panel and hands its label to the
 * component, which the cycling routine then writes to.
 */
#include "board/regen_level_popup.h"

#include "host/resources/resources.h"
#include "host/ui/rect_transform.h"
#include "framework/ui_kit.h"
#include "framework/theme.h"

namespace Vorlane::Game::Popups {
using namespace host;

void RegenLevelPopup::Start() {
    Popup::Start();
    StartRoutine(AnimateText());
    StartRoutine(CloseLater());
}

Routine RegenLevelPopup::AnimateText() {
    // One round takes 3 × 0.4 = 1.2 s, so 100 rounds last about 120 s, far beyond the popup's 3 s.
    for (int i = 0; i < 100; ++i) {
        for (const char* dots : {"Regenerating level.", "Regenerating level..", "Regenerating level..."}) {
            if (text) text->text = dots;
            co_await WaitSeconds(0.4);
        }
    }
}

Routine RegenLevelPopup::CloseLater() {
    // The scene swaps the masks after 2 s, so the popup stays up about a second longer.
    co_await WaitSeconds(3.0);
    Close(); // the text routine ends with the popup
}

void RegenLevelPopup::RegisterTemplate() {
    Resources::RegisterTemplate(RegenLevelPopup::kTemplatePath, [](GameObject& root) {
        Rt(&root)->Place({0.5f, 0.5f}, {0, 60}, {900, 420});
        ui::AddSlicedImage(&root, "UI/Panel", 60);
        auto* popup = root.AddComponent<RegenLevelPopup>();
        Popup::AddPopupAnimations(root);
        GameObject* title = ui::Node("Title", &root, {0.5f, 0.72f}, {0, 0}, {760, 110});
        ui::AddTitle(title, "No more moves!", 76);
        GameObject* line = ui::Node("Text", &root, {0.5f, 0.36f}, {0, 0}, {760, 120});
        popup->text = ui::AddText(line, "Regenerating level.", 56, theme::kInk);
        popup->text->alignment = TextAnchor::MiddleCenter;
    });
}

} // namespace Vorlane::Game::Popups

#include "framework/alert_popup.h"

#include <algorithm>
#include <cmath>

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

namespace {
constexpr Vector2 kPanelSize{880, 640};
// The text's box, between the ribbon and the OK button: 155 units below the panel's top, 265 above
// its bottom (the button takes 110 to 250), whatever the panel's height.
constexpr Vector2 kBodySize{740, 220};
constexpr float kBodyCentreY = 55;
constexpr float kMostExtraHeight = 900; // the panel stays on a phone's screen

// Wrapped text does not shrink by itself: a text with more lines than the box holds (the About
// text, a long error) makes the panel taller, so no line runs under the OK button. The lines are
// judged from each paragraph's unwrapped width, with room for ragged line ends.
float ExtraHeightFor(const Text& body) {
    float lines = 0, lineHeight = 0;
    std::size_t start = 0;
    while (start <= body.text.size()) {
        std::size_t end = body.text.find('\n', start);
        if (end == std::string::npos) end = body.text.size();
        Text measure(end > start ? body.text.substr(start, end - start) : " ", body.fontSize);
        measure.font = body.font;
        const Vector2 natural = measure.PreferredSize();
        if (natural.x <= 0) return 0; // no fonts (tests): keep the standard size
        lineHeight = std::max(lineHeight, natural.y);
        lines += std::max(1.0f, std::ceil(natural.x * 1.15f / kBodySize.x));
        start = end + 1;
    }
    // A wrapped line takes about 1.2 glyph heights; a little more keeps the last clear of the edge.
    return std::clamp(lines * lineHeight * 1.25f - kBodySize.y, 0.0f, kMostExtraHeight);
}
} // namespace

void AlertPopup::SetText(const std::string& text) {
    if (!bodyText) return;
    bodyText->text = text;
    const float extra = ExtraHeightFor(*bodyText);
    if (auto* panel = gameObject()->GetComponent<RectTransform>())
        panel->sizeDelta = {kPanelSize.x, kPanelSize.y + extra};
    if (auto* box = bodyText->gameObject()->GetComponent<RectTransform>())
        box->sizeDelta = {kBodySize.x, kBodySize.y + extra};
}

void AlertPopup::OnButtonPressed() {
    Close();
}
void AlertPopup::OnCloseButtonPressed() {
    Close();
}

namespace {
void BuildAlertPopup(GameObject& root) {
    Rt(&root)->Place({0.5f, 0.5f}, {0, 0}, kPanelSize);
    ui::AddSlicedImage(&root, "UI/PanelSmall", 90);
    auto* popup = root.AddComponent<AlertPopup>();
    Vorlane::Core::Popup::AddPopupAnimations(root);

    GameObject* ribbon = ui::Node("Ribbon", &root, {0.5f, 1}, {0, 6}, {680, 151});
    ui::AddImage(ribbon, "UI/Ribbon")->raycastTarget = false;
    GameObject* title = ui::Node("Title", ribbon, {0.5f, 0.5f}, {0, 12}, {520, 90});
    popup->titleText = ui::AddTitle(title, "", 62);

    GameObject* body = ui::Node("Body", &root, {0.5f, 0.5f}, {0, kBodyCentreY}, kBodySize);
    popup->bodyText = ui::AddText(body, "", 46, theme::kInk);
    popup->bodyText->wrap = true;
    popup->bodyText->balanceLines = true;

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

/*
 * Builds the achievement screen in code and runs the trophy button that opens it.
 * RegisterAchievements must run before the first press, since the popup is opened by its template
 * path. A press finds the scene and opens the popup, whose builder puts the AchievementPopup and
 * the Achievement controller on the same root and gives the controller the scrolling content to
 * fill. While the popup is open it follows the coin balance through a subscription, and when it
 * closes the button counts the claimable rewards again.
 */
#include "meta/achievement_popup.h"

#include "host/core/scene.h"
#include "host/resources/resources.h"
#include "host/ui/canvas.h"
#include "host/ui/controls.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "meta/achievement.h"
#include "meta/achievement_ui_helper.h"
#include "core/player_data.h"
#include "framework/animated_button.h"
#include "framework/ui_kit.h"
#include "core/coins_system.h"
#include "rules/flow_services.h"
#include "framework/ui_effects.h"

namespace Vorlane::Game::Popups {
using namespace host;
using Marrowick::Scripts::Control::Achievement;

void AchievementPopup::Start() {
    Popup::Start();
    // The opening balance is written directly, without the coin burst and the sound that come with
    // a notification.
    if (numCoinsText) numCoinsText->text = FormatBalance(CoinsSystem::Balance());
    if (auto* coins = flow::FindCoins()) {
        // The callback is held by the coin system, not by the popup, so it keeps a Ref and tests
        // it instead of capturing a bare `this`.
        Ref<AchievementPopup> self(this);
        subscription_ = coins->Subscribe([self](int balance) {
            if (!self) return;
            if (self->numCoinsText) self->numCoinsText->text = FormatBalance(balance);
            if (self->coinsParticles) self->coinsParticles->Play();
            flow::PlaySound("CoinsPopButton");
        });
    }
}

void AchievementPopup::OnDestroy() {
    // An id of 0 stands for no subscription, as when Start found no coin system. The coin system
    // is looked up again here because it may be gone by the time the popup is destroyed.
    if (auto* coins = flow::FindCoins(); coins && subscription_) coins->Unsubscribe(subscription_);
    subscription_ = 0;
}

void AchievementPopup::OnCloseButtonPressed() {
    Close();
}

namespace {
using namespace ui;
constexpr Vector2 kBodySize{980, 1440};

void BuildAchievementPopup(GameObject& root) {
    Body(root, kBodySize, "UI/PanelLarge");
    auto* popup = root.AddComponent<AchievementPopup>();
    Ribbon(&root, "Achievements", 900);
    CloseButton(&root, Bind<AchievementPopup>(root, &AchievementPopup::OnCloseButtonPressed));

    // The balance the claims pay into.
    GameObject* pill = ui::Node("Balance", &root, {0.5f, 0.5f}, {0, 556}, {330, 92});
    ui::AddImage(pill, "UI/CounterBar")->raycastTarget = false;
    Picture(pill, "Icon", "UI/Coin", {-150, 0}, {104, 104});
    popup->numCoinsText = Number(pill, "NumCoinsText", "0", {22, 2}, {230, 70}, 48);
    UI::UiParticles::Settings burst;
    burst.count = 16;
    burst.sizeMin = 36;
    burst.sizeMax = 60;
    burst.angleMin = 30;
    burst.angleMax = 150;
    burst.speedMin = 420;
    burst.speedMax = 900;
    burst.gravity = 1700;
    burst.spinMin = -120;
    burst.spinMax = 120;
    burst.endSize = 0.8f;
    popup->coinsParticles = UI::AddUiParticles(pill, "CoinsParticles", "UI/Coin", burst);

    // The rows scroll inside a recessed window of the page.
    GameObject* frame = Inset(&root, "ListFrame", {0, -72}, {900, 1140});
    GameObject* viewport = ui::Fill("Viewport", frame, 14);
    viewport->AddComponent<RectMask>();
    auto* hit = ui::AddImage(viewport, "", Color(0, 0, 0, 0));
    hit->raycastTarget = true; // a drag anywhere in the window scrolls
    auto* scroll = viewport->AddComponent<ScrollRect>();
    GameObject* content = GameObject::Create("Content", viewport);
    // The width of 872 is the frame's 900 less 14 on both sides. The height starts at 0, and with
    // anchor and pivot at the top centre the list extends downwards from a fixed top edge when it
    // gets its height.
    Rt(content)->Place({0.5f, 1}, {0, -10}, {872, 0}, {0.5f, 1});
    scroll->content = Rt(content);

    // Comes after the content object exists, because attachTo has to point at it.
    auto* controller = root.AddComponent<Achievement>();
    controller->attachTo = Ref<GameObject>(content);
    for (const char* path : Achievement::LogoPaths())
        controller->achievementImages.push_back(Sprite::Load(path));
    // The popup can be built with no trophy button around; the controller's achievementImage is
    // then left as it was.
    if (auto* button = Marrowick::Scripts::AchievementButton::instance; button && button->icon)
        controller->achievementImage = Ref<Image>(button->icon);
}
} // namespace

void RegisterAchievementPopupTemplate() {
    Resources::RegisterTemplate(AchievementPopup::kTemplatePath, BuildAchievementPopup);
}

} // namespace Vorlane::Game::Popups

namespace Marrowick::Scripts {
using namespace host;
using Control::Achievement;

// Makes this button the shared instance and prepares the counters. The indicator waits for Start,
// because AddAchievementButton assigns the icon and badge only after adding the component.
void AchievementButton::Awake() {
    ClaimNewestInstance();
    Achievement::PrepareCounters();
}

void AchievementButton::Start() {
    UpdateIndicator();
}

void AchievementButton::OnDestroy() {
    ReleaseInstance();
}

// Counts afresh on each call instead of adjusting the old number. With 0 claimable the icon fades
// to 0.8 and the badge is hidden; with 3 the icon is opaque and the badge shows "3". It runs at
// Start and after the popup closes, so the number stands still while the popup is open.
void AchievementButton::UpdateIndicator() {
    shownCount = Achievement::ClaimableCount();
    if (icon) icon->color = Color(1, 1, 1, shownCount > 0 ? 1.0f : 0.8f);
    if (badge) badge->SetActive(shownCount > 0);
    if (badgeText) badgeText->text = std::to_string(shownCount);
}

void AchievementButton::OnPressed() {
    // The parents are asked first. If none is a BaseScene, the objects of the active scene are
    // searched, and the `!scene` test keeps the first match because the walk itself goes on to the
    // end.
    auto* scene = gameObject()->GetComponentInParent<Vorlane::Core::BaseScene>();
    if (!scene) {
        SceneManager::ForEachObject([&](GameObject* o) {
            if (!scene && !o->isDestroyed() && o->scene() == SceneManager::GetActiveScene())
                scene = o->GetComponent<Vorlane::Core::BaseScene>();
        });
    }
    // Without a scene there is nothing to open the popup on, so the press does nothing.
    if (!scene) return;
    Ref<AchievementButton> self(this);
    scene->OpenPopup<Vorlane::Game::Popups::AchievementPopup>(
        Vorlane::Game::Popups::AchievementPopup::kTemplatePath,
        [self](Vorlane::Game::Popups::AchievementPopup* popup) {
            if (!popup) return;
            // Claims made in the popup change the count, so it is refreshed on closing. The Ref
            // covers a button destroyed while its popup was open.
            popup->onClose.AddListener([self] {
                if (self) self->UpdateIndicator();
            });
        });
}

AchievementButton* AddAchievementButton(GameObject* parent, Vector2 anchor, Vector2 pos, bool caption) {
    auto* button =
        ui::MakeButton(parent, "AchievementButton", "UI/ButtonRoundOrange", anchor, pos, {136, 136});
    GameObject* root = button->gameObject();
    Rt(root)->pivot = {0.5f, 0.5f};
    if (caption) {
        GameObject* label = ui::Node("Caption", root, {0.5f, 0}, {0, -44}, {240, 50});
        Rt(label)->pivot = {0.5f, 0.5f};
        ui::AddTitle(label, "Trophies", 34)->outlineWidth = 4;
    }
    GameObject* glyph = ui::Node("Icon", root, {0.5f, 0.5f}, {0, 5}, {100, 100});
    Rt(glyph)->pivot = {0.5f, 0.5f};
    auto* icon = ui::AddImage(glyph, "UI/IconTrophy");
    // The icon and the badge take no raycasts, which leaves presses to the button's own image.
    icon->raycastTarget = false;
    GameObject* badge = ui::Node("Badge", root, {1, 1}, {-10, -10}, {60, 60});
    Rt(badge)->pivot = {0.5f, 0.5f};
    ui::AddImage(badge, "UI/Badge")->raycastTarget = false;
    GameObject* count = ui::Fill("Count", badge);
    Rt(count)->anchoredPosition = {0, 2};
    auto* countText = ui::AddTitle(count, "0", 34, Color::white());
    countText->outlineWidth = 3;

    auto* component = root->AddComponent<AchievementButton>();
    component->icon = icon;
    component->badge = Ref<GameObject>(badge);
    component->badgeText = countText;
    // The click handler tests this Ref, so a click that outlives the component is ignored.
    Ref<AchievementButton> ref(component);
    button->onClick.AddListener([ref] {
        if (ref) ref->OnPressed();
    });
    return component;
}

} // namespace Marrowick::Scripts

void RegisterAchievements() {
    Marrowick::Scripts::Control::UIHelper::RegisterAchievementRowTemplate();
    Vorlane::Game::Popups::RegisterAchievementPopupTemplate();
}

/*
 * Runs the coin shop and the lives shop and builds both from code. Each popup subscribes to its
 * system in Start and redraws from the callbacks, then unsubscribes in OnDestroy; the press
 * handlers call the system and leave the counters to those callbacks. The two shops are linked: a
 * refill the player cannot afford closes the lives shop, opens the coin shop, and opens the lives
 * shop again when that one closes.
 */
#include "rules/shop_popups.h"

#include "host/audio/audio.h"
#include "host/resources/resources.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "core/player_data.h"
#include "framework/animated_button.h"
#include "framework/ui_kit.h"
#include "core/coins_system.h"
#include "rules/flow_services.h"
#include "core/game_configuration.h"
#include "core/time_format.h"
#include "framework/ui_effects.h"
#include "framework/theme.h"

namespace Vorlane::Game::Popups {
using namespace host;

// ---- coin shop -----------------------------------------------------------------------------------

void BuyCoinsPopup::Start() {
    Popup::Start();
    // The first balance is written directly, without the particles and sound that OnCoinsUpdated
    // adds to a change.
    if (numCoinsText) numCoinsText->text = FormatBalance(CoinsSystem::Balance());
    // The callback holds a checked reference instead of a bare this, so a call that arrives after
    // the popup is gone does nothing.
    Ref<BuyCoinsPopup> self(this);
    subscription_ = flow::Coins().Subscribe([self](int balance) {
        if (self) self->OnCoinsUpdated(balance);
    });
}

void BuyCoinsPopup::OnDestroy() {
    // Uses the Find form, which may give null, since the coin system can be gone by now. A
    // subscription of 0 means Start never subscribed.
    if (auto* coins = flow::FindCoins(); coins && subscription_) coins->Unsubscribe(subscription_);
}

void BuyCoinsPopup::OnBuyButtonPressed(int amount) {
    flow::Coins().BuyCoins(amount);
}

void BuyCoinsPopup::OnCoinsUpdated(int balance) {
    if (numCoinsText) numCoinsText->text = FormatBalance(balance);
    if (coinsParticles) coinsParticles->Play();
    // The popup plays through its own source, so it has to check the sound setting itself; a
    // missing key counts as off.
    if (audioSource && PlayerData::GetInt("sound_enabled", 0) == 1)
        if (auto clip = AudioClip::Load("Audio/Sfx/CoinsPopButton")) audioSource->PlayOneShot(clip);
}

// ---- lives shop ----------------------------------------------------------------------------------

void BuyLivesPopup::Start() {
    Popup::Start();
    Ref<BuyLivesPopup> self(this);
    // The first callback serves the countdown and gets the time left and the lives; the second
    // gets only the lives and shows the full state. Both redraw the caption and the hearts, so the
    // two texts always change together.
    subscription_ = flow::Lives().Subscribe(
        [self](std::int64_t span, int lives) {
            if (!self) return;
            if (self->timeToNextLifeText) self->timeToNextLifeText->text = FormatMinutesSeconds(span);
            self->SetCaption("Next life in");
            self->DrawLives(lives);
        },
        [self](int lives) {
            if (!self) return;
            if (self->timeToNextLifeText) self->timeToNextLifeText->text = "FULL";
            self->SetCaption("Your lives are");
            self->DrawLives(lives);
        });
    // A separate flag records that Start ran, for OnDestroy to test before it unsubscribes.
    subscribed_ = true;
    const auto& config = flow::Config();
    if (PlayerData::GetInt("num_lives", 0) >= config.maxLives) DisableRefillButton();
    // Draws the saved count at once, without waiting for a callback.
    DrawLives(PlayerData::GetInt("num_lives", 0));
    if (refillCostText) refillCostText->text = std::to_string(config.livesRefillCost);
    // Replaces the template's fixed text with the configured time. The division drops the
    // remainder: 1800 seconds gives 30 minutes, 1799 gives 29.
    if (GameObject* note = gameObject()->FindChild("Note"))
        if (auto* t = note->GetComponent<Text>())
            t->text = "A life comes back every " + std::to_string(config.timeToNextLife / 60) + " minutes.";
}

void BuyLivesPopup::OnDestroy() {
    if (auto* lives = flow::FindLives(); lives && subscribed_) lives->Unsubscribe(subscription_);
}

void BuyLivesPopup::DrawLives(int lives) {
    // Limited by the slot count and by the images really present, so the loop cannot run past the
    // vector. Seven lives with five images fill five hearts; zero or less fills none.
    int n = std::min<int>({lives, kMaxLifeSlots, static_cast<int>(lifeImages.size())});
    for (int i = 0; i < n; ++i)
        if (lifeImages[static_cast<size_t>(i)]) lifeImages[static_cast<size_t>(i)]->sprite = lifeSprite;
}

void BuyLivesPopup::SetCaption(const std::string& caption) {
    // Found by the name given in BuildBuyLivesPopup. If the two names differ, the caption silently
    // stays as it was built.
    if (GameObject* label = gameObject()->FindChild("NextLifeLabel"))
        if (auto* t = label->GetComponent<Text>()) t->text = caption;
}

// Changes both the look and the input: the grey sprite alone would still leave the button
// pressable. This class has no matching call to enable it again.
void BuyLivesPopup::DisableRefillButton() {
    if (refillButtonImage) refillButtonImage->sprite = refillButtonDisabledSprite;
    if (refillButton) refillButton->interactable = false;
}

void BuyLivesPopup::OnRefillButtonPressed() {
    const auto& config = flow::Config();
    // A balance equal to the cost is enough.
    if (CoinsSystem::Balance() >= config.livesRefillCost) {
        flow::Lives().RefillLives();
        if (lifeParticles) lifeParticles->Play();
        flow::PlaySound("BuyPopButton");
        DisableRefillButton();
        return;
    }
    // Copied because the lambdas below run after this popup is closed; they capture the scene and
    // not the popup.
    Ref<Vorlane::Core::BaseScene> scene = parentScene;
    if (!scene) return;
    scene->CloseCurrentPopup();
    flow::PlaySound("Button");
    scene->OpenPopup<BuyCoinsPopup>([scene](BuyCoinsPopup* shop) {
        if (!shop) return;
        // Closing the coin shop brings the player back to a new lives shop, whether or not coins
        // were added.
        shop->onClose.AddListener([scene] {
            if (scene) scene->OpenPopup<BuyLivesPopup>();
        });
    });
}

// ---- templates -----------------------------------------------------------------------------------

namespace {
using namespace ui;

// A pill with an icon over its left end and a number: the balance or the lives count.
Text* CounterPill(GameObject* parent, const std::string& name, const std::string& icon, Vector2 pos) {
    // Returns the number's Text, so the caller can update it and reach the pill as its parent.
    GameObject* pill = ui::Node(name, parent, {0.5f, 0.5f}, pos, {330, 92});
    ui::AddImage(pill, "UI/CounterBar")->raycastTarget = false;
    Picture(pill, "Icon", icon, {-150, 0}, {104, 104});
    return Number(pill, "Value", "0", {22, 2}, {230, 70}, 48);
}

void BuildBuyCoinsPopup(GameObject& root) {
    Body(root, {940, 1340}, "UI/PanelLarge");
    auto* popup = root.AddComponent<BuyCoinsPopup>();
    popup->audioSource = root.AddComponent<AudioSource>();
    Ribbon(&root, "Coin shop", 900);
    popup->numCoinsText = CounterPill(&root, "Balance", "UI/Coin", {0, 490});
    popup->numCoinsText->gameObject()->name = "NumCoinsText";

    const char* captions[4] = {"A handful", "A pouch", "A chest", "A treasure"};
    // The bound 4 must match both captions and kOffers; a further offer needs all three changed,
    // and room below the last row.
    for (int i = 0; i < 4; ++i) {
        int amount = BuyCoinsPopup::kOffers[i];
        // Rows are 215 apart and 190 high, which leaves a gap of 25: y runs 270, 55, -160, -375.
        float y = 270 - 215.0f * i;
        GameObject* row = Inset(&root, "Offer" + std::to_string(i + 1), {0, y}, {800, 190});
        // A pile that grows with the offer.
        GameObject* pile = ui::Node("Pile", row, {0.5f, 0.5f}, {-270, 0}, {180, 150});
        int coins = i + 1;
        // Draws one coin more than the offer's number, from two for the first offer to five for
        // the fourth.
        for (int c = 0; c < coins + 1; ++c) {
            // Coins stand two to a row; later rows shift right by 28, and piles of the last two
            // offers shift left by 14 to stay centred. The fifth coin of the fourth offer (c = 4)
            // lands at x = -30 + 28 - 14 = -16 and y = -26 + 60 = 34.
            float cx = -30.0f + 60.0f * static_cast<float>(c % 2) + (c >= 2 ? 28.0f : 0.0f) -
                       (coins > 2 ? 14.0f : 0.0f);
            const int pileRow = c / 2;
            float cy = -26.0f + 30.0f * static_cast<float>(pileRow) + (c % 2 ? 6.0f : 0.0f);
            Picture(pile, "Coin" + std::to_string(c + 1), "UI/Coin", {cx, cy}, {96, 96});
        }
        auto* amountText = Number(row, "Amount", FormatBalance(amount), {-10, 22}, {260, 80}, 66, theme::kGoldPale);
        amountText->outlineColor = theme::kOutlineAmber;
        Label(row, "Caption", captions[i], {-10, -44}, {300, 44}, 34);
        // The button finds the popup through a checked reference at press time; the amount is
        // captured by value, so each row keeps its own.
        Ref<GameObject> ref(&root);
        Button(
            row, "BuyButton", "Green", "Small", {248, 0}, "Get",
            [ref, amount] {
                if (ref)
                    if (auto* p = ref->GetComponent<BuyCoinsPopup>()) p->OnBuyButtonPressed(amount);
            },
            54);
    }
    Label(&root, "Note", "Coins pay for continues, boosters and lives.", {0, -545}, {780, 50}, 32);

    UI::UiParticles::Settings s;
    s.count = 18;
    s.sizeMin = 40;
    s.sizeMax = 66;
    s.angleMin = 30;
    s.angleMax = 150;
    s.speedMin = 450;
    s.speedMax = 950;
    s.gravity = 1700;
    s.spinMin = -120;
    s.spinMax = 120;
    s.endSize = 0.8f;
    // Attached to the balance pill, so the burst belongs to the counter that changes.
    popup->coinsParticles =
        UI::AddUiParticles(popup->numCoinsText->gameObject()->parent(), "CoinsParticles", "UI/Coin", s);
    CloseButton(&root, Bind(root, &Vorlane::Core::Popup::Close));
}

void BuildBuyLivesPopup(GameObject& root) {
    Body(root, {920, 900}, "UI/PanelMedium");
    auto* popup = root.AddComponent<BuyLivesPopup>();
    Ribbon(&root, "Lives", 820);
    popup->lifeSprite = Sprite::Load("UI/Heart");
    GameObject* hearts = ui::Node("Lives", &root, {0.5f, 0.5f}, {0, 210}, {760, 150});
    // Five slots 150 apart, from x = -300 to 300, all built empty. DrawLives later puts the full
    // heart on the first ones, so the order of the vector is the order on screen.
    for (int i = 0; i < BuyLivesPopup::kMaxLifeSlots; ++i) {
        Image* img = Picture(hearts, "Life" + std::to_string(i + 1), "UI/HeartEmpty",
                             {-300.0f + 150.0f * i, 0}, {128, 128});
        popup->lifeImages.push_back(img);
    }
    Label(&root, "NextLifeLabel", "Next life in", {0, 60}, {600, 56}, 42);
    popup->timeToNextLifeText = Number(&root, "TimeToNextLifeText", "FULL", {0, -12}, {400, 96}, 80, theme::kGoldPale);
    popup->timeToNextLifeText->outlineColor = theme::kOutlineAmber;

    auto* refill = Button(&root, "RefillButton", "Orange", "Large", {0, -210}, "",
                          Bind(root, &BuyLivesPopup::OnRefillButtonPressed));
    popup->refillButton = refill;
    refill->clickSound = ""; // the press plays the refill sound or "Button" itself
    // The Image on the button's own object is its background, the one DisableRefillButton turns
    // grey.
    popup->refillButtonImage = refill->GetComponent<Image>();
    popup->refillButtonDisabledSprite = Sprite::Load("UI/ButtonGreyLarge");
    GameObject* face = ui::Node("Face", refill->gameObject(), {0.5f, 0.5f}, {0, 8}, {480, 120});
    Number(face, "RefillLabel", "Refill", {-95, 2}, {220, 90}, 62)->outlineColor = theme::kOutlineRust;
    Picture(face, "CoinIcon", "UI/Coin", {70, 0}, {90, 90});
    // The "0" is a placeholder until Start writes the configured cost.
    popup->refillCostText = Number(face, "RefillCostText", "0", {170, 2}, {150, 90}, 60);
    popup->refillCostText->outlineColor = theme::kOutlineRust;
    Label(&root, "Note", "A life comes back every 30 minutes.", {0, -350}, {760, 50}, 32);

    UI::UiParticles::Settings s;
    s.count = 16;
    s.sizeMin = 44;
    s.sizeMax = 76;
    s.speedMin = 300;
    s.speedMax = 800;
    s.gravity = 600;
    s.spinMin = -60;
    s.spinMax = 60;
    popup->lifeParticles = UI::AddUiParticles(hearts, "LifeParticles", "UI/Heart", s);
    CloseButton(&root, Bind(root, &Vorlane::Core::Popup::Close));
}
} // namespace

void RegisterShopPopupTemplates() {
    Resources::RegisterTemplate(BuyCoinsPopup::kTemplatePath, BuildBuyCoinsPopup);
    Resources::RegisterTemplate(BuyLivesPopup::kTemplatePath, BuildBuyLivesPopup);
}

} // namespace Vorlane::Game::Popups

/*
 * Draws one achievement row and pays its tiers. SetMetaData comes first, as it copies the
 * achievement and loads the stored claim count; SetValue then supplies the counter and redraws.
 * levelAt does double duty: it is the number of tiers claimed and also the index of the next one,
 * so it equals tierCount() when all are claimed. A click on the button goes to Claim, which moves
 * levelAt on, stores it, pays and redraws. BuildRow creates the widgets and wires that click once
 * per row object.
 */
#include "meta/achievement_ui_helper.h"

#include <algorithm>

#include "host/core/log.h"
#include "host/resources/resources.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "core/achievement_listener.h"
#include "core/player_data.h"
#include "framework/animated_button.h"
#include "framework/ui_kit.h"
#include "core/coins_system.h"
#include "rules/flow_services.h"
#include "framework/theme.h"

namespace Marrowick::Scripts::Control::UIHelper {
using namespace host;

namespace {
// Shared by BuildRow and DrawTierGems, so the gems stay centred under the medallion if it is
// moved.
constexpr float kMedallionX = 112, kGemPitch = 32;
} // namespace

// The order of the tests matters. With 5 tiers, 4 claimed gives "Max" and 5 gives "Done."; with 3
// tiers, 0 claimed gives "I" and 3 gives "Done.". The tests also keep the index within the four
// numerals, and a negative count gives an empty text.
std::string AchievementUIHelper::GetLevelText(int claimed, int tiers) {
    if (tiers < 2) return "";
    if (claimed == tiers) return "Done.";
    if (claimed > 3) return "Max";
    static const char* const kNumerals[] = {"I", "II", "III", "IV"};
    return claimed >= 0 ? kNumerals[claimed] : "";
}

AchievementUIHelper* AchievementUIHelper::SetMetaData(const Marrowick::Scripts::Data& achievement,
                                                      SpriteRef achievementLogo) {
    // Must come first: Key() and tierCount() below both read `data`.
    data = achievement;
    // A stored count may not fit the table, so it is clamped: 5 stored for an achievement of 3
    // tiers becomes 3, and nothing stored becomes 0. RefreshUI relies on this range when it
    // indexes the tiers.
    levelAt = std::clamp(PlayerData::GetInt(Key(), 0), 0, tierCount());
    if (title) title->text = data.Title + " " + GetLevelText(levelAt, tierCount());
    if (description) description->text = data.Description;
    if (logo) logo->sprite = std::move(achievementLogo);
    DrawTierGems();
    return this;
}

// Redraws at once, so the metadata has to be set before. A row with no tiers counts as finished,
// because levelAt 0 is not below tierCount() 0.
AchievementUIHelper* AchievementUIHelper::SetValue(int newValue) {
    value = newValue;
    RefreshUI();
    return this;
}

// Draws the row from value, levelAt and data. It changes none of them and stores nothing, so it
// can be called again at will, but each call with a reached tier raises the claim event again.
void AchievementUIHelper::RefreshUI() {
    if (levelAt < tierCount()) {
        const Levels& next = data.LevelRequirements[static_cast<size_t>(levelAt)];
        const bool reached = value >= next.Amount;
        SetClaimInteractable(reached);
        if (reached) AchievementListener::RaiseAchievementClaimAvailable(true);
        // The bar and the reward text are inside this test too, so a row without this label
        // updates only its button, tick and gems here.
        if (achievedReward) {
            achievedReward->text = std::to_string(value) + "/" + std::to_string(next.Amount);
            // 30 of 40 fills 0.75 of the bar, and 50 of 40 is capped at 1. An amount of 0 counts
            // as full, which avoids dividing by zero.
            if (progressBar)
                progressBar->fillAmount =
                    next.Amount > 0
                        ? std::min(1.0f, static_cast<float>(value) / static_cast<float>(next.Amount))
                        : 1.0f;
            if (rewardAmount) rewardAmount->text = "       " + std::to_string(next.Reward) + "\nClaim";
        }
        // Undoes the finished look, which a row can leave when ResetPlayerPref sets its count back
        // to 0.
        if (claimButton) claimButton->gameObject()->SetActive(true);
        if (doneMark) doneMark->SetActive(false);
    } else if (achievedReward) {
        achievedReward->text = std::to_string(value) + "/ Max";
        if (progressBar) progressBar->fillAmount = 1.0f;
        if (claimButton) claimButton->gameObject()->SetActive(false);
        if (claimGlow) claimGlow->SetActive(false);
        if (doneMark) doneMark->SetActive(true);
    }
    DrawTierGems();
}

// Pays one tier per call. It does not compare value with the tier's amount: the button is the
// gate, since RefreshUI makes it interactable only when the amount is reached, and any other
// caller has to keep to the same rule.
void AchievementUIHelper::Claim() {
    // With every tier claimed there is nothing left to pay (the button is hidden then).
    if (levelAt >= tierCount()) return;
    levelAt = std::min(levelAt + 1, tierCount());
    if (title) title->text = data.Title + " " + GetLevelText(levelAt, tierCount());
    // Stored before the coins are paid, so whatever reacts to the payment already reads this tier
    // as claimed.
    PlayerData::SetInt(Key(), levelAt);
    // levelAt has already moved on, so the tier being paid is one below it: the first claim takes
    // levelAt from 0 to 1 and pays tier 0.
    if (levelAt >= 1) flow::Coins().BuyCoins(data.LevelRequirements[static_cast<size_t>(levelAt - 1)].Reward);
    // The button and the event are switched off before the redraw, which may switch them on again.
    // With amounts 50 and 100 and a value of 120, claiming the first tier leaves the second ready
    // at once; in the reverse order its button would stay grey.
    SetClaimInteractable(false);
    AchievementListener::RaiseAchievementClaimAvailable(false);
    RefreshUI();
    Log::Info(std::to_string(value) + " " + std::to_string(levelAt));
}

// Clears the stored claims along with the value held by this row, so the row shows 0 until
// SetValue brings a counter again.
void AchievementUIHelper::ResetPlayerPref() {
    PlayerData::SetInt(Key(), 0);
    value = 0;
    levelAt = 0;
    RefreshUI();
}

// Keeps the button's state, its face and the glow in step; change them through here. The tier test
// keeps the glow off a row with nothing left to claim.
void AchievementUIHelper::SetClaimInteractable(bool on) {
    if (claimButton) claimButton->interactable = on;
    if (claimFace) claimFace->sprite = on ? claimReadySprite : claimWaitSprite;
    if (claimGlow) claimGlow->SetActive(on && levelAt < tierCount());
}

void AchievementUIHelper::SetLogoFramed(bool framed) {
    // Only the disc's image is switched off, not its object, because the logo is a child of the
    // medallion and would vanish with it. Unframed, the logo grows from 120 to 164, the size of
    // the disc.
    if (medallion) medallion->GetComponent<Image>()->SetEnabled(framed);
    if (logo) {
        auto* rt = logo->GetComponent<RectTransform>();
        rt->sizeDelta = framed ? Vector2{120, 120} : Vector2{164, 164};
        rt->anchoredPosition = framed ? Vector2{0, 4} : Vector2{0, 0};
    }
}

void AchievementUIHelper::DrawTierGems() {
    // Gems are spread evenly around the medallion's centre at 112, 32 apart: 3 tiers put them at
    // 80, 112 and 144, 2 tiers at 96 and 128.
    const int tiers = tierCount();
    for (size_t i = 0; i < tierGems.size(); ++i) {
        Image* gem = tierGems[i];
        if (!gem) continue;
        const int n = static_cast<int>(i);
        // Gems past the last tier are hidden, as the row is built with five whatever the
        // achievement needs.
        gem->gameObject()->SetActive(n < tiers);
        // White leaves the star's own colours as they are; unclaimed tiers get a dark,
        // half-transparent tint.
        gem->color = n < levelAt ? Color::white() : Color(0.25f, 0.2f, 0.15f, 0.45f);
        // Centred under the medallion, however many tiers there are.
        if (auto* rt = gem->GetComponent<RectTransform>())
            rt->anchoredPosition = {kMedallionX + kGemPitch * (static_cast<float>(n) - (tiers - 1) * 0.5f),
                                    24};
    }
}

namespace {
constexpr float kRowWidth = 860, kRowHeight = 236;

// A carved stone slab: logo in a jade medallion on the left, texts and progress in the middle, the
// gold claim button on the right.
void BuildRow(GameObject& root) {
    Rt(&root)->Place({0.5f, 1}, {0, 0}, {kRowWidth, kRowHeight}, {0.5f, 1});
    GameObject* slab = ui::Fill("Slab", &root);
    ui::AddSlicedImage(slab, "UI/PanelInner", 40)->raycastTarget = false;
    auto* row = root.AddComponent<AchievementUIHelper>();

    GameObject* medal = ui::Node("Medallion", &root, {0, 0.5f}, {kMedallionX, 14}, {164, 164});
    Rt(medal)->pivot = {0.5f, 0.5f};
    ui::AddImage(medal, "UI/ButtonRoundGreen")->raycastTarget = false;
    row->medallion = Ref<GameObject>(medal);
    GameObject* logoObj = ui::Node("Logo", medal, {0.5f, 0.5f}, {0, 4}, {120, 120});
    Rt(logoObj)->pivot = {0.5f, 0.5f};
    row->logo = ui::AddImage(logoObj, "");
    row->logo->preserveAspect = true;
    row->logo->raycastTarget = false;

    // The tier gems under the medallion: one per tier, gold once claimed.
    for (int i = 0; i < 5; ++i) {
        // This position is provisional: DrawTierGems sets the final one when the row gets its
        // metadata.
        GameObject* gem =
            ui::Node("Tier" + std::to_string(i + 1), &root, {0, 0}, {52 + 30.0f * i, 22}, {28, 28});
        Rt(gem)->pivot = {0.5f, 0.5f};
        auto* img = ui::AddImage(gem, "UI/StarSmallOn");
        img->preserveAspect = true;
        img->raycastTarget = false;
        row->tierGems.push_back(img);
    }

    GameObject* titleObj = ui::Node("Title", &root, {0, 1}, {214, -22}, {420, 58});
    Rt(titleObj)->pivot = {0, 1};
    row->title = ui::AddText(titleObj, "", 42, theme::kInk, theme::kDisplayFont);
    row->title->alignment = TextAnchor::MiddleLeft;

    GameObject* descObj = ui::Node("Description", &root, {0, 1}, {214, -80}, {420, 70});
    Rt(descObj)->pivot = {0, 1};
    row->description = ui::AddText(descObj, "", 27, theme::kInkMuted);
    row->description->alignment = TextAnchor::UpperLeft;
    row->description->wrap = true;
    row->description->balanceLines = true;

    GameObject* bar = ui::Node("ProgressBack", &root, {0, 0}, {214, 34}, {420, 46});
    Rt(bar)->pivot = {0, 0};
    ui::AddImage(bar, "UI/ProgressBarBack")->raycastTarget = false;
    GameObject* fill = ui::Fill("ProgressFill", bar);
    row->progressBar = ui::AddImage(fill, "UI/ProgressBarFill");
    // fillAmount takes effect through the Filled type, which reveals part of the sprite instead of
    // resizing it.
    row->progressBar->type = Image::Type::Filled;
    row->progressBar->fillAmount = 0;
    row->progressBar->raycastTarget = false;
    GameObject* progressText = ui::Fill("Progress", bar);
    row->achievedReward = ui::AddTitle(progressText, "", 30, Color::white());
    row->achievedReward->outlineColor = theme::kOutlineJade;

    GameObject* glow = ui::Node("ClaimGlow", &root, {1, 0.5f}, {-112, 0}, {330, 290});
    Rt(glow)->pivot = {0.5f, 0.5f};
    ui::AddImage(glow, "Game/Glow", theme::fx::kAchievementGlow)->raycastTarget = false;
    // The glow and the tick start hidden, and RefreshUI decides which of them to show.
    glow->SetActive(false);
    row->claimGlow = Ref<GameObject>(glow);
    GameObject* done = ui::Node("DoneMark", &root, {1, 0.5f}, {-112, 6}, {110, 110});
    Rt(done)->pivot = {0.5f, 0.5f};
    auto* tick = ui::AddImage(done, "UI/Tick");
    tick->preserveAspect = true;
    tick->raycastTarget = false;
    done->SetActive(false);
    row->doneMark = Ref<GameObject>(done);

    auto* claim =
        ui::MakeButton(&root, "ClaimButton", "UI/ButtonOrangeSmall", {1, 0.5f}, {-112, 0}, {196, 150});
    Rt(claim->gameObject())->pivot = {0.5f, 0.5f};
    claim->clickSound = "";
    row->claimButton = claim;
    // Wired once here, so filling the row again never claims twice.
    claim->onClick.AddListener(ui::Bind(root, &AchievementUIHelper::Claim));
    // The face is the button's own image. Both sprites are loaded here once, so
    // SetClaimInteractable only swaps them.
    row->claimFace = claim->GetComponent<Image>();
    row->claimReadySprite = Sprite::Load("UI/ButtonOrangeSmall");
    row->claimWaitSprite = Sprite::Load("UI/ButtonGreySmall");
    GameObject* coin = ui::Node("RewardIcon", claim->gameObject(), {0.5f, 0.5f}, {-50, 24}, {52, 52});
    Rt(coin)->pivot = {0.5f, 0.5f};
    row->rewardIcon = ui::AddImage(coin, "UI/Coin");
    row->rewardIcon->raycastTarget = false;
    GameObject* amount = ui::Node("RewardAmount", claim->gameObject(), {0.5f, 0.5f}, {-6, 2}, {186, 124});
    Rt(amount)->pivot = {0.5f, 0.5f};
    row->rewardAmount = ui::AddTitle(amount, "", 36, Color::white());
    row->rewardAmount->wrap = true; // the amount over the word "Claim"
}
} // namespace

void RegisterAchievementRowTemplate() {
    Resources::RegisterTemplate(AchievementUIHelper::kTemplatePath, BuildRow);
}

} // namespace Marrowick::Scripts::Control::UIHelper

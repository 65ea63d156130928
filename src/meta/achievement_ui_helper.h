#pragma once
#include <string>

#include "host/core/object.h"
#include "host/render/texture.h"
#include "meta/achievement_data.h"

namespace host {
class Image;
class Text;
} // namespace host
namespace Vorlane::Core {
class AnimatedButton;
}

namespace Marrowick::Scripts::Control::UIHelper {

// One row of the achievement screen: logo, title with the tier being worked on, description,
// progress toward the next tier and the button that claims it for coins. Claimed tiers are kept
// under the title + "_claimed_till".
class AchievementUIHelper : public host::Component {
public:
    static constexpr const char* kTemplatePath = "Achievements/AchievementRow";

    host::Image* logo = nullptr;
    host::Text* title = nullptr;
    host::Text* description = nullptr;
    host::Image* progressBar = nullptr;
    host::Image* rewardIcon = nullptr;
    host::Text* achievedReward = nullptr; // optional: without it the progress is not drawn
    host::Text* rewardAmount = nullptr;
    int value = 0;
    int levelAt = 0;
    Vorlane::Core::AnimatedButton* claimButton = nullptr;
    Marrowick::Scripts::Data data;
    // The claim button's face: lit while a tier waits, grey otherwise.
    host::Image* claimFace = nullptr;
    host::SpriteRef claimReadySprite, claimWaitSprite;
    // One star per tier, lit for the claimed ones.
    std::vector<host::Image*> tierGems;
    // The jade disc behind a logo that has none of its own; the tick shown once every tier is
    // claimed; the glow behind a claim button that waits to be pressed.
    host::Ref<host::GameObject> medallion, doneMark, claimGlow;

    // "I".."IV" for the tier being worked on, "Max" past the fourth, "Done." when all are claimed,
    // "" for an achievement of one tier.
    static std::string GetLevelText(int claimed, int tiers);

    AchievementUIHelper* SetMetaData(const Marrowick::Scripts::Data& achievement,
                                     host::SpriteRef achievementLogo);
    AchievementUIHelper* SetValue(int newValue);
    // Logos drawn as medallions of their own (the Pro ones) fill the disc's place.
    void SetLogoFramed(bool framed);
    void RefreshUI();
    void ResetPlayerPref();
    // The claim button's click: pays the next tier.
    void Claim();

    std::string Key() const { return data.Title + "_claimed_till"; }
    int tierCount() const { return static_cast<int>(data.LevelRequirements.size()); }

private:
    void SetClaimInteractable(bool on);
    void DrawTierGems();
};

// Registers the row template (kTemplatePath).
void RegisterAchievementRowTemplate();

} // namespace Marrowick::Scripts::Control::UIHelper

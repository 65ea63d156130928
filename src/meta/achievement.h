#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "host/core/object.h"
#include "host/core/single_instance.h"
#include "host/render/texture.h"
#include "meta/achievement_data.h"

namespace host {
class Image;
}
namespace Marrowick::Scripts::Control::UIHelper {
class AchievementUIHelper;
}

namespace Marrowick::Scripts {

// The achievement counters of the whole run, mirrored in the player data under the keys below.
struct AchievementStats {
    static constexpr int kCounters = 14; // block type values 0..10, and 13 for freed ice
    static constexpr int kFreedIce = 13;
    static constexpr int kLevels = 100;

    std::string KeyBlockGain = "_blockGainCount";
    bool reset = false;
    std::array<int, kCounters> successfullyTotalBlocksPopped{};
    std::array<int, kCounters> tempSuccessfullyTotalBlocksPopped{};
    int threeStarCount = 0;
    std::string keyLevelPlayCount = "levelPlayCount_";
    int levelPlayMultipleTimeCount = 0;
    std::array<int, kLevels + 1> levelPlayCountArray{};
    std::string KeyFirst3StarCount = "first_three_star_";
    int first3StarCount = 0;
    std::string KeyMaxScore = "max_score_";
    int maxScore = 0;

    // The one record every controller shares.
    static AchievementStats& Shared();
};

} // namespace Marrowick::Scripts

namespace Marrowick::Scripts::Control {

// The achievements controller: parses the table, binds to the achievement events (once per run),
// accumulates and stores the counters, fills the achievement rows and lights the reward indicator.
class Achievement : public host::Component, public host::SingleInstance<Achievement> {
public:
    static constexpr int kSlots = 14;

    host::Ref<host::Image> achievementImage; // the indicator icon
    std::string achievementUI = "Achievements/AchievementRow";
    host::Ref<host::GameObject> attachTo;
    AchievementStats* stats = &AchievementStats::Shared();
    std::array<UIHelper::AchievementUIHelper*, kSlots> achievementComponents{};
    std::vector<host::SpriteRef> achievementImages; // one logo per slot
    int availableCount = 0;
    AchievementDataGroup group;

    // The controller on screen, which the row refresh and the reward indicator reach.
    using SingleInstance<Achievement>::instance;

    void Awake() override;
    void OnDestroy() override;

    void RefreshAchievements();
    void AchievementClaimAvailable(bool available);

    // The counter handlers: they work on the shared record, with or without a controller on screen.
    static void IncrementBlockCount(int blockType);
    static void OneStarAchieved(int level, int score);
    static void TwoStarAchieved(int level, int score);
    static void ThreeStarAchieved(int level, int score);
    static void NoStarAchieved(int level, int score);
    static void ResetAchievementTemp();

    // Block type value and key word, in the order the totals are stored.
    static const std::vector<std::pair<int, std::string>>& BlockEnumToString();
    // What a controller does when it is created, short of its rows: the counters from the store, the
    // current attempt cleared, the events bound if no controller bound them yet.
    static void PrepareCounters(AchievementStats& stats = AchievementStats::Shared());
    static bool Bound();
    // The achievements in slot order (Collector, then Pro).
    static std::vector<Data> Slots(const AchievementDataGroup& group);
    static const AchievementDataGroup& Table();
    // The counter value shown in slot 0..13.
    static int CounterForSlot(int slot, AchievementStats& stats = AchievementStats::Shared());
    // Slots whose next tier is reached but not yet claimed.
    static int ClaimableCount();
    // The 14 logos, by sprite path, in slot order.
    static const std::array<const char*, kSlots>& LogoPaths();

private:
    static void LoadCounters(AchievementStats& stats);
    static void Bind();
    static void StarWinUpdate(int level, int score);
    void TintIndicator();
};

} // namespace Marrowick::Scripts::Control

/*
 * Counts game events towards achievements, stores the totals in the player data and shows them in
 * rows. During an attempt, block counts gather in a temporary array of the shared record; a star
 * event adds them to the totals and saves them, and the reset event clears them. The handlers are
 * static and bound once, so they go on counting when no controller exists, while row refresh and
 * indicator go through the current instance. A slot number ties together table order, logo, row
 * and counter, so these must stay in step.
 */
#include "meta/achievement.h"

#include <algorithm>

#include "host/core/log.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "core/achievement_listener.h"
#include "meta/achievement_ui_helper.h"
#include "core/player_data.h"

namespace Marrowick::Scripts {

AchievementStats& AchievementStats::Shared() {
    static AchievementStats stats;
    return stats;
}

} // namespace Marrowick::Scripts

namespace Marrowick::Scripts::Control {
using namespace host;
using UIHelper::AchievementUIHelper;

namespace {
constexpr float kRowPitch = 252; // a row and the gap under it
} // namespace

// The words are part of the storage keys: type 0 is saved as "red_blockGainCount". Changing a word
// would leave the saved total behind under the old key. Types 6 and 7 have no entry and so are not
// stored.
const std::vector<std::pair<int, std::string>>& Achievement::BlockEnumToString() {
    static const std::vector<std::pair<int, std::string>> map = {
        {0, "red"},    {1, "green"}, {2, "orange"}, {3, "purple"},       {4, "pink"},
        {5, "yellow"}, {8, "ball"},  {9, "bomb"},   {10, "collectable"},
    };
    return map;
}

const std::array<const char*, Achievement::kSlots>& Achievement::LogoPaths() {
    static const std::array<const char*, kSlots> paths = {
        "Game/Block1",
        "Game/Block2",
        "Game/Block3",
        "Game/Block4",
        "Game/Block5",
        "Game/Block6",
        "Game/Ice",
        "Game/Ball",
        "Game/Stone",
        "Game/Collectable",
        "UI/AchievementThreeStars",
        "UI/AchievementReplay",
        "UI/AchievementOneShot",
        "UI/AchievementHighScore",
    };
    return paths;
}

// Parsed on the first call and kept, so static callers such as ClaimableCount need no controller.
const AchievementDataGroup& Achievement::Table() {
    static const AchievementDataGroup table = CsvLevelLoader('\t').ReadCSVSetCSV();
    return table;
}

// The name list fixes the slot order, whatever order the groups are stored in. Ten Collector
// entries take slots 0 to 9 and four Pro entries 10 to 13; a missing group adds nothing and would
// move the later ones up.
std::vector<Data> Achievement::Slots(const AchievementDataGroup& group) {
    std::vector<Data> out;
    for (const char* name : {"Collector", "Pro"})
        if (auto it = group.LevelGroup.find(name); it != group.LevelGroup.end())
            out.insert(out.end(), it->second.begin(), it->second.end());
    return out;
}

// Overwrites the shared record with the stored values and drops the counts of the current attempt,
// so a controller created in the middle of an attempt loses them. The three-star count is not
// loaded, because CounterForSlot works it out from the level stars.
void Achievement::LoadCounters(AchievementStats& s) {
    for (const auto& [type, word] : BlockEnumToString())
        s.successfullyTotalBlocksPopped[static_cast<size_t>(type)] =
            PlayerData::GetInt(word + s.KeyBlockGain, 0);
    for (int n = 1; n <= AchievementStats::kLevels; ++n)
        s.levelPlayCountArray[static_cast<size_t>(n)] =
            PlayerData::GetInt(s.keyLevelPlayCount + std::to_string(n), 0);
    s.successfullyTotalBlocksPopped[AchievementStats::kFreedIce] =
        PlayerData::GetInt("Collectable_collected", 0);
    // The bare prefix is the key of the replay total; with a level number appended it is that
    // level's win count.
    s.levelPlayMultipleTimeCount = PlayerData::GetInt(s.keyLevelPlayCount, 0);
    s.first3StarCount = PlayerData::GetInt(s.KeyFirst3StarCount, 0);
    s.maxScore = PlayerData::GetInt(s.KeyMaxScore, 0);
    s.tempSuccessfullyTotalBlocksPopped.fill(0);
}

// A filled ThreeStarAchieved list serves as the mark that binding is done, so nothing else may add
// a handler there before Bind runs.
bool Achievement::Bound() {
    return !AchievementListener::ThreeStarAchieved.empty();
}

void Achievement::Bind() {
    // Once per run: a later controller finds the events taken and leaves them.
    if (Bound()) return;
    AchievementListener::ThreeStarAchieved.push_back(ThreeStarAchieved);
    AchievementListener::IncrementBlockCount.push_back(IncrementBlockCount);
    AchievementListener::NoStarAchieved.push_back(NoStarAchieved);
    AchievementListener::OneStarAchieved.push_back(OneStarAchieved);
    AchievementListener::TwoStarAchieved.push_back(TwoStarAchieved);
    // The instance is looked up when the event fires, not when it is bound, so the handler
    // outlives any one controller and does nothing while there is none.
    AchievementListener::RefreshAchievements.push_back([] {
        if (instance) instance->RefreshAchievements();
    });
    AchievementListener::ResetAchievementsTemp.push_back(ResetAchievementTemp);
    AchievementListener::AchievementClaimAvailable.push_back([](bool available) {
        if (instance) instance->AchievementClaimAvailable(available);
    });
}

void Achievement::PrepareCounters(AchievementStats& s) {
    LoadCounters(s);
    Bind();
}

void Achievement::Awake() {
    ClaimNewestInstance();
    LoadCounters(*stats);
    group = CsvLevelLoader('\t').ReadCSVSetCSV();
    Bind();

    const std::vector<Data> slots = Slots(group);
    size_t slot = 0;
    // Rows are made until the table, the logos or the 14 places run out. A row that cannot be
    // created or has no helper ends the loop, and the places after it stay null, which the later
    // loops check for.
    for (const Data& data : slots) {
        if (slot >= achievementImages.size() || slot >= achievementComponents.size() || !attachTo) break;
        GameObject* row = GameObject::Instantiate(achievementUI, attachTo.get());
        if (!row) break;
        row->name = "Achievement" + std::to_string(slot);
        if (auto* rt = row->GetComponent<RectTransform>()) rt->anchoredPosition = {0, -kRowPitch * slot};
        auto* helper = row->GetComponent<AchievementUIHelper>();
        if (!helper) break;
        helper->SetMetaData(data, achievementImages[slot]);
        helper->SetLogoFramed(slot < 10); // the Pro logos are medallions already
        achievementComponents[slot] = helper;
        ++slot;
    }
    // Grows the container to hold the rows, 14 * 252 = 3528 for a full set, but does not shrink a
    // taller one.
    if (auto* rt = attachTo ? attachTo->GetComponent<RectTransform>() : nullptr)
        rt->sizeDelta.y = std::max(rt->sizeDelta.y, kRowPitch * static_cast<float>(slot));

    if (stats->reset) {
        bool any = false;
        for (auto* row : achievementComponents)
            if (row) {
                row->ResetPlayerPref();
                any = true;
            }
        for (size_t n = 1; n < stats->levelPlayCountArray.size(); ++n) {
            stats->levelPlayCountArray[n] = 0;
            PlayerData::SetInt(stats->keyLevelPlayCount + std::to_string(n), 0);
        }
        stats->levelPlayMultipleTimeCount = 0;
        PlayerData::SetInt(stats->keyLevelPlayCount, 0);
        stats->first3StarCount = 0;
        PlayerData::SetInt(stats->KeyFirst3StarCount, 0);
        stats->maxScore = 0;
        PlayerData::SetInt(stats->KeyMaxScore, 0);
        // Without a row nothing could clear the claim records, so the request stays set for a
        // later controller.
        if (any) stats->reset = false;
    }
    TintIndicator();
    RefreshAchievements();
}

void Achievement::OnDestroy() {
    ReleaseInstance();
}

// Slots 0 to 5 match the block type values, but 6 to 9 do not: they read indexes 13, 8, 9 and 10.
// Slot 10 reads the stars of 100 levels from the player data at each call and also updates
// threeStarCount. An unknown slot gives 0.
int Achievement::CounterForSlot(int slot, AchievementStats& s) {
    const auto& totals = s.successfullyTotalBlocksPopped;
    switch (slot) {
    case 6:
        return totals[AchievementStats::kFreedIce];
    case 7:
        return totals[8];
    case 8:
        return totals[9];
    case 9:
        return totals[10];
    case 10: {
        int count = 0;
        for (int n = 1; n <= AchievementStats::kLevels; ++n)
            if (PlayerData::GetInt("level_stars_" + std::to_string(n), 0) == 3) ++count;
        s.threeStarCount = count;
        return count;
    }
    case 11:
        return s.levelPlayMultipleTimeCount;
    case 12:
        return s.first3StarCount;
    case 13:
        return s.maxScore;
    default:
        return slot >= 0 && slot <= 5 ? totals[static_cast<size_t>(slot)] : 0;
    }
}

void Achievement::RefreshAchievements() {
    for (int slot = 0; slot < kSlots; ++slot)
        if (auto* row = achievementComponents[static_cast<size_t>(slot)]) {
            row->value = CounterForSlot(slot, *stats);
            row->RefreshUI();
        }
}

// Counts slots, not tiers. The stored number of claimed tiers is also the index of the next one:
// with tiers 1000, 10000 and 100000 and one claimed, a counter of 10500 passes 10000 and adds 1.
// The counters must have been loaded before, by Awake or PrepareCounters. The title is part of the
// key, so renaming an achievement loses its claims.
int Achievement::ClaimableCount() {
    const std::vector<Data> slots = Slots(Table());
    int count = 0;
    for (size_t slot = 0; slot < slots.size() && slot < kSlots; ++slot) {
        const Data& data = slots[slot];
        const int tiers = static_cast<int>(data.LevelRequirements.size());
        const int claimed = PlayerData::GetInt(data.Title + "_claimed_till", 0);
        if (claimed >= 0 && claimed < tiers &&
            CounterForSlot(static_cast<int>(slot)) >=
                data.LevelRequirements[static_cast<size_t>(claimed)].Amount)
            ++count;
    }
    return count;
}

// The indicator stays lit until as many claims have ended as were announced; the count does not go
// below zero.
void Achievement::AchievementClaimAvailable(bool available) {
    if (available)
        ++availableCount;
    else if (availableCount > 0)
        --availableCount;
    TintIndicator();
}

void Achievement::TintIndicator() {
    if (achievementImage) achievementImage->color = Color(1, 1, 1, availableCount > 0 ? 1.0f : 0.8f);
}

// Touches the attempt's counts and not the totals, so an attempt that is reset without a star
// event leaves no trace.
void Achievement::IncrementBlockCount(int blockType) {
    if (blockType < 0 || blockType >= AchievementStats::kCounters) return;
    ++AchievementStats::Shared().tempSuccessfullyTotalBlocksPopped[static_cast<size_t>(blockType)];
}

// Adds the attempt's counts to the totals and saves them. The temporary array is not cleared here,
// so a reset has to come before the next star event or the same blocks would be added again.
void Achievement::StarWinUpdate(int level, int score) {
    AchievementStats& s = AchievementStats::Shared();
    for (const auto& [type, word] : BlockEnumToString()) {
        const auto t = static_cast<size_t>(type);
        s.successfullyTotalBlocksPopped[t] += s.tempSuccessfullyTotalBlocksPopped[t];
        PlayerData::SetInt(word + s.KeyBlockGain, s.successfullyTotalBlocksPopped[t]);
    }
    s.successfullyTotalBlocksPopped[AchievementStats::kFreedIce] +=
        s.tempSuccessfullyTotalBlocksPopped[AchievementStats::kFreedIce];
    PlayerData::SetInt("Collectable_collected", s.successfullyTotalBlocksPopped[AchievementStats::kFreedIce]);
    // The map holds a hundred levels; a number past them has no win count to keep.
    if (level >= 1 && level <= AchievementStats::kLevels) {
        int& wins = s.levelPlayCountArray[static_cast<size_t>(level)];
        ++wins;
        PlayerData::SetInt(s.keyLevelPlayCount + std::to_string(level), wins);
        // Each win after a level's first one counts: three wins of one level add 2.
        if (wins >= 2) {
            ++s.levelPlayMultipleTimeCount;
            PlayerData::SetInt(s.keyLevelPlayCount, s.levelPlayMultipleTimeCount);
        }
    }
    s.maxScore = std::max(s.maxScore, score);
    PlayerData::SetInt(s.KeyMaxScore, s.maxScore);
}

void Achievement::OneStarAchieved(int level, int score) {
    StarWinUpdate(level, score);
}

void Achievement::TwoStarAchieved(int level, int score) {
    StarWinUpdate(level, score);
}

void Achievement::ThreeStarAchieved(int level, int score) {
    StarWinUpdate(level, score);
    AchievementStats& s = AchievementStats::Shared();
    if (level < 1 || level > AchievementStats::kLevels) return;
    // StarWinUpdate has already counted this win, so 1 means the level's first win. The stars are
    // read from the player data, so the level's 3 must be stored there before this event fires.
    if (PlayerData::GetInt("level_stars_" + std::to_string(level), 0) == 3 &&
        s.levelPlayCountArray[static_cast<size_t>(level)] == 1) {
        ++s.first3StarCount;
        Log::Info("First 3 star achieved");
        PlayerData::SetInt(s.KeyFirst3StarCount, s.first3StarCount);
    }
}

void Achievement::NoStarAchieved(int, int) {}

void Achievement::ResetAchievementTemp() {
    AchievementStats::Shared().tempSuccessfullyTotalBlocksPopped.fill(0);
}

} // namespace Marrowick::Scripts::Control

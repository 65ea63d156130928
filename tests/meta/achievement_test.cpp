// The achievements: the embedded table as the game reads it, the counters the board and the level
// flow feed through the event hub and their keys in the player data, and the rows' tiers and claims.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/resources/resources.h"
#include "host/ui/graphic.h"
#include "meta/achievement.h"
#include "core/achievement_listener.h"
#include "meta/achievement_popup.h"
#include "meta/achievement_ui_helper.h"
#include "meta/meta_registry.h"
#include "core/player_data.h"
#include "meta/save_fixture.h"
#include "framework/animated_button.h"
#include "framework/ui_kit.h"
#include "core/coins_system.h"
#include "core/puzzle_match_manager.h"

using namespace host;
using Marrowick::Scripts::AchievementListener;
using Marrowick::Scripts::AchievementStats;
using Marrowick::Scripts::CsvLevelLoader;
using Marrowick::Scripts::Data;
using Marrowick::Scripts::kAchievementTable;
using Marrowick::Scripts::Control::Achievement;
using Marrowick::Scripts::Control::UIHelper::AchievementUIHelper;

namespace {

// Keeps empty pieces, so n separators give n + 1 parts: two tabs in a row yield an empty cell
// between them. The separator must not be empty, because the search would then match at the same
// place without advancing.
std::vector<std::string> SplitText(const std::string& text, const std::string& at) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t p; (p = text.find(at, start)) != std::string::npos; start = p + at.size())
        out.push_back(text.substr(start, p - start));
    out.push_back(text.substr(start));
    return out;
}

// ---- the table -----------------------------------------------------------------------------------

TEST(AchievementTable, IsFortyFourLinesOfThirteenCellsBetweenCrLf) {
    const std::string text = kAchievementTable;
    // A line break at the end would make SplitText return a 45th, empty line.
    ASSERT_NE(text.back(), '\n');
    const auto lines = SplitText(text, "\r\n");
    ASSERT_EQ(lines.size(), 44u);
    for (const auto& line : lines) {
        // The text was split at CR LF pairs, so a newline still inside a line would be one without
        // its carriage return.
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(SplitText(line, "\t").size(), 13u) << line;
    }
    EXPECT_EQ(SplitText(lines[0], "\t")[0], "Collector");
    // The first group takes its name line plus 10 achievements of 3 lines each, 31 in all, so the
    // second starts at index 31. Its 1 + 4 * 3 = 13 lines bring the total to 44.
    EXPECT_EQ(SplitText(lines[31], "\t")[0], "Pro");
    EXPECT_EQ(SplitText(lines[2], "\t")[2], "Description");
}

struct Expected {
    const char* title;
    const char* description;
    // Pairs of the amount to reach and the coins paid for it, in rising order.
    std::vector<std::pair<int, int>> tiers;
};

TEST(AchievementTable, ParsesEveryAchievementInSlotOrder) {
    const auto group = CsvLevelLoader('\t').ReadCSVSetCSV();
    ASSERT_EQ(group.LevelGroup.size(), 2u);
    EXPECT_EQ(group.LevelGroup.at("Collector").size(), 10u);
    EXPECT_EQ(group.LevelGroup.at("Pro").size(), 4u);
    const std::vector<Expected> want = {
        {"Gather the Blues",
         "Collect as many Blue Masks as possible",
         {{1000, 100}, {10000, 300}, {100000, 500}}},
        {"Join the Green side",
         "Collect as many Green Masks as possible",
         {{1000, 200}, {10000, 400}, {100000, 700}}},
        {"Fire Bender",
         "Collect as many Orange Masks as possible",
         {{1000, 100}, {10000, 300}, {100000, 500}}},
        {"This Mood of Mine",
         "Collect as many Violet Masks as possible",
         {{1000, 150}, {10000, 350}, {100000, 550}}},
        {"In Love", "Collect as many Pink Masks as possible", {{1000, 100}, {10000, 300}, {100000, 500}}},
        {"Daily Routine",
         "Collect as many Orange Masks as possible",
         {{1000, 100}, {10000, 300}, {100000, 500}}},
        {"A Helping Hand", "Free trapped Mask in cages", {{1000, 500}, {10000, 1000}}},
        {"Anger Management", "Successfully destroy as many Plates possibles", {{1000, 500}, {10000, 1000}}},
        {"Out of Stone Age", "Break Stone blocks on site", {{1000, 300}, {10000, 500}}},
        {"Collectables", "Successfully collect as many collectable possibles", {{100, 500}, {200, 1500}}},
        {"Warrior within", "Get 3 star", {{30, 250}, {60, 500}}},
        {"Stuck in a loop", "Successfully play levels multiple time", {{10, 250}, {25, 500}, {50, 750}}},
        {"One Shot", "Get 3 star on first try", {{10, 250}, {20, 500}, {30, 750}}},
        {"HighScorer",
         "Achieve a High score in a match",
         {{5000, 200}, {7000, 400}, {9000, 600}, {15000, 1000}, {20000, 5000}}},
    };
    // Flattens the two groups into one list of 10 + 4 = 14. The position in it is the slot number
    // that the counters and rows further down use, so reordering the table would pair achievements
    // with the wrong counters.
    const std::vector<Data> slots = Achievement::Slots(group);
    // Must stop the test on a mismatch, since the loop indexes slots by the length of want.
    ASSERT_EQ(slots.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].title);
        EXPECT_EQ(slots[i].Title, want[i].title);
        EXPECT_EQ(slots[i].Description, want[i].description);
        EXPECT_EQ(slots[i].Icon, "");
        ASSERT_EQ(slots[i].LevelRequirements.size(), want[i].tiers.size());
        for (size_t t = 0; t < want[i].tiers.size(); ++t) {
            EXPECT_EQ(slots[i].LevelRequirements[t].Amount, want[i].tiers[t].first);
            EXPECT_EQ(slots[i].LevelRequirements[t].Reward, want[i].tiers[t].second);
        }
    }
    // The text starts with a space and lists each tier as its amount followed by its reward.
    EXPECT_EQ(slots[6].ToString(), " A Helping Hand Free trapped Mask in cages 1000 500 10000 1000");
}

// One table line of 13 cells from its first few.
std::string Line(std::vector<std::string> cells) {
    // Pads short rows with empty cells to the 13 columns of the embedded table, so a test spells
    // out only the cells it cares about.
    cells.resize(13);
    std::string out;
    for (size_t i = 0; i < cells.size(); ++i)
        out += (i ? "\t" : "") + cells[i];
    return out;
}

// The second Pro line discards the group read so far, which leaves B without A. The heading row of
// B has no Amount or Reward columns, so its description is stored but no tier is, and complete()
// stays false.
TEST(AchievementTable, AGroupNamedAgainStartsOverAndADescriptionWithoutTiersIsKeptIncomplete) {
    const std::string text = Line({"Pro"}) + "\r\n" + Line({"#1", "", "A", "I"}) + "\r\n" +
                             Line({"", "", "Description", "Amount", "Reward"}) + "\r\n" +
                             Line({"", "", "First", "5", "50"}) + "\r\n" + Line({"Pro"}) + "\r\n" +
                             Line({"#1", "", "B"}) + "\r\n" + Line({"", "", "Description"}) + "\r\n" +
                             Line({"", "", "Second"});
    const auto group = CsvLevelLoader('\t', text).ReadCSVSetCSV();
    ASSERT_EQ(group.LevelGroup.at("Pro").size(), 1u);
    const Data& b = group.LevelGroup.at("Pro")[0];
    EXPECT_EQ(b.Title, "B");
    EXPECT_EQ(b.Description, "Second");
    EXPECT_FALSE(b.complete());
}

// With one tier there is no numeral to show, claimed or not. Otherwise the text names the tier
// after the claimed ones: 1 of 3 gives II. The fifth of five reads Max, while the last of three
// still reads III, and a full count gives Done.
TEST(AchievementTierText, NamesTheTierBeingWorkedOn) {
    const struct {
        int claimed, tiers;
        const char* text;
    } cases[] = {{0, 1, ""},      {1, 1, ""},   {0, 3, "I"},   {1, 3, "II"},    {2, 3, "III"},
                 {3, 3, "Done."}, {3, 5, "IV"}, {4, 5, "Max"}, {5, 5, "Done."}, {2, 2, "Done."}};
    for (const auto& c : cases)
        EXPECT_EQ(AchievementUIHelper::GetLevelText(c.claimed, c.tiers), c.text)
            << c.claimed << "/" << c.tiers;
}

// ---- counters ------------------------------------------------------------------------------------

// A store in a private folder, unbound events and a fresh counters record, as at the start of a run.
class AchievementCounters : public SaveFolderTest {
protected:
    // The base fixture goes first, then the static events and counters are cleared so that nothing
    // from an earlier test reaches the new store.
    void SetUp() override {
        SaveFolderTest::SetUp();
        NewRun();
        MakeStore();
    }
    void TearDown() override {
        // Unbinds the handlers before the base fixture takes its folder down, so no later event
        // can reach counters bound in this test.
        NewRun();
        SaveFolderTest::TearDown();
    }
    // Handlers and counters are static and outlive a test, so both are reset by hand. The shared
    // record is assigned over, not replaced, which keeps references to it valid.
    static void NewRun() {
        AchievementListener::ClearAll();
        AchievementStats::Shared() = AchievementStats{};
    }
    // Another launch: the store reads the file again and the counters start from it.
    void Relaunch() {
        SaveFolderTest::Relaunch();
        NewRun();
        MakeStore();
        // Comes last because binding also loads the saved totals: the store must be open by then,
        // and a later NewRun would wipe what was loaded.
        Achievement::PrepareCounters();
    }
    // Goes through the event as the board does, so without PrepareCounters the calls reach no
    // counter.
    static void Collect(int blockType, int times) {
        for (int i = 0; i < times; ++i)
            AchievementListener::RaiseIncrementBlockCount(blockType);
    }
    static AchievementStats& Stats() { return AchievementStats::Shared(); }
};

TEST_F(AchievementCounters, NothingCountsBeforeTheEventsAreBound) {
    Collect(1, 5);
    AchievementListener::RaiseTwoStarAchieved(3, 900);
    EXPECT_EQ(Stats().tempSuccessfullyTotalBlocksPopped[1], 0);
    // A win also leaves no trace before binding: neither the level's win count nor the best score
    // gets a key.
    EXPECT_FALSE(PlayerData::HasKey("levelPlayCount_3"));
    EXPECT_FALSE(PlayerData::HasKey("max_score_"));
}

TEST_F(AchievementCounters, BindOnlyOnceHoweverManyScreensPrepare) {
    Achievement::PrepareCounters();
    Achievement::PrepareCounters();
    EXPECT_EQ(AchievementListener::ThreeStarAchieved.size(), 1u);
    EXPECT_EQ(AchievementListener::IncrementBlockCount.size(), 1u);
    EXPECT_EQ(AchievementListener::ResetAchievementsTemp.size(), 1u);
    EXPECT_EQ(AchievementListener::AchievementClaimAvailable.size(), 1u);
    Collect(1, 2);
    // A handler bound twice would count each block twice and give 4 here.
    EXPECT_EQ(Stats().tempSuccessfullyTotalBlocksPopped[1], 2);
}

TEST_F(AchievementCounters, AWinAddsTheAttemptToTheTotalsUnderTheirKeys) {
    // Saved before PrepareCounters, which reads the totals once; the win then adds to them, giving
    // 100 + 30 = 130.
    PlayerData::SetInt("green_blockGainCount", 100);
    Achievement::PrepareCounters();
    Collect(1, 30);                          // Block2
    Collect(AchievementStats::kFreedIce, 4); // freed ice
    Collect(9, 2);                           // stones
    Collect(6, 3);                           // not counted by any achievement, nor stored
    // The blocks collected so far sit in temporary counters; this event moves them into the totals
    // and writes them to the player data.
    AchievementListener::RaiseTwoStarAchieved(5, 1200);
    EXPECT_EQ(PlayerData::GetInt("green_blockGainCount"), 130);
    EXPECT_EQ(PlayerData::GetInt("Collectable_collected"), 4);
    EXPECT_EQ(PlayerData::GetInt("bomb_blockGainCount"), 2);
    // The default of -1 tells a stored 0 from a missing key: a win writes the colours that gained
    // nothing as well.
    EXPECT_EQ(PlayerData::GetInt("red_blockGainCount", -1), 0);
    EXPECT_EQ(PlayerData::GetInt("levelPlayCount_5"), 1);
    // The key without a level number counts repeated wins, so the first win of level 5 leaves it
    // at 0.
    EXPECT_EQ(PlayerData::GetInt("levelPlayCount_"), 0);
    EXPECT_EQ(PlayerData::GetInt("max_score_"), 1200);
    for (const char* key :
         {"red", "green", "orange", "purple", "pink", "yellow", "ball", "bomb", "collectable"})
        EXPECT_TRUE(PlayerData::HasKey(std::string(key) + "_blockGainCount")) << key;
}

TEST_F(AchievementCounters, OnlyTheWinningAttemptCountsAfterARestart) {
    Achievement::PrepareCounters();
    Collect(0, 12); // the lost attempt
    // Empties the temporary counters, so the 12 blocks of the lost attempt are gone and the win
    // adds only the 5 that follow.
    AchievementListener::RaiseResetAchievementsTemp();
    Collect(0, 5);
    AchievementListener::RaiseOneStarAchieved(2, 300);
    EXPECT_EQ(PlayerData::GetInt("red_blockGainCount"), 5);
}

TEST_F(AchievementCounters, AWinWithoutStarsAddsNothing) {
    Achievement::PrepareCounters();
    Collect(0, 12);
    AchievementListener::RaiseNoStarAchieved(2, 50);
    // HasKey is stricter than reading a 0: the event must not write the keys at all.
    EXPECT_FALSE(PlayerData::HasKey("red_blockGainCount"));
    EXPECT_FALSE(PlayerData::HasKey("levelPlayCount_2"));
    EXPECT_FALSE(PlayerData::HasKey("max_score_"));
}

TEST_F(AchievementCounters, AFirstWinWithThreeStarsIsAOneShotAndAReplayIsARepeat) {
    Achievement::PrepareCounters();
    PlayerData::SetInt("level_stars_7", 3); // the flow writes the stars before the event
    // The stored stars are already 3 when this arrives, so they cannot show whether it is the
    // first win. That has to come from earlier wins of the level.
    AchievementListener::RaiseThreeStarAchieved(7, 5000);
    EXPECT_EQ(PlayerData::GetInt("first_three_star_"), 1);
    EXPECT_EQ(CountLogged("First 3 star achieved"), 1);
    // The second win raises the level's own count to 2 and the repeat count to 1, but the one-shot
    // count and its log line stay at one.
    AchievementListener::RaiseThreeStarAchieved(7, 5200);
    EXPECT_EQ(PlayerData::GetInt("first_three_star_"), 1);
    EXPECT_EQ(PlayerData::GetInt("levelPlayCount_7"), 2);
    EXPECT_EQ(PlayerData::GetInt("levelPlayCount_"), 1);
    EXPECT_EQ(CountLogged("First 3 star achieved"), 1);
}

TEST_F(AchievementCounters, AFirstWinBelowThreeStarsThenThreeStarsIsNoOneShot) {
    Achievement::PrepareCounters();
    // This win uses up the first try of level 4, so the three stars that follow count as a repeat
    // only.
    AchievementListener::RaiseTwoStarAchieved(4, 2000);
    PlayerData::SetInt("level_stars_4", 3);
    AchievementListener::RaiseThreeStarAchieved(4, 6000);
    EXPECT_EQ(PlayerData::GetInt("first_three_star_"), 0);
    EXPECT_EQ(PlayerData::GetInt("levelPlayCount_"), 1);
}

TEST_F(AchievementCounters, TheBestScoreNeverGoesDown) {
    // The saved best is loaded by PrepareCounters: 4000 stays below it and changes nothing, while
    // 6500 replaces it.
    PlayerData::SetInt("max_score_", 6000);
    Achievement::PrepareCounters();
    AchievementListener::RaiseTwoStarAchieved(3, 4000);
    EXPECT_EQ(PlayerData::GetInt("max_score_"), 6000);
    AchievementListener::RaiseOneStarAchieved(3, 6500);
    EXPECT_EQ(PlayerData::GetInt("max_score_"), 6500);
}

TEST_F(AchievementCounters, CountersContinueFromTheStoreAfterARestart) {
    Achievement::PrepareCounters();
    Collect(4, 7);
    AchievementListener::RaiseOneStarAchieved(9, 100);
    AchievementListener::RaiseResetAchievementsTemp(); // replayed
    AchievementListener::RaiseOneStarAchieved(9, 100); // the first repeat
    Collect(4, 1);                                     // an attempt the app closes on
    Relaunch();
    // The single block of the unfinished attempt was held only in memory and is lost with it. The
    // 7 from the first win were saved, and the second win had nothing new to add.
    EXPECT_EQ(Stats().tempSuccessfullyTotalBlocksPopped[4], 0);
    EXPECT_EQ(Stats().successfullyTotalBlocksPopped[4], 7);
    EXPECT_EQ(Stats().levelPlayCountArray[9], 2);
    EXPECT_EQ(Stats().levelPlayMultipleTimeCount, 1);
    // Shows that counting goes on from the loaded values: the third win of level 9 is its second
    // repeat, and the pink total is still 7.
    AchievementListener::RaiseOneStarAchieved(9, 100);
    EXPECT_EQ(PlayerData::GetInt("levelPlayCount_"), 2);
    EXPECT_EQ(PlayerData::GetInt("levelPlayCount_9"), 3);
    EXPECT_EQ(PlayerData::GetInt("pink_blockGainCount"), 7);
}

TEST_F(AchievementCounters, OutOfRangeTypesAndLevelsAreLeftOut) {
    Achievement::PrepareCounters();
    Collect(-1, 1);
    // kCounters is one past the last valid index and -1 is just below the first, so both edges of
    // the range check are tried.
    Collect(AchievementStats::kCounters, 1);
    Collect(2, 3);
    // A level outside the counted range gets no win count of its own, yet its score still competes
    // for the best.
    AchievementListener::RaiseTwoStarAchieved(101, 700);
    EXPECT_EQ(PlayerData::GetInt("orange_blockGainCount"), 3);
    EXPECT_FALSE(PlayerData::HasKey("levelPlayCount_101"));
    EXPECT_EQ(PlayerData::GetInt("max_score_"), 700);
}

// Gives the filled slots different values, so a slot wired to another counter's key shows up.
// Slots 1 to 4 have nothing saved and must read 0.
TEST_F(AchievementCounters, SlotsShowTheirCounters) {
    PlayerData::SetInt("red_blockGainCount", 11);
    PlayerData::SetInt("yellow_blockGainCount", 16);
    // Differs from the key collectable_blockGainCount set below: this one feeds slot 6 and the
    // other slot 9.
    PlayerData::SetInt("Collectable_collected", 13);
    PlayerData::SetInt("ball_blockGainCount", 8);
    PlayerData::SetInt("bomb_blockGainCount", 9);
    PlayerData::SetInt("collectable_blockGainCount", 10);
    PlayerData::SetInt("levelPlayCount_", 21);
    PlayerData::SetInt("first_three_star_", 22);
    PlayerData::SetInt("max_score_", 23);
    for (int n : {1, 2, 50, 100})
        PlayerData::SetInt("level_stars_" + std::to_string(n), 3);
    PlayerData::SetInt("level_stars_3", 2);
    PlayerData::SetInt("level_stars_101", 3); // past the map
    Achievement::PrepareCounters();
    // Slot 10 is not a stored counter but the number of levels with three stars. Levels 1, 2, 50
    // and 100 qualify, which makes 4; level 3 has only two stars and 101 is out of range.
    const int want[Achievement::kSlots] = {11, 0, 0, 0, 0, 16, 13, 8, 9, 10, 4, 21, 22, 23};
    for (int slot = 0; slot < Achievement::kSlots; ++slot)
        EXPECT_EQ(Achievement::CounterForSlot(slot), want[slot]) << "slot " << slot;
}

// ---- rows, claims and the indicator --------------------------------------------------------------

// The counters fixture with the game manager (the coins the claims pay) and the row templates.
class AchievementRows : public AchievementCounters {
protected:
    // The templates must be registered and the search path set before the manager is instantiated
    // from its template. It is needed because the claims pay coins through it.
    void SetUp() override {
        AchievementCounters::SetUp();
        previousSearch_ = Resources::SearchPaths();
        Resources::SetSearchPaths({std::string(MASKFALL_SOURCE_DIR) + "/data"});
        RegisterMetaTemplates();
        RegisterAchievements();
        GameObject::Instantiate(PuzzleMatchManager::kTemplatePath);
        ASSERT_NE(PuzzleMatchManager::instance, nullptr);
        // Starts the purse at nothing, so Balance() in the tests equals the sum of the rewards
        // paid.
        PlayerData::SetInt("num_coins", 0);
        canvas = ui::MakeCanvas("Canvas");
    }
    void TearDown() override {
        AchievementCounters::TearDown();
        Resources::SetSearchPaths(previousSearch_);
    }
    // Builds a row from its template and gives it the title and tiers of the slot. The counter is
    // not filled in, so a test calls SetValue before it reads the texts.
    AchievementUIHelper* Row(int slot) {
        GameObject* obj = GameObject::Instantiate(AchievementUIHelper::kTemplatePath, canvas);
        auto* row = obj->GetComponent<AchievementUIHelper>();
        row->SetMetaData(Achievement::Slots(Achievement::Table())[static_cast<size_t>(slot)], nullptr);
        return row;
    }
    // Tells a hidden button from one that is shown but disabled; rows use both states.
    static bool ClaimShown(AchievementUIHelper* row) { return row->claimButton->gameObject()->activeSelf(); }
    static int Balance() { return CoinsSystem::Balance(); }

    GameObject* canvas = nullptr;

private:
    std::vector<std::filesystem::path> previousSearch_;
};

TEST_F(AchievementRows, HighScorerClaimsOneTierPerPress) {
    AchievementUIHelper* row = Row(13);
    row->SetValue(9500);
    EXPECT_EQ(row->title->text, "HighScorer I");
    EXPECT_EQ(row->achievedReward->text, "9500/5000");
    // 9500 / 5000 is 1.9, so the fill is capped at a full bar.
    EXPECT_FLOAT_EQ(row->progressBar->fillAmount, 1.0f);
    EXPECT_EQ(row->rewardAmount->text, "       200\nClaim");
    EXPECT_TRUE(row->claimButton->interactable);

    // Pays the first tier only, although 9500 already covers three. The row then moves on to the
    // second tier and saves the number of claimed tiers.
    row->Claim();
    EXPECT_EQ(Balance(), 200);
    EXPECT_EQ(row->title->text, "HighScorer II");
    EXPECT_EQ(row->achievedReward->text, "9500/7000");
    EXPECT_TRUE(row->claimButton->interactable);
    EXPECT_EQ(PlayerData::GetInt("HighScorer_claimed_till"), 1);
    EXPECT_TRUE(Logged("9500 1"));

    // These two pay the tiers at 7000 and 9000. The next one needs 15000, so the button is
    // disabled and the bar shows a true fraction again.
    row->Claim();
    row->Claim();
    EXPECT_EQ(Balance(), 200 + 400 + 600);
    EXPECT_EQ(row->title->text, "HighScorer IV");
    EXPECT_EQ(row->achievedReward->text, "9500/15000");
    EXPECT_NEAR(row->progressBar->fillAmount, 9500.0f / 15000.0f, 1e-5);
    EXPECT_EQ(row->rewardAmount->text, "       1000\nClaim");
    EXPECT_FALSE(row->claimButton->interactable);
    EXPECT_EQ(row->value, 9500); // claims never touch the counter
}

TEST_F(AchievementRows, AllTiersClaimedShowsDoneAndMax) {
    AchievementUIHelper* row = Row(6); // A Helping Hand, two tiers
    row->SetValue(20000);
    row->Claim();
    row->Claim();
    EXPECT_EQ(Balance(), 1500);
    EXPECT_EQ(row->title->text, "A Helping Hand Done.");
    EXPECT_EQ(row->achievedReward->text, "20000/ Max");
    EXPECT_FLOAT_EQ(row->progressBar->fillAmount, 1.0f);
    // With every tier paid the button is hidden, not just disabled as it is while an amount is
    // still to be reached.
    EXPECT_FALSE(ClaimShown(row));
    // Calling Claim directly skips the hidden button, so the row itself has to refuse: the coins
    // stay at 500 + 1000 and the saved count stays at 2.
    row->Claim(); // nothing left to pay
    EXPECT_EQ(Balance(), 1500);
    EXPECT_EQ(PlayerData::GetInt("A Helping Hand_claimed_till"), 2);
}

TEST_F(AchievementRows, BelowTheNextAmountTheClaimWaits) {
    AchievementUIHelper* row = Row(0);
    row->SetValue(250);
    EXPECT_FALSE(row->claimButton->interactable);
    // The button stays visible while it waits, so the reward on offer can be read before it is
    // earned.
    EXPECT_TRUE(ClaimShown(row));
    EXPECT_FLOAT_EQ(row->progressBar->fillAmount, 0.25f);
    EXPECT_EQ(row->achievedReward->text, "250/1000");
    EXPECT_EQ(row->title->text, "Gather the Blues I");
}

TEST_F(AchievementRows, ClaimedTiersSurviveARestart) {
    // Saved before the row is made, because the row takes its claimed tiers from the player data.
    // With 2 claimed it opens on the third tier, which needs 50.
    PlayerData::SetInt("Stuck in a loop_claimed_till", 2);
    AchievementUIHelper* row = Row(11);
    row->SetValue(30);
    EXPECT_EQ(row->title->text, "Stuck in a loop III");
    EXPECT_EQ(row->achievedReward->text, "30/50");
    EXPECT_FALSE(row->claimButton->interactable);
    // Clears the saved claims and the row's own state together, so the text falls back to the
    // first tier with a value of 0.
    row->ResetPlayerPref();
    EXPECT_EQ(PlayerData::GetInt("Stuck in a loop_claimed_till"), 0);
    EXPECT_EQ(row->levelAt, 0);
    EXPECT_EQ(row->achievedReward->text, "0/10");
}

TEST_F(AchievementRows, TheIndicatorNeverCountsBelowZero) {
    GameObject* icon = ui::Node("Icon", canvas, {0.5f, 0.5f}, {0, 0}, {100, 100});
    Image* image = ui::AddImage(icon, "UI/IconTrophy");
    auto* controller = GameObject::Create("Achievements")->AddComponent<Achievement>();
    // There is no popup template here to wire up the image, so it is set by hand before the events
    // are raised.
    controller->achievementImage = Ref<Image>(image);
    // The count is already 0, so this must leave it there. The icon is dimmed to 0.8 with no
    // reward waiting and fully opaque with one.
    AchievementListener::RaiseAchievementClaimAvailable(false);
    EXPECT_EQ(controller->availableCount, 0);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
    AchievementListener::RaiseAchievementClaimAvailable(true);
    EXPECT_EQ(controller->availableCount, 1);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    AchievementListener::RaiseAchievementClaimAvailable(false);
    // One more false than there were trues: a count that went to -1 would swallow the next
    // available reward.
    AchievementListener::RaiseAchievementClaimAvailable(false);
    EXPECT_EQ(controller->availableCount, 0);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
}

TEST_F(AchievementRows, TheScreenFillsFourteenRowsAndCountsTheWaitingRewards) {
    // The player data is filled before the popup is made, since the screen reads counters and
    // claims while it is being set up.
    PlayerData::SetInt("max_score_", 9500);
    PlayerData::SetInt("purple_blockGainCount", 1000);
    PlayerData::SetInt("HighScorer_claimed_till", 1);
    GameObject* popup =
        GameObject::Instantiate(Vorlane::Game::Popups::AchievementPopup::kTemplatePath, canvas);
    auto* controller = popup->GetComponent<Achievement>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(Achievement::instance, controller);
    for (int slot = 0; slot < Achievement::kSlots; ++slot)
        ASSERT_NE(controller->achievementComponents[static_cast<size_t>(slot)], nullptr) << slot;
    auto* highScorer = controller->achievementComponents[13];
    EXPECT_EQ(highScorer->title->text, "HighScorer II");
    EXPECT_EQ(highScorer->value, 9500);
    EXPECT_EQ(controller->achievementComponents[3]->title->text, "This Mood of Mine I");
    EXPECT_TRUE(controller->achievementComponents[3]->claimButton->interactable);
    // Counts rows, not tiers. HighScorer with 9500 could still claim both 7000 and 9000 but adds
    // one, and slot 3 with exactly 1000 adds the other, so reaching the amount is enough.
    EXPECT_EQ(controller->availableCount, 2);
    EXPECT_EQ(Achievement::ClaimableCount(), 2);

    // The next tier of this row needs 10000, so it stops being claimable and the count drops to
    // the one HighScorer row.
    controller->achievementComponents[3]->Claim();
    EXPECT_EQ(controller->availableCount, 1);
    EXPECT_EQ(Achievement::ClaimableCount(), 1);
    EXPECT_EQ(Balance(), 150);
}

TEST_F(AchievementRows, TheResetSwitchClearsClaimsAndWinCountsButKeepsBlockTotals) {
    PlayerData::SetInt("Gather the Blues_claimed_till", 2);
    PlayerData::SetInt("levelPlayCount_12", 3);
    PlayerData::SetInt("levelPlayCount_", 5);
    PlayerData::SetInt("max_score_", 800);
    PlayerData::SetInt("first_three_star_", 2);
    PlayerData::SetInt("red_blockGainCount", 1500);
    // The switch is read while the popup is set up, so it has to be on before Instantiate. The
    // screen turns it off again, which makes the reset happen once.
    Stats().reset = true;
    GameObject* popup =
        GameObject::Instantiate(Vorlane::Game::Popups::AchievementPopup::kTemplatePath, canvas);
    auto* controller = popup->GetComponent<Achievement>();
    EXPECT_FALSE(Stats().reset);
    EXPECT_EQ(PlayerData::GetInt("Gather the Blues_claimed_till"), 0);
    // Reading with -1 as the default shows that the keys were written as 0, not removed.
    for (const char* key : {"levelPlayCount_12", "levelPlayCount_", "max_score_", "first_three_star_"})
        EXPECT_EQ(PlayerData::GetInt(key, -1), 0) << key;
    EXPECT_EQ(PlayerData::GetInt("red_blockGainCount"), 1500);
    EXPECT_EQ(controller->achievementComponents[0]->value, 1500);
    // The numeral III comes from the 2 tiers claimed before the reset: the row was bound with them
    // and keeps its text although the saved count is now 0.
    EXPECT_EQ(controller->achievementComponents[0]->title->text, "Gather the Blues III"); // until bound again
}

} // namespace

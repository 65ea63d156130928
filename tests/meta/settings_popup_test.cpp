// The settings popup's parts that scenario scripts cannot reach well: the whole record around a
// progress reset, and the on/off slider under a real pointer (taps and drags).

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/input/input.h"
#include "host/render/renderer.h"
#include "host/ui/graphic.h"
#include "core/player_data.h"
#include "meta/save_fixture.h"
#include "meta/settings_popup.h"
#include "framework/ui_kit.h"

using namespace host;
using Vorlane::Game::Popups::SettingsPopup;
using Vorlane::Game::UI::SwitchSlider;

namespace {

using ProgressReset = SaveFolderTest;

// Everything a long-played record holds, in every map.
void FillPlayedRecord() {
    // The values differ from what a reset writes: 57 is not 0 and 4321 is not 300, so a reset that
    // skipped one of them would be noticed.
    PlayerData::SetInt("next_level", 57);
    PlayerData::SetInt("num_coins", 4321);
    PlayerData::SetInt("num_lives", 3);
    PlayerData::SetString("next_life_time", "2026-03-05T14:00:00");
    PlayerData::SetString("LastRewardTime", "2026-03-04T09:00:00");
    PlayerData::SetString("lastShowedFactTime", "2026-03-05T10:00:00");
    PlayerData::SetInt("sound_enabled", 0);
    PlayerData::SetInt("music_enabled", 1);
    PlayerData::SetInt("notifications_enabled", 1);
    PlayerData::SetInt("avatar_selected", 1);
    PlayerData::SetInt("played", 1);
    PlayerData::SetInt("ComicScene", 3);
    PlayerData::SetInt("levelPlayCount_", 80);
    PlayerData::SetInt("Blue_blockGainCount", 990);
    PlayerData::SetInt("first_three_star_", 1);
    PlayerData::SetBool("claimed_tier", true);
    PlayerData::SetFloat("volume", 0.75f);
    // Stars run through 1 to 3 (level 3 gets 1, level 4 gets 2), and play counts through 0 to 3.
    // The zeros matter: a kept 0 must be told apart from an entry that was deleted.
    for (int n = 1; n <= 56; ++n) {
        const std::string id = std::to_string(n);
        PlayerData::SetInt("level_stars_" + id, 1 + n % 3);
        PlayerData::SetInt("level_score_" + id, 1000 + n);
        PlayerData::SetInt("levelPlayCount_" + id, n % 4);
    }
    for (int n : {16, 36, 53})
        PlayerData::SetInt("PlayedComic_" + std::to_string(n), 1);
    for (int n = 0; n < 4; ++n)
        PlayerData::SetInt("num_boosters_" + std::to_string(n), n + 2);
}

// States separately from the game which entries a reset may touch, whether it deletes them or sets
// them. Every other key in the record is expected to keep its value.
bool IsResetKey(const std::string& key) {
    static const std::set<std::string> named = {"next_level", "num_coins", "LastRewardTime",
                                                "lastShowedFactTime", "played"};
    return named.contains(key) || key.starts_with("level_stars_") || key.starts_with("PlayedComic_");
}

TEST_F(ProgressReset, ClearsProgressAndKeepsEveryOtherEntryAsItWas) {
    // RAM mode: the record is what counts here, and the many writes do not have to go through the
    // disk.
    MakeStore(true);
    FillPlayedRecord();
    // This one is a copy and `after` is a reference to the live record; two references would
    // compare the record with itself.
    const GameDataClass before = *SaveGameManager::Instance()->Storage();

    SettingsPopup::ResetProgress();
    const GameDataClass& after = *SaveGameManager::Instance()->Storage();

    // The default of -1 appears nowhere in the record, so a result of 0 proves that the entry was
    // written and not just missing.
    EXPECT_EQ(PlayerData::GetInt("next_level", -1), 0);
    EXPECT_EQ(PlayerData::GetInt("num_coins", -1), 300);
    EXPECT_EQ(PlayerData::GetInt("played", -1), 0);
    EXPECT_FALSE(PlayerData::HasKey("LastRewardTime"));
    EXPECT_FALSE(PlayerData::HasKey("lastShowedFactTime"));
    // The reset covers levels 1 to 100, although the record ends at 56. Stars are deleted, while
    // the comic flag is written as 0 for every level, even those that had none.
    for (int n = 1; n <= 100; ++n) {
        const std::string id = std::to_string(n);
        EXPECT_FALSE(PlayerData::HasKey("level_stars_" + id)) << n;
        EXPECT_EQ(PlayerData::GetInt("PlayedComic_" + id, -1), 0) << n;
    }

    // Scores, win counts, lives, boosters, settings, achievements: untouched, in every map.
    for (const auto& [key, value] : before.intData)
        if (!IsResetKey(key)) {
            EXPECT_EQ(PlayerData::GetInt(key, -1), value) << key;
        }
    for (const auto& [key, value] : before.stringData)
        if (!IsResetKey(key)) {
            EXPECT_EQ(PlayerData::GetString(key, "?"), value) << key;
        }
    EXPECT_EQ(after.boolData, before.boolData);
    EXPECT_EQ(after.floatData, before.floatData);
    // Nothing else appears: the kept entries plus the 100 comic flags and the three set values.
    int kept = 0;
    for (const auto& entry : before.intData)
        kept += !IsResetKey(entry.first);
    // The size catches entries that no check above looks for. The filled record has 187 integers,
    // 62 of them reset keys, so 125 are kept and the total becomes 125 + 100 + 3 = 228.
    EXPECT_EQ(after.intData.size(), static_cast<std::size_t>(kept + 100 + 3));
    // Of the three strings only next_life_time remains; the two others are deleted.
    EXPECT_EQ(after.stringData.size(), 1u);
}

TEST_F(ProgressReset, OnAFreshStoreWritesOnlyTheResetValues) {
    MakeStore(true);
    SettingsPopup::ResetProgress();
    const GameDataClass& after = *SaveGameManager::Instance()->Storage();
    // The 100 comic flags plus next_level, num_coins and played. Deleting keys that were not there
    // adds nothing.
    EXPECT_EQ(after.intData.size(), 103u);
    EXPECT_TRUE(after.stringData.empty());
    EXPECT_EQ(PlayerData::GetInt("num_coins", -1), 300);
}

// A switch slider on a 540 x 960 screen: the track spans x 170 to 370 at y 480.
class SwitchSliderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::Set(540, 960);
        GameObject* canvas = ui::MakeCanvas("Canvas");
        // The track is 400 canvas units wide but covers 200 screen pixels, since the canvas is
        // drawn at half size here. Pointer positions below are in pixels and knob positions in
        // canvas units.
        GameObject* track = ui::Node("Track", canvas, {0.5f, 0.5f}, {0, 0}, {400, 48});
        ui::AddImage(track, "");
        GameObject* knob = ui::Node("Handle", track, {0, 0.5f}, {0, 0}, {80, 80});
        slider = track->AddComponent<SwitchSlider>();
        slider->knob = Rt(knob);
        slider->clickSound.clear();
        // Records every report in order, so a test can see values on the way as well as the final
        // one.
        slider->onValueChanged.push_back([this](float v) { reported.push_back(v); });
        Frames(1);
    }
    // A frame runs between press and release, so the slider sees them as two separate events.
    void Tap(float x) {
        Input::PointerDown({x, 480});
        Frames(1);
        Input::PointerUp({x, 480});
        Frames(1);
    }
    // Needs at least one point in `through`, because the pointer is released at the last one.
    void Drag(float from, std::vector<float> through) {
        Input::PointerDown({from, 480});
        Frames(1);
        for (float x : through) {
            Input::PointerMove({x, 480});
            Frames(1);
        }
        Input::PointerUp({through.back(), 480});
        Frames(1);
    }

    SwitchSlider* slider = nullptr;
    std::vector<float> reported;
};

// Pixel 180 is 5 % along the track and 360 is 95 %. Each tap is on the end where the knob already
// rests, so setting the value from the position would change nothing.
TEST_F(SwitchSliderTest, ATapAnywhereFlipsIt) {
    Tap(180); // on the "off" end: a tap still flips
    EXPECT_EQ(slider->value(), 1);
    Tap(360);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(reported, (std::vector<float>{1, 0}));
}

TEST_F(SwitchSliderTest, ADragLandsOnTheNearerEndOnly) {
    // The share is (x - 170) / 200, so 230 gives 30 %. The value turns to 1 once the pointer
    // passes the middle, at 300.
    Drag(180, {230, 300, 330}); // 30 %, 65 %, 80 % of the track
    EXPECT_EQ(slider->value(), 1);
    // At 290 the value is still 1 and nothing is reported. It turns to 0 at 250 and back to 1 at
    // 350, which gives the last two reports.
    Drag(340, {290, 250, 200, 350}); // 60 %, 40 %, 15 %, back to 90 %
    EXPECT_EQ(slider->value(), 1) << "a drag is no tap: releasing it must not flip it";
    EXPECT_EQ(reported, (std::vector<float>{1, 0, 1})) << "never a value between the ends";
}

TEST_F(SwitchSliderTest, TheKnobGlidesToTheNewEnd) {
    // The value flips at once, but the drawn knob follows over several frames. The two frames that
    // Tap runs are too few for it to arrive.
    Tap(200);
    EXPECT_GT(slider->shownPosition(), 0);
    EXPECT_LT(slider->shownPosition(), 1) << "on its way";
    Seconds(0.5);
    EXPECT_EQ(slider->shownPosition(), 1);
    // The resting place is measured in canvas units from the left edge of the track: its width of
    // 400 less the inset.
    EXPECT_FLOAT_EQ(slider->knob->anchoredPosition.x, 400 - slider->knobInset);
}

TEST_F(SwitchSliderTest, IgnoresThePointerWhileNotInteractable) {
    // The slider starts at 0, and both the tap and the drag to 85 % would turn it on if they were
    // handled.
    slider->interactable = false;
    Tap(200);
    Drag(180, {300, 340});
    EXPECT_EQ(slider->value(), 0);
    EXPECT_TRUE(reported.empty());
}

} // namespace

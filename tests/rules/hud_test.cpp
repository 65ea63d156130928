/*
 * Tests the in-game HUD and the popups around a level, both for what they show and for where their
 * pieces lie. Goals become counters in the HUD, a GameState moves those counters on, and the end
 * popup copies them with their final ticks and crosses. The layout tests build the real templates
 * with the built data, let a frame pass where a layout group has to place children, and then
 * compare edges computed from the rectangles. Templates must be registered before they are
 * instantiated, and goals must outlive the counters that point to them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "core/file_utils.h"
#include "core/game_state.h"
#include "core/level.h"
#include "framework/ui_effects.h"
#include "framework/ui_kit.h"
#include "host/core/scene.h"
#include "host/json/json_serializer.h"
#include "host/resources/resources.h"
#include "host/ui/graphic.h"
#include "host/ui/layout.h"
#include "host/ui/rect_transform.h"
#include "rules/end_game_popups.h"
#include "rules/game_ui.h"
#include "rules/goal_ui.h"
#include "rules/level_popups.h"
#include "rules/progress_bar.h"
#include "support/engine_fixture.h"

using namespace host;
using namespace Vorlane::Game;
using Common::BlockerType;
using Common::BlockType;

namespace {
// Registers the goal, end-game and level popup templates once the base engine fixture is up, and
// offers short builders for goals. The builders return the base type because SetGoals takes a list
// of owned Goal pointers.
class HudTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Resources::SetSearchPaths({MASKFALL_BUILT_DATA_DIR});
        UI::RegisterGoalUiTemplates();
        Popups::RegisterEndGamePopupTemplates();
        Popups::RegisterLevelPopupTemplates();
        canvas = ui::MakeCanvas("Canvas");
    }
    static std::unique_ptr<Common::Goal> Blocks(int amount, BlockType type) {
        auto g = std::make_unique<Common::CollectBlockGoal>();
        g->amount = amount;
        g->blockType = type;
        return g;
    }
    static std::unique_ptr<Common::Goal> Ice(int amount) {
        auto g = std::make_unique<Common::CollectBlockerGoal>();
        g->amount = amount;
        g->blockerType = BlockerType::Ice;
        return g;
    }
    static std::unique_ptr<Common::Goal> Score(int score) {
        auto g = std::make_unique<Common::ReachScoreGoal>();
        g->score = score;
        return g;
    }
    // Collects the live counters of a row in child order. Replaced counters can stay in the child
    // list until the next frame, so inactive and destroyed children are left out; otherwise a
    // rebuilt row would report old and new counters together.
    static std::vector<UI::GoalUiElement*> Counters(GameObject* group) {
        std::vector<UI::GoalUiElement*> out;
        for (auto& c : group->children())
            if (c->activeSelf() && !c->isDestroyed())
                if (auto* e = c->GetComponent<UI::GoalUiElement>()) out.push_back(e);
        return out;
    }
    // The counter keeps the bare pointer it is filled with, so the caller holds the goal in a
    // local for as long as the counter is used.
    UI::GoalUiElement* Counter(const Common::Goal* goal) {
        auto* e = GameObject::Instantiate(UI::GoalUiElement::kTemplatePath, canvas)
                      ->GetComponent<UI::GoalUiElement>();
        e->Fill(goal);
        return e;
    }
    // Looks only at the object's own active flag, not at its parents, and treats a null graphic as
    // not shown.
    static bool Shown(const Graphic* g) { return g && g->gameObject()->activeSelf(); }
    GameObject* canvas = nullptr;
};
} // namespace

TEST_F(HudTest, ProgressBarFillsInWholePercentAndPlacesItsMarkers) {
    UI::GameUi* hud = UI::BuildGameUi(canvas);
    UI::ProgressBar* bar = hud->progressBar;
    bar->Fill(100, 200, 300);
    EXPECT_FLOAT_EQ(bar->progressBarImage->fillAmount, 0.0f);
    // Progress is the score as a percentage of the third threshold: 150 of 300 is 50, so the image
    // is half full. The first threshold, 100, is passed and the second, 200, is not.
    bar->UpdateProgressBar(150);
    EXPECT_FLOAT_EQ(bar->progressBarImage->fillAmount, 0.5f);
    EXPECT_TRUE(bar->star1Image->active());
    EXPECT_FALSE(bar->star2Image->active());
    EXPECT_FALSE(bar->star3Image->active());
    // Markers use the same whole percentages as the bar: 100 of 300 is cut to 33 and 200 of 300 to
    // 66, hence 0.33 and 0.66 instead of exact thirds. Each is then moved 10 units to the left.
    const auto* back = Rt(bar->progressBarImage->gameObject());
    const float x = back->anchoredPosition.x, w = back->sizeDelta.x;
    EXPECT_FLOAT_EQ(Rt(bar->star1Image->gameObject())->anchoredPosition.x, x + w * 0.33f - 10);
    EXPECT_FLOAT_EQ(Rt(bar->star2Image->gameObject())->anchoredPosition.x, x + w * 0.66f - 10);
    EXPECT_FLOAT_EQ(Rt(bar->star3Image->gameObject())->anchoredPosition.x, x + w - 10);

    bar->UpdateProgressBar(449); // 149 %: the image clamps, the value does not
    EXPECT_FLOAT_EQ(bar->progressBarImage->fillAmount, 1.49f);
    EXPECT_TRUE(bar->star3Image->active());
    // -5 * 100 / 300 is about -1.67, which integer division cuts to -1; rounding down would give
    // -2.
    EXPECT_EQ(bar->GetProgressValue(-5), -1); // truncated towards zero
    bar->Fill(0, 200, 0);                     // score3 = 0 divides nothing
    EXPECT_EQ(bar->GetProgressValue(500), 0);
    // Stars are lit by comparing the score with the threshold, not by the percentage, which is 0
    // here.
    EXPECT_TRUE(bar->star1Image->active());  // score1 = 0 lights at once
    EXPECT_FALSE(bar->star2Image->active()); // a new attempt starts with its markers off
}

TEST_F(HudTest, CounterTicksDownAndTurnsIntoATick) {
    auto goal = Blocks(10, BlockType::Block3);
    UI::GoalUiElement* e = Counter(goal.get());
    EXPECT_EQ(e->amountText->text, "10");
    EXPECT_EQ(e->image->sprite, Sprite::Load("Game/Block3"));
    EXPECT_FALSE(Shown(e->tickImage));
    EXPECT_FALSE(Shown(e->crossImage));

    Common::GameState state;
    state.collectedBlocks[BlockType::Block3] = 4;
    // More than enough blocks of another kind, so a counter that added up all kinds would finish
    // here instead of showing 10 - 4 = 6.
    state.collectedBlocks[BlockType::Block2] = 40;
    e->UpdateGoal(state);
    EXPECT_EQ(e->amountText->text, "6");
    EXPECT_FALSE(e->isCompleted);

    state.collectedBlocks[BlockType::Block3] = 12;
    e->UpdateGoal(state);
    EXPECT_TRUE(e->isCompleted);
    // The stored amount stops at the goal's 10 even though 12 were collected.
    EXPECT_EQ(e->currentAmount, 10);
    EXPECT_TRUE(Shown(e->tickImage));
    EXPECT_FALSE(Shown(e->amountText));

    state.Reset(); // a met counter never changes again
    e->UpdateGoal(state);
    EXPECT_EQ(e->currentAmount, 10);
    EXPECT_TRUE(Shown(e->tickImage));
}

TEST_F(HudTest, CounterOfAGoalWithNothingToCollectIsMetFromTheStart) {
    auto goal = Ice(0);
    UI::GoalUiElement* e = Counter(goal.get());
    // Filling alone has to complete the counter; no state has been passed to it yet. The update
    // further down checks that a state with nothing collected does not undo this.
    EXPECT_TRUE(e->isCompleted);
    EXPECT_TRUE(Shown(e->tickImage));
    EXPECT_FALSE(Shown(e->amountText));
    Common::GameState state;
    e->UpdateGoal(state);
    EXPECT_TRUE(e->isCompleted);
}

TEST_F(HudTest, CounterOfAKindWithoutAPictureKeepsTheTemplateIcon) {
    // Filling with no goal is allowed and leaves the template's icon in place, which gives the
    // picture to compare with.
    auto plain = Counter(nullptr);
    auto goal = Blocks(3, BlockType::RandomBlock);
    UI::GoalUiElement* e = Counter(goal.get());
    EXPECT_EQ(e->image->sprite, plain->image->sprite);
    EXPECT_EQ(e->amountText->text, "3");
    // Held in a named variable so that the goal still exists while the counter points to it.
    auto ice = Ice(5);
    EXPECT_EQ(Counter(ice.get())->image->sprite, Sprite::Load("Game/Ice"));
}

TEST_F(HudTest, SetGoalsMakesOneCounterPerCollectGoalAndPicksTheHeading) {
    UI::GameUi* hud = UI::BuildGameUi(canvas);
    // The frame runs before SetGoals, so the heading states checked afterwards come from SetGoals
    // alone.
    Frames(1); // the HUD's start hides both headings
    EXPECT_FALSE(hud->goalHeadline->activeSelf());
    EXPECT_FALSE(hud->scoreGoalHeadline->activeSelf());

    std::vector<std::unique_ptr<Common::Goal>> goals;
    goals.push_back(Blocks(20, BlockType::Block1));
    goals.push_back(Score(1500));
    goals.push_back(Ice(8));
    hud->SetGoals(goals, UI::GoalUiElement::kTemplatePath);
    GameObject* group = hud->goalUi->group.get();
    auto counters = Counters(group);
    // Three goals give two counters, because the score goal is shown in the heading instead. The
    // counters keep the order of the list, so the second one belongs to goals[2].
    ASSERT_EQ(counters.size(), 2u);
    EXPECT_EQ(counters[0]->currentGoal, goals[0].get());
    EXPECT_EQ(counters[1]->currentGoal, goals[2].get());
    // One score goal is enough to pick the score heading, even when there are collect goals beside
    // it.
    EXPECT_TRUE(hud->scoreGoalHeadline->activeSelf());
    EXPECT_FALSE(hud->goalHeadline->activeSelf());
    EXPECT_EQ(hud->scoreGoalAmountText->text, "1500");

    // A restart replaces the counters; a level with only a score goal has none.
    std::vector<std::unique_ptr<Common::Goal>> scoreOnly;
    scoreOnly.push_back(Score(900));
    hud->SetGoals(scoreOnly, UI::GoalUiElement::kTemplatePath);
    // The old counters stop counting as live at once, but their objects leave the group only with
    // the next frame, so childCount is checked after it.
    EXPECT_TRUE(Counters(group).empty());
    EXPECT_EQ(hud->scoreGoalAmountText->text, "900");
    Frames(1);
    EXPECT_EQ(group->childCount(), 0);

    std::vector<std::unique_ptr<Common::Goal>> collectOnly;
    collectOnly.push_back(Ice(3));
    hud->SetGoals(collectOnly, UI::GoalUiElement::kTemplatePath);
    // Going back to a list without a score goal has to switch the headings both ways: one on, the
    // other off.
    EXPECT_TRUE(hud->goalHeadline->activeSelf());
    EXPECT_FALSE(hud->scoreGoalHeadline->activeSelf());
}

TEST_F(HudTest, EndPopupCopiesTheCountersWithTicksAndCrosses) {
    UI::GameUi* hud = UI::BuildGameUi(canvas);
    std::vector<std::unique_ptr<Common::Goal>> goals;
    goals.push_back(Ice(5));
    goals.push_back(Blocks(20, BlockType::Block2));
    hud->SetGoals(goals, UI::GoalUiElement::kTemplatePath);
    Common::GameState state;
    state.collectedBlockers[BlockerType::Ice] = 3;
    state.collectedBlocks[BlockType::Block2] = 20;
    // The HUD's counters must be brought up to date before the popup copies them, since the popup
    // is given the row and not the state. Ice stands at 3 of 5 and gets a cross; the blocks stand
    // at 20 of 20 and get a tick.
    hud->goalUi->UpdateGoals(state);

    auto* popup = GameObject::Instantiate(Popups::LosePopup::kTemplatePath, canvas)
                      ->GetComponent<Popups::EndGamePopup>();
    // The popup receives the HUD's group object and fills its own group with copies, leaving the
    // original row as it was.
    popup->SetGoals(hud->goalUi->group.get());
    popup->SetLevel(12);
    popup->SetScore(4250);
    EXPECT_EQ(popup->levelText->text, "Level 12");
    EXPECT_EQ(popup->scoreText->text, "4250");
    auto copies = Counters(popup->goalGroup.get());
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_TRUE(Shown(copies[0]->crossImage));
    EXPECT_FALSE(Shown(copies[0]->tickImage));
    EXPECT_EQ(copies[0]->image->sprite, Sprite::Load("Game/Ice"));
    EXPECT_TRUE(Shown(copies[1]->tickImage));
    EXPECT_FALSE(Shown(copies[1]->crossImage));
    EXPECT_EQ(Counters(hud->goalUi->group.get()).size(), 2u); // the HUD keeps its own
}

TEST_F(HudTest, WinPopupDimsTheStarsNotEarned) {
    struct Case {
        int stars;
        bool lit[3];
    } cases[] = {{0, {false, false, false}},
                 {1, {true, false, false}},
                 {2, {true, true, false}},
                 {3, {true, true, true}}};
    for (const auto& c : cases) {
        auto* win = GameObject::Instantiate(Popups::WinPopup::kTemplatePath, canvas)
                        ->GetComponent<Popups::WinPopup>();
        // Taken before SetStars, while the star still has the picture from the template. It serves
        // as the reference for all three stars, so the template has to give them the same lit
        // picture.
        auto designed = win->star1->sprite;
        win->SetStars(c.stars);
        Image* stars[3] = {win->star1, win->star2, win->star3};
        UI::UiParticles* fx[3] = {win->star1Particles, win->star2Particles, win->star3Particles};
        UI::UiParticles* white[3] = {win->star1WhiteParticles, win->star2WhiteParticles,
                                     win->star3WhiteParticles};
        for (int i = 0; i < 3; ++i) {
            // Comparing the two truth values checks both directions: an earned star keeps its
            // picture and an unearned one must have a different one.
            EXPECT_EQ(stars[i]->sprite == designed, c.lit[i]) << c.stars << " stars, star " << i + 1;
            EXPECT_EQ(fx[i]->gameObject()->activeSelf(), c.lit[i]) << c.stars << " stars, star " << i + 1;
            EXPECT_EQ(white[i]->gameObject()->activeSelf(), c.lit[i]) << c.stars << " stars, star " << i + 1;
        }
        const char* cheer = c.stars == 3 ? "Perfect!" : c.stars == 2 ? "Well done!" : "Level complete!";
        ASSERT_TRUE(win->headline);
        EXPECT_EQ(win->headline->text, cheer) << c.stars << " stars";
        // Destroyed at once so that the next case starts without this popup on the canvas.
        GameObject::DestroyImmediate(win->gameObject());
    }
}

// Stars closer than the given distance are moved apart while the last one stays put. With 54 units
// and stars at 480, 490 and 500, the second may stand at most at 446 and the first at 392. With 0,
// 10 and 500 there is no room on the left, so the second moves right to 54.
TEST(StarSpreadTest, CrowdedStarsStepAsideInOrderAndTheLastStaysOnItsMarker) {
    struct Case {
        const char* what;
        std::array<float, 3> at, want;
    };
    const Case cases[] = {
        {"far apart: every star on its marker", {100, 300, 500}, {100, 300, 500}},
        {"a clump at the top spreads to the left", {480, 490, 500}, {392, 446, 500}},
        {"a clump at the bottom pushes the second star right", {0, 10, 500}, {0, 54, 500}},
        {"all three on one spot", {500, 500, 500}, {392, 446, 500}},
        {"only the first two crowd", {200, 220, 500}, {200, 254, 500}},
    };
    for (const Case& c : cases) {
        const auto got = UI::SpreadStars(c.at, 54);
        for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(got[i], c.want[i]) << c.what << ", star " << i + 1;
    }
}

// Every shipped level's thresholds on the real bar: the markers stand where the thresholds put them,
// and no two star pictures overlap.
TEST_F(HudTest, NoTwoStarPicturesOverlapOnAnyLevel) {
    UI::GameUi* hud = UI::BuildGameUi(canvas);
    UI::ProgressBar* bar = hud->progressBar;
    const auto* back = Rt(bar->progressBarImage->gameObject());
    const float x = back->anchoredPosition.x, w = back->sizeDelta.x;
    int levels = 0;
    // Levels are numbered from 1 without gaps, and the first missing file ends the loop.
    for (int n = 1;; ++n) {
        if (!Common::FileUtils::FileExists(Common::LevelPath(n))) break;
        const auto level = Common::FileUtils::LoadJsonFile<Common::Level>(json::Serializer(), Common::LevelPath(n));
        ++levels;
        bar->Fill(level.score1, level.score2, level.score3);
        UI::ProgressStar* stars[] = {bar->star1Image, bar->star2Image, bar->star3Image};
        const int thresholds[] = {level.score1, level.score2, level.score3};
        float left[3], width[3];
        for (int i = 0; i < 3; ++i) {
            const auto* marker = Rt(stars[i]->gameObject());
            // The third marker stands at the full width, the others at their whole percentage of
            // it. The division is done in floating point, so 33 percent is not cut to 0.
            const float want = i == 2 ? x + w - 10 : x + w * static_cast<float>(bar->GetProgressValue(thresholds[i])) / 100.0f - 10;
            EXPECT_FLOAT_EQ(marker->anchoredPosition.x, want) << "level " << n << ", star " << i + 1;
            // The picture hangs under its marker and carries the sideways step in its own
            // position. That is why a marker can stand exactly on its threshold while its star has
            // moved aside, and why both positions are added to get the star's left edge.
            const auto* picture = Rt(stars[i]->image->gameObject());
            width[i] = picture->sizeDelta.x;
            left[i] = marker->anchoredPosition.x + picture->anchoredPosition.x - width[i] / 2;
        }
        // Touching edges are allowed; what must not happen is a star beginning before the previous
        // one ends.
        for (int i = 1; i < 3; ++i)
            EXPECT_GE(left[i], left[i - 1] + width[i - 1])
                << "level " << n << ": star " << i << " and star " << i + 1 << " overlap";
        // The first star may stick out past the left end of the bar by no more than its own width.
        EXPECT_GE(left[0], x - width[0]) << "level " << n << ": the first star is pushed off the bar";
    }
    // Without this count, a missing early level would end the loop and the test would pass having
    // checked few levels or none.
    EXPECT_EQ(levels, 100);
}

// The start and goals popups lay their counters out with FitGoalRow: up to four goals keep inside
// the row's width without touching, and few goals keep the popup's larger size.
TEST_F(HudTest, GoalRowsFitFourCountersInsideTheirTray) {
    struct Case {
        float width, preferredScale, gap;
    };
    const Case popups[] = {{660, 1.3f, 70}, {540, 1.15f, 30}}; // start popup, goals popup
    for (const Case& p : popups)
        for (int n = 1; n <= 4; ++n) {
            GameObject* group = ui::Node("GoalGroup", canvas, {0.5f, 0.5f}, {0, 0}, {p.width, 200});
            group->AddComponent<HorizontalLayoutGroup>()->childAlignment = TextAnchor::MiddleCenter;
            std::vector<GameObject*> counters;
            counters.reserve(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) counters.push_back(GameObject::Instantiate(UI::GoalUiElement::kTemplatePath, group));
            // Called once the counters are in the group, since the group is all it is given to
            // find them. The scale it picks must be set before the frame below, in which the
            // layout positions the row.
            UI::FitGoalRow(group, p.width, p.preferredScale, p.gap);
            Frames(1); // the layout places its children
            // Far to the left of any row, so the first counter passes the gap check without a
            // special case.
            float lastRight = -1e9f;
            for (GameObject* c : counters) {
                const auto* rt = Rt(c);
                // The size is stored unscaled, so the shrinking done by FitGoalRow only shows when
                // the scale is multiplied in.
                const float half = rt->sizeDelta.x * c->transform.localScale.x / 2;
                // Within a pixel: the layout places on whole units.
                const float left = rt->anchoredPosition.x - half, right = rt->anchoredPosition.x + half;
                // Positions count from the middle of the row, so a width of 660 allows edges from
                // -331 to 331, the extra unit being the rounding of the layout.
                EXPECT_GE(left, -p.width / 2 - 1) << n << " counters in " << p.width;
                EXPECT_LE(right, p.width / 2 + 1) << n << " counters in " << p.width;
                EXPECT_GE(left, lastRight + p.gap - 1) << n << " counters in " << p.width << " touch";
                lastRight = right;
            }
            // One or two counters have room at the preferred scale; with three or four the row may
            // be shrunk, so no exact scale is asked for.
            if (n <= 2) {
                EXPECT_FLOAT_EQ(counters[0]->transform.localScale.x, p.preferredScale);
            }
            // Removed at once, so that rows of earlier passes do not pile up on the canvas.
            GameObject::DestroyImmediate(group);
        }
}

// The end popups' column, top to bottom: no two of its pieces overlap, and each lies inside the
// panel (positions are centres on the popup's middle, y up).
TEST_F(HudTest, EndPopupsStackTheirPiecesWithoutOverlap) {
    for (const char* path : {Popups::WinPopup::kTemplatePath, Popups::LosePopup::kTemplatePath}) {
        GameObject* popup = GameObject::Instantiate(path, canvas);
        // Listed from top to bottom, because each piece is compared only with the one named before
        // it.
        const std::vector<std::string> column = {"ScoreText", "GoalsBox", "ReplayButton"};
        // UI/PanelMedium's frame: the column keeps clear of it.
        constexpr float kFrame = 64;
        // Starts far above the popup, so the first piece has nothing over it to clear.
        float above = 1e9f;
        for (const std::string& name : column) {
            GameObject* piece = popup->FindChild(name);
            ASSERT_NE(piece, nullptr) << path << " " << name;
            const auto* rt = Rt(piece);
            // The position is that of the pivot, so the height is split by it: a piece 100 high at
            // y = 0 with its pivot at 0.5 reaches from -50 to 50, and with its pivot at 1 from
            // -100 to 0.
            const float top = rt->anchoredPosition.y + rt->sizeDelta.y * (1 - rt->pivot.y);
            const float bottom = rt->anchoredPosition.y - rt->sizeDelta.y * rt->pivot.y;
            EXPECT_LT(top, above) << path << ": " << name << " overlaps the piece above it";
            // The panel's lower edge lies half its height below the middle, and the frame's 64
            // units are added on top of that.
            EXPECT_GT(bottom, -Rt(popup)->sizeDelta.y / 2 + kFrame)
                << path << ": " << name << " lies on the frame";
            above = bottom;
        }
        GameObject::DestroyImmediate(popup);
    }
}

namespace {
struct Box {
    float left, bottom, right, top; // canvas units, y up
};
// Gives an object's rectangle in canvas units, so pieces with different parents and scales can be
// compared directly. Two opposite corners are transformed, and min and max put the edges in order
// even if a scale mirrors them.
Box CanvasBox(GameObject* obj) {
    const auto* rt = Rt(obj);
    const Rect r = rt->rect();
    const Vector2 a = rt->localToCanvas().Apply({r.x, r.y});
    const Vector2 b = rt->localToCanvas().Apply({r.x + r.width, r.y + r.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}
} // namespace

// The HUD's tray for one to four counters, under either heading: the heading's strip clears every
// icon, and each counter (icon and count) stays off the tray's rims and off its neighbours.
TEST_F(HudTest, HudTrayKeepsHeadingIconsAndCountsApart) {
    UI::GameUi* hud = UI::BuildGameUi(canvas);
    GameObject* tray = hud->goalUi->gameObject();
    // The rim is 14 units in the tray's own measure and is converted to canvas units, since the
    // boxes below are in those: at a scale of 0.5 it would be 7.
    const float rim = 14 * Rt(tray)->localToCanvas().scaleX(); // UI/HudGoals' gold frame
    for (const bool withScore : {false, true})
        for (int n = 1; n <= 4; ++n) {
            std::vector<std::unique_ptr<Common::Goal>> goals;
            if (withScore) goals.push_back(Score(1300));
            // Alternates blocks and ice, both with two-digit amounts, so the row mixes icons of
            // different kinds. The score goal, when there is one, adds a heading but no counter,
            // which is why n counters are expected either way.
            for (int i = 0; i < n; ++i)
                goals.push_back(i % 2 ? Ice(16) : Blocks(22, BlockType::Block5));
            hud->SetGoals(goals, UI::GoalUiElement::kTemplatePath);
            Frames(1);
            const std::string what = std::to_string(n) + (withScore ? " counters and a score" : " counters");
            GameObject* heading = withScore ? hud->scoreGoalHeadline.get() : hud->goalHeadline.get();
            const Box strip = CanvasBox(heading);
            // The part of the tray inside its gold frame: its box moved in by the rim on all four
            // sides.
            const Box inner = [&] {
                Box b = CanvasBox(tray);
                return Box{b.left + rim, b.bottom + rim, b.right - rim, b.top - rim};
            }();
            // The heading may reach into the upper rim, but by no more than half of the rim's
            // width.
            EXPECT_LE(strip.top, inner.top + rim / 2) << what << ": the heading rides on the rim";
            const auto counters = Counters(hud->goalUi->group.get());
            ASSERT_EQ(counters.size(), static_cast<size_t>(n)) << what;
            float lastRight = -1e9f;
            // Three boxes per counter are needed: the icon is held against the heading, the count
            // against the bottom rim, and the whole counter against the sides and its left
            // neighbour.
            for (UI::GoalUiElement* c : counters) {
                const Box icon = CanvasBox(c->image->gameObject());
                const Box count = CanvasBox(c->amountText->gameObject());
                const Box whole = CanvasBox(c->gameObject());
                EXPECT_LE(icon.top, strip.bottom) << what << ": an icon touches the heading";
                EXPECT_GE(count.bottom, inner.bottom) << what << ": a count lies on the bottom rim";
                EXPECT_GE(whole.left, inner.left) << what;
                EXPECT_LE(whole.right, inner.right) << what;
                // The comparison is strict, so counters that share an edge already count as
                // touching.
                EXPECT_GT(whole.left, lastRight) << what << ": two counters touch";
                lastRight = whole.right;
            }
        }
}

// The goals popup: the avatar on the left and the goals box on the right both keep off the panel's
// frame (UI/PanelSmall's, 50 units) and off each other.
TEST_F(HudTest, GoalsPopupKeepsAvatarAndGoalsOffItsFrame) {
    GameObject* popup = GameObject::Instantiate(Popups::LevelGoalsPopup::kTemplatePath, canvas);
    // Five units more than the frame itself, so the pieces keep a little distance from it.
    const float half = Rt(popup)->sizeDelta.x / 2, frame = 55;
    // Turns a piece's pivot position into its left and right edges: x = -100 with a width of 200
    // and a pivot of 0.5 spans -200 to 0. The edges are compared with half the popup's width, so
    // positions are taken as counted from its middle.
    auto span = [&](const char* name) {
        const auto* rt = Rt(popup->FindChild(name));
        const float left = rt->anchoredPosition.x - rt->sizeDelta.x * rt->pivot.x;
        return std::pair{left, left + rt->sizeDelta.x};
    };
    const auto avatar = span("Avatar"), box = span("GoalsBox");
    EXPECT_GE(avatar.first, -half + frame) << "the avatar lies on the frame";
    EXPECT_LE(box.second, half - frame) << "the goals box lies on the frame";
    // At least 16 units must remain between the avatar's right edge and the box's left one, so
    // merely not overlapping is not enough.
    EXPECT_GE(box.first, avatar.second + 16) << "the goals box touches the avatar";
}

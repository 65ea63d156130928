/*
 * Checks how a board closes its gaps: entities fall, new blocks refill the top, and collectables
 * leave at the bottom. A test loads a layout as text rows, vacates cells, calls a scene step
 * directly or lets frames run, then compares cell codes, entity pointers and positions. Moved
 * blocks usually carry codes other than 1, because refills come out as 1 in these layouts. The
 * cell assignment changes at once in ApplyGravity, while the visible position catches up over the
 * following frames, so the two are checked separately.
 */
#include "board_fixture.h"
#include "framework/object_pool.h"

namespace board_test {
namespace {

class Gravity : public BoardTest {
protected:
    // Vertical distance between neighbouring cells; refills are stacked above the board in steps
    // of this size.
    float Pitch() const { return scene->blockHeight + scene->verticalSpacing; }
    host::Vector3 PositionOf(int x, int y) const { return At(x, y)->transform().position(); }
};

TEST_F(Gravity, AnEntityFallsThroughAHoleAndRefillsStartStackedAboveTheBoard) {
    // Column 0 from the top: A, vacant, hole, vacant, B.
    Load({{"2 1", "1 1", ". 1", "3 1", "4 1"}});
    Vacate(0, 1);
    Vacate(0, 3);
    TileEntity* a = At(0, 0);
    TileEntity* b = At(0, 4);
    // Rows 3 and 1 are vacant and row 2 is a hole. A moves from row 0 to row 3, which leaves rows
    // 0 and 1 to refill.
    scene->ApplyGravity();
    EXPECT_EQ(At(0, 3), a) << "A falls through the hole to row 3";
    EXPECT_EQ(At(0, 4), b);
    EXPECT_EQ(Code(At(0, 2)), ".");
    EXPECT_EQ(Code(At(0, 0)), "1");
    EXPECT_EQ(Code(At(0, 1)), "1");
    const host::Vector2 top = scene->tilePositions[0];
    // Before the fall animation has moved them: two and one cell heights above the top cell.
    EXPECT_NEAR(PositionOf(0, 0).y, top.y + 2 * Pitch(), 1e-4);
    EXPECT_NEAR(PositionOf(0, 1).y, top.y + Pitch(), 1e-4);
    EXPECT_NEAR(PositionOf(0, 0).x, top.x, 1e-4);
    EXPECT_EQ(At(0, 3)->sortingOrder(), 2);
    // Thirty frames are half a second, enough for the fall to finish. Row 2 is skipped below
    // because it is the hole, and row 4 because B never moved.
    Frames(30);
    for (int y : {0, 1, 3}) {
        EXPECT_NEAR(PositionOf(0, y).y, scene->tilePositions[static_cast<size_t>(Index(0, y))].y, 1e-4)
            << "row " << y << " lands on its cell";
    }
}

TEST_F(Gravity, StonesStopFallsAndRefillsUntilTheyBreak) {
    Load({{"2 1", "3 1", "S 1", "4 1", "5 1"}});
    Vacate(0, 3);
    Vacate(0, 4);
    TileEntity* two = At(0, 0);
    TileEntity* three = At(0, 1);
    scene->ApplyGravity();
    // The stone in row 2 also cuts off refills, so rows 3 and 4 stay vacant although blocks wait
    // above it.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"2 1", "3 1", "S 1", "_ 1", "_ 1"}));
    EXPECT_EQ(At(0, 0), two);
    EXPECT_EQ(At(0, 1), three);
    // With the stone gone, rows 2 to 4 are vacant: 2 and 3 drop three rows each and keep their
    // order, and three new blocks fill rows 0 to 2.
    scene->DestroyTileEntity(At(0, 2), Index(0, 2), false);
    scene->ApplyGravity();
    EXPECT_EQ(At(0, 3), two);
    EXPECT_EQ(At(0, 4), three);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 1", "1 1", "1 1", "2 1", "3 1"}));
}

TEST_F(Gravity, IceStaysOverItsCellWhileBlocksFallThrough) {
    Load({{"2 1", "3* 1", "2 1"}}); // the falling 2 lands on a 2: a group, were the cell not iced
    // Blockers are stored by cell, apart from the entities. The cage object is remembered here to
    // prove that the same one stays when the occupant changes.
    host::GameObject* cage = scene->blockers[static_cast<size_t>(Index(0, 1))]->gameObject();
    Vacate(0, 1);
    TileEntity* two = At(0, 0);
    scene->ApplyGravity();
    EXPECT_EQ(At(0, 1), two);
    ASSERT_NE(scene->blockers[static_cast<size_t>(Index(0, 1))], nullptr);
    EXPECT_EQ(scene->blockers[static_cast<size_t>(Index(0, 1))]->gameObject(), cage);
    Frames(30);
    EXPECT_NEAR(cage->transform.position().y, scene->tilePositions[static_cast<size_t>(Index(0, 1))].y, 1e-4)
        << "the cage never moves";
    Play();
    TapCell(0, 1);
    EXPECT_EQ(At(0, 1), two) << "the new occupant of the iced cell cannot be tapped";
}

TEST_F(Gravity, CollectablesSpawnOnlyWhileMoreAreNeeded) {
    BoardSpec layout{{"1 1", "1 1"}};
    layout.collectablesNeeded = 3;
    layout.collectableChance = 100;
    Load(layout);
    std::string made;
    // A chance of 100 makes each roll succeed, so the first three blocks are collectables and the
    // need of 3 then stops them. Returning a block to the pool does not lower the generated count.
    for (int i = 0; i < 5; ++i) {
        host::GameObject* obj = scene->CreateNewBlock();
        made += Code(obj->GetComponent<TileEntity>());
        scene->ReturnToPool(obj);
    }
    EXPECT_EQ(made, "CCC11");
    EXPECT_EQ(scene->generatedCollectables, 3);

    layout.collectableChance = 0;
    Load(layout);
    for (int i = 0; i < 20; ++i) {
        host::GameObject* obj = scene->CreateNewBlock();
        EXPECT_EQ(Code(obj->GetComponent<TileEntity>()), "1");
        scene->ReturnToPool(obj);
    }
}

TEST_F(Gravity, EveryNewBlockDrawsItsRollThenItsColour) {
    BoardSpec layout{{"1 1", "1 1"}};
    layout.colours = {ColorBlockType::ColorBlock1, ColorBlockType::ColorBlock4, ColorBlockType::ColorBlock6};
    Load(layout);
    // Seeding after Load keeps draws made during loading out of the sequence.
    host::Random::Seed(77);
    std::string expected;
    {
        // Replays the draws on the shared engine and then puts the saved state back, so
        // CreateNewBlock starts from the same point. The first draw of each pair is discarded but
        // must still be made, or the colour picks would shift.
        auto copy = host::Random::Engine();
        for (int i = 0; i < 12; ++i) {
            (void)host::Random::Range(0, 100);
            const int pick = host::Random::Range(0, 3);
            expected += std::to_string(static_cast<int>(layout.colours[static_cast<size_t>(pick)]) + 1);
        }
        host::Random::Engine() = copy;
    }
    std::string made;
    for (int i = 0; i < 12; ++i) {
        host::GameObject* obj = scene->CreateNewBlock();
        made += Code(obj->GetComponent<TileEntity>());
        scene->ReturnToPool(obj);
    }
    EXPECT_EQ(made, expected);
}

TEST_F(Gravity, CollectablesLeaveFromTheBottomAlsoStandingOnAHole) {
    Load({{"1 C 1", "C 1 1", ". 1 C"}});
    // Column 0's collectable in row 1 has just a hole below it and counts as being at the bottom;
    // column 1's has a block below it.
    scene->CheckForCollectables();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 C 1", "_ 1 1", ". 1 _"}))
        << "column 0 stands on a hole, column 2 on the bottom; column 1's is not at the bottom";
    EXPECT_EQ(scene->gameState.collectedBlocks[BlockType::Collectable], 2);
    EXPECT_EQ(scene->gameState.score, 0) << "the 100 shown are not added to the score";
    EXPECT_TRUE(Logged("Gained BlockType.Collectable: 10"));
    EXPECT_EQ(ActiveCount(scene->scoreTextPool), 2) << "one floating text per collectable";
    // One further gravity pass refills the two cells 0.1 s later.
    Frames(7);
    EXPECT_EQ(Code(At(0, 1)), "1");
    EXPECT_EQ(Code(At(2, 2)), "1");
}

TEST_F(Gravity, NothingIsCollectedAboveAStoneOrAnotherEntity) {
    Load({{"C 1", "S C", "1 H"}});
    // In column 0 a stone lies below the collectable, in column 1 a booster; either one keeps it
    // on the board.
    scene->CheckForCollectables();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"C 1", "S C", "1 H"}));
    EXPECT_EQ(scene->gameState.collectedBlocks[BlockType::Collectable], 0);
}

TEST_F(Gravity, BoostersBallsAndCollectablesFallButHolesAndStonesStay) {
    Load({{"H o C S", "1 1 1 1", ". . . ."}});
    for (int x = 0; x < 4; ++x) Vacate(x, 1);
    scene->ApplyGravity();
    // Three columns drop one row and get a new block on top. The last keeps its vacant cell, as
    // the stone neither falls nor lets a refill past.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 1 1 S", "H o C _", ". . . ."}));
}

TEST_F(Gravity, TheRoutineFallsAfterATenthAndCollectsHalfASecondLater) {
    Load({{"1 C 1", "2 2 1"}});
    Play();
    TileEntity* collectable = At(1, 0);
    // Destroying the pair of 2s empties the cell under the collectable.
    scene->DestroyBlock(At(0, 1));
    // The frame counts add up to 5, 6, 35 and 36, which puts a check on both sides of 0.1 s and of
    // 0.6 s.
    Frames(5);
    EXPECT_EQ(Code(At(1, 1)), "_") << "nothing falls before 0.1 s";
    Frames(1);
    EXPECT_EQ(At(1, 1), collectable) << "falls at 0.1 s";
    Frames(29);
    EXPECT_EQ(At(1, 1), collectable) << "still there just before 0.6 s";
    Frames(1);
    EXPECT_EQ(scene->gameState.collectedBlocks[BlockType::Collectable], 1);
    EXPECT_NE(At(1, 1), collectable);
}

} // namespace
} // namespace board_test

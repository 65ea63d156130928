/*
 * Loads small text boards into a real play scene and checks the state the scene has built before
 * play begins: entities, positions, camera size, ice, holes and restart counters. Load writes the
 * level file, starts the scene and runs one frame, so it has to come before a test reads the
 * scene. The per-cell arrays (entities, positions, blockers) share one index, y * width + x, which
 * lets a test compare them cell by cell. One test expects the start to fail, and the last edits
 * the level in memory and resets it twice.
 */
#include <cmath>

#include "board/game_scene.h"
#include "board_fixture.h"
#include "host/render/camera.h"
#include "host/render/renderer.h"

namespace board_test {
namespace {

using BoardConstruction = BoardTest;

TEST_F(BoardConstruction, CellIndexMapsToColumnAndRowAndDrawingOrderFavoursTheTop) {
    Load({{"1 2", "3 4"}});
    ASSERT_EQ(scene->tileEntities.size(), 4u);
    EXPECT_EQ(Code(scene->tileEntities[3]), "4") << "index 3 is column 1, row 1";
    // With two rows, row 0 gets order 2 and row 1 gets order 1; both columns of a row share a
    // value.
    EXPECT_EQ(scene->tileEntities[0]->sortingOrder(), 2);
    EXPECT_EQ(scene->tileEntities[1]->sortingOrder(), 2);
    EXPECT_EQ(scene->tileEntities[2]->sortingOrder(), 1);
    EXPECT_EQ(scene->tileEntities[3]->sortingOrder(), 1);
}

TEST_F(BoardConstruction, CellsAreCentredHorizontallyAndOnTheAnchorVertically) {
    Load({{"1 1 1", "1 1 1"}});
    const float pitchX = scene->blockWidth + scene->horizontalSpacing;
    const float pitchY = scene->blockHeight + scene->verticalSpacing;
    EXPECT_FLOAT_EQ(scene->blockWidth, 1.2f);
    const float anchorY = scene->levelLocation->transform.position().y;
    ASSERT_EQ(scene->tilePositions.size(), 6u);
    // Three columns put the middle one at x = 0, so the outer centres are one pitch away. Two rows
    // straddle the anchor by half a pitch each, and y grows upwards, so row 0 has the larger y.
    EXPECT_NEAR(scene->tilePositions[0].x, -pitchX, 1e-4);
    EXPECT_NEAR(scene->tilePositions[2].x, pitchX, 1e-4);
    EXPECT_NEAR(scene->tilePositions[0].y, anchorY + pitchY / 2, 1e-4);
    EXPECT_NEAR(scene->tilePositions[5].y, anchorY - pitchY / 2, 1e-4);
    for (size_t i = 0; i < 6; ++i) {
        const host::Vector3 p = scene->tileEntities[i]->transform().position();
        EXPECT_NEAR(p.x, scene->tilePositions[i].x, 1e-4);
        EXPECT_NEAR(p.y, scene->tilePositions[i].y, 1e-4);
    }
}

TEST_F(BoardConstruction, CameraFitsTheBoardWidthWithTheConfiguredZoom) {
    Load({{"1 1 1 1 1 1 1", "1 1 1 1 1 1 1"}});
    // Seven columns have six pitches between the first and last centres; the span is measured
    // centre to centre.
    const float spanX = (scene->blockWidth + scene->horizontalSpacing) * 6;
    const float zoom = scene->gameConfig.GetZoomLevel(host::Screen::width(), host::Screen::height());
    // orthographicSize is half the view's height, so the width is scaled by height / width and
    // then halved.
    const float expected =
        spanX * zoom * static_cast<float>(host::Screen::height()) / static_cast<float>(host::Screen::width()) * 0.5f;
    EXPECT_NEAR(scene->mainCamera->orthographicSize, expected, 1e-4);
}

TEST_F(BoardConstruction, ATallBoardIsFittedByItsHeightSoItStaysClearOfTheHud) {
    Load({std::vector<std::string>(12, "1 1 1")});
    const float spanX = (scene->blockWidth + scene->horizontalSpacing) * 2;
    const float zoom = scene->gameConfig.GetZoomLevel(host::Screen::width(), host::Screen::height());
    const float byWidth =
        spanX * zoom * static_cast<float>(host::Screen::height()) / static_cast<float>(host::Screen::width()) * 0.5f;
    // Unlike spanX, this counts all 12 rows rather than the 11 gaps between their centres.
    const float boardHeight = (scene->blockHeight + scene->verticalSpacing) * 12;
    EXPECT_GT(scene->mainCamera->orthographicSize, byWidth);
    EXPECT_NEAR(boardHeight / (2 * scene->mainCamera->orthographicSize), 0.58f, 1e-3) << "the board takes 58 % of the view";
}

TEST_F(BoardConstruction, RandomCellsUseOnlyTheAvailableColours) {
    BoardSpec layout{{"R R R R", "R R R R", "R R R R"}};
    // With a single colour on offer the draw has one valid result, so the check does not depend on
    // the random seed.
    layout.colours = {ColorBlockType::ColorBlock2};
    Load(layout);
    for (auto* entity : scene->tileEntities) EXPECT_EQ(Code(entity), "2");
}

TEST_F(BoardConstruction, IceLiesOverTheEntityOfItsCell) {
    Load({{"S* 1", "1 1*"}});
    EXPECT_EQ(Code(At(0, 0)), "S");
    ASSERT_NE(scene->blockers[0], nullptr);
    EXPECT_EQ(scene->blockers[1], nullptr);
    EXPECT_EQ(scene->blockers[2], nullptr);
    ASSERT_NE(scene->blockers[3], nullptr);
    EXPECT_EQ(scene->blockers[0]->sortingOrder(), 10);
    const host::Vector3 cage = scene->blockers[3]->transform().position();
    EXPECT_NEAR(cage.x, scene->tilePositions[3].x, 1e-4);
    EXPECT_NEAR(cage.y, scene->tilePositions[3].y, 1e-4);
}

TEST_F(BoardConstruction, HolesGetAnEntityButNoBackgroundSquare) {
    Load({{". 1 H", "1 1 1"}});
    EXPECT_EQ(Code(At(0, 0)), ".");
    EXPECT_EQ(Code(At(2, 0)), "H");
    host::GameObject* container = host::GameObject::Find("BackgroundTiles");
    ASSERT_NE(container, nullptr);
    int squares = 0;
    for (auto& child : container->children())
        if (child->name == "Background") {
            ++squares;
            // The hole is cell 0, so a square is measured against that position by the sum of its
            // x and y distances.
            EXPECT_GT(std::fabs(child->transform.position().x - scene->tilePositions[0].x) +
                          std::fabs(child->transform.position().y - scene->tilePositions[0].y),
                      0.01f)
                << "no square where the hole is";
        }
    // Six cells less one hole; the booster H still gets a square.
    EXPECT_EQ(squares, 5);
}

TEST_F(BoardConstruction, ABareCellStopsTheBoardFromBeingBuilt) {
    Load({{"1 X", "1 1"}}, /*expectStart=*/false);
    ASSERT_NE(scene, nullptr);
    // The scene object exists even though its start was given up.
    EXPECT_FALSE(scene->sceneStarted());
    EXPECT_TRUE(Logged("makes no board entity"));
}

TEST_F(BoardConstruction, RestartCountsNeededCollectablesOverGoalsAndReusesThePooledObjects) {
    Load({{"C 1 1", "1 C 1", "1 1 1"}});
    auto first = std::make_unique<CollectBlockGoal>();
    first->amount = 2;
    first->blockType = BlockType::Collectable;
    auto second = std::make_unique<CollectBlockGoal>();
    second->amount = 3;
    second->blockType = BlockType::Collectable;
    scene->level.goals.clear();
    scene->level.goals.push_back(std::move(first));
    scene->level.goals.push_back(std::move(second));
    scene->ResetLevelData();
    // Taken after the first reset, so the second one has a baseline to be compared with.
    const size_t created = scene->gamePools->TotalCreated();
    scene->gameState.score = 500;
    scene->ResetLevelData();
    // 2 + 3 over both goals. It is still 5 after two resets, so the count starts afresh each time
    // instead of growing to 10.
    EXPECT_EQ(scene->neededCollectables, 5);
    EXPECT_EQ(scene->generatedCollectables, 2) << "the file's collectables count as generated";
    EXPECT_EQ(scene->gameState.score, 0);
    EXPECT_TRUE(scene->isActiveTutorial());
    EXPECT_FALSE(scene->gameStarted());
    EXPECT_EQ(scene->tileEntities.size(), 9u);
    EXPECT_EQ(scene->gamePools->TotalCreated(), created) << "a restart takes its objects from the pools";
    int active = 0;
    // Nine cells need nine active objects; a tile left over from the previous board would raise
    // the sum.
    for (auto* pool : scene->gamePools->AllPools()) active += ActiveCount(pool);
    EXPECT_EQ(active, 9) << "the old board went back to the pools";
}

} // namespace
} // namespace board_test

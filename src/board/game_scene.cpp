// The play scene's start, the board construction and the per-frame input step.
#include "board/game_scene.h"

#include <algorithm>
#include <optional>

#include "board/board_fx.h"
#include "board/boosters.h"
#include "board/game_pools.h"
#include "board/playable_level.h"
#include "board/tile_entity.h"
#include "core/file_utils.h"
#include "core/puzzle_match_manager.h"
#include "framework/popup_manager.h"
#include "framework/theme.h"
#include "framework/transition.h"
#include "host/audio/audio.h"
#include "host/core/log.h"
#include "host/core/scene.h"
#include "host/core/time.h"
#include "host/input/input.h"
#include "host/json/json_serializer.h"
#include "host/render/animator.h"
#include "host/render/renderer.h"

namespace Vorlane::Game::Scenes {
using namespace host;
using namespace Vorlane::Game::Common;

namespace {
// The share of the view's height the board may take between the HUD and the booster row.
constexpr float kBoardHeightShare = 0.58f;

constexpr const char* kMapScene = "LevelScene";

// Used when the game did not start from the home scene (tests, tools): no game manager exists.
int g_selectedLevel = 1;
} // namespace

// The game manager's value wins whenever a manager exists; the local value answers only without
// one.
int SelectedLevel() {
    return PuzzleMatchManager::instance ? PuzzleMatchManager::instance->lastSelectedLevel : g_selectedLevel;
}

// Both places are written, so a level set here is still remembered if no manager is there at the
// next read.
void SetSelectedLevel(int level) {
    g_selectedLevel = level;
    if (PuzzleMatchManager::instance) PuzzleMatchManager::instance->lastSelectedLevel = level;
}

void GameScene::Awake() {
    ClaimNewestInstance();
}

void GameScene::OnDestroy() {
    ReleaseInstance();
}

// The order matters: the level ID picks the tutorial and the file to load, ResetLevelData needs
// the loaded level, and the background needs the positions ResetLevelData computes.
void GameScene::Start() {
    BaseScene::Start();
    selectedLevelID = SelectedLevel();
    // Levels 1 to 3 start with the tutorial flag set and a half-second hint interval, so the first
    // hint comes almost at once. The first accepted tap puts the interval back to 5 seconds in
    // ClearHintForTap.
    if (selectedLevelID >= 1 && selectedLevelID <= 3) {
        phase.Set(PlayPhase::Tutorial, true);
        timeBetweenMatchSuggestions = 0.5f;
    }
    mainCamera = Camera::main();
    view_.RememberCameraHome();
    host::json::Serializer serializer;
    gameConfig = FileUtils::LoadJsonFile<GameConfiguration>(serializer, "game_configuration");
    // A level the board cannot be built from (or one so large it would exhaust memory) never gets
    // that far: the player is told and taken back to the map.
    std::optional<Level> playable = LoadPlayableLevel(selectedLevelID);
    // Returning here skips the board, the flow start and phase.SceneStarted, so nothing after this
    // point may be relied on for a refused level.
    if (!playable) {
        RefuseLevel();
        return;
    }
    level = std::move(*playable);
    gamePools->WarmAll();
    if (scoreTextPool) scoreTextPool->Start();
    ResetLevelData();
    // Built once per scene and not in ResetLevelData, because a new attempt at the same level has
    // the same cell positions and a second call would stack another set of squares.
    CreateBackgroundTiles();
    StartFlow();
    // Comes last because the script runner waits for this flag and expects a finished board and
    // flow.
    phase.SceneStarted();
}

// The popup is shown in either case; the trip to the map happens only if that scene is registered,
// as it may not be when the play scene runs alone.
void GameScene::RefuseLevel() {
    PopupManager::ShowPopup(kUnplayableLevelText, "Level " + std::to_string(selectedLevelID), false);
    if (SceneManager::IsRegistered(kMapScene))
        Vorlane::Core::Transition::LoadLevel(kMapScene, 1.0f, Color(0, 0, 0, 1));
}

// ---- board construction ------------------------------------------------------------------------------

GameObject* GameScene::CreateBlock(GameObject* obj) {
    if (auto* entity = obj->GetComponent<TileEntity>()) entity->Spawn();
    return obj;
}

// Rebuilds the whole board for a new attempt. Old routines end first, then counters and pools are
// reset, then entities are placed, centred and caged in ice, and only then is the camera fitted to
// the measured size.
void GameScene::ResetLevelData() {
    attempt_.End();
    phase.NewAttempt();
    // A new attempt starts its idle time afresh, so the re-armed tutorial of levels 1 to 3 comes
    // back after one full hint interval; a hint of the old board means nothing on the new one.
    accTime = 0;
    suggestedMatchBlocks.clear();
    // The needed count adds up all goals for collectables, so goals of 2 and 1 give 3. The
    // generated count restarts at zero and grows below with each collectable the level file
    // places.
    generatedCollectables = 0;
    neededCollectables = 0;
    for (const auto& goal : level.goals)
        if (const auto* collect = dynamic_cast<const CollectBlockGoal*>(goal.get());
            collect && collect->blockType == BlockType::Collectable)
            neededCollectables += collect->amount;

    gameState.Reset();
    ResetHud();

    // The pools are reset and warmed before the first GetTileEntity call below. Until the two
    // assigns, the cell lists still point at objects of the old board.
    gamePools->ResetAll();
    if (scoreTextPool) scoreTextPool->Reset();
    gamePools->WarmForLevel(level);
    // The clamp matters because a negative count cast to size_t would ask for an enormous list.
    tileEntities.assign(static_cast<size_t>(std::max(0, cellCount())), nullptr);
    blockers.assign(static_cast<size_t>(std::max(0, cellCount())), nullptr);
    // The fresh model must exist before the first SetEntity, which reads the cell's ice flag from
    // it.
    board = BoardModel(level.width, level.height);
    tilePositions.clear();
    moveFeedback_.ResetCells(cellCount());

    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            const LevelTile& tile = *level.tiles.at(
                static_cast<size_t>(y) * static_cast<size_t>(level.width) + static_cast<size_t>(x));
            // Every cell must yield an entity, holes included, since a hole is an entity of type
            // Empty. The throw below upholds this, and the centring loop relies on it when it
            // dereferences each entry without a null check.
            TileEntity* entity = gamePools->GetTileEntity(level, tile);
            if (!entity)
                throw std::runtime_error("Level " + std::to_string(level.id) + ": cell " +
                                         std::to_string(y * level.width + x) + " makes no board entity");
            // The board builds in with a wave from the top-left corner.
            entity->spawnDelay = 0.025f * static_cast<float>(x + y);
            CreateBlock(entity->gameObject());
            // Each cell overwrites the block size and is placed with its own measurement, so the
            // grid lines up only when all entities measure the same. The last size measured is the
            // one used for centring, camera, background and pointer tests.
            const Vector2 size = entity->MeasuredSize();
            blockWidth = size.x;
            blockHeight = size.y;
            // Rows run downwards, hence the negated y: row 0 is the top row. These positions are
            // provisional until the centring loop below shifts them.
            entity->transform().SetPosition({(blockWidth + horizontalSpacing) * static_cast<float>(x),
                                             -(blockHeight + verticalSpacing) * static_cast<float>(y), 0});
            SetEntity(y * level.width + x, entity);
            // Upper rows draw over lower ones: with a height of 9, row 0 gets order 9 and row 8
            // gets order 1.
            entity->SetSortingOrder(level.height - y);
            if (IsBlockOfType(entity, BlockType::Collectable)) ++generatedCollectables;
        }
    }

    // The span runs from the first cell centre to the last, one pitch fewer than there are cells.
    // With blocks 1.0 wide, spacing 0.02 and 9 columns it is 8 * 1.02 = 8.16, so the board moves
    // left by 4.08.
    const float spanX = (blockWidth + horizontalSpacing) * static_cast<float>(level.width - 1);
    const float spanY = (blockHeight + verticalSpacing) * static_cast<float>(level.height - 1);
    const float anchorY = levelLocation ? levelLocation->transform.position().y : 0.0f;
    for (TileEntity* entity : tileEntities) {
        Vector3 p = entity->transform().position();
        p.x += -spanX / 2;
        p.y += spanY / 2 + anchorY;
        entity->transform().SetPosition(p);
        // Pushed in cell order, so a position and its entity share an index. Ice, background and
        // pointer tests all depend on that.
        tilePositions.push_back(p.xy());
    }

    // Ice needs a second pass because it is placed at the centred positions, which are complete
    // only after the loop above.
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            const int i = y * level.width + x;
            const LevelTile& tile = *level.tiles.at(static_cast<size_t>(i));
            if (tile.blockerType == BlockerType::Ice) {
                auto* ice = gamePools->icePool->GetObject()->GetComponent<Blocker>();
                ice->transform().SetPosition(Vector3(tilePositions[static_cast<size_t>(i)]));
                ice->SetSortingOrder(10);
                // The cage follows its block by 0.2 seconds: at column 3, row 2 the block waits
                // 0.125 seconds and the ice 0.325.
                ice->spawnDelay = 0.2f + 0.025f * static_cast<float>(x + y);
                ice->Spawn();
                SetIce(i, ice);
            }
        }
    }

    FitCamera();
    OpenLevelGoalsPopup();
}

void GameScene::FitCamera() {
    if (!mainCamera) return;
    const float spanX = (blockWidth + horizontalSpacing) * static_cast<float>(level.width - 1);
    const float zoom = gameConfig.GetZoomLevel(Screen::width(), Screen::height());
    // The orthographic size is half the visible height, so this makes the visible width equal
    // spanX * zoom. With a span of 8.16, a zoom of 1.2 and a 1080 by 1920 view it is 8.16 * 1.2 *
    // 1.778 * 0.5, about 8.70.
    const float byWidth =
        spanX * zoom * (static_cast<float>(Screen::height()) / static_cast<float>(Screen::width())) * 0.5f;
    // On a squat view (a wide window's 3:4 area) or a tall board the width fit would push the board
    // under the HUD and the booster row; then the board's height decides, filling 58 % of it.
    const float boardHeight = (blockHeight + verticalSpacing) * static_cast<float>(level.height);
    const float byHeight = boardHeight / (2 * kBoardHeightShare);
    // A larger size shows more of the world, so taking the larger one satisfies both fits. A board
    // 9.18 high needs about 7.91 by height, so a width fit of 8.70 would win.
    mainCamera->orthographicSize = std::max(byWidth, byHeight);
    view_.Rehome();
}

// Must run after ResetLevelData, which fills tilePositions and the block size used here.
void GameScene::CreateBackgroundTiles() {
    GameObject* container = GameObject::Create("BackgroundTiles");
    const float pitchX = blockWidth + horizontalSpacing, pitchY = blockHeight + verticalSpacing;
    // The frame: bands behind every cell, widest first. Square pieces of one colour merge, so the
    // frame follows the board's shape around holes, and the plate squares above join into one slab.
    struct Band {
        Color colour;
        float grow;
        int order;
    };
    // Each band sticks out of its cell by half its growth, 0.37 for the widest and 0.33 for the
    // next, which leaves a visible strip of 0.04. The orders must rise as the growth shrinks, or a
    // wide band would hide the narrower ones.
    const Band bands[] = {{theme::kFrameEdge, 0.74f, 9},
                          {theme::kFrameBronze, 0.66f, 10},
                          {theme::kFrameRim, 0.46f, 11},
                          {theme::kFrameLip, 0.34f, 12},
                          {theme::kFrameInset, 0.16f, 13}};
    const SpriteRef solid = Sprite::Solid(Color::white());
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            const int i = y * level.width + x;
            // Only a block tile of type Empty is a hole. A tile of another class makes the cast
            // null and still gets its square and frame.
            const auto* tile = dynamic_cast<const BlockTile*>(level.tiles.at(static_cast<size_t>(i)).get());
            if (tile && tile->type == BlockType::Empty) continue;
            const Vector2 at = tilePositions[static_cast<size_t>(i)];
            GameObject* square = GameObject::Create("Background", container);
            auto* sr = square->AddComponent<SpriteRenderer>(backgroundSprite);
            sr->color = backgroundColor;
            // A whole pitch and a hair more: no seam of the frame shows between neighbouring squares.
            sr->size = Vector2{pitchX + 0.02f, pitchY + 0.02f};
            sr->SetSortingLayer("Game");
            sr->sortingOrder = -2;
            square->transform.SetPosition(Vector3(at));
            for (const Band& band : bands) {
                GameObject* piece = GameObject::Create("Frame", container);
                auto* pr = piece->AddComponent<SpriteRenderer>(solid);
                pr->color = band.colour;
                pr->SetSortingLayer("Background");
                pr->sortingOrder = band.order;
                pr->size = Vector2{pitchX + band.grow, pitchY + band.grow};
                piece->transform.SetPosition(Vector3(at));
            }
        }
    }
    // Everything of the "Game" layer (squares, masks) draws inside the board's rectangle, so new
    // masks slide in from its top edge.
    if (!tilePositions.empty()) {
        // Front and back are the top-left and bottom-right cells because positions are stored row
        // by row. Half a pitch is added on each side to get from cell centres to the board's edge.
        const Vector2 topLeft = tilePositions.front(), bottomRight = tilePositions.back();
        const float margin = 0.04f;
        const Rect rect{topLeft.x - pitchX / 2 - margin, bottomRight.y - pitchY / 2 - margin,
                        (bottomRight.x - topLeft.x) + pitchX + 2 * margin,
                        (topLeft.y - bottomRight.y) + pitchY + 2 * margin};
        // The two markers bracket the layer by sorting order, so whatever should be clipped must
        // keep its order between -1000 and 1000; the squares use -2 and the entities 1 up to the
        // board height.
        for (bool begin : {true, false}) {
            GameObject* marker = GameObject::Create(begin ? "BoardClipBegin" : "BoardClipEnd", container);
            auto* clip = marker->AddComponent<BoardClip>();
            clip->begin = begin;
            clip->worldRect = rect;
            clip->SetSortingLayer("Game");
            clip->sortingOrder = begin ? -1000 : 1000;
        }
    }
}

bool GameScene::IsValidTileEntity(const TileDef& tile) const {
    return tile.x >= 0 && tile.x < level.width && tile.y >= 0 && tile.y < level.height;
}

int GameScene::IndexOf(const TileEntity* entity) const {
    // Without this check a null entity would match the first vacant cell.
    if (!entity) return -1;
    for (size_t i = 0; i < tileEntities.size(); ++i)
        if (tileEntities[i] == entity) return static_cast<int>(i);
    return -1;
}

int GameScene::IndexOf(const GameObject* obj) const {
    if (!obj) return -1;
    for (size_t i = 0; i < tileEntities.size(); ++i)
        if (tileEntities[i] && tileEntities[i]->gameObject() == obj) return static_cast<int>(i);
    return -1;
}

// Null means either off the board or a vacant cell; callers that must tell them apart have to
// check the range themselves.
TileEntity* GameScene::EntityAt(int x, int y) const {
    if (x < 0 || x >= level.width || y < 0 || y >= level.height) return nullptr;
    return tileEntities[static_cast<size_t>(y) * static_cast<size_t>(level.width) + static_cast<size_t>(x)];
}

void GameScene::SetEntity(int index, TileEntity* entity) {
    tileEntities[static_cast<size_t>(index)] = entity;
    // CellOf knows nothing of ice, so the flag is saved and put back; otherwise changing the
    // entity under a cage would free the cell in the model while the cage still stood.
    const bool iced = board[index].iced;
    board[index] = CellOf(entity);
    board[index].iced = iced;
}

void GameScene::SetIce(int index, Blocker* ice) {
    blockers[static_cast<size_t>(index)] = ice;
    board[index].iced = ice != nullptr;
}

BoardCell GameScene::CellOf(const TileEntity* entity) {
    if (!entity) return {};
    if (const Block* block = entity->AsBlock()) return BoardCell::Of(block->type);
    if (const Booster* booster = entity->AsBooster()) return BoardCell::Of(booster->type);
    return {};
}

bool GameScene::IsColorBlock(const TileEntity* entity) {
    const Block* block = entity ? entity->AsBlock() : nullptr;
    // The namespace is spelled out because the member of the same name would hide the free
    // function.
    return block && Common::IsColorBlock(block->type);
}

bool GameScene::IsBoosterBlock(const TileEntity* entity) {
    return entity && entity->AsBooster();
}

// Empty means a hole, which has its own entity. A vacant cell is null and gives false here.
bool GameScene::IsEmptyBlock(const TileEntity* entity) {
    return IsBlockOfType(entity, BlockType::Empty);
}

bool GameScene::IsStoneBlock(const TileEntity* entity) {
    return IsBlockOfType(entity, BlockType::Stone);
}

bool GameScene::IsBlockOfType(const TileEntity* entity, BlockType type) {
    const Block* block = entity ? entity->AsBlock() : nullptr;
    return block && block->type == type;
}

// ---- input ---------------------------------------------------------------------------------------------

bool GameScene::AnyPopupOpen() const {
    // Entries can be null, so a non-empty list does not yet mean that a popup is open.
    for (const auto& popup : currentPopups)
        if (popup) return true;
    return false;
}

TileEntity* GameScene::TileUnderPointer(int* cellIndex) const {
    // Set first, so every early return leaves -1 behind.
    if (cellIndex) *cellIndex = -1;
    if (!mainCamera) return nullptr;
    const Vector3 world = mainCamera->ScreenToWorldPoint(Vector3(Input::mousePosition()));
    const Collider2DHit hit = Physics2D::OverlapPoint(world.xy());
    if (!hit || hit.tag() != "Block") return nullptr;
    // The tag alone is not enough: a tagged object that stands in no cell is turned away here.
    const int index = IndexOf(hit.gameObject);
    if (index < 0) return nullptr;
    if (cellIndex) *cellIndex = index;
    return tileEntities[static_cast<size_t>(index)];
}

// Works from cell positions alone, without colliders, so it also finds things TileUnderPointer
// cannot hit. Each cell reaches half a pitch from its centre, so the spacing between blocks counts
// too; vacant cells and holes give -1.
int GameScene::CellUnderPointer() const {
    if (!mainCamera || tilePositions.empty()) return -1;
    const Vector2 at = mainCamera->ScreenToWorldPoint(Vector3(Input::mousePosition())).xy();
    const float halfW = (blockWidth + horizontalSpacing) / 2, halfH = (blockHeight + verticalSpacing) / 2;
    for (size_t i = 0; i < tilePositions.size(); ++i)
        if (std::abs(at.x - tilePositions[i].x) < halfW && std::abs(at.y - tilePositions[i].y) < halfH)
            return tileEntities[i] && !IsBlockOfType(tileEntities[i], BlockType::Empty) ? static_cast<int>(i)
                                                                                        : -1;
    return -1;
}

void GameScene::Update() {
    // The back key never closes popups or changes the board here.
    if (Input::GetKeyDown(Key::Escape) && !AnyPopupExists())
        Log::Info("Back button pressed from level scene");
    // Everything below, hint timer included, stands still while play is not running, a popup is
    // open or a booster waits to be placed.
    if (!gameStarted() || gameFinished() || currentlyAwardingBoosters()) return;
    if (AnyPopupOpen()) return;
    if (boosterMode()) {
        HandleBoosterModeInput();
        return;
    }
    accTime += Time::deltaTime();
    // The hint step comes before the tap step, so a tap in the same frame still clears a hint that
    // has just appeared.
    if (accTime >= timeBetweenMatchSuggestions) {
        accTime = 0;
        HighlightRandomMatch();
    }
    if (!Input::GetMouseButtonDown(0)) return;
    // Runs before the hit test, so a tap that misses the board also clears the hint and restarts
    // the idle time.
    ClearHintForTap();
    int index = -1;
    TileEntity* entity = TileUnderPointer(&index);
    if (!entity) {
        // Stones, balls and idols cannot be tapped; a dull knock says the tap was felt.
        if (CellUnderPointer() >= 0) PlaySound("CubePressError");
        return;
    }
    if (blockers[static_cast<size_t>(index)]) { // iced cells ignore taps
        PlaySound("CubePressError");
        return;
    }
    if (IsBoosterBlock(entity))
        DestroyBooster(entity);
    else
        DestroyBlock(entity);
}

void GameScene::ClearHintForTap() {
    phase.Set(PlayPhase::Hint, false);
    if (isActiveTutorial()) {
        HideTutorial();
        phase.Set(PlayPhase::Tutorial, false);
        timeBetweenMatchSuggestions = 5.0f;
    }
    accTime = 0;
    // The listed objects are pooled and may have left the board since the hint, so only active
    // ones are reset. The list itself is not emptied here.
    for (GameObject* obj : suggestedMatchBlocks)
        if (obj && obj->activeInHierarchy())
            if (auto* animator = obj->GetComponent<Animator>()) animator->SetTrigger("Reset");
}

} // namespace Vorlane::Game::Scenes

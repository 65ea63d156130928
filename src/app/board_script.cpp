// The board's part of scripted play: "play N", "tap C R" and the GameScene dump fields.
#include <cmath>
#include <sstream>

#include "app/script_runner.h"
#include "host/inspect/inspector.h"
#include "app/board_script.h"
#include "rules/game_scene_flow.h"
#include "board/boosters.h"
#include "board/game_scene.h"
#include "board/tile_entity.h"
#include "host/core/scene.h"
#include "host/input/input.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "framework/transition.h"
#include "rules/tutorial_script.h"

namespace {
using Vorlane::Game::Scenes::GameScene;
using namespace Vorlane::Game::Common;

// The play scene when it is the active scene.
GameScene* Scene() {
    GameScene* scene = GameScene::instance;
    // The instance pointer alone is not enough: it may be set while another scene is active, so
    // the active scene's name must match too.
    if (!scene || !host::SceneManager::GetActiveScene() ||
        host::SceneManager::GetActiveScene()->name() != "GameScene")
        return nullptr;
    return scene;
}

std::string Bool(bool b) {
    return b ? "true" : "false";
}

// Adds a dump field that is worked out anew at each dump: the closure looks the scene up then, so
// it holds no pointer to a scene that may since have been replaced. Outside the play scene the
// value is an empty string.
template <class F> void Field(const std::string& key, F value) {
    host::Inspector::AddDumpField(key, [value]() -> std::string {
        GameScene* scene = Scene();
        return scene ? value(*scene) : std::string();
    });
}

// A block or booster gives its quoted type name. A null pointer fails both casts, so an empty cell
// gives null, as does an entity of another kind.
std::string CellName(const TileEntity* entity) {
    if (const auto* block = dynamic_cast<const Block*>(entity))
        return app::ScriptRunner::Quote(NameOf(block->type));
    if (const auto* booster = dynamic_cast<const Booster*>(entity))
        return app::ScriptRunner::Quote(NameOf(booster->type));
    return "null";
}

// Builds a JSON object from a map of counts. The size test places the commas: only the brace is
// there before the first entry, so two entries give {"a":3,"b":1} and an empty map gives {}.
template <class Map> std::string Counters(const Map& map) {
    std::string out = "{";
    for (const auto& [key, value] : map)
        out +=
            (out.size() > 1 ? "," : "") + app::ScriptRunner::Quote(NameOf(key)) + ":" + std::to_string(value);
    return out + "}";
}

// The board cell under the tutorial hand's fingertip, read back from where the hand is drawn
// (canvas -> screen -> world), or -1 when it points at no cell.
int CellUnderHand(const GameScene& s) {
    const TutorialScript* t = s.tutorialScript;
    if (!t || !t->clickIndicator || !s.mainCamera) return -1;
    const host::Canvas* canvas = t->gameObject()->GetComponentInParent<host::Canvas>();
    if (!canvas) return -1;
    const host::Vector2 screen = canvas->CanvasToScreen(host::Rt(t->clickIndicator.get())->anchoredPosition);
    const host::Vector2 world = s.mainCamera->ScreenToWorldPoint(host::Vector3(screen)).xy();
    for (size_t i = 0; i < s.tilePositions.size(); ++i) {
        const host::Vector2 d = world - s.tilePositions[i];
        // Half a block each way from the cell's centre, edges included: with a width of 2, a point
        // 1 to the right still hits. On an edge shared by two cells the lower index wins.
        if (std::abs(d.x) <= s.blockWidth / 2 && std::abs(d.y) <= s.blockHeight / 2)
            return static_cast<int>(i);
    }
    return -1;
}

// Whether the tutorial's text box stays clear of every mask: its top edge lies below the lowest row.
bool TutorialBoxClearOfBoard(const GameScene& s) {
    const TutorialScript* t = s.tutorialScript;
    // The test for no tiles must come before back() is called below. False therefore also means
    // that the layout could not be measured.
    if (!t || !t->bubble || !s.mainCamera || s.tilePositions.empty()) return false;
    const host::Canvas* canvas = t->gameObject()->GetComponentInParent<host::Canvas>();
    if (!canvas) return false;
    const host::RectTransform* box = host::Rt(t->bubble.get());
    // The anchored position is that of the pivot, so the part of the height above the pivot is
    // added: at y -300, height 100 and pivot 0.5, the top is at -250.
    const float boxTop = box->anchoredPosition.y + box->rect().height * (1 - box->pivot.y);
    // Cells are stored row by row, so the last one lies in the bottom row; half a block below its
    // centre is the board's lower edge.
    const host::Vector3 lowest{s.tilePositions.back().x, s.tilePositions.back().y - s.blockHeight / 2, 0};
    const float boardBottom = canvas->ScreenToCanvas(s.mainCamera->WorldToScreenPoint(lowest).xy()).y;
    return boxTop <= boardBottom;
}

// Returns "" once the level has started, else the reason it did not. It runs the game itself while
// it waits, so the next script step finds the scene ready.
std::string Play(const std::string& args) {
    std::istringstream in(args);
    int level = 0;
    if (!(in >> level) || level < 1) return "play needs a level number";
    // Checked before the level is selected, so a refused call leaves the selection as it was.
    if (Vorlane::Core::Transition::inProgress()) return "a scene change is already running";
    Vorlane::Game::Scenes::SetSelectedLevel(level);
    // Counted before the load is asked for. The scene's name would not show a reload when play is
    // called from within GameScene, but a higher count does.
    const int loads = host::SceneManager::loadCount();
    Vorlane::Core::Transition::LoadLevel("GameScene", 1.0f, host::Color(0, 0, 0, 1));
    if (!app::ScriptRunner::RunUntil([&] { return host::SceneManager::loadCount() > loads; }, 600))
        return "GameScene did not load";
    // The scene's start runs in the frame after the load.
    if (!app::ScriptRunner::RunUntil([] { return Scene() && Scene()->sceneStarted; }, 3))
        return "level " + std::to_string(level) + " did not start (see the log)";
    return "";
}

std::string Tap(const std::string& args) {
    std::istringstream in(args);
    int column = -1, row = -1;
    if (!(in >> column >> row)) return "tap needs a column and a row";
    GameScene* scene = Scene();
    if (!scene || !scene->sceneStarted) return "tap needs a started GameScene";
    // Needed before the index is formed: on a board 7 wide, column 7 of row 0 would give index 7,
    // which is column 0 of row 1.
    if (column < 0 || column >= scene->width() || row < 0 || row >= scene->height())
        return "no cell " + std::to_string(column) + " " + std::to_string(row) + " on a " +
               std::to_string(scene->width()) + " x " + std::to_string(scene->height()) + " board";
    if (!scene->mainCamera) return "the play scene has no camera";
    const host::Vector2 world = scene->tilePositions[static_cast<size_t>(row * scene->width() + column)];
    const host::Vector2 screen = scene->mainCamera->WorldToScreenPoint(host::Vector3(world)).xy();
    // Press and release go to the same point and each gets a frame of its own, so the game can
    // handle the press before the release arrives. The empty result says only that the tap was
    // sent, not that it matched anything.
    host::Input::PointerDown(screen);
    app::ScriptRunner::RunFrames(1);
    host::Input::PointerUp(screen);
    app::ScriptRunner::RunFrames(1);
    return "";
}
} // namespace

// The fields are added in the order in which the dump lists them, so moving a call changes the
// dump.
void RegisterBoard() {
    Vorlane::Game::Scenes::RegisterGameScene();
    host::Inspector::AddCommand("play", Play);
    host::Inspector::AddCommand("tap", Tap);
    Field("level", [](GameScene& s) { return std::to_string(s.level.id); });
    Field("limitType", [](GameScene& s) { return app::ScriptRunner::Quote(NameOf(s.level.limitType)); });
    Field("currentLimit", [](GameScene& s) { return std::to_string(s.currentLimit); });
    Field("score", [](GameScene& s) { return std::to_string(s.gameState.score); });
    Field("gameStarted", [](GameScene& s) { return Bool(s.gameStarted); });
    Field("gameFinished", [](GameScene& s) { return Bool(s.gameFinished); });
    Field("gamePaused", [](GameScene& s) { return Bool(s.gamePaused); });
    Field("boosterMode", [](GameScene& s) { return Bool(s.boosterMode); });
    Field("width", [](GameScene& s) { return std::to_string(s.width()); });
    Field("height", [](GameScene& s) { return std::to_string(s.height()); });
    // Every slot gets an entry, empty ones as null, so a position in the list is also the slot's
    // index.
    Field("cells", [](GameScene& s) {
        std::string out = "[";
        for (size_t i = 0; i < s.tileEntities.size(); ++i)
            out += (i ? "," : "") + CellName(s.tileEntities[i]);
        return out + "]";
    });
    // True where a blocker lies on the slot, with one entry for each slot as in the cells field.
    Field("ice", [](GameScene& s) {
        std::string out = "[";
        for (size_t i = 0; i < s.blockers.size(); ++i)
            out += (i ? "," : "") + Bool(s.blockers[i] != nullptr);
        return out + "]";
    });
    Field("collectedBlocks", [](GameScene& s) { return Counters(s.gameState.collectedBlocks); });
    Field("collectedBlockers", [](GameScene& s) { return Counters(s.gameState.collectedBlockers); });
    // The cells of the hint on show, in group order ([] when none).
    Field("hint", [](GameScene& s) {
        std::string out = "[";
        if (s.suggestedMatch)
            for (auto* obj : s.suggestedMatchBlocks) {
                const int i = s.IndexOf(obj);
                // An object with no index on the board is skipped. The comma therefore depends on
                // what has been written, not on a loop counter: indices -1, 4, 5 give [4,5].
                if (i >= 0) out += (out.size() > 1 ? "," : "") + std::to_string(i);
            }
        return out + "]";
    });
    Field("tutorialShown", [](GameScene& s) { return Bool(s.tutorialScript && s.tutorialScript->shown()); });
    // The overlay on show: its line and the cell the hand points at (null when hidden).
    Field("tutorial", [](GameScene& s) -> std::string {
        if (!s.tutorialScript || !s.tutorialScript->shown()) return "null";
        const host::Text* text = s.tutorialScript->tutorialText;
        // A missing text object reads as an empty line, and the cell is -1 when the hand points at
        // none.
        return "{\"text\":" + app::ScriptRunner::Quote(text ? text->text : "") +
               ",\"cell\":" + std::to_string(CellUnderHand(s)) +
               ",\"clearOfBoard\":" + Bool(TutorialBoxClearOfBoard(s)) + "}";
    });
    // Stops at the first goal not yet met; a level without goals counts as complete.
    Field("goalsComplete", [](GameScene& s) {
        for (const auto& goal : s.level.goals)
            if (!goal->IsComplete(s.gameState)) return Bool(false);
        return Bool(true);
    });
}

// The board's part of scripted play: "play N", "tap C R" and the play scene's dump fields.
#include <cmath>
#include <optional>
#include <sstream>

#include "board/boosters.h"
#include "board/game_scene.h"
#include "board/tile_entity.h"
#include "framework/transition.h"
#include "host/core/scene.h"
#include "host/input/input.h"
#include "host/inspect/inspector.h"
#include "host/ui/canvas.h"
#include "host/ui/event_system.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "rules/game_scene_flow.h"
#include "rules/inspection.h"
#include "rules/tutorial_script.h"

namespace Vorlane::Game::Scenes {
namespace {
using namespace Vorlane::Game::Common;
using host::json::Value;

// The play scene when it is the active scene.
GameScene* Scene() {
    GameScene* scene = GameScene::instance;
    // A non-null instance is not enough: the active scene must also be the one named "GameScene",
    // or commands and fields behave as if no level were open.
    if (!scene || !host::SceneManager::GetActiveScene() ||
        host::SceneManager::GetActiveScene()->name() != "GameScene")
        return nullptr;
    return scene;
}

// A field read from the active play scene, left out without one.
template <class F> void Field(const std::string& key, F value) {
    // The scene is looked up again at each dump, not when the field is registered, so registration
    // can come before a level is loaded and the field survives scene changes.
    host::Inspector::AddDumpField(key, [value]() -> std::optional<Value> {
        GameScene* scene = Scene();
        if (!scene) return std::nullopt;
        return value(*scene);
    });
}

// A null entity fails both casts and gives JSON null, the same as an entity that is neither a
// block nor a booster.
Value CellName(const TileEntity* entity) {
    if (const auto* block = dynamic_cast<const Block*>(entity)) return Value::MakeString(NameOf(block->type));
    if (const auto* booster = dynamic_cast<const Booster*>(entity)) return Value::MakeString(NameOf(booster->type));
    return Value::MakeNull();
}

// Turns a map from an enum-like key to a count into a JSON object, in the map's own iteration
// order. Keys need an overload of NameOf.
template <class Map> Value Counters(const Map& map) {
    Value out = Value::MakeObject();
    for (const auto& [key, value] : map)
        out.AsObject().push_back({NameOf(key), Value::MakeInt(value)});
    return out;
}

// The board cell under the tutorial hand's fingertip, read back from where the hand is drawn
// (canvas -> screen -> world), or -1 when it points at no cell.
int CellUnderHand(const GameScene& s) {
    const TutorialScript* t = s.tutorialScript;
    if (!t || !t->clickIndicator || !s.mainCamera) return -1;
    const host::Canvas* canvas = t->gameObject()->GetComponentInParent<host::Canvas>();
    if (!canvas) return -1;
    // The hand's anchoredPosition is used as a canvas point as it stands. Unlike
    // TutorialBoxOnCanvas this adds no anchor offset, so it relies on the hand being anchored at
    // the canvas origin.
    const host::Vector2 screen = canvas->CanvasToScreen(host::Rt(t->clickIndicator.get())->anchoredPosition);
    const host::Vector2 world = s.mainCamera->ScreenToWorldPoint(host::Vector3(screen)).xy();
    for (size_t i = 0; i < s.tilePositions.size(); ++i) {
        const host::Vector2 d = world - s.tilePositions[i];
        // A cell reaches half a block to each side of its centre, edges included. With a
        // blockWidth of 2, a d.x of 1 is still inside and 1.1 is not; on a shared edge the lower
        // index wins.
        if (std::abs(d.x) <= s.blockWidth / 2 && std::abs(d.y) <= s.blockHeight / 2)
            return static_cast<int>(i);
    }
    return -1;
}

// The tutorial's text box in canvas units (y up); nullopt without one.
std::optional<host::Rect> TutorialBoxOnCanvas(const GameScene& s, const host::Canvas*& canvas) {
    // `canvas` is an output for the caller's later conversions and may be used only when a box is
    // returned.
    const TutorialScript* t = s.tutorialScript;
    if (!t || !t->bubble || !s.mainCamera || s.tilePositions.empty()) return std::nullopt;
    canvas = t->gameObject()->GetComponentInParent<host::Canvas>();
    if (!canvas) return std::nullopt;
    const host::RectTransform* box = host::Rt(t->bubble.get());
    const host::Rect r = box->rect();
    // Anchor point plus offset gives the pivot, and taking off the pivot's share of the size gives
    // the lower left corner. With a canvas 1080 wide, anchorMin.x 0.5, offset 20, width 600 and
    // pivot 0.5, x is 20 + 540 - 300 = 260. Only anchorMin counts, which assumes a parent as large
    // as the canvas.
    return host::Rect{box->anchoredPosition.x + canvas->size().x * box->anchorMin.x - r.width * box->pivot.x,
                      box->anchoredPosition.y + canvas->size().y * box->anchorMin.y - r.height * box->pivot.y,
                      r.width, r.height};
}

// Whether the tutorial's text box leaves every cell of the hinted group in sight.
bool TutorialBoxClearOfGroup(const GameScene& s) {
    const host::Canvas* canvas = nullptr;
    const auto box = TutorialBoxOnCanvas(s, canvas);
    // Without a box the answer is false, so true also tells a script that the box exists.
    if (!box) return false;
    for (auto* obj : s.suggestedMatchBlocks) {
        const int i = s.IndexOf(obj);
        // A hinted block that has left the board has no cell to cover. If no cell remains, the
        // result is true.
        if (i < 0) continue;
        const host::Vector2 c = s.tilePositions[static_cast<size_t>(i)];
        // Tests the four corners of the middle 90 percent of the cell, so a box that overlaps just
        // the outer 5 percent still passes. Corners are enough as long as the box is at least as
        // wide and as high as a cell.
        for (float dx : {-0.45f, 0.45f})
            for (float dy : {-0.45f, 0.45f}) {
                const host::Vector3 corner{c.x + dx * s.blockWidth, c.y + dy * s.blockHeight, 0};
                // World to screen to canvas, the reverse of the way CellUnderHand takes, because
                // the box is in canvas units.
                if (box->Contains(canvas->ScreenToCanvas(s.mainCamera->WorldToScreenPoint(corner).xy())))
                    return false;
            }
    }
    return true;
}

// Whether a tap anywhere on the tutorial's text box reaches the board: no button or other UI
// target lies under it.
bool TutorialBoxPassesTaps(const GameScene& s) {
    const host::Canvas* canvas = nullptr;
    const auto box = TutorialBoxOnCanvas(s, canvas);
    if (!box) return false;
    // 12 steps with both ends included make a grid of 13 x 13 = 169 points. On a box 600 wide they
    // lie 50 apart, so a target smaller than that gap can fall between them.
    constexpr int kSteps = 12;
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j) {
            // Multiplying the float width by i before dividing keeps the fraction; i / kSteps
            // alone would be integer division and give 0 until the last step.
            const host::Vector2 p{box->x + box->width * i / kSteps, box->y + box->height * j / kSteps};
            if (host::EventSystem::IsPointerOverUi(canvas->CanvasToScreen(p))) return false;
        }
    return true;
}

// Starts a level and returns once it is running. An empty result means success; any other text is
// the error, and Tap follows the same convention.
std::string Play(const std::string& args) {
    std::istringstream in(args);
    int level = 0;
    if (!(in >> level) || level < 1) return "play needs a level number";
    if (Vorlane::Core::Transition::inProgress()) return "a scene change is already running";
    SetSelectedLevel(level);
    // Read before the load is requested. Waiting for the count to rise also works when a GameScene
    // is already active, where a check of the scene's name would pass at once on the old one.
    const int loads = host::SceneManager::loadCount();
    Vorlane::Core::Transition::LoadLevel("GameScene", 1.0f, host::Color(0, 0, 0, 1));
    if (!host::Inspector::RunUntil([&] { return host::SceneManager::loadCount() > loads; }, 600))
        return "GameScene did not load";
    // The scene's start runs in the frame after the load.
    if (!host::Inspector::RunUntil([] { return Scene() && Scene()->sceneStarted(); }, 3))
        return "level " + std::to_string(level) + " did not start (see the log)";
    return "";
}

std::string Tap(const std::string& args) {
    std::istringstream in(args);
    int column = -1, row = -1;
    if (!(in >> column >> row)) return "tap needs a column and a row";
    GameScene* scene = Scene();
    if (!scene || !scene->sceneStarted()) return "tap needs a started GameScene";
    // tilePositions is indexed without a check of its own below, so the cell has to be proved on
    // the board first.
    if (column < 0 || column >= scene->width() || row < 0 || row >= scene->height())
        return "no cell " + std::to_string(column) + " " + std::to_string(row) + " on a " +
               std::to_string(scene->width()) + " x " + std::to_string(scene->height()) + " board";
    if (!scene->mainCamera) return "the play scene has no camera";
    // Cells are stored row by row: on a board 9 wide, "tap 2 3" gives 3 * 9 + 2 = 29.
    const host::Vector2 world =
        scene->tilePositions[static_cast<size_t>(row) * static_cast<size_t>(scene->width()) +
                             static_cast<size_t>(column)];
    const host::Vector2 screen = scene->mainCamera->WorldToScreenPoint(host::Vector3(world)).xy();
    // Press and release fall in separate frames, so the game sees the pointer down before it goes
    // up. The second frame lets the release take effect before the command returns.
    host::Input::PointerDown(screen);
    host::Inspector::RunFrames(1);
    host::Input::PointerUp(screen);
    host::Inspector::RunFrames(1);
    return "";
}
} // namespace

void InspectPlayScene() {
    host::Inspector::AddCommand("play", Play);
    host::Inspector::AddCommand("tap", Tap);
    Field("level", [](GameScene& s) { return Value::MakeInt(s.level.id); });
    Field("limitType", [](GameScene& s) { return Value::MakeString(NameOf(s.level.limitType)); });
    Field("currentLimit", [](GameScene& s) { return Value::MakeInt(s.currentLimit); });
    Field("score", [](GameScene& s) { return Value::MakeInt(s.gameState.score); });
    Field("gameStarted", [](GameScene& s) { return Value::MakeBool(s.gameStarted()); });
    Field("gameFinished", [](GameScene& s) { return Value::MakeBool(s.gameFinished()); });
    Field("gamePaused", [](GameScene& s) { return Value::MakeBool(s.gamePaused()); });
    Field("boosterMode", [](GameScene& s) { return Value::MakeBool(s.boosterMode()); });
    Field("width", [](GameScene& s) { return Value::MakeInt(s.width()); });
    Field("height", [](GameScene& s) { return Value::MakeInt(s.height()); });
    // One entry per element of tileEntities, in the same order, with null for an empty cell, so
    // positions in the list stay meaningful.
    Field("cells", [](GameScene& s) {
        Value cells = Value::MakeArray();
        for (const TileEntity* entity : s.tileEntities)
            cells.AsArray().push_back(CellName(entity));
        return cells;
    });
    // Reports whether a blocker is present at each position, whatever its kind.
    Field("ice", [](GameScene& s) {
        Value ice = Value::MakeArray();
        for (const auto* blocker : s.blockers)
            ice.AsArray().push_back(Value::MakeBool(blocker != nullptr));
        return ice;
    });
    Field("collectedBlocks", [](GameScene& s) { return Counters(s.gameState.collectedBlocks); });
    Field("collectedBlockers", [](GameScene& s) { return Counters(s.gameState.collectedBlockers); });
    // The cells of the hint on show, in group order ([] when none).
    Field("hint", [](GameScene& s) {
        Value cells = Value::MakeArray();
        // The block list counts only while a match is being suggested; blocks without a cell are
        // left out, so the list can be shorter than the group.
        if (s.suggestedMatch())
            for (auto* obj : s.suggestedMatchBlocks)
                if (const int i = s.IndexOf(obj); i >= 0) cells.AsArray().push_back(Value::MakeInt(i));
        return cells;
    });
    Field("tutorialShown",
          [](GameScene& s) { return Value::MakeBool(s.tutorialScript && s.tutorialScript->shown()); });
    // Whether the overlay draws: shown and not faded out under a popup.
    Field("tutorialVisible",
          [](GameScene& s) { return Value::MakeBool(s.tutorialScript && s.tutorialScript->visible()); });
    // The overlay on show: its line and the cell the hand points at (null when hidden).
    Field("tutorial", [](GameScene& s) {
        // Null here means a running level without an overlay; outside the play scene the field is
        // missing altogether.
        if (!s.tutorialScript || !s.tutorialScript->shown()) return Value::MakeNull();
        const host::Text* text = s.tutorialScript->tutorialText;
        return Value::MakeObject({
            {"text", Value::MakeString(text ? text->text : "")},
            {"cell", Value::MakeInt(CellUnderHand(s))},
            {"clearOfGroup", Value::MakeBool(TutorialBoxClearOfGroup(s))},
            {"passesTaps", Value::MakeBool(TutorialBoxPassesTaps(s))},
        });
    });
    // Asks the goals themselves against the current state. A level without goals counts as
    // complete.
    Field("goalsComplete", [](GameScene& s) {
        for (const auto& goal : s.level.goals)
            if (!goal->IsComplete(s.gameState)) return Value::MakeBool(false);
        return Value::MakeBool(true);
    });
}

} // namespace Vorlane::Game::Scenes

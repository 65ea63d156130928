/*
 * Plays levels through the real GameScene without a display: the engine is stepped frame by frame,
 * a bot picks a cell from a snapshot of the board, and the tap goes in as pointer input.
 * InitEngine must succeed before the first PlayAttempt, which loads the scene, loops until the
 * level ends, is judged or runs out of time, then reads score and stars from the scene. Sixty
 * frames count as one second throughout. Attempts share the engine, the game's random generator
 * and one regeneration counter, so they must run one after another.
 */
#include "play.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/app.h"
#include "board/boosters.h"
#include "board/game_scene.h"
#include "board/tile_entity.h"
#include "host/core/log.h"
#include "host/core/random.h"
#include "host/core/scene.h"
#include "host/core/time.h"
#include "host/engine.h"
#include "host/input/input.h"
#include "host/platform/application.h"
#include "host/resources/resources.h"
#include "meta/meta_registry.h"
#include "core/star_rule.h"

namespace balance {

namespace {

using Vorlane::Game::Scenes::GameScene;
using namespace Vorlane::Game::Common;

// Raised by the log listener that InitEngine adds, zeroed at the start of an attempt and copied
// into its result at the end.
int g_regenerations = 0;

// The bot's turn: the scene's own board model and what its goals still need.
Turn TurnOf(const GameScene& scene) {
    Turn s(scene.board);
    for (ColorBlockType c : scene.level.availableColors)
        s.availableColours.push_back(static_cast<int>(c));
    const auto& thresholds = scene.gameConfig.boosterNeededMatches;
    const auto threshold = [&](BoosterType t, int fallback) {
        auto it = thresholds.find(t);
        return it == thresholds.end() ? fallback : it->second;
    };
    // One number covers both bomb directions, so the lower threshold counts: 5 and 6 give 5. The
    // fallbacks apply when the configuration has no entry for a booster.
    s.bombAt = std::min(threshold(BoosterType::HorizontalBomb, 5), threshold(BoosterType::VerticalBomb, 5));
    s.dynamiteAt = threshold(BoosterType::Dynamite, 7);
    s.colourBombAt = threshold(BoosterType::ColorBomb, 9);
    const auto& state = scene.gameState;
    // A type not collected yet has no entry in the map and counts as 0.
    const auto count = [](const auto& map, auto key) {
        auto it = map.find(key);
        return it == map.end() ? 0 : it->second;
    };
    Needs& n = s.needs;
    for (const auto& goal : scene.level.goals) {
        if (const auto* g = dynamic_cast<const ReachScoreGoal*>(goal.get())) {
            // Score goals overlap instead of adding up, so the largest gap is kept: goals of 1000
            // and 1500 at score 600 leave 900.
            n.score = std::max(n.score, g->score - state.score);
        } else if (const auto* g = dynamic_cast<const CollectBlockGoal*>(goal.get())) {
            // Clamped for each goal: 23 collected of 20 gives 0, not -3, so a goal that is
            // exceeded cannot hide what another goal adding to the same field still needs.
            const int left = std::max(0, g->amount - count(state.collectedBlocks, g->blockType));
            if (IsColorBlock(g->blockType))
                n.colour[static_cast<int>(g->blockType)] += left;
            else if (g->blockType == BlockType::Ball)
                n.balls += left;
            else if (g->blockType == BlockType::Stone)
                n.stones += left;
            else if (g->blockType == BlockType::Collectable)
                n.collectables += left;
        } else if (const auto* g = dynamic_cast<const CollectBlockerGoal*>(goal.get())) {
            n.ice += std::max(0, g->amount - count(state.collectedBlockers, g->blockerType));
        }
    }
    n.score = std::max(0, n.score);
    return s;
}

// Nothing on the board is still falling.
bool Settled(const GameScene& scene) {
    // Compares each entity with the resting position at the same index, so the two lists must stay
    // parallel. Null slots are skipped, depth is ignored, and offsets up to 0.001 pass as
    // rounding.
    for (std::size_t i = 0; i < scene.tileEntities.size(); ++i) {
        const TileEntity* e = scene.tileEntities[i];
        if (!e) continue;
        const host::Vector3 p = e->gameObject()->transform.position();
        const host::Vector2 d = host::Vector2(p.x, p.y) - scene.tilePositions[i];
        if (std::fabs(d.x) > 1e-3f || std::fabs(d.y) > 1e-3f) return false;
    }
    return true;
}

bool AllGoalsComplete(const GameScene& scene) {
    // A level without goals counts as complete, because nothing in the loop can refuse it.
    for (const auto& goal : scene.level.goals)
        if (!goal->IsComplete(scene.gameState)) return false;
    return true;
}

bool WinPopupOpen(const GameScene& scene) {
    for (const auto& p : scene.currentPopups)
        if (p && p->name == "WinPopup") return true;
    return false;
}

} // namespace

bool InitEngine(const PlayOptions& options) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Deletes the whole save folder so that nothing saved earlier can influence the results; the
    // caller must pass a folder it can lose. Errors go into ec instead of being thrown.
    fs::remove_all(options.saveDir, ec);
    fs::create_directories(options.saveDir, ec);
    host::Application::SetPersistentDataPath(options.saveDir);
    host::Log::SetStderrEnabled(false);
    host::Resources::SetSearchPaths({fs::path(options.dataDir)});
    // A fixed start time and a fixed seed keep the setup the same from run to run.
    host::Clock::UseVirtual(*host::DateTime::Parse("2026-01-01T12:00:00"));
    host::Random::Seed(1);
    host::Engine::Options eo;
    eo.headless = true;
    eo.silent = true;
    if (!host::Engine::Init(eo)) return false;
    app::RegisterGame();
    CreatePersistentObjects();
    host::Log::AddListener([](host::LogLevel, const std::string& line) {
        // rfind with position 0 is a prefix test. The text has to match the start of the game's
        // log line exactly, or regenerations stay at 0.
        if (line.rfind("No matches possible, regenerating level.", 0) == 0) ++g_regenerations;
    });
    return true;
}

void ShutdownEngine() {
    host::Engine::Shutdown();
}

AttemptResult PlayAttempt(int levelNumber, Strategy bot, int attempt, std::uint64_t seed,
                          const PlayOptions& options) {
    AttemptResult r;
    r.level = levelNumber;
    r.bot = bot;
    r.attempt = attempt;
    host::Random::Seed(seed);
    // Mixes the bot into the seed, so two bots given the same seed face the same game seed but
    // draw from different streams. The unsigned arithmetic simply wraps.
    std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(bot));
    // Reset before the scene loads, so a regeneration logged during loading still belongs to this
    // attempt.
    g_regenerations = 0;
    Vorlane::Game::Scenes::SetSelectedLevel(levelNumber);
    host::SceneManager::LoadScene("GameScene");

    // The default 900 seconds become 54000 frames.
    const long maxFrames = static_cast<long>(options.maxSeconds * 60);
    const long startFrame = static_cast<long>(host::Time::frameCount());
    // The far negative lastTap lets the first tap go out without waiting for the gap; -1 in the
    // others means "not yet".
    long lastTap = -100000, finishedAt = -1, startedAt = -1, dueSince = -1;
    long unpausedFrames = 0;
    bool sawAward = false;
    // Move levels: a tap as soon as the last move has settled and been checked (0.6 s after it).
    // Time levels: the player's pace.
    long gapMoves = 38, gapTime = static_cast<long>(std::lround(options.tapInterval * 60));
    for (long f = 0; f < maxFrames; ++f) {
        // Runs before any continue below, so waiting still moves the game forward.
        host::Engine::Frame(false);
        GameScene* scene = GameScene::instance;
        if (!scene || !scene->sceneStarted() || !scene->gameStarted()) continue;
        const bool timeLevel = scene->level.limitType == LimitType::Time;
        if (startedAt < 0) startedAt = f;
        if (!scene->gamePaused()) ++unpausedFrames;
        if (scene->gameFinished()) {
            if (finishedAt < 0) {
                finishedAt = f;
                r.won = AllGoalsComplete(*scene);
                // Read on the first finished frame, before the award can use up the remaining
                // moves. A loss needs no further frames and leaves the loop here.
                r.limitLeft = scene->currentLimit;
                if (!r.won) break;
            }
            // The flag is false both before the award starts and after it ends; remembering that
            // it was once true tells the two apart.
            sawAward = sawAward || scene->currentlyAwardingBoosters();
            const bool awarding = scene->level.awardBoostersWithRemainingMoves && r.limitLeft > 0;
            // The award's points count for the stars: wait for the win popup after it.
            if (!awarding || WinPopupOpen(*scene) || (sawAward && !scene->currentlyAwardingBoosters()) ||
                f - finishedAt > 60L * 60) {
                if (awarding && !WinPopupOpen(*scene)) {
                    // Let the last detonation's points land.
                    for (int k = 0; k < 60; ++k)
                        host::Engine::Frame(false);
                }
                break;
            }
            continue;
        }
        if (scene->currentlyAwardingBoosters() || scene->boosterMode() || scene->AnyPopupExists()) continue;
        // Referee: when the end is plainly due and the level flow has not ended the attempt three
        // seconds later, the simulator judges it (a board without its level flow never ends).
        const bool due = AllGoalsComplete(*scene) || (!timeLevel && scene->currentLimit <= 0) ||
                         (timeLevel && unpausedFrames > (scene->level.limit + 1) * 60L);
        // The count starts on a settled board more than 60 frames after the last tap, and restarts
        // if either condition or the due state lapses. Due from frame 1000 on, the attempt is
        // judged at frame 1181.
        if (due && f - lastTap > 60 && Settled(*scene)) {
            if (dueSince < 0) dueSince = f;
            if (f - dueSince > 180) {
                r.refereed = true;
                finishedAt = f;
                r.won = AllGoalsComplete(*scene);
                // Time left comes from the frames counted here: a limit of 90 after 3000 unpaused
                // frames leaves 40.
                r.limitLeft = timeLevel
                                  ? std::max(0, scene->level.limit - static_cast<int>(unpausedFrames / 60))
                                  : scene->currentLimit;
                break;
            }
        } else {
            dueSince = -1;
        }
        if (due) continue;
        if (!timeLevel && scene->currentLimit <= 0) continue; // the last move's end check is on its way
        if (f - lastTap < (timeLevel ? gapTime : gapMoves)) continue;
        // The tap is aimed at a cell's resting position, where a falling tile has not arrived yet.
        if (!Settled(*scene)) continue;
        const int cell = ChooseMove(bot, TurnOf(*scene), rng);
        if (cell < 0) continue; // nothing to tap: the hint will regenerate the board
        const host::Vector2 world = scene->tilePositions[static_cast<std::size_t>(cell)];
        const host::Vector2 screen = scene->mainCamera->WorldToScreenPoint(host::Vector3(world)).xy();
        // Press and release are separated by one engine frame. That frame is run outside the loop
        // header, hence the extra ++f that keeps f in step.
        host::Input::PointerDown(screen);
        host::Engine::Frame(false);
        host::Input::PointerUp(screen);
        ++f;
        lastTap = f;
        ++r.taps;
    }
    GameScene* scene = GameScene::instance;
    // Neither the scene nor the referee ended the attempt within maxFrames.
    if (finishedAt < 0) r.stalled = true;
    if (scene && std::getenv("BALANCE_TRACE")) {
        // The final board, for looking into a level that loses: . mask, _ hole, S stone, o ball,
        // c collectable, B booster, space vacant; [ ] marks ice.
        const Turn turn = TurnOf(*scene);
        const BoardModel& board = turn.board;
        std::fprintf(
            stderr,
            "level %d attempt %d %s, %d taps, needs: score %d ice %d balls %d stones %d collectables %d\n",
            levelNumber, attempt, r.won ? "won" : "lost", r.taps, turn.needs.score, turn.needs.ice,
            turn.needs.balls, turn.needs.stones, turn.needs.collectables);
        for (int y = 0; y < board.height(); ++y) {
            for (int x = 0; x < board.width(); ++x) {
                const BoardCell& c = board.At(x, y);
                char k = ' ';
                if (c.IsColour())
                    k = static_cast<char>('1' + static_cast<int>(c.block));
                else if (c.Is(BlockType::Empty))
                    k = '_';
                else if (c.Is(BlockType::Stone))
                    k = 'S';
                else if (c.Is(BlockType::Ball))
                    k = 'o';
                else if (c.Is(BlockType::Collectable))
                    k = 'c';
                else if (c.IsBooster())
                    k = 'B';
                std::fprintf(stderr, c.iced ? "[%c]" : " %c ", k);
            }
            std::fprintf(stderr, "\n");
        }
    }
    if (scene) {
        r.score = scene->gameState.score;
        // Goals 0 and 2 still open give 1 + 4 = 5. Only the first 16 goals are recorded.
        if (!r.won)
            for (std::size_t g = 0; g < scene->level.goals.size() && g < 16; ++g)
                if (!scene->level.goals[g]->IsComplete(scene->gameState)) r.missing |= 1 << g;
        r.stars = r.won ? StarsForScore(scene->level, r.score) : 0;
    }
    r.regenerations = g_regenerations;
    // Taken from the engine's own counter, so it includes the frames run after the award, which f
    // does not count.
    r.seconds = static_cast<double>(static_cast<long>(host::Time::frameCount()) - startFrame) / 60.0;
    return r;
}

} // namespace balance

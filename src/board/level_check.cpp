/*
 * Checks level data and returns what is wrong as readable sentences, where an empty list means no
 * fault was found. A folder check sorts out the files by number and passes each to the file check,
 * which parses the JSON and runs the full level check on the result. A lighter check covers only
 * what a board needs to be built and played, and shares the colour and cell tests with the full
 * one. Faults are gathered rather than thrown, so one run can report many; a check stops early
 * only where later tests would have nothing valid to work on. No state is kept between calls.
 */
#include "board/level_check.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "board/board_model.h"
#include "host/json/json_serializer.h"

namespace Vorlane::Game::Common {

namespace {

// Indexed by level id, with slot 0 unused. The cell numbers in these texts repeat those in
// TutorialCell, so the two must change together, and a tutorial for a further level needs another
// entry here.
const std::string kTutorialRule[4] = {
    "",
    "level 1's tutorial points at cell 6",
    "level 2's tutorial points at cell 36",
    "level 3's tutorial points at cell 7",
};

// An enum read from a number can hold a value with no enumerator, so the value is looked up in the
// enum's described list instead of being taken as valid.
template <class E> bool IsKnown(E value) {
    for (const auto& v : DescribeEnum(E{}).values)
        if (v.value == value) return true;
    return false;
}

// Column and row count from 0: index 13 on a board 5 wide reads "cell 13 (column 3, row 2)". The
// width must not be 0, as it divides.
std::string Cell(int index, int width) {
    return "cell " + std::to_string(index) + " (column " + std::to_string(index % width) + ", row " +
           std::to_string(index / width) + ")";
}

// The colours and the first `count` cells: no unknown kind anywhere and no cell without an entity
// (`bare` words that for its reader: the play scene's log or the level checker's list). Given the
// level's `colours`, a fixed colour block must be one of them.
void CheckColoursAndCells(const Level& level, std::size_t count, const std::string& bare,
                          const std::set<ColorBlockType>* colours, std::vector<std::string>& faults) {
    if (level.availableColors.empty()) faults.push_back("availableColors is empty");
    for (ColorBlockType c : level.availableColors)
        if (!IsKnown(c))
            faults.push_back("availableColors holds an unknown colour " + std::to_string(int(c)));
    // Bounded by both the list and `count`, so a short list is not read past its end and cells
    // beyond `count` are passed over.
    for (std::size_t i = 0; i < level.tiles.size() && i < count; ++i) {
        const LevelTile* tile = level.tiles[i].get();
        // The full level check gets here even when the shape is bad, so a width of 0 or less falls
        // back to the plain index instead of dividing by it.
        const std::string where = level.width > 0 ? Cell(int(i), level.width) : "cell " + std::to_string(i);
        const auto* block = dynamic_cast<const BlockTile*>(tile);
        const auto* booster = dynamic_cast<const BoosterTile*>(tile);
        // A null tile lands here too, because dynamic_cast of a null pointer gives null. The
        // `continue` is what keeps the lines below from dereferencing it.
        if (!block && !booster) {
            faults.push_back(where + bare);
            continue;
        }
        if (!IsKnown(tile->blockerType))
            faults.push_back(where + " has an unknown blockerType " + std::to_string(int(tile->blockerType)));
        if (block && !IsKnown(block->type))
            faults.push_back(where + " has an unknown block type " + std::to_string(int(block->type)));
        if (booster && !IsKnown(booster->type))
            faults.push_back(where + " has an unknown booster type " + std::to_string(int(booster->type)));
        // An empty colour list has already been reported once above; skipping it here avoids
        // repeating that fault for each coloured cell.
        if (colours && block && IsColorBlock(block->type) && !colours->empty() &&
            !colours->count(ToColorBlockType(block->type)))
            faults.push_back(where + " holds " + NameOf(block->type) +
                             ", a colour availableColors does not list");
    }
}

// The group of equal fixed colours around cell i as the file lays it out (random cells may enlarge
// it in play, but cannot be counted on).
std::vector<int> FixedGroup(const BoardModel& board, int i) {
    // Cells without a fixed colour give an empty group. CheckTutorial also reads an empty group as
    // a coloured cell with no matching neighbour, so it tests for colour first to tell the two
    // apart.
    return board[i].IsColour() ? board.Group(i) : std::vector<int>{};
}

// Each test relies on the ones before it, so the first failure ends the check, and a level yields
// at most one tutorial fault. Levels without a tutorial leave at once, before kTutorialRule is
// indexed.
void CheckTutorial(const Level& level, const BoardModel& board, std::vector<std::string>& faults) {
    const int cell = TutorialCell(level.id);
    if (cell < 0) return;
    const std::string& rule = kTutorialRule[level.id];
    // Has to come before the first board[cell]. Level 2's cell 36 is off a 5x7 board, which has 35
    // cells, but on a 6x7 board it is column 0, row 6.
    if (cell >= level.width * level.height) {
        faults.push_back(rule + ", which is off a " + std::to_string(level.width) + "x" +
                         std::to_string(level.height) + " board");
        return;
    }
    const std::string where = Cell(cell, level.width);
    if (!board[cell].IsColour()) {
        faults.push_back(rule + ", but " + where + " holds no fixed colour mask");
        return;
    }
    const std::vector<int> group = FixedGroup(board, cell);
    if (group.empty()) {
        faults.push_back(rule + ", but " + where + " has no neighbour of its colour");
        return;
    }
    if (board[cell].iced) {
        faults.push_back(rule + ", but " + where + " is under ice, so the first tap there does nothing");
        return;
    }
    // Level 2 needs a stone directly beside the pointed cell itself; a stone beside another member
    // of the group does not count.
    if (level.id == 2) {
        const auto n = board.NeighboursOf(cell);
        if (std::none_of(n.begin(), n.end(), [&](int c) { return board[c].Is(BlockType::Stone); }))
            faults.push_back(rule + ", but " + where + " touches no stone");
    }
    // The pointed cell was found free of ice above, so the iced mask has to be another member of
    // its group.
    if (level.id == 3) {
        if (std::none_of(group.begin(), group.end(), [&](int c) { return board[c].iced; }))
            faults.push_back(rule + ", but the group of " + where + " holds no mask under ice");
    }
}

// Compares each goal with what the level can supply, counting the file's fixed tiles first. It
// needs no cell positions, so it also runs on a level whose shape is wrong.
void CheckGoals(const Level& level, std::vector<std::string>& faults) {
    // Reading a missing key with [] adds it with 0, so block types absent from the file count as
    // none in the tests and messages below.
    std::map<BlockType, int> fixed;
    int breakableIce = 0;
    for (const auto& tile : level.tiles) {
        if (!tile) continue;
        const auto* block = dynamic_cast<const BlockTile*>(tile.get());
        // An iced block is counted twice over, once by its type here and once as ice below,
        // because it can serve both kinds of goal.
        if (block) ++fixed[block->type];
        // Ice over a hole never breaks: holes join no group and boosters skip them.
        if (tile->blockerType == BlockerType::Ice && !(block && block->type == BlockType::Empty))
            ++breakableIce;
    }
    const std::set<ColorBlockType> colours(level.availableColors.begin(), level.availableColors.end());

    if (level.goals.empty()) faults.push_back("has no goals, so the first move wins it");
    for (std::size_t g = 0; g < level.goals.size(); ++g) {
        const Goal* goal = level.goals[g].get();
        const std::string name =
            "goal " + std::to_string(g + 1) + " (" + (goal ? goal->ToString() : "none") + ")";
        // Null is tested before the casts; otherwise a null goal would fail all of them and go
        // unreported.
        if (!goal) {
            faults.push_back(name + " is null");
        } else if (const auto* s = dynamic_cast<const ReachScoreGoal*>(goal)) {
            if (s->score <= 0) faults.push_back(name + " is complete before the first move");
        } else if (const auto* b = dynamic_cast<const CollectBlockGoal*>(goal)) {
            if (b->amount <= 0) {
                faults.push_back(name + " is complete before the first move");
            } else if (IsColorBlock(b->blockType)) {
                // An unlisted colour is a fault only if the fixed blocks fall short too: a goal of
                // 10 passes with 10 such blocks in the file and fails with 9. An empty colour list
                // was reported earlier and is skipped.
                if (!colours.empty() && !colours.count(ToColorBlockType(b->blockType)) &&
                    fixed[b->blockType] < b->amount)
                    faults.push_back(name + " asks for a colour that availableColors does not list");
            } else if (b->blockType == BlockType::Collectable) {
                // Any chance above 0 is accepted whatever the amount, since refills can then bring
                // collectables. At 0 the file alone has to hold enough.
                if (level.collectableChance <= 0 && fixed[BlockType::Collectable] < b->amount)
                    faults.push_back(name + " needs collectableChance > 0 or " + std::to_string(b->amount) +
                                     " collectables in the file (it has " +
                                     std::to_string(fixed[BlockType::Collectable]) + ")");
            } else if (b->blockType == BlockType::Ball || b->blockType == BlockType::Stone) {
                // Refills never bring balls or stones.
                if (fixed[b->blockType] < b->amount)
                    faults.push_back(name + " asks for more than the " + std::to_string(fixed[b->blockType]) +
                                     " the board holds");
            } else {
                faults.push_back(name + " can never be met: " + NameOf(b->blockType) + " is never collected");
            }
        } else if (const auto* i = dynamic_cast<const CollectBlockerGoal*>(goal)) {
            if (i->amount <= 0) {
                faults.push_back(name + " is complete before the first move");
            } else if (i->blockerType != BlockerType::Ice) {
                // The type is tested before the amount, because breakableIce says nothing about
                // other blockers.
                faults.push_back(name + " can never be met: only ice is ever cleared");
            } else if (breakableIce < i->amount) {
                faults.push_back(name + " asks for more than the " + std::to_string(breakableIce) +
                                 " breakable ice cages on the board");
            }
        }
    }
}

// Accepts "12.json" as 12 and refuses "07.json", so two file names can't stand for the same
// number. A result of nullopt means the file is not named as a level.
std::optional<int> LevelNumberOf(const std::filesystem::path& file) {
    const std::string stem = file.stem().string();
    if (file.extension() != ".json" || stem.empty() || (stem.size() > 1 && stem[0] == '0'))
        return std::nullopt;
    int n = 0;
    // from_chars stops at the first character that isn't a digit, so "12a" parses as 12 but leaves
    // `end` short of the stem's end. A number too big for int sets `ec`, and "0" or "-3" parses
    // but fails n < 1.
    const auto [end, ec] = std::from_chars(stem.data(), stem.data() + stem.size(), n);
    if (ec != std::errc() || end != stem.data() + stem.size() || n < 1) return std::nullopt;
    return n;
}

} // namespace

// Cells count from 0, row by row. CheckTutorial takes the -1 to mean that the level has no
// tutorial.
int TutorialCell(int levelNumber) {
    switch (levelNumber) {
    case 1:
        return 6;
    case 2:
        return 36;
    case 3:
        return 7;
    default:
        return -1;
    }
}

// Leaves out ids, goals, star scores and tutorials, which don't stop a board from being built.
// Only a bad shape ends it early; a wrong tile count is reported and the cells that do exist are
// still checked.
std::vector<std::string> CheckPlayable(const Level& level) {
    std::vector<std::string> faults;
    if (level.width < 2 || level.height < 2 || level.width > kMaxBoardColumns ||
        level.height > kMaxBoardRows) {
        faults.push_back("board is " + std::to_string(level.width) + "x" + std::to_string(level.height) +
                         "; it needs 2 to " + std::to_string(kMaxBoardColumns) + " columns and 2 to " +
                         std::to_string(kMaxBoardRows) + " rows");
        return faults; // the cells cannot be placed on a shape like that
    }
    // The sides are known to be within the board limits here, so the casts can't turn a negative
    // size into a huge count.
    const std::size_t cells = static_cast<std::size_t>(level.width) * static_cast<std::size_t>(level.height);
    if (level.tiles.size() != cells)
        faults.push_back("tiles has " + std::to_string(level.tiles.size()) + " cells, width x height is " +
                         std::to_string(cells));
    CheckColoursAndCells(level, cells, " makes no board entity (a bare LevelTile, no \"$type\")", nullptr,
                         faults);
    if (!IsKnown(level.limitType)) faults.push_back("limitType is unknown");
    if (!IsKnown(level.awardedBoosterType)) faults.push_back("awardedBoosterType is unknown");
    return faults;
}

// Carries on after a fault so that one run lists as many as possible. shapeOk records whether
// width, height and tile count agree, and holds back only the tests that need a properly laid out
// board.
std::vector<std::string> CheckLevel(const Level& level, int fileNumber) {
    std::vector<std::string> faults;
    if (level.id != fileNumber)
        faults.push_back("id is " + std::to_string(level.id) + " but the file is level " +
                         std::to_string(fileNumber));

    // Shape first: the cell checks below index by it.
    bool shapeOk = true;
    if (level.width < 2 || level.height < 2) {
        faults.push_back("board is " + std::to_string(level.width) + "x" + std::to_string(level.height) +
                         "; it needs at least 2 columns and 2 rows (one column gives the camera no width)");
        shapeOk = false;
    } else if (level.width > kMaxBoardColumns || level.height > kMaxBoardRows) {
        faults.push_back("board is " + std::to_string(level.width) + "x" + std::to_string(level.height) +
                         "; the play screen shows at most " + std::to_string(kMaxBoardColumns) + "x" +
                         std::to_string(kMaxBoardRows));
        shapeOk = false;
    }
    const long cells = static_cast<long>(level.width) * level.height;
    // Skipped when the sides are already wrong, as a cell count taken from them would only add a
    // second fault with the same cause.
    if (shapeOk && static_cast<long>(level.tiles.size()) != cells) {
        faults.push_back("tiles has " + std::to_string(level.tiles.size()) + " cells, width x height is " +
                         std::to_string(cells));
        shapeOk = false;
    }

    const std::set<ColorBlockType> colours(level.availableColors.begin(), level.availableColors.end());
    // Passes the list's own size as the count, so surplus tiles are examined too. CheckPlayable
    // stops at width x height instead.
    CheckColoursAndCells(level, level.tiles.size(),
                         " is a bare LevelTile (no \"$type\"); the board cannot build it", &colours, faults);

    if (level.limit <= 0)
        faults.push_back("limit is " + std::to_string(level.limit) + "; it must be above 0");
    if (!IsKnown(level.limitType)) faults.push_back("limitType is unknown");
    // Equal scores are allowed: 100, 100, 200 passes, while 100, 300, 200 fails because score2 is
    // above score3.
    if (level.score1 < 0 || level.score1 > level.score2 || level.score2 > level.score3)
        faults.push_back("star scores " + std::to_string(level.score1) + ", " + std::to_string(level.score2) +
                         ", " + std::to_string(level.score3) + " must rise: 0 <= score1 <= score2 <= score3");
    if (level.collectableChance < 0 || level.collectableChance > 100)
        faults.push_back("collectableChance is " + std::to_string(level.collectableChance) +
                         "; it is a percentage");
    if (!IsKnown(level.awardedBoosterType)) faults.push_back("awardedBoosterType is unknown");
    // Only the presence of each booster type is tested, not what is stored for it, so a type the
    // level doesn't offer still has to be listed.
    for (const auto& v : kBoosterTypeValues)
        if (!level.availableBoosters.count(v.value))
            faults.push_back(std::string("availableBoosters does not list ") + std::string(v.name));

    CheckGoals(level, faults);
    // The model is built from the level's cells and then indexed by cell number, which holds only
    // if the tile count matches the shape.
    if (shapeOk) CheckTutorial(level, BoardModel::FromLevel(level), faults);
    return faults;
}

// Each line returned starts with the file's path, so results of several files can be joined into
// one list. The name is checked first, because its number is what the level's id is compared with.
std::vector<std::string> CheckLevelFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::vector<std::string> out;
    const auto number = LevelNumberOf(file);
    if (!number) {
        out.push_back(name + ": the name is not a level number (\"<N>.json\", N from 1, no leading zero)");
        return out;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        out.push_back(name + ": cannot be read");
        return out;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // A parse or type error becomes one line with its position in the file, so a broken level
    // doesn't stop a folder run. Only the JSON reader's own error type is caught here.
    try {
        const Level level = host::json::Serializer().Read<Level>(text.str(), name);
        for (const std::string& fault : CheckLevel(level, *number))
            out.emplace_back(name).append(": ").append(fault);
    } catch (const host::json::Error& e) {
        out.push_back(name + ": does not load: " + e.detail() + " (line " + std::to_string(e.line()) + ")");
    }
    return out;
}

std::vector<std::string> CheckLevelFolder(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    // The error_code form makes a path that doesn't exist come back as false instead of throwing.
    if (!std::filesystem::is_directory(folder, ec)) {
        out.push_back(folder.string() + ": is not a folder");
        return out;
    }
    // The map orders levels by number, so 2 comes before 10, whatever order the directory is read
    // in. The gap search below depends on this.
    std::map<int, std::filesystem::path> levels;
    std::vector<std::filesystem::path> others;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Subfolders are not entered, and files with another extension are passed over without a
        // fault.
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        if (const auto n = LevelNumberOf(entry.path()))
            levels[*n] = entry.path();
        else
            others.push_back(entry.path());
    }
    // Directory order is unspecified, so badly named files are sorted to keep the report the same
    // from run to run. CheckLevelFile then gives each its name fault.
    std::sort(others.begin(), others.end());
    for (const auto& p : others)
        for (const std::string& fault : CheckLevelFile(p))
            out.push_back(fault);
    if (levels.empty()) out.push_back(folder.string() + ": holds no level files");
    int expected = 1;
    for (const auto& [n, path] : levels) {
        // Reports each number skipped: with files 1, 2 and 5, `expected` is 3 on reaching 5, so
        // levels 3 and 4 are named missing and the count goes on from 6. Starting at 1 means a
        // missing first level is caught as well.
        for (; expected < n; ++expected)
            out.push_back(folder.string() + ": level " + std::to_string(expected) +
                          " is missing; the map offers no level after it");
        expected = n + 1;
        for (const std::string& fault : CheckLevelFile(path))
            out.push_back(fault);
    }
    return out;
}

} // namespace Vorlane::Game::Common

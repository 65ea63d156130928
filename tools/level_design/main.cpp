// level_design: turns the design table (levels.design beside this file) into the level files of
// data/Levels/.
//
//   level_design DESIGN OUTDIR            writes OUTDIR/<id>.json for every level of the table
//   level_design --check DESIGN OUTDIR    exits 1 when a file in OUTDIR differs from the table
//
// The table is the source of truth; the generated files are committed so the game build needs only
// the JSON. Every generated level also goes through the level checker before it is written.
//
// Table format, one block per level ('#' starts a comment):
//
//   level 12  "A title for the design notes"
//   size 7 8                  columns, rows
//   colors 1 2 3 4            available colours (ColorBlock1..6)
//   moves 25 | time 90        the limit
//   penalty 2                 cost of a tap that matches nothing (optional)
//   award H|V|D|C             turn remaining moves into boosters of that kind (optional)
//   chance 20                 collectableChance (optional)
//   stars 1000 2000 3000
//   goal score 1500
//   goal collect 20 3         a colour 1..6, or ball, stone, collectable
//   goal collect all stone    every stone (ball, collectable) the map holds
//   goal ice 12 | goal ice all
//   map                       then `rows` lines of `columns` cells:
//     .  random mask      1..6  that mask      _  hole          S  stone     o  ball
//     c  collectable      H V D C  horizontal bomb, vertical bomb, dynamite, colour bomb
//     a trailing * puts ice over the cell ("1*", ".*", "S*")
//   (no map: every cell is a random mask)

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/level.h"
#include "board/level_check.h"
#include "host/json/json_serializer.h"

using namespace Vorlane::Game::Common;
namespace fs = std::filesystem;

namespace {

// Puts the place in front of the message, as in "levels.design:12: map before size". main catches
// it as a std::exception, prints it and returns 2, so the first error ends the run.
struct DesignError : std::runtime_error {
    DesignError(const std::string& file, int line, const std::string& what)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + what) {}
};

// A level under construction, from its 'level' line to the next one or the end of the table. The
// flags record which keywords were seen, and Finish refuses the draft if a required one is
// missing.
struct Draft {
    // Line of the 'level' keyword. Finish reports its errors there, since a missing keyword has no
    // line of its own.
    int line = 0;
    Level level;
    bool hasSize = false, hasColours = false, hasLimit = false, hasStars = false, hasMap = false;
    // Positions in level.goals whose amount is "all". They wait for Finish because the goal may
    // stand above the map it has to count.
    std::vector<std::size_t> iceAllGoals;
    std::vector<std::size_t> allGoals; // "goal collect all stone|ball|collectable"
};

// Splits at spaces, tabs and carriage returns, so Windows line ends leave nothing on the last
// word. Quotes are dropped but hold their text together, and a '#' inside them starts no comment:
// level 12 "A title" # note gives level, 12 and A title.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && ch == '#') break;
        if (!quoted && (ch == ' ' || ch == '\t' || ch == '\r')) {
            // The comma joins both actions under the one if: store the word, then start a new one.
            // Runs of blanks therefore produce no empty words.
            if (!cur.empty()) out.push_back(cur), cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

int Number(const std::string& word, const std::string& file, int line) {
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12x" is refused because end points at
    // the x. The empty word needs its own test, as it would otherwise pass as 0. Negative numbers
    // are accepted; ranges are up to the callers.
    if (word.empty() || *end != '\0') throw DesignError(file, line, "'" + word + "' is not a number");
    return static_cast<int>(v);
}

BoosterType BoosterOf(char c, const std::string& file, int line) {
    switch (c) {
    case 'H':
        return BoosterType::HorizontalBomb;
    case 'V':
        return BoosterType::VerticalBomb;
    case 'D':
        return BoosterType::Dynamite;
    case 'C':
        return BoosterType::ColorBomb;
    default:
        // Reached from an award line with another letter; CellOf passes on only the four valid
        // ones.
        throw DesignError(file, line, std::string("unknown booster '") + c + "'");
    }
}

// Strips a trailing '*' first and then reads the single character left: "1*" becomes colour 1
// under ice. A token of any other length is refused, and the message quotes it as written.
std::unique_ptr<LevelTile> CellOf(const std::string& token, const std::string& file, int line) {
    std::string t = token;
    const bool ice = t.size() == 2 && t[1] == '*';
    if (ice) t.pop_back();
    if (t.size() != 1)
        throw DesignError(file, line, "cell '" + token + "' is not one of . 1-6 _ S o c H V D C");
    std::unique_ptr<LevelTile> cell;
    const char c = t[0];
    if (c == 'H' || c == 'V' || c == 'D' || c == 'C') {
        auto b = std::make_unique<BoosterTile>();
        b->type = BoosterOf(c, file, line);
        cell = std::move(b);
    } else {
        auto b = std::make_unique<BlockTile>();
        // '1' becomes value 0 and '6' value 5, so the six colours must stay the first values of
        // BlockType, in this order.
        if (c >= '1' && c <= '6')
            b->type = static_cast<BlockType>(c - '1');
        else if (c == '.')
            b->type = BlockType::RandomBlock;
        else if (c == '_')
            b->type = BlockType::Empty;
        else if (c == 'S')
            b->type = BlockType::Stone;
        else if (c == 'o')
            b->type = BlockType::Ball;
        else if (c == 'c')
            b->type = BlockType::Collectable;
        else
            throw DesignError(file, line, "cell '" + token + "' is not one of . 1-6 _ S o c H V D C");
        cell = std::move(b);
    }
    // Set after both branches, so boosters can lie under ice as well ("H*").
    cell->blockerType = ice ? BlockerType::Ice : BlockerType::None;
    return cell;
}

// Ice over a hole ("_*") is left out, so that "goal ice all" does not ask for it. For a booster
// tile the cast gives null, and its ice counts.
int BreakableIce(const Level& level) {
    int n = 0;
    for (const auto& t : level.tiles) {
        const auto* b = dynamic_cast<const BlockTile*>(t.get());
        if (t->blockerType == BlockerType::Ice && !(b && b->type == BlockType::Empty)) ++n;
    }
    return n;
}

// The camera fits the board's width (orthographic size = column span x zoom x screen aspect / 2), so a
// tall narrow board pushes into the HUD. At the default zoom of game_configuration (1.3) on a 9:16
// screen, the rows may take at most this share of the visible height.
constexpr float kZoom = 1.3f, kAspect = 16.0f / 9.0f, kMaxRowShare = 0.66f;

// Completes a draft once all its lines are read. The order matters: required keywords first, then
// the shape, then the default tiles, and only then the "all" amounts, which are counted from the
// tiles.
void Finish(Draft& d, const std::string& file) {
    Level& l = d.level;
    const auto need = [&](bool ok, const char* what) {
        if (!ok) throw DesignError(file, d.line, "level " + std::to_string(l.id) + " has no " + what);
    };
    need(d.hasSize, "size");
    need(d.hasColours, "colors");
    need(d.hasLimit, "moves or time");
    need(d.hasStars, "stars");
    need(!l.goals.empty(), "goal");
    // Seven columns give 6 x 1.3 x 16/9 = 13.87 visible rows, and 66% of that is 9.15: 7x9 passes,
    // 7x10 is refused. A single column has a span of 0, which would rule out every height, so the
    // check skips it.
    const float visibleRows = static_cast<float>(l.width - 1) * kZoom * kAspect;
    if (l.width > 1 && static_cast<float>(l.height) > kMaxRowShare * visibleRows)
        throw DesignError(file, d.line,
                          "level " + std::to_string(l.id) + ": " + std::to_string(l.width) + "x" +
                              std::to_string(l.height) + " is too tall for the portrait screen");
    if (!d.hasMap) {
        // The tiles are one flat list, so a 7x8 level without a map gets 56 random cells.
        for (int i = 0; i < l.width * l.height; ++i) {
            auto b = std::make_unique<BlockTile>();
            b->type = BlockType::RandomBlock;
            l.tiles.push_back(std::move(b));
        }
    }
    // The reference cast throws if the position holds another kind of goal. It fits because
    // ReadDesign notes the position just before adding the goal itself.
    for (std::size_t g : d.iceAllGoals)
        dynamic_cast<CollectBlockerGoal&>(*l.goals[g]).amount = BreakableIce(l);
    // Counts only tiles the map names outright. A '.' cell is a RandomBlock and matches no goal
    // here, and booster tiles fail the cast.
    for (std::size_t g : d.allGoals) {
        auto& goal = dynamic_cast<CollectBlockGoal&>(*l.goals[g]);
        for (const auto& t : l.tiles) {
            const auto* b = dynamic_cast<const BlockTile*>(t.get());
            if (b && b->type == goal.blockType) ++goal.amount;
        }
    }
    // The table has no keyword for this, so every generated level offers all boosters.
    for (const auto& v : kBoosterTypeValues)
        l.availableBoosters[v.value] = true;
}

// Reads the table line by line, with the open draft and the number of map rows still due as its
// state. A draft is finished by the next 'level' line or by the end of the file. Any error throws,
// so the caller gets the whole table or nothing.
std::vector<Level> ReadDesign(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file + ": cannot be read");
    std::vector<Level> levels;
    std::unique_ptr<Draft> d;
    std::string text;
    int lineNo = 0;
    int mapRows = -1; // rows of the map still to read
    while (std::getline(in, text)) {
        // Counted before blank and comment lines are skipped, so messages name the true line in
        // the file.
        ++lineNo;
        const auto w = Words(text);
        if (w.empty()) continue;
        // Has to come before the keywords, because a row starts with a cell such as "1" or ".".
        // While rows are due, every non-blank line is taken as one, so a map that is too short
        // fails at the next keyword line.
        if (mapRows > 0) {
            Level& l = d->level;
            if (static_cast<int>(w.size()) != l.width)
                throw DesignError(file, lineNo,
                                  "map row has " + std::to_string(w.size()) + " cells, size says " +
                                      std::to_string(l.width));
            for (const auto& token : w)
                l.tiles.push_back(CellOf(token, file, lineNo));
            --mapRows;
            continue;
        }
        const std::string& key = w[0];
        // Word 0 is the keyword, so arg(1) is its first value. Missing values throw; extra words
        // are ignored.
        const auto arg = [&](std::size_t i) {
            if (i >= w.size()) throw DesignError(file, lineNo, "'" + key + "' needs more values");
            return Number(w[i], file, lineNo);
        };
        if (key == "level") {
            // The previous level must be stored before the new id is checked, since the check
            // relies on levels.size(): with two levels stored, only id 3 is accepted.
            if (d) {
                Finish(*d, file);
                levels.push_back(std::move(d->level));
            }
            d = std::make_unique<Draft>();
            d->line = lineNo;
            d->level.id = arg(1);
            if (d->level.id != static_cast<int>(levels.size()) + 1)
                throw DesignError(file, lineNo,
                                  "levels must come in order; expected level " +
                                      std::to_string(levels.size() + 1));
            continue;
        }
        if (!d) throw DesignError(file, lineNo, "'" + key + "' before the first 'level'");
        Level& l = d->level;
        if (key == "size") {
            l.width = arg(1);
            l.height = arg(2);
            d->hasSize = true;
        } else if (key == "colors") {
            for (std::size_t i = 1; i < w.size(); ++i) {
                const int c = arg(i);
                if (c < 1 || c > 6) throw DesignError(file, lineNo, "colours are 1 to 6");
                // Colours count from 1 in the table and from 0 in the enum.
                l.availableColors.push_back(static_cast<ColorBlockType>(c - 1));
            }
            d->hasColours = !l.availableColors.empty();
        } else if (key == "moves" || key == "time") {
            l.limitType = key == "moves" ? LimitType::Moves : LimitType::Time;
            l.limit = arg(1);
            d->hasLimit = true;
        } else if (key == "penalty") {
            l.penalty = arg(1);
        } else if (key == "award") {
            // The length test comes first because the letter is read as w[1][0] below.
            if (w.size() < 2 || w[1].size() != 1) throw DesignError(file, lineNo, "award needs H, V, D or C");
            l.awardBoostersWithRemainingMoves = true;
            l.awardedBoosterType = BoosterOf(w[1][0], file, lineNo);
        } else if (key == "chance") {
            l.collectableChance = arg(1);
        } else if (key == "stars") {
            l.score1 = arg(1);
            l.score2 = arg(2);
            l.score3 = arg(3);
            d->hasStars = true;
        } else if (key == "goal") {
            // A bare "goal" leaves kind empty and ends in the error of the last branch.
            const std::string kind = w.size() > 1 ? w[1] : "";
            if (kind == "score") {
                auto g = std::make_unique<ReachScoreGoal>();
                g->score = arg(2);
                l.goals.push_back(std::move(g));
            } else if (kind == "collect") {
                auto g = std::make_unique<CollectBlockGoal>();
                // The size before the push is the position this goal is about to take.
                if (w.size() > 2 && w[2] == "all")
                    d->allGoals.push_back(l.goals.size());
                else
                    g->amount = arg(2);
                const std::string what = w.size() > 3 ? w[3] : "";
                if (what == "ball")
                    g->blockType = BlockType::Ball;
                else if (what == "stone")
                    g->blockType = BlockType::Stone;
                else if (what == "collectable")
                    g->blockType = BlockType::Collectable;
                else {
                    // "all" works only with ball, stone or collectable. With a colour, c is forced
                    // to 0 and the line is refused: "goal collect all 3" is an error.
                    const int c = w.size() > 2 && w[2] == "all" ? 0 : arg(3);
                    if (c < 1 || c > 6)
                        throw DesignError(file, lineNo,
                                          "collect needs a colour 1-6, ball, stone or collectable");
                    g->blockType = static_cast<BlockType>(c - 1);
                }
                l.goals.push_back(std::move(g));
            } else if (kind == "ice") {
                auto g = std::make_unique<CollectBlockerGoal>();
                g->blockerType = BlockerType::Ice;
                if (w.size() > 2 && w[2] == "all")
                    d->iceAllGoals.push_back(l.goals.size());
                else
                    g->amount = arg(2);
                l.goals.push_back(std::move(g));
            } else {
                throw DesignError(file, lineNo, "goal is score, collect or ice");
            }
        } else if (key == "map") {
            // The size gives both the number of rows to read and the width each row is checked
            // against.
            if (!d->hasSize) throw DesignError(file, lineNo, "map before size");
            mapRows = l.height;
            d->hasMap = true;
        } else {
            throw DesignError(file, lineNo, "unknown keyword '" + key + "'");
        }
        if (mapRows == 0) mapRows = -1;
    }
    if (mapRows > 0) throw DesignError(file, lineNo, "the last map is short of rows");
    // The last level has no following 'level' line to finish it. A table without levels returns an
    // empty list.
    if (d) {
        Finish(*d, file);
        levels.push_back(std::move(d->level));
    }
    return levels;
}

// Binary mode keeps the bytes as they are for an exact comparison. A file that cannot be opened
// reads as empty, which never equals the generated text, since that ends in a newline.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// Reads the whole table, then checks each level and either compares its JSON with the file in
// OUTDIR or writes it. Status 1 reports faults or stale files, 2 a wrong call or an exception.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool check = false;
    if (!args.empty() && args[0] == "--check") {
        check = true;
        args.erase(args.begin());
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: level_design [--check] DESIGN OUTDIR\n");
        return 2;
    }
    try {
        // The table is read completely before any file is touched, so an error in it leaves OUTDIR
        // as it was.
        const std::vector<Level> levels = ReadDesign(args[0]);
        const fs::path out(args[1]);
        int faults = 0, stale = 0;
        const host::json::Serializer serializer;
        for (const Level& level : levels) {
            const fs::path file = out / (std::to_string(level.id) + ".json");
            // Faults are printed and raise the exit status, but the level's file is still compared
            // or written below.
            for (const auto& f : CheckLevel(level, level.id)) {
                std::printf("%s: level %d: %s\n", args[0].c_str(), level.id, f.c_str());
                ++faults;
            }
            const std::string json = serializer.Write(level, file.string()) + "\n";
            if (check) {
                if (ReadFile(file) != json) {
                    std::printf("%s: differs from the design table; run level_design to rewrite it\n",
                                file.string().c_str());
                    ++stale;
                }
            } else if (ReadFile(file) != json) {
                // Reached only when the text differs, so unchanged files keep their modification
                // time.
                std::ofstream(file, std::ios::binary) << json;
            }
        }
        if (check) {
            // A file the table does not make would ship a level nobody designed.
            for (const auto& e : fs::directory_iterator(out)) {
                // "12.json" belongs to level 12, while "012.json" matches none because the names
                // are compared as text. Files with other extensions are ignored.
                const std::string stem = e.path().stem().string();
                bool known = false;
                for (const Level& level : levels)
                    known = known || stem == std::to_string(level.id);
                if (e.path().extension() == ".json" && !known) {
                    std::printf("%s: is not in the design table\n", e.path().string().c_str());
                    ++stale;
                }
            }
        }
        // The temporary string behind c_str() lives until the end of this full statement, so
        // printf can still read it.
        std::printf("level_design: %zu level(s), %d fault(s)%s\n", levels.size(), faults,
                    check ? (", " + std::to_string(stale) + " stale file(s)").c_str() : "");
        // stale can rise only with --check; a plain run fails on faults alone.
        return faults == 0 && stale == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

/*
 * Parses a tab-separated table into groups of achievements, each with a title, a description and
 * tiers of amount and reward. The loader walks the lines with one shared position, atLine_, and
 * keeps the current line split in cells_; the Load methods read columns from there and LoadTitle
 * may also move the position on. Column 0 holds a group name or a number starting with #, column 2
 * the title or description, and the amount and reward pairs start at column 3.
 */
#include "meta/achievement_data.h"

#include <string>

namespace Marrowick::Scripts {

std::string Levels::ToString() const {
    return std::to_string(Amount) + " " + std::to_string(Reward);
}

std::string Data::ToString() const {
    std::string out = Icon + " " + Title + " " + Description;
    for (const auto& tier : LevelRequirements)
        out += " " + tier.ToString();
    return out;
}

// Group lines, then per achievement a title line (tier labels), a header line and the description
// line with amount and reward per tier. The texts are the game's own, odd spellings included.
const char* const kAchievementTable =
    "Collector\t\t\t\t\t\t\t\t\t\t\t\t\r\n"
    "#1\t\tGather the Blues\tI\t\tII\t\tIII\t\t\t\t\t\r\n"
    "\t\tDescription\tAmount\tReward\tAmount\tReward\tAmount\tReward\t\t\t\t\r\n"
    "\t\tCollect as many Blue Masks as possible\t1000\t100\t10000\t300\t100000\t500\t\t\t\t\r\n"
    "#2\t\tJoin the Green side\tI\t\tII\t\tIII\t\t\t\t\t\r\n"
    "\t\tDescription\tAmount\tReward\tAmount\tReward\tAmount\tReward\t\t\t\t\r\n"
    "\t\tCollect as many Green Masks as possible\t1000\t200\t10000\t400\t100000\t700\t\t\t\t\r\n"
    "#3\t\tFire Bender\tI\t\tII\t\tIII\t\t\t\t\t\r\n"
    "\t\tDescription\tAmount\tReward\tAmount\tReward\tAmount\tReward\t\t\t\t\r\n"
    "\t\tCollect as many Orange Masks as possible\t1000\t100\t10000\t300\t100000\t500\t\t\t\t\r\n"
    "#4\t\tThis Mood of Mine\tI\t\tII\t\tIII\t\t\t\t\t\r\n"
    "\t\tDescription\tAmount\tReward\tAmount\tReward\tAmount\tReward\t\t\t\t\r\n"
    "\t\tCollect as many Violet Masks as possible\t1000\t150\t10000\t350\t100000\t550\t\t\t\t\r\n"
    "#5\t\tIn Love\tI\t\tII\t\tIII\t\t\t\t\t\r\n"
    "\t\tDescription\tAmount\tReward\tAmount\tReward\tAmount\tReward\t\t\t\t\r\n"
    "\t\tCollect as many Pink Masks as possible\t1000\t100\t10000\t300\t100000\t500\t\t\t\t\r\n"
    "#6\t\tDaily Routine\tI\t\tII\t\tIII\t\t\t\t\t\r\n"
    "\t\tDescription\tAmount\tReward\tAmount\tReward\tAmount\tReward\t\t\t\t\r\n"
    "\t\tCollect as many Orange Masks as possible\t1000\t100\t10000\t300\t100000\t500\t\t\t\t\r\n"
    "#7\t\tA Helping Hand\tI\t\tII\t\t\t\t\t\t\t\r\n"
    "\t\tDescription\tAmount\tReward\tAmount\tReward\t\t\t\t\t\t\r\n"
    "\t\tFree trapped Mask in cages\t1000\t500\t10000\t1000\t\t\t\t\t\t\r\n"
    "#8\t\tAnger Management\tI\t\tII\t\t\t\t\t\t\t\r\n"
    "\t\tDescription\tAmount\tReward\tAmount\tReward\t\t\t\t\t\t\r\n"
    "\t\tSuccessfully destroy as many Plates possibles\t1000\t500\t10000\t1000\t\t\t\t\t\t\r\n"
    "#9\t\tOut of Stone Age\tI\t\tII\t\t\t\t\t\t\t\r\n"
    "\t\tDescription\tAmount\tReward\tAmount\tReward\t\t\t\t\t\t\r\n"
    "\t\tBreak Stone blocks on site\t1000\t300\t10000\t500\t\t\t\t\t\t\r\n"
    "#10\t\tCollectables\tI\t\tII\t\t\t\t\t\t\t\r\n"
    "\t\tDescription\tAmount\tReward\tAmount\tReward\t\t\t\t\t\t\r\n"
    "\t\tSuccessfully collect as many collectable possibles\t100\t500\t200\t1500\t\t\t\t\t\t\r\n"
    "Pro\t\t\t\t\t\t\t\t\t\t\t\t\r\n"
    "#1\t\tWarrior within\tI\t\tII\t\t\t\t\t\t\t\r\n"
    "\t\tDescription\tAmount\tReward\tAmount\tReward\t\t\t\t\t\t\r\n"
    "\t\tGet 3 star\t30\t250\t60\t500\t\t\t\t\t\t\r\n"
    "#2\t\tStuck in a loop\tI\t\tII\t\tIII\t\t\t\t\t\r\n"
    "\t\tDescription\tAmount\tReward\tAmount\tReward\tAmount\tReward\t\t\t\t\r\n"
    "\t\tSuccessfully play levels multiple time\t10\t250\t25\t500\t50\t750\t\t\t\t\r\n"
    "#3\t\tOne Shot\tI\t\tII\t\tIII\t\t\t\t\t\r\n"
    "\t\tDescription\tAmount\tReward\tAmount\tReward\tAmount\tReward\t\t\t\t\r\n"
    "\t\tGet 3 star on first try\t10\t250\t20\t500\t30\t750\t\t\t\t\r\n"
    "#4\t\tHighScorer\tI\t\tII\t\tIII\t\tIV\t\tV\t\r\n"
    "\t\tDescription\tAmount\tReward\tAmount\tReward\tAmount\tReward\tAmount\tReward\tAmount\tReward\r\n"
    "\t\tAchieve a High score in a match\t5000\t200\t7000\t400\t9000\t600\t15000\t1000\t20000\t5000";

namespace {
// Keeps empty parts, so "a\t\tb" gives "a", "" and "b" and column numbers stay true. The result
// has at least one part, even for an empty text.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}
} // namespace

// Splitting at the line feed leaves the carriage return in the last cell of a line, so that cell
// is not empty even where the table shows nothing.
CsvLevelLoader::CsvLevelLoader(char separator, const std::string& text)
    : separator_(separator), lines_(Split(text, '\n')) {}

// An index outside the line reads as an empty cell, which lets the callers probe short lines
// without checking their length.
std::string CsvLevelLoader::Cell(int index) const {
    return index >= 0 && static_cast<size_t>(index) < cells_.size() ? cells_[static_cast<size_t>(index)] : "";
}

// A line past the end gives no cells. ReadCSVSetCSV relies on this, since it steps two lines on
// from a title without a bounds check.
void CsvLevelLoader::ReadLine(size_t line) {
    cells_ = line < lines_.size() ? Split(lines_[line], separator_) : std::vector<std::string>{};
}

AchievementDataGroup CsvLevelLoader::ReadCSVSetCSV() {
    group_ = {};
    atLine_ = 0;
    currentType_.clear();
    variant_ = -1;
    while (atLine_ < lines_.size()) {
        ReadLine(atLine_);
        // On a number line this changes nothing, and the achievement joins the group named last.
        LoadType(0);
        if (atLine_ + 1 < lines_.size() && !Cell(0).empty()) {
            if (LoadTitle(2)) {
                ++atLine_; // the header line
                ++atLine_;
                ReadLine(atLine_);
                LoadDescription(2);
            }
        }
        ++atLine_;
    }
    return group_;
}

bool CsvLevelLoader::LoadType(int index) {
    const std::string name = Cell(index);
    if (name.empty() || name[0] == '#') return false;
    // A group name that appears twice starts again with an empty list, dropping what it held.
    group_.LevelGroup[name] = {};
    currentType_ = name;
    variant_ = -1;
    return true;
}

bool CsvLevelLoader::LoadTitle(int index) {
    if (currentType_.empty()) return false;
    // A group line has no title in column 2, so the search moves down to the first achievement.
    // The "Collector" line and its "#1" line are thus handled in one round, and atLine_ is left on
    // the title line, where the caller's steps begin.
    while (Cell(index).empty()) {
        if (++atLine_ >= lines_.size()) return false;
        ReadLine(atLine_);
    }
    Data data;
    data.Title = Cell(index);
    group_.LevelGroup[currentType_].push_back(std::move(data));
    ++variant_;
    return true;
}

// Fills the entry LoadTitle added last, so it must follow a successful LoadTitle. If it fails,
// that entry stays in the list with its title alone.
bool CsvLevelLoader::LoadDescription(int index) {
    auto& list = group_.LevelGroup[currentType_];
    if (Cell(index).empty() || list.empty() || list.back().Title.empty()) return false;
    list.back().Description = Cell(index);
    return LoadAmountAndReward(index + 1);
}

bool CsvLevelLoader::LoadAmountAndReward(int index) {
    auto& list = group_.LevelGroup[currentType_];
    if (list.empty()) return false;
    Data& data = list.back();
    data.LevelRequirements.clear();
    // Amounts sit in columns 3, 5, 7, 9 and 11, each with its reward to the right. A line with
    // three tiers fills 3 to 8, and the empty 9 and 11 are passed over. The leftover carriage
    // return falls in column 12, a reward column, and is not read because its amount is empty.
    for (int i = index; static_cast<size_t>(i) < cells_.size(); i += 2) {
        if (Cell(i).empty()) continue;
        Levels tier;
        // std::stoi throws on a cell that does not start with a number, so an amount needs a
        // reward beside it.
        tier.Amount = std::stoi(Cell(i));
        tier.Reward = std::stoi(Cell(i + 1));
        data.LevelRequirements.push_back(tier);
    }
    return data.complete();
}

} // namespace Marrowick::Scripts

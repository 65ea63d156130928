#pragma once
#include <map>
#include <string>
#include <vector>

namespace Marrowick::Scripts {

// One tier: the counter value that completes it and the coins it pays when claimed.
struct Levels {
    int Amount = 0;
    int Reward = 0;
    std::string ToString() const; // "amount reward"
};

// One achievement of the table.
struct Data {
    std::string Title;
    std::string Description;
    std::string Icon; // the table has no column for it
    std::vector<Levels> LevelRequirements;
    bool complete() const { return !LevelRequirements.empty(); }
    std::string ToString() const; // icon, title, description and tiers joined by spaces
};

// The achievements by group name ("Collector", "Pro"), each list in table order.
struct AchievementDataGroup {
    std::map<std::string, std::vector<Data>> LevelGroup;
};

// The achievement table compiled into the game: tab-separated, CR LF between lines.
extern const char* const kAchievementTable;

// Reads the achievement table (or another text of the same shape) cell by cell.
class CsvLevelLoader {
public:
    explicit CsvLevelLoader(char separator, const std::string& text = kAchievementTable);

    AchievementDataGroup ReadCSVSetCSV();

    // The steps of one read, each on the current line's cell `index`; true when it found something.
    bool LoadType(int index);
    bool LoadTitle(int index);
    bool LoadDescription(int index);
    bool LoadAmountAndReward(int index);

private:
    std::string Cell(int index) const;
    void ReadLine(size_t line);

    char separator_;
    std::vector<std::string> lines_;
    std::vector<std::string> cells_;
    size_t atLine_ = 0;
    std::string currentType_;
    int variant_ = -1;
    AchievementDataGroup group_;
};

} // namespace Marrowick::Scripts
